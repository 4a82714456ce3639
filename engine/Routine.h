#pragma once
// Routines: C++20 coroutines run by the frame loop. A routine is started on a component
// (Component::StartRoutine) and runs at once until its first wait; it then resumes in phase 6 of
// a later frame, once its wait is over. It stops, without resuming, when its owner's object is
// deactivated or destroyed, or when it is stopped through its handle. A failure raised inside a
// routine is logged at exception level and ends that routine.
//
//     engine::Routine Blink(Component& c) {
//         co_await engine::WaitForSeconds{0.5f};   // game time: slowed or stopped by the time
//         scale co_await engine::NextFrame{}; co_await engine::WaitForSecondsRealtime{1}; // real
//         time co_await engine::WaitUntil{[&] { return ready; }};
//     }
//
// Waits never end in the frame in which they began, even for zero seconds.
//
// g++ 12 destroys the temporaries of a co_await operand twice when they own resources, so a
// WaitUntil whose condition captures anything with a destructor (a shared_ptr, a string) must
// be named first:  engine::WaitUntil loaded{[op] { return op->isDone; }};  co_await loaded;
// Awaiting such a WaitUntil as a temporary does not compile.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class Component;

struct RoutineWait {
    enum class Kind { None, NextFrame, GameTime, RealTime, Condition };
    Kind kind = Kind::None;
    double until = 0;                 // GameTime / RealTime: the clock value to reach
    std::function<bool()> condition;  // Condition
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr failure;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    Handle handle_;
};

// A started routine; stopping a routine that has ended does nothing.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : id_(id) {}
    bool IsRunning() const;
    void Stop();
    std::uint64_t Id() const { return id_; }
    explicit operator bool() const { return IsRunning(); }

  private:
    std::uint64_t id_ = 0;
};

namespace detail {
// The awaiter of a wait that carries no condition (a frame, a span of time): it keeps no function,
// so it costs a routine's frame two fields.
struct PlainWaitAwaiter {
    RoutineWait::Kind kind;
    double until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        RoutineWait& w = h.promise().wait;
        w.kind = kind;
        w.until = until;
        if (w.condition) w.condition = nullptr;
    }
    void await_resume() const noexcept {}
};
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        // Field by field: most waits carry no condition, and an empty one need not be moved.
        RoutineWait& w = h.promise().wait;
        w.kind = wait.kind;
        w.until = wait.until;
        if (wait.condition || w.condition) w.condition = std::move(wait.condition);
    }
    void await_resume() const noexcept {}
};
double GameClock();
double RealClock();
}  // namespace detail

struct NextFrame {
    detail::PlainWaitAwaiter operator co_await() const { return {RoutineWait::Kind::NextFrame, 0}; }
};
struct WaitForSeconds {
    float seconds;
    detail::PlainWaitAwaiter operator co_await() const {
        return {RoutineWait::Kind::GameTime, detail::GameClock() + seconds};
    }
};
struct WaitForSecondsRealtime {
    float seconds;
    detail::PlainWaitAwaiter operator co_await() const {
        return {RoutineWait::Kind::RealTime, detail::RealClock() + seconds};
    }
};
template <class Condition>
struct WaitUntil {
    Condition condition;
    detail::WaitAwaiter operator co_await() const& {
        return {{RoutineWait::Kind::Condition, 0, std::function<bool()>(condition)}};
    }
    detail::WaitAwaiter operator co_await() const&& {
        static_assert(
            std::is_trivially_destructible_v<Condition>,
            "g++ 12 destroys a co_await operand's temporaries twice: name a WaitUntil "
            "whose condition owns something first (engine::WaitUntil w{...}; co_await w;)");
        return {{RoutineWait::Kind::Condition, 0, std::function<bool()>(condition)}};
    }
};
template <class Condition>
WaitUntil(Condition) -> WaitUntil<Condition>;

// Starts a routine that belongs to no component (it runs until it ends or is stopped, or the run
// ends). Component::StartRoutine is the usual way.
RoutineHandle StartRoutine(Routine routine, Component* owner = nullptr);

}  // namespace engine
