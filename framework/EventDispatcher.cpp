#include "framework/EventDispatcher.h"

#include <algorithm>

#include "engine/Logger.h"

HARBOUR_COMPONENT(EventDispatcher) {}

void EventDispatcher::RegisterListener(EventID eventID, EventCallback callback) {
    _listenersDict[eventID].push_back(std::move(callback));
}

void EventDispatcher::PostEvent(EventID eventID, engine::Component* sender, const std::any& param) {
    auto it = _listenersDict.find(eventID);
    if (it == _listenersDict.end()) return;
    int n = static_cast<int>(it->second.size());
    for (int i = 0; i < n; ++i) {
        // Look the list up again each time: a callback may have changed the map.
        it = _listenersDict.find(eventID);
        if (it == _listenersDict.end() || i >= static_cast<int>(it->second.size())) return;
        EventCallback callback = it->second[static_cast<std::size_t>(i)];
        try {
            callback(sender, param);
        } catch (...) {
            engine::Logger::Exception(engine::DescribeCurrentException());
            it = _listenersDict.find(eventID);
            if (it == _listenersDict.end()) return;
            auto& list = it->second;
            if (i < static_cast<int>(list.size())) list.erase(list.begin() + i);
            if (list.empty()) {
                _listenersDict.erase(it);
                return;
            }
            --i;
            --n;
        }
    }
}

void EventDispatcher::RemoveListener(EventID eventID, const EventCallback& callback) {
    auto it = _listenersDict.find(eventID);
    if (it == _listenersDict.end()) return;
    auto& list = it->second;
    auto pos = std::find(list.begin(), list.end(), callback);
    if (pos == list.end()) return;
    list.erase(pos);
    if (list.empty()) _listenersDict.erase(it);
}

void EventDispatcher::RemoveRedundancies() {
    for (auto it = _listenersDict.begin(); it != _listenersDict.end();) {
        auto& list = it->second;
        for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
            const auto& cb = list[static_cast<std::size_t>(i)];
            if (cb.IsAbsent() || cb.OwnerDestroyed()) list.erase(list.begin() + i);
        }
        if (list.empty()) it = _listenersDict.erase(it);
        else ++it;
    }
}

void EventDispatcher::ClearAllListener() { _listenersDict.clear(); }

void EventDispatcherExtension::RegisterListener(engine::Component&, EventID eventID, EventCallback callback) {
    EventDispatcher::Instance()->RegisterListener(eventID, std::move(callback));
}

void EventDispatcherExtension::PostEvent(engine::Component& sender, EventID eventID, const std::any& param) {
    EventDispatcher::Instance()->PostEvent(eventID, &sender, param);
}

void EventDispatcherExtension::PostEvent(engine::Component& sender, EventID eventID) {
    EventDispatcher::Instance()->PostEvent(eventID, &sender, std::any());
}
