#pragma once
// SdkEvent: one notification of an SDK, with any number of subscribers. Raising works on a
// snapshot of the subscribers, so a handler may subscribe or unsubscribe; a handler that fails is
// logged at exception level and the others still run (an SDK never lets a game's handler break
// its own delivery).
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace sdk {

namespace detail {
void LogSdkHandlerFailure(std::string_view eventName);
}

template <class... Args>
class SdkEvent {
  public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    explicit SdkEvent(std::string_view name = "event") : name_(name) {}

    Id Subscribe(Handler handler) {
        const Id id = ++lastId_;
        handlers_.emplace_back(id, std::move(handler));
        return id;
    }
    bool Unsubscribe(Id id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->first == id) {
                handlers_.erase(it);
                return true;
            }
        }
        return false;
    }
    void Raise(Args... args) const {
        if (handlers_.empty()) return;
        const auto snapshot = handlers_;
        for (auto& [id, handler] : snapshot) {
            try {
                handler(args...);
            } catch (...) {
                detail::LogSdkHandlerFailure(name_);
            }
        }
    }
    std::size_t Count() const { return handlers_.size(); }
    std::string_view Name() const { return name_; }

  private:
    std::string_view name_;
    std::vector<std::pair<Id, Handler>> handlers_;
    Id lastId_ = 0;
};

}  // namespace sdk
