#include "framework/EventDispatcher.h"

#include <algorithm>

#include "engine/CallHook.h"

HARBOUR_COMPONENT(EventDispatcher) {}

void EventDispatcher::RegisterListener(EventID eventID, EventCallback callback) {
    _listenersDict[eventID].push_back({_nextSerial++, std::move(callback)});
}

// The post walks the registrations that stood in the list when it began, each found again by
// its number before it is called: a callback may add, remove or move registrations of the same
// event, and the post still calls each of the others once and never one added meanwhile.
void EventDispatcher::PostEvent(EventID eventID, engine::Component* sender, const std::any& param) {
    auto it = _listenersDict.find(eventID);
    if (it == _listenersDict.end()) return;
    std::vector<std::uint64_t> serials;
    serials.reserve(it->second.size());
    for (const Entry& e : it->second) serials.push_back(e.serial);

    std::size_t hint = 0;  // where the next registration is, unless the list changed
    for (const std::uint64_t serial : serials) {
        it = _listenersDict.find(eventID);
        if (it == _listenersDict.end()) return;
        auto& list = it->second;
        const std::size_t at = Find(list, serial, hint);
        if (at == list.size()) continue;  // removed by an earlier callback
        hint = at + 1;
        const EventCallback callback = list[at].callback;
        // A listener whose owner is gone, or going at the end of this frame, is not called.
        if (callback.OwnerDestroyed()) {
            Drop(eventID, serial, hint);
            continue;
        }
        // A failure is logged with the name of the listener's object and unregisters it.
        if (!engine::CallHook(callback.Owner(), [&] { callback(sender, param); }))
            Drop(eventID, serial, hint);
    }
}

std::size_t EventDispatcher::Find(const std::vector<Entry>& list, std::uint64_t serial,
                                  std::size_t hint) {
    if (hint < list.size() && list[hint].serial == serial) return hint;
    for (std::size_t p = 0; p < list.size(); ++p)
        if (list[p].serial == serial) return p;
    return list.size();
}

// Removes the registration `serial` wherever the list now holds it (the callback may have moved
// it, or removed it already), dropping the event's entry when its list is left empty.
void EventDispatcher::Drop(EventID eventID, std::uint64_t serial, std::size_t& hint) {
    auto it = _listenersDict.find(eventID);
    if (it == _listenersDict.end()) return;
    auto& list = it->second;
    const std::size_t at = Find(list, serial, hint == 0 ? 0 : hint - 1);
    if (at == list.size()) return;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    if (at < hint) --hint;
    if (list.empty()) _listenersDict.erase(it);
}

void EventDispatcher::RemoveListener(EventID eventID, const EventCallback& callback) {
    auto it = _listenersDict.find(eventID);
    if (it == _listenersDict.end()) return;
    auto& list = it->second;
    auto pos = std::find_if(list.begin(), list.end(),
                            [&](const Entry& e) { return e.callback == callback; });
    if (pos == list.end()) return;
    list.erase(pos);
    if (list.empty()) _listenersDict.erase(it);
}

void EventDispatcher::RemoveRedundancies() {
    for (auto it = _listenersDict.begin(); it != _listenersDict.end();) {
        auto& list = it->second;
        for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
            const auto& cb = list[static_cast<std::size_t>(i)].callback;
            if (cb.IsAbsent() || cb.OwnerDestroyed()) list.erase(list.begin() + i);
        }
        if (list.empty())
            it = _listenersDict.erase(it);
        else
            ++it;
    }
}

void EventDispatcher::ClearAllListener() {
    _listenersDict.clear();
}

void EventDispatcherExtension::RegisterListener(engine::Component&, EventID eventID,
                                                EventCallback callback) {
    EventDispatcher::Instance()->RegisterListener(eventID, std::move(callback));
}

void EventDispatcherExtension::PostEvent(engine::Component& sender, EventID eventID,
                                         const std::any& param) {
    EventDispatcher::Instance()->PostEvent(eventID, &sender, param);
}

void EventDispatcherExtension::PostEvent(engine::Component& sender, EventID eventID) {
    EventDispatcher::Instance()->PostEvent(eventID, &sender, std::any());
}
