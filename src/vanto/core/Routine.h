#pragma once
// Step routines: C++20 coroutines driven by the engine's frame loop.
//
//   vanto::Routine Load(Behaviour* self) {
//       co_await vanto::WaitNextFrame{};         // resumes in the routine phase of the next frame
//       co_await vanto::WaitSeconds{0.5};         // scaled time
//       co_await someOperation;                   // first frame in which it reports done
//       co_await OtherRoutine();                  // runs the nested routine to completion
//   }
//
// A routine is started on a behaviour (Behaviour::StartCoroutine) and runs at once up to its first
// wait. Destroying the behaviour's object ends its routines. An exception escaping a routine ends
// it (and the routines waiting on it, through which it propagates) and is logged at exception level
// by the outermost one.
#include <coroutine>
#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "vanto/base/AsyncOperation.h"

namespace vanto {

class Behaviour;
struct RoutineRoot;

class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto c = h.promise().continuation) return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it to completion; its exception is rethrown in the waiter.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> waiter) noexcept {
        h_.promise().continuation = waiter;
        return h_;  // start (or continue) the child at once
    }
    void await_resume() {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Waits. Each awaiter registers the suspended coroutine with the running engine.
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    double seconds;
    explicit WaitRealSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

struct WaitFrameEnd {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

struct WaitFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Checked in the routine phase of every frame, starting with the next one.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return !predicate(); }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Work an awaited operation may do at once (AdvanceNow) happens only while the running frame is young:
// a launch that awaits one quick operation after another would otherwise run whole in its first frame.
// Measured on the engine's clock from the start of the frame; off the engine there is no limit.
inline constexpr double kImmediateWorkSeconds = 0.004;
// Seconds of the running frame's immediate-work allowance still left (0 when it is spent).
double FrameTimeLeft();

// Goes on at once while more than `need` seconds of the frame's immediate-work allowance are left, else in
// the next frame: put before a long step that does not wait, so that it does not land on a frame already
// well used.
struct WaitIfFrameSpent {
    double need = 0;
    bool await_ready() const { return FrameTimeLeft() > need; }
    void await_suspend(std::coroutine_handle<> h) { WaitNextFrame{}.await_suspend(h); }
    void await_resume() const noexcept {}
};

// Waits for an operation; one already done continues at once, as does one that finishes when advanced
// at once while the frame has time left.
struct OperationAwaiter {
    const AsyncOperation* op;
    std::shared_ptr<const AsyncOperation> keepAlive;
    bool await_ready() const {
        if (op && !op->IsDone() && FrameTimeLeft() > 0) op->AdvanceNow();
        return !op || op->IsDone();
    }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

inline OperationAwaiter operator co_await(const AsyncOperation& op) { return OperationAwaiter{&op, nullptr}; }

template <class T>
    requires std::derived_from<T, AsyncOperation>
OperationAwaiter operator co_await(const std::shared_ptr<T>& op) {
    return OperationAwaiter{op.get(), op};
}


// A started routine; lets its owner stop it.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::weak_ptr<RoutineRoot> root) : root_(std::move(root)) {}
    bool running() const;

private:
    friend class Behaviour;
    std::weak_ptr<RoutineRoot> root_;
};

}  // namespace vanto
