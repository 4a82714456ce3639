#pragma once
// EventCallback: one listener of the event dispatcher. It takes the sender (the component that
// posted) and the parameter (any value, or none).
//
// Callbacks compare by what they call, so one can be removed again with the same expression that
// registered it: a callback bound to a component's member function equals every other binding of
// the same function to the same component; one made from a lambda or a function pointer equals
// every callback made from the same kind of function object holding the same captured values
// (the same lambda variable, passed twice, is one callback). Function objects whose state cannot
// be compared by value (a std::function, a lambda capturing a string) equal only their own copies.
// A callback may be bound to an owning component; once that component is destroyed, or its
// destruction has been asked for, the callback counts as gone: it is never called again, a post
// drops it, and so does RemoveRedundancies.
//
// A component that listens registers with itself as the owner, by a member function or by the
// owner form of a lambda:
//
//     EventDispatcherExtension::RegisterListener(*this, EventID::LevelComplete,
//         EventCallback(this, &HUDPanelController::OnLevelComplete));
//     EventDispatcherExtension::RegisterListener(*this, EventID::LevelComplete,
//         EventCallback(*this, [this](engine::Component*, const std::any&) { ShowFireWork(); }));
//
// A lambda that captures `this` registered without its owner outlives the component: the
// dispatcher keeps it for the rest of the scene and calls it on freed memory after the component
// is destroyed. The owner form makes the dispatcher see that the component is gone.
#include <any>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/Component.h"
#include "engine/Ref.h"

// A function object a listener can be made from (other than a listener or a std::function).
template <class F, class Self>
inline constexpr bool kIsEventCallbackFunction =
    std::is_invocable_v<std::decay_t<F>&, engine::Component*, const std::any&> &&
    !std::is_same_v<std::decay_t<F>, Self> &&
    !std::is_same_v<std::decay_t<F>, std::function<void(engine::Component*, const std::any&)>>;
template <class F, class Self>
concept EventCallbackFunction = kIsEventCallbackFunction<F, Self>;

class EventCallback {
  public:
    using Function = std::function<void(engine::Component* sender, const std::any& param)>;

    EventCallback() = default;  // absent: holds no function
    EventCallback(Function fn);
    EventCallback(engine::Component& owner, Function fn);

    // A lambda or function pointer, taken as it is (so it converts without naming this class).
    template <EventCallbackFunction<EventCallback> F>
    EventCallback(F&& fn) : function_(std::forward<F>(fn)) {
        IdentifyFunctionObject(fn);
    }
    template <EventCallbackFunction<EventCallback> F>
    EventCallback(engine::Component& owner, F&& fn)
        : function_(std::forward<F>(fn)), owner_(owner), ownerId_(owner.GetInstanceID()) {
        IdentifyFunctionObject(fn);
    }

    // A member function of a component:
    // void C::Method(engine::Component* sender, const std::any& param).
    template <class C>
    EventCallback(C* owner, void (C::*method)(engine::Component*, const std::any&)) {
        function_ = [owner, method](engine::Component* s, const std::any& p) {
            (owner->*method)(s, p);
        };
        owner_ = owner;
        ownerId_ = owner->GetInstanceID();
        methodKey_ = "m:";
        methodKey_.append(reinterpret_cast<const char*>(&method), sizeof(method));
    }

    // Calls it; raises when it is absent or its owner has been destroyed.
    void operator()(engine::Component* sender, const std::any& param) const;

    bool IsAbsent() const { return !function_; }
    bool HasOwner() const { return ownerId_ != 0; }
    // The component the callback belongs to, while it is alive; null for one without an owner.
    engine::Component* Owner() const { return owner_.Get(); }
    // The owner is gone, or its destruction has been asked for in this frame.
    bool OwnerDestroyed() const {
        if (ownerId_ == 0) return false;
        engine::Component* c = owner_.Get();
        return !c || c->IsDestroying();
    }

    bool operator==(const EventCallback& other) const;

  private:
    // Trivially copyable function objects (captureless lambdas, lambdas capturing references,
    // pointers or numbers, function pointers) are identified by their type and captured bytes.
    template <class F>
    void IdentifyFunctionObject(const F& fn) {
        using D = std::decay_t<F>;
        if constexpr (std::is_function_v<F>) {
            const D pointer = fn;
            methodKey_ = std::string("f:") + typeid(D).name() + ":";
            methodKey_.append(reinterpret_cast<const char*>(&pointer), sizeof(D));
        } else if constexpr (std::is_trivially_copyable_v<D> && !std::is_empty_v<D>) {
            methodKey_ = std::string("f:") + typeid(D).name() + ":";
            methodKey_.append(reinterpret_cast<const char*>(&fn), sizeof(D));
        } else if constexpr (std::is_empty_v<D>) {
            methodKey_ = std::string("f:") + typeid(D).name();
        } else {
            token_ = NextToken();
        }
    }
    static std::uint64_t NextToken();

    Function function_;
    engine::Ref<engine::Component> owner_;
    std::uint64_t ownerId_ = 0;
    std::string methodKey_;    // member functions and function objects compared by value
    std::uint64_t token_ = 0;  // other function objects: each construction is a callback of its own
};
