#pragma once
// Coroutines: engine::Routine is a C++20 coroutine a MonoBehaviour runs with StartCoroutine.
//
//   engine::Routine Blink(Light* l) {
//     for (;;) {
//       l->Toggle();
//       co_await engine::WaitForSeconds(0.5f);   // scaled time
//     }
//   }
//   behaviour->StartCoroutine(Blink(light));
//
// Yields (resume points in the frame, see Engine::Step):
//   co_await nullptr / co_await NextFrame{}   next frame, after Update
//   co_await WaitForSeconds(s)                first frame after Update with Time::time >= start + s
//   co_await WaitForSecondsRealtime(s)        the same on realtimeSinceStartup
//   co_await WaitForEndOfFrame{}              end of the current frame (next frame's end when
//                                             yielded at the end of a frame)
//   co_await WaitUntil(pred) / WaitWhile(pred) checked at once, then every frame after Update
//   co_await OtherRoutine()                   nested: starts at once, the caller goes on as soon
//                                             as it finishes; its exception reaches the caller
//   co_await coroutine (a started Coroutine)  until that coroutine has finished
//   co_await asyncOperation                   until the operation is done (checked after Update)
// StartCoroutine runs the body at once up to its first suspension. An exception escaping a
// routine is logged (Debug::LogException) and ends that routine only.
// Routines die with their behaviour: destroying it or its game object, or deactivating the game
// object stops them; disabling the behaviour alone does not.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class MonoBehaviour;
class Routine;

namespace detail {
struct CoroutineTask;
// Suspension bookkeeping shared by the awaiters (coroutine.cpp).
enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, Predicate, Coroutine };
void SuspendTask(CoroutineTask* task, std::coroutine_handle<> leaf, WaitKind kind, double until = 0.0,
                 std::function<bool()> ready = {});
double TaskScaledTime();
double TaskRealTime();
}  // namespace detail

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle h);
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::CoroutineTask* task = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    // `co_await nullptr` waits for the next frame; everything else is awaited as it is.
    NextFrameAwaiter await_transform(std::nullptr_t) noexcept { return {}; }
    template <class A>
    A&& await_transform(A&& awaitable) noexcept {
      return std::forward<A>(awaitable);
    }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (h_) h_.destroy();
      h_ = std::exchange(other.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }

  // Awaiting a nested routine.
  struct NestedAwaiter {
    Handle inner;
    bool await_ready() const noexcept { return !inner || inner.done(); }
    std::coroutine_handle<> await_suspend(Handle outer) noexcept;
    void await_resume() const {
      if (inner && inner.promise().exception) std::rethrow_exception(inner.promise().exception);
    }
  };
  NestedAwaiter operator co_await() const& noexcept { return {h_}; }
  NestedAwaiter operator co_await() const&& noexcept { return {h_}; }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

// Handle to a started coroutine (returned by StartCoroutine, used by StopCoroutine).
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::weak_ptr<detail::CoroutineTask> task) : task_(std::move(task)) {}
  // True while the coroutine has neither finished nor been stopped.
  bool running() const;
  explicit operator bool() const { return !task_.expired(); }
  const std::weak_ptr<detail::CoroutineTask>& task() const { return task_; }

  struct Awaiter {
    std::weak_ptr<detail::CoroutineTask> task;
    bool await_ready() const noexcept;
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const noexcept { return {task_}; }

 private:
  std::weak_ptr<detail::CoroutineTask> task_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) { return Routine::NextFrameAwaiter{}.await_suspend(h); }
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const { return !predicate || predicate(); }
  bool await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct WaitWhile {
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const { return !predicate || !predicate(); }
  bool await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace engine
