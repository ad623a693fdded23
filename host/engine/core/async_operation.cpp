/*
 * Keeps completion, progress and callbacks in one State block that copies and awaiters share.
 * Complete sets done once and then runs the collected callbacks. Waiting routines are not resumed
 * from there: they are suspended with a predicate that reads the same flag.
 */
#include "host/engine/core/async_operation.h"

#include <algorithm>

#include "host/engine/core/world.h"

namespace engine {

struct AsyncOperation::State {
  bool done = false;
  float progress = 0.0f;
  int priority = 0;
  bool allowSceneActivation = true;
  std::vector<CompletedCallback> callbacks;
};

AsyncOperation::AsyncOperation() : state_(std::make_shared<State>()) {}
AsyncOperation::~AsyncOperation() = default;

bool AsyncOperation::isDone() const { return state_->done; }
float AsyncOperation::progress() const { return state_->done ? 1.0f : state_->progress; }
int AsyncOperation::priority() const { return state_->priority; }
void AsyncOperation::setPriority(int priority) { state_->priority = priority; }
bool AsyncOperation::allowSceneActivation() const { return state_->allowSceneActivation; }
void AsyncOperation::setAllowSceneActivation(bool allow) { state_->allowSceneActivation = allow; }

void AsyncOperation::AddCompleted(CompletedCallback callback) {
  if (!callback) return;
  // Complete has already taken the list by now, so a stored callback would never run.
  if (state_->done) {
    detail::SafeCall("AsyncOperation.completed", nullptr, [&] { callback(*this); });
    return;
  }
  state_->callbacks.push_back(std::move(callback));
}

void AsyncOperation::SetProgress(float progress) {
  if (state_->done) return;
  state_->progress = std::clamp(progress, 0.0f, 1.0f);
}

void AsyncOperation::Complete() {
  if (state_->done) return;
  state_->done = true;
  state_->progress = 1.0f;
  // Moved out so that callbacks cannot alter the list being walked; one added during the loop
  // finds done set and runs at once.
  auto callbacks = std::move(state_->callbacks);
  state_->callbacks.clear();
  auto keep = state_;
  for (auto& cb : callbacks) detail::SafeCall("AsyncOperation.completed", nullptr, [&] { cb(*this); });
}

AsyncOperation::Awaiter AsyncOperation::operator co_await() const {
  // The awaiter holds the state itself, so it stays valid after this operation object is gone.
  auto s = state_;
  return Awaiter{s, [s] { return s->done; }};
}

bool AsyncOperation::Awaiter::await_suspend(Routine::Handle h) {
  auto* task = h.promise().task;
  // Returning false resumes the routine immediately, as there is no task to suspend.
  if (!task) return false;
  detail::SuspendTask(task, h, detail::WaitKind::Predicate, 0.0, done);
  return true;
}

}  // namespace engine
