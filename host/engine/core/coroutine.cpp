/*
 * Runs coroutines as tasks listed both with their owning behaviour and in the world. StartNamed
 * creates a task and runs its body to the first suspension, where an awaiter records through
 * SuspendTask which frame to resume and what it waits for. The two passes pick out the tasks that
 * are due and hand them to Resume, which continues the innermost routine. Finish takes a completed
 * or stopped task off both lists and destroys its frames.
 */
#include "host/engine/core/coroutine.h"

#include <algorithm>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/core/world.h"

namespace engine {

namespace detail {

double TaskScaledTime() { return GetTimeState().time; }
double TaskRealTime() { return Time::realtimeSinceStartupAsDouble(); }

void SuspendTask(CoroutineTask* task, std::coroutine_handle<> leaf, WaitKind kind, double until,
                 std::function<bool()> ready) {
  task->leaf = leaf;
  task->wait = kind;
  // Due compares this with the current frame, so a task is not resumed by RunCoroutinePass in the
  // frame in which it yielded.
  task->yieldFrame = GetTimeState().frameCount;
  task->until = until;
  task->ready = std::move(ready);
  task->endOfFrameEligible = false;
}

namespace {

// The reference must not name an element of either list, since erasing would change it underneath;
// callers here pass their own copies.
void Finish(const std::shared_ptr<CoroutineTask>& task) {
  task->finished = true;
  task->wait = WaitKind::None;
  task->ready = nullptr;
  if (task->owner) {
    auto& list = LifecycleAccess::Coroutines(task->owner);
    list.erase(std::remove(list.begin(), list.end(), task), list.end());
  }
  auto& all = GetWorld().tasks;
  all.erase(std::remove(all.begin(), all.end(), task), all.end());
  // Frees the frames; the routine holds no engine state that needs the owner.
  Routine dead = std::move(task->root);
}

// Resumes the task's innermost routine and handles the outcome.
void Resume(const std::shared_ptr<CoroutineTask>& task) {
  if (task->finished || task->stopped || !task->leaf) return;
  // Cleared before resuming; the body sets a new wait if it suspends again.
  task->wait = WaitKind::None;
  task->running = true;
  std::coroutine_handle<> leaf = task->leaf;
  leaf.resume();
  task->running = false;
  // StopTask only sets the flag while the body runs, because a running frame cannot be destroyed.
  // The cleanup happens here, once control is back.
  if (task->stopped) {
    Finish(task);
    return;
  }
  if (task->root.done()) {
    // Only the outermost routine's exception is looked at: a nested one is rethrown into its
    // caller by NestedAwaiter and gets here only if nobody catches it.
    auto ex = task->root.handle().promise().exception;
    if (ex) {
      try {
        std::rethrow_exception(ex);
      } catch (...) {
        LogCaught("coroutine", task->owner);
      }
    }
    Finish(task);
  }
}

bool Due(const CoroutineTask& t, std::int64_t frame) {
  if (t.finished || t.stopped || t.running) return false;
  // A task that yielded in frame 7 is refused in frame 7 and considered from frame 8.
  if (t.yieldFrame >= frame) return false;
  switch (t.wait) {
    case WaitKind::NextFrame:
      return true;
    case WaitKind::Seconds:
      return TaskScaledTime() >= t.until;
    case WaitKind::SecondsRealtime:
      return TaskRealTime() >= t.until;
    case WaitKind::Predicate:
    case WaitKind::Coroutine:
      return t.ready && t.ready();
    // End-of-frame waits are left to RunEndOfFramePass.
    default:
      return false;
  }
}

}  // namespace

void RunCoroutinePass() {
  // A copy, because resumed routines may start or stop tasks and so change the world's list. Tasks
  // started during the pass are not visited by it.
  auto snapshot = GetWorld().tasks;
  std::int64_t frame = GetTimeState().frameCount;
  for (auto& t : snapshot) {
    bool due = false;
    try {
      due = Due(*t, frame);
    } catch (...) {
      LogCaught("coroutine wait condition", t->owner);
      // A condition that throws ends its own task; the others still get their turn.
      StopTask(t);
      continue;
    }
    if (due) Resume(t);
  }
}

void RunEndOfFramePass() {
  auto snapshot = GetWorld().tasks;
  // Marking comes before resuming, so only tasks already waiting as the pass begins are run. One
  // that waits for the end of frame again has its mark cleared by SuspendTask and stays for the
  // next pass.
  for (auto& t : snapshot) t->endOfFrameEligible = t->wait == WaitKind::EndOfFrame;
  for (auto& t : snapshot)
    if (t->endOfFrameEligible && t->wait == WaitKind::EndOfFrame && !t->finished && !t->stopped) {
      t->endOfFrameEligible = false;
      Resume(t);
    }
}

void StopTask(const std::shared_ptr<CoroutineTask>& task) {
  if (task->finished) return;
  task->stopped = true;
  // A task stopped from inside its own body runs on to its next suspension or its end, and Resume
  // then finishes it.
  if (!task->running) Finish(task);
}

void StopCoroutinesOf(MonoBehaviour* owner) {
  // Copied because Finish erases from the owner's list during the loop.
  auto list = LifecycleAccess::Coroutines(owner);
  for (auto& t : list) StopTask(t);
}

}  // namespace detail

// --------------------------------------------------------------------------- awaiters

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    // The finished inner routine hands control straight to its caller, which becomes the frame to
    // resume. The outermost one has no continuation, so control returns to Resume.
    if (p.task) p.task->leaf = p.continuation;
    return p.continuation;
  }
  return std::noop_coroutine();
}

