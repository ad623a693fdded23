#pragma once
// AsyncOperation: the state of work that finishes on a later frame (bundle loads, web requests,
// scene loads). Producers derive from it (or own one) and call SetProgress / Complete on the main
// thread; consumers read isDone/progress, add a completed callback, or co_await it in a Routine.
// Copies share one state, so a copy handed to a routine sees the producer's completion.

#include <functional>
#include <memory>
#include <vector>

#include "host/engine/core/coroutine.h"

namespace engine {

class AsyncOperation {
 public:
  using CompletedCallback = std::function<void(AsyncOperation&)>;

  AsyncOperation();
  virtual ~AsyncOperation();
  AsyncOperation(const AsyncOperation&) = default;
  AsyncOperation& operator=(const AsyncOperation&) = default;

  bool isDone() const;
  // 0..1; 1 once done.
  float progress() const;
  int priority() const;
  void setPriority(int priority);
  bool allowSceneActivation() const;
  void setAllowSceneActivation(bool allow);

  // Called once on completion (main thread). Added after completion: called at once.
  void AddCompleted(CompletedCallback callback);

  // Producer side. Complete() sets progress 1, marks done and runs the completed callbacks
  // (exceptions from them are logged). Repeated calls do nothing.
  void SetProgress(float progress);
  void Complete();

  // co_await op: resumes after Update of the first frame that finds the operation done
  // (at once when it is already done).
  struct Awaiter {
    std::shared_ptr<const void> keep;
    std::function<bool()> done;
    bool await_ready() const { return done(); }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace engine
