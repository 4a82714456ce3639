#pragma once
// EventCallback: one listener of the event dispatcher. It takes the sender (the component that
// posted) and the parameter (any value, or none).
//
// Callbacks compare by identity, so one can be removed again: a callback bound to a component's
// member function equals every other binding of the same function to the same component; a
// callback made from a plain function object equals only its own copies. A callback may be bound
// to an owning component; once that component is destroyed the callback counts as gone (it is
// never called on a destroyed owner) and RemoveRedundancies drops it.
#include <any>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class EventCallback {
public:
    using Function = std::function<void(engine::Component* sender, const std::any& param)>;

    EventCallback() = default;  // absent: holds no function
    EventCallback(Function fn);
    EventCallback(engine::Component& owner, Function fn);

    // A member function of a component: void C::Method(engine::Component* sender, const std::any& param).
    template <class C>
    EventCallback(C* owner, void (C::*method)(engine::Component*, const std::any&)) {
        function_ = [owner, method](engine::Component* s, const std::any& p) { (owner->*method)(s, p); };
        owner_ = owner;
        ownerId_ = owner->GetInstanceID();
        methodKey_.assign(reinterpret_cast<const char*>(&method), sizeof(method));
    }

    // Calls it; raises when it is absent or its owner has been destroyed.
    void operator()(engine::Component* sender, const std::any& param) const;

    bool IsAbsent() const { return !function_; }
    bool HasOwner() const { return ownerId_ != 0; }
    // The owner is gone, or its destruction has been asked for in this frame.
    bool OwnerDestroyed() const {
        if (ownerId_ == 0) return false;
        engine::Component* c = owner_.Get();
        return !c || c->IsDestroying();
    }

    bool operator==(const EventCallback& other) const;

private:
    Function function_;
    engine::Ref<engine::Component> owner_;
    std::uint64_t ownerId_ = 0;
    std::string methodKey_;   // member-function bindings
    std::uint64_t token_ = 0; // function objects
};
