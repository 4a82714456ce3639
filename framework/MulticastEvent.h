#pragma once
// An event with handlers: a multicast notification. Handlers receive the sender and an argument
// object and are called in the order in which they were added. A handler is removed by the id
// that Add returned. Invoking works on a snapshot of the list, so handlers added or removed by a
// handler take effect from the next invocation on. A failure raised by a handler propagates to the
// caller of Invoke, and the handlers after it are not called.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <class TSender, class TArgs>
class MulticastEvent {
  public:
    using Handler = std::function<void(TSender& sender, TArgs& args)>;
    using HandlerId = std::uint64_t;

    HandlerId Add(Handler handler) {
        HandlerId id = ++lastId_;
        handlers_.emplace_back(id, std::move(handler));
        return id;
    }

    // Removes the handler; an unknown id does nothing. Returns whether one was removed.
    bool Remove(HandlerId id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->first == id) {
                handlers_.erase(it);
                return true;
            }
        }
        return false;
    }

    void Invoke(TSender& sender, TArgs& args) const {
        if (handlers_.empty()) return;
        auto snapshot = handlers_;
        for (auto& [id, handler] : snapshot) handler(sender, args);
    }

    std::size_t Count() const { return handlers_.size(); }
    bool Empty() const { return handlers_.empty(); }
    void Clear() { handlers_.clear(); }

  private:
    std::vector<std::pair<HandlerId, Handler>> handlers_;
    HandlerId lastId_ = 0;
};

// Argument object for notifications that carry nothing.
struct EmptyEventArgs {};
