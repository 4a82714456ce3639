#pragma once
// EventDispatcher: the scene's notice board. A poster names an event and passes a sender and an
// optional parameter; every callback registered for that event is called at once, in
// registration order. A callback that fails is logged and unregistered, and the post goes on.
// One dispatcher per scene (a scene singleton), so registrations end with their scene.
#include <any>
#include <map>
#include <vector>

#include "framework/EventCallback.h"
#include "framework/EventID.h"
#include "framework/SingletonMono.h"

class EventDispatcher : public SingletonMono<EventDispatcher> {
public:
    void RegisterListener(EventID eventID, EventCallback callback);
    void PostEvent(EventID eventID, engine::Component* sender, const std::any& param = {});
    void RemoveListener(EventID eventID, const EventCallback& callback);
    void RemoveRedundancies();
    void ClearAllListener();
    // The number of events that have listeners (not the number of callbacks).
    int ListenerCount() const { return static_cast<int>(_listenersDict.size()); }

private:
    std::map<EventID, std::vector<EventCallback>> _listenersDict;
};

// The short forms every scene component can use; they go to the current scene's dispatcher.
class EventDispatcherExtension {
public:
    static void RegisterListener(engine::Component& sender, EventID eventID, EventCallback callback);
    static void PostEvent(engine::Component& sender, EventID eventID, const std::any& param);
    static void PostEvent(engine::Component& sender, EventID eventID);
};
