/*
 * Supplies what the header leaves open: tokens for callbacks that cannot be compared by value, the
 * checked call, and equality.
 */
#include "framework/EventCallback.h"

#include <atomic>

#include "engine/Errors.h"

std::uint64_t EventCallback::NextToken() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// function_ is declared before token_, so the test sees the stored function; an empty one takes 0
// and equals a default-made callback.
EventCallback::EventCallback(Function fn)
    : function_(std::move(fn)), token_(function_ ? NextToken() : 0) {}

EventCallback::EventCallback(engine::Component& owner, Function fn)
    : function_(std::move(fn)),
      owner_(owner),
      ownerId_(owner.GetInstanceID()),
      token_(NextToken()) {}

void EventCallback::operator()(engine::Component* sender, const std::any& param) const {
    if (!function_)
        throw engine::InvalidOperationException("EventDispatcher: the listener is absent");
    // Also when the destruction was only asked for in this frame: the owner counts as gone.
    if (OwnerDestroyed())
        throw engine::InvalidOperationException(
            "EventDispatcher: the listener's object has been destroyed");
    function_(sender, param);
}

bool EventCallback::operator==(const EventCallback& other) const {
    // A key on one side alone never matches; the owner id separates one method bound to two
    // components.
    if (!methodKey_.empty() || !other.methodKey_.empty())
        return methodKey_ == other.methodKey_ && ownerId_ == other.ownerId_;
    return token_ == other.token_;
}
