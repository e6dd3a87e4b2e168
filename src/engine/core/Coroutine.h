#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace lr {

/// A routine that waits and goes on later on the main thread (C++20 coroutine).
/// Started with Behaviour::StartCoroutine; runs at once up to its first wait, then resumes
/// in the runtime's coroutine pass. Stops when its object is deactivated or destroyed.
/// A routine may co_await another Coroutine, which then runs to its end first.
class Coroutine {
public:
    enum class Wait : uint8_t { None, Frame, Scaled, Realtime, Until };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0.0;
        uint64_t frame = 0;  // frame in which it suspended; resumption needs a later frame
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> child;
        std::coroutine_handle<promise_type> parent;

        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto p = h.promise().parent;
                if (p) {
                    p.promise().child = {};
                    return p;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : h_(h) {}
    Coroutine(Coroutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { reset(); }

    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a nested routine runs it now, and the caller goes on when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        parent.promise().child = h_;
        h_.promise().parent = parent;
        return h_;
    }
    void await_resume() const noexcept {}

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

namespace detail {
uint64_t currentFrame();
double currentScaledTime();
double currentUnscaledTime();
}  // namespace detail

/// Waits the given seconds of scaled game time (frozen while the time scale is 0).
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = Coroutine::Wait::Scaled;
        p.until = detail::currentScaledTime() + seconds;
        p.frame = detail::currentFrame();
    }
    void await_resume() const noexcept {}
};

/// Waits the given seconds of unscaled time (runs on while the game is paused).
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = Coroutine::Wait::Realtime;
        p.until = detail::currentUnscaledTime() + seconds;
        p.frame = detail::currentFrame();
    }
    void await_resume() const noexcept {}
};

/// Waits until the next frame's coroutine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = Coroutine::Wait::Frame;
        p.frame = detail::currentFrame();
    }
    void await_resume() const noexcept {}
};

/// Waits until the predicate is true, checked once per frame (also while paused).
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Coroutine::Handle h) {
        auto& p = h.promise();
        p.wait = Coroutine::Wait::Until;
        p.predicate = std::move(predicate);
        p.frame = detail::currentFrame();
    }
    void await_resume() const noexcept {}
};

}  // namespace lr
