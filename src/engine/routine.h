// Routines: game behaviour that spans frames, written as a straight sequence of waits and
// actions with C++20 coroutines. A routine is started on a component, runs at once up to
// its first wait, and is resumed by the scene's scheduler once per frame after Update.
//
//     Routine Generator::Spawn() {
//         co_await Seconds(0.15f);              // game time
//         co_await RealSeconds(0.5f);           // unscaled time
//         co_await Until([=] { return ...; });  // first frame on which it holds
//         co_await OtherRoutine();              // nested; resumes here the frame it ends
//     }
//
// A routine belongs to the component that started it and stops (its frame is destroyed)
// when that component's object is destroyed or deactivated, or on StopAllRoutines.
// Disabling the component does not stop it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class Component;
struct RoutineTask;

class [[nodiscard]] Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Game rules raise no errors; an exception escaping a routine is a programming error.
        void unhandled_exception() noexcept { std::terminate(); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it nested in the caller's task, at once.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
    void await_resume() const noexcept {}

  private:
    friend class Scheduler;
    explicit Routine(Handle h) : h_(h) {}
    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }
    Handle h_;
};

// The result of StartRoutine: tells whether the routine has ended and can be awaited.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    bool valid() const { return static_cast<bool>(task_); }
    // True once the routine has finished or was stopped (an empty handle counts as done).
    bool done() const;
    bool operator==(const RoutineHandle& o) const { return task_ == o.task_; }

    bool await_ready() const noexcept { return done(); }
    void await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}

  private:
    friend class Scheduler;
    friend class Component;
    explicit RoutineHandle(std::shared_ptr<RoutineTask> t) : task_(std::move(t)) {}
    std::shared_ptr<RoutineTask> task_;
};

// --- waits -------------------------------------------------------------------------------

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}
};

// Game-time seconds; never elapses while the time scale is 0. Always lasts at least one frame.
struct Seconds {
    float seconds;
    explicit Seconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}
};

// Real (unscaled) seconds, for interface animation that must run while the game is paused.
struct RealSeconds {
    float seconds;
    explicit RealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes on the first later frame on which the condition holds (checked once per frame).
struct Until {
    std::function<bool()> condition;
    explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept;
    void await_resume() const noexcept {}
};

// Resumes on the first later frame on which the condition no longer holds.
struct While {
    std::function<bool()> condition;
    explicit While(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace engine
