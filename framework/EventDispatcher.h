#pragma once
// EventDispatcher: the scene's notice board. A poster names an event and passes a sender and an
// optional parameter; every callback registered for that event is called at once, in
// registration order. A callback that fails is logged and unregistered, and the post goes on; one
// whose owning component is gone (see EventCallback) is dropped without a call. One dispatcher per
// scene (a scene singleton), so registrations end with their scene. Components register with
// themselves as the callback's owner (EventCallback.h shows how).
#include <any>
#include <cstdint>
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
    // A registration: the callback and a number of its own, so that the post can find this very
    // entry again after a callback changed the list (equal callbacks may stand in it twice).
    struct Entry {
        std::uint64_t serial;
        EventCallback callback;
    };
    static std::size_t Find(const std::vector<Entry>& list, std::uint64_t serial, std::size_t hint);
    void Drop(EventID eventID, std::uint64_t serial, std::size_t& hint);

    std::map<EventID, std::vector<Entry>> _listenersDict;
    std::uint64_t _nextSerial = 1;
};

// The short forms every scene component can use; they go to the current scene's dispatcher.
class EventDispatcherExtension {
  public:
    static void RegisterListener(engine::Component& sender, EventID eventID,
                                 EventCallback callback);
    static void PostEvent(engine::Component& sender, EventID eventID, const std::any& param);
    static void PostEvent(engine::Component& sender, EventID eventID);
};