bool Routine::NextFrameAwaiter::await_suspend(Handle h) {
  auto* task = h.promise().task;
  // Outside a task nothing could resume the routine, so returning false lets it go on at once. The
  // other awaiters do the same.
  if (!task) return false;
  detail::SuspendTask(task, h, detail::WaitKind::NextFrame);
  return true;
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle outer) noexcept {
  auto& ip = inner.promise();
  // The inner routine joins the caller's task and becomes its leaf, so a later pass resumes the
  // innermost frame directly. Returning its handle starts it immediately.
  ip.task = outer.promise().task;
  ip.continuation = outer;
  if (ip.task) {
    ip.task->leaf = inner;
    ip.task->wait = detail::WaitKind::None;
  }
  return inner;
}

bool WaitForSeconds::await_suspend(Routine::Handle h) {
  auto* task = h.promise().task;
  if (!task) return false;
  // At time 10.0 a wait of 0.5 sets until to 10.5; a frame at 10.48 passes it over and one at
  // 10.51 resumes it. A zero or negative wait still lasts until the next frame.
  detail::SuspendTask(task, h, detail::WaitKind::Seconds, detail::TaskScaledTime() + seconds);
  return true;
}

bool WaitForSecondsRealtime::await_suspend(Routine::Handle h) {
  auto* task = h.promise().task;
  if (!task) return false;
  detail::SuspendTask(task, h, detail::WaitKind::SecondsRealtime, detail::TaskRealTime() + seconds);
  return true;
}

bool WaitForEndOfFrame::await_suspend(Routine::Handle h) {
  auto* task = h.promise().task;
  if (!task) return false;
  detail::SuspendTask(task, h, detail::WaitKind::EndOfFrame);
  return true;
}

bool WaitUntil::await_suspend(Routine::Handle h) {
  auto* task = h.promise().task;
  if (!task) return false;
  detail::SuspendTask(task, h, detail::WaitKind::Predicate, 0.0, predicate);
  return true;
}

bool WaitWhile::await_suspend(Routine::Handle h) {
  auto* task = h.promise().task;
  if (!task) return false;
  auto p = predicate;
  // The Predicate kind resumes on true, so the condition is inverted. The lambda holds its own
  // copy of it.
  detail::SuspendTask(task, h, detail::WaitKind::Predicate, 0.0, [p] { return !p(); });
  return true;
}

bool Coroutine::running() const {
  auto t = task_.lock();
  return t && !t->finished && !t->stopped;
}

bool Coroutine::Awaiter::await_ready() const noexcept {
  auto t = task.lock();
  return !t || t->finished || t->stopped;
}

bool Coroutine::Awaiter::await_suspend(Routine::Handle h) {
  auto* self = h.promise().task;
  if (!self) return false;
  auto other = task;
  // Captures a weak pointer, so waiting does not keep the other task alive. A stopped or vanished
  // coroutine releases the waiter just as a finished one does.
  detail::SuspendTask(self, h, detail::WaitKind::Coroutine, 0.0, [other] {
    auto t = other.lock();
    return !t || t->finished || t->stopped;
  });
  return true;
}

// -------------------------------------------------------------------- MonoBehaviour side

Coroutine MonoBehaviour::StartCoroutine(Routine routine) { return StartNamed(std::move(routine), {}); }

Coroutine MonoBehaviour::StartNamed(Routine routine, std::string_view methodName) {
  // An empty or completed routine gives an empty handle without logging.
  if (!routine.valid() || routine.done()) return {};
  if (destroyed() || ObjectAccess::Dying(this) || !gameObject() || !gameObject()->activeInHierarchy()) {
    Debug::LogError("Coroutine couldn't be started because the the game object " +
                    Quoted(gameObject() ? gameObject()->name() : std::string()) + " is inactive!");
    return {};
  }
  auto task = std::make_shared<detail::CoroutineTask>();
  task->owner = this;
  task->methodName = std::string(methodName);  // set before the body runs: StopCoroutine(name) from inside works
  task->root = std::move(routine);
  // A raw pointer is enough because the task owns the routine whose promise holds it.
  task->root.handle().promise().task = task.get();
  task->leaf = task->root.handle();
  // Listed before the first resume, so the body can already be found and stopped, and Finish can
  // remove it if it ends at once.
  coroutines_.push_back(task);
  detail::GetWorld().tasks.push_back(task);
  Coroutine handle(task);
  // May run the routine to its end, in which case the returned handle no longer reports running.
  detail::Resume(task);
  return handle;
}

Coroutine MonoBehaviour::StartCoroutine(std::string_view methodName, const std::any& argument) {
  std::optional<Routine> r;
  try {
    // A throwing factory is logged and gives an empty handle, as does an unknown name.
    r = CreateRoutine(methodName, argument);
  } catch (...) {
    detail::LogCaught(methodName, this);
    return {};
  }
  if (!r) {
    Debug::LogError("Coroutine " + Quoted(methodName) + " couldn't be started: no such routine on " +
                    typeName());
    return {};
  }
  return StartNamed(std::move(*r), methodName);
}

void MonoBehaviour::StopCoroutine(const Coroutine& coroutine) {
  auto t = coroutine.task().lock();
  // Coroutines of other behaviours are ignored.
  if (t && t->owner == this) detail::StopTask(t);
}

void MonoBehaviour::StopCoroutine(std::string_view methodName) {
  // Copied because stopping erases from coroutines_. Every task started under the name is stopped,
  // not just the first.
  auto list = coroutines_;
  for (auto& t : list)
    if (t->methodName == methodName) detail::StopTask(t);
}

void MonoBehaviour::StopAllCoroutines() { detail::StopCoroutinesOf(this); }

}  // namespace engine
