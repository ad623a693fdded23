/*
 * Drives the frame loop over two process-wide states: the World of live objects, and a LoopState
 * with the posted work, the phase hooks and the real-time clock mark. Step opens a FrameScope,
 * then passes control through queue, hooks, component callbacks and destroys in a fixed order.
 * Callbacks may add or remove behaviours while a list is being walked, so walks go by index under
 * an IterGuard and removed entries become null holes that Compact sweeps later. A Reset requested
 * inside a frame is parked in a flag until the scope has closed.
 */
#include "host/engine/core/engine.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <exception>

#include "host/engine/core/log.h"
#include "host/engine/core/main_thread_queue.h"
#include "host/engine/core/time.h"
#include "host/engine/core/world.h"
#include "host/engine/math/mathf.h"

namespace engine {

namespace detail {

World& GetWorld() {
  static World* w = new World();  // never destroyed: objects may be released during exit
  return *w;
}

// Call this only from inside a catch block. It rethrows the current exception to learn its type,
// and a bare throw with no exception in flight ends the program.
void LogCaught(std::string_view where, const Object* context) {
  std::string stack;
  if (context) stack = "at " + context->typeName() + "." + std::string(where) + " (" + context->name() + ")";
  else stack = "at " + std::string(where);
  try {
    throw;
  } catch (const std::exception& e) {
    auto* own = dynamic_cast<const ErrorWithStack*>(&e);
    // An exception that carries its own stack text has that put first, with the engine's call site
    // as the line below it.
    if (own && !own->stackText().empty()) stack = own->stackText() + "\n" + stack;
    Debug::LogException(e.what(), stack);
  } catch (...) {
    Debug::LogException("unknown exception", stack);
  }
}

namespace {

struct Hook {
  int id;
  Phase phase;
  int order;
  std::function<void()> fn;
};

// hookMutex guards hooks and nextHookId. The depth and real-time fields have no lock and belong to
// the main thread.
struct LoopState {
  MainThreadQueue queue;
  std::mutex hookMutex;
  std::vector<Hook> hooks;
  int nextHookId = 1;
  int depth = 0;
  std::chrono::steady_clock::time_point lastRealStep{};
  bool haveLastRealStep = false;
};

// Allocated once and never freed, like the World, so a call made during static destruction still
// finds a live object.
LoopState& Loop() {
  static LoopState* s = new LoopState();
  return *s;
}

// Copies the matching hooks under the lock and runs them after releasing it, so a hook may add or
// remove hooks without deadlocking. Such a change counts from the next run of the phase: a hook
// removed by an earlier one still runs this time.
void RunHooks(Phase phase) {
  std::vector<Hook> hooks;
  {
    auto& l = Loop();
    std::lock_guard<std::mutex> lock(l.hookMutex);
    for (auto& h : l.hooks)
      if (h.phase == phase) hooks.push_back(h);
  }
  // Stability keeps the order of addition among equals: hooks 1, 2, 3 with orders 5, 0, 5 run as
  // 2, 1, 3.
  std::stable_sort(hooks.begin(), hooks.end(), [](const Hook& a, const Hook& b) { return a.order < b.order; });
  for (auto& h : hooks) SafeCall("phase hook", nullptr, h.fn);
}

// Does nothing while a walk is open, because erasing would shift entries under the index of that
// loop.
void Compact() {
  auto& w = GetWorld();
  if (w.iterating == 0 && w.needsCompact) {
    auto compact = [](std::vector<MonoBehaviour*>& list) {
      list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    };
    compact(w.behaviours);
    for (auto& list : w.takers) compact(list);
    w.needsCompact = false;
  }
}

// A count rather than a flag, because walks can nest: only the end of the outermost one brings it
// to 0 and lets Compact work.
struct IterGuard {
  IterGuard() { ++GetWorld().iterating; }
  ~IterGuard() {
    --GetWorld().iterating;
    Compact();
  }
};

void RunStarts() {
  auto& w = GetWorld();
  if (!w.startsDue) return;
  w.startsDue = false;  // whatever becomes due from here on sets it again
  IterGuard guard;
  // The size is read on each pass, so a behaviour added by another's Start is reached in this same
  // walk.
  for (size_t i = 0; i < w.behaviours.size(); ++i) {
    MonoBehaviour* m = w.behaviours[i];
    if (!m || m->destroyed() || LifecycleAccess::Started(m) || !LifecycleAccess::EnabledActive(m)) continue;
    // Set before the call, so a Start that throws is not run again next frame.
    LifecycleAccess::Started(m) = true;
    SafeCall("Start", m, [&] { m->Start(); });
  }
}

// `message`: the FrameMessage bit of what is called (only behaviours whose class has it are walked).
template <class F>
void RunUpdates(const char* what, std::uint8_t message, F call) {
  auto& w = GetWorld();
  IterGuard guard;
  // The position of the single set bit is the list index: 0b100 gives 2. The message must
  // therefore hold exactly one bit.
  auto& list = w.takers[std::countr_zero(static_cast<unsigned>(message))];
  // Fixing the count leaves behaviours added during the pass for the next one. The second test in
  // the loop covers a list that gets shorter.
  size_t n = list.size();
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    MonoBehaviour* m = list[i];
    if (!m || m->destroyed() || !LifecycleAccess::Started(m) || !LifecycleAccess::EnabledActive(m)) continue;
    SafeCall(what, m, [&] { call(m); });
  }
}

void RunDeferredDestroys() {
  auto& w = GetWorld();
  double now = GetTimeState().time;
  // An OnDestroy may queue another destroy that is already due, hence the rounds. The limit of 64
  // stops a chain that feeds itself; what remains waits for the next frame.
  for (int round = 0; round < 64; ++round) {
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& p : w.pendingDestroys) (p.at <= now ? due : later).push_back(std::move(p));
    // Stored back before any object is destroyed, so entries added by callbacks are not
    // overwritten. With now at 2.0, an entry at 1.5 is due and one at 2.5 is kept.
    w.pendingDestroys = std::move(later);
    if (due.empty()) break;
    for (auto& p : due)
      if (Object* o = p.object.get()) Object::DestroyImmediate(o, true);
  }
}

}  // namespace
}  // namespace detail

using namespace detail;

namespace {
// Being a scope object, it ends the frame and counts it even when Step is left by an exception.
struct FrameScope {
  FrameScope() {
    ++Loop().depth;
    GetWorld().inFrame = true;
  }
  ~FrameScope() {
    auto& w = GetWorld();
    w.inFrame = false;
    ++w.frameIndex;
    --Loop().depth;
  }
};
bool g_resetRequested = false;
}  // namespace

void Engine::Step(float dt) {
  auto& l = Loop();
  if (l.depth > 0) {
    Debug::LogError("Engine::Step called from inside a frame");
    return;
  }
  {
    FrameScope scope;
    AdvanceClock(dt);
    auto& ts = GetTimeState();

    // 2. posted work and log callbacks for other threads' messages
    l.queue.Drain();
    Logger::Instance().DispatchMainThread();
    // 3. input
    RunHooks(Phase::Input);
    // 4. fixed steps
    RunStarts();
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and leaves 0.01 for the next
    // frame.
    ts.fixedAccumulator += ts.deltaTime;
    // Caps the catch-up work: a maximum of 0.3 with a fixed step of 0.125 gives 2.4, rounded up to
    // 3 steps.
    const double stepsInLongestFrame = std::ceil(static_cast<double>(ts.maximumDeltaTime) / ts.fixedDeltaTime);
    const int maxSteps = std::max(1, SaturatingToInt(stepsInLongestFrame));
    // The 1e-9 lets a sum that rounding left a hair short still count as a whole step.
    for (int i = 0; i < maxSteps && ts.fixedAccumulator + 1e-9 >= ts.fixedDeltaTime; ++i) {
      ts.fixedAccumulator -= ts.fixedDeltaTime;
      ts.fixedTime += ts.fixedDeltaTime;
      ts.inFixedStep = true;
      RunUpdates("FixedUpdate", kFixedUpdateMessage, [](MonoBehaviour* m) { m->FixedUpdate(); });
      ts.inFixedStep = false;
    }
    // More than one step left over means the cap ended the loop. The backlog is dropped, so
    // fixedTime falls behind instead of later frames having to catch up.
    if (ts.fixedAccumulator > ts.fixedDeltaTime) ts.fixedAccumulator = 0.0;  // dropped steps
    // 5. update
    RunStarts();
    RunUpdates("Update", kUpdateMessage, [](MonoBehaviour* m) { m->Update(); });
    // 6. invokes and coroutines
    RunInvokes();
    // No RunStarts follows, so a component created in Update, an invoke or a coroutine gets no
    // LateUpdate this frame; its Start waits for the next Step.
    RunCoroutinePass();
    // 7. late update
    RunUpdates("LateUpdate", kLateUpdateMessage, [](MonoBehaviour* m) { m->LateUpdate(); });
    // 8, 9. modules
    RunHooks(Phase::AfterLateUpdate);
    RunHooks(Phase::OnGUI);
    // 10. end of frame
    RunEndOfFramePass();
    RunHooks(Phase::EndOfFrame);
    // 11. destroys
    RunDeferredDestroys();
  }
  // Must stay outside the FrameScope: with depth still above 0, Reset would only set the flag
  // again.
  if (g_resetRequested) {
    g_resetRequested = false;
    Reset();
  }
  FlushGraveyard();
}

void Engine::StepRealTime() {
  auto& l = Loop();
  Time::setRealTimeMode(true);
  auto now = std::chrono::steady_clock::now();
  float dt = 1.0f / 60.0f;
  if (l.haveLastRealStep) dt = std::chrono::duration<float>(now - l.lastRealStep).count();
  // Taken before Step, so the time the frame itself needs is part of the next dt.
  l.lastRealStep = now;
  l.haveLastRealStep = true;
  Step(dt);
}

std::int64_t Engine::frameIndex() { return GetWorld().frameIndex; }
bool Engine::inFrame() { return GetWorld().inFrame; }

void Engine::Post(std::function<void()> work) { Loop().queue.Post(std::move(work)); }
void Engine::DrainMainThreadQueue() { Loop().queue.Drain(); }

void Engine::PostMessageToObject(std::string objectName, std::string methodName, std::string text) {
  // The name is looked up when the work runs, so an object created after the post can still be
  // found.
  Post([objectName = std::move(objectName), methodName = std::move(methodName), text = std::move(text)] {
    GameObject* go = GameObject::Find(objectName);
    if (!go) {
      Debug::LogError("SendMessage: object " + Quoted(objectName) + " not found!");
      return;
    }
    go->SendMessage(methodName, std::any(text));
  });
}

int Engine::AddPhaseHook(Phase phase, std::function<void()> hook, int order) {
  auto& l = Loop();
  std::lock_guard<std::mutex> lock(l.hookMutex);
  // Ids are not reused, so removing with a stale id removes nothing.
  int id = l.nextHookId++;
  l.hooks.push_back({id, phase, order, std::move(hook)});
  return id;
}

void Engine::RemovePhaseHook(int id) {
  auto& l = Loop();
  std::lock_guard<std::mutex> lock(l.hookMutex);
  l.hooks.erase(std::remove_if(l.hooks.begin(), l.hooks.end(), [id](const Hook& h) { return h.id == id; }), l.hooks.end());
}

// Targets are gathered before the first call because a handler may change the hierarchy.
// Behaviours created by a handler do not get this message.
static void Broadcast(const char* what, const std::function<void(MonoBehaviour*)>& fn) {
  std::vector<Ref<MonoBehaviour>> targets;
  for (GameObject* go : ActiveSceneObjects())
    for (auto& c : ComponentsOf(go))
      if (auto* m = dynamic_cast<MonoBehaviour*>(c.get()); m && !m->destroyed()) targets.emplace_back(m);
  for (auto& r : targets)
    if (MonoBehaviour* m = r.get()) SafeCall(what, m, [&] { fn(m); });
}

void Engine::SendApplicationPause(bool paused) {
  Broadcast("OnApplicationPause", [paused](MonoBehaviour* m) { m->OnApplicationPause(paused); });
}
void Engine::SendApplicationFocus(bool focused) {
  Broadcast("OnApplicationFocus", [focused](MonoBehaviour* m) { m->OnApplicationFocus(focused); });
}
void Engine::SendApplicationQuit() {
  Broadcast("OnApplicationQuit", [](MonoBehaviour* m) { m->OnApplicationQuit(); });
}

void Engine::ForEachActiveBehaviour(const std::function<void(MonoBehaviour&)>& fn) {
  std::vector<Ref<MonoBehaviour>> targets;
  for (MonoBehaviour* m : GetWorld().behaviours)
    if (m && !m->destroyed() && LifecycleAccess::Started(m) && LifecycleAccess::EnabledActive(m)) targets.emplace_back(m);
  // Enabled state is tested again because an earlier callback may have switched this one off. fn
  // is called directly, so an exception from it ends the walk and reaches the caller.
  for (auto& r : targets)
    if (MonoBehaviour* m = r.get(); m && LifecycleAccess::EnabledActive(m)) fn(*m);
}

int Engine::activeScene() { return GetWorld().activeScene; }
void Engine::setActiveScene(int sceneHandle) { GetWorld().activeScene = sceneHandle; }

std::vector<GameObject*> Engine::RootObjects(int sceneHandle) {
  std::vector<GameObject*> out;
  for (GameObject* go : GetWorld().roots)
    if (!go->destroyed() && ObjectAccess::SceneField(go) == sceneHandle) out.push_back(go);
  return out;
}

void Engine::DestroySceneObjects(int sceneHandle) {
  // Held as references because destroying one root can run callbacks that destroy another.
  std::vector<Ref<GameObject>> roots;
  for (GameObject* go : RootObjects(sceneHandle)) roots.emplace_back(go);
  for (auto& r : roots)
    if (GameObject* go = r.get()) DestroyGameObjectNow(go);
}

void Engine::Reset() {
  auto& w = GetWorld();
  auto& l = Loop();
  if (l.depth > 0) {
    g_resetRequested = true;  // carried out when the frame is over
    return;
  }
  l.queue.Clear();
  // Scene objects first (with callbacks), then templates.
  for (int round = 0; round < 8 && (!w.roots.empty() || !w.templateRoots.empty()); ++round) {
    // OnDisable and OnDestroy may create new roots, so the lists are read afresh in each round, up
    // to eight times.
    std::vector<Ref<GameObject>> all;
    for (GameObject* go : w.roots) all.emplace_back(go);
    for (GameObject* go : w.templateRoots) all.emplace_back(go);
    for (auto& r : all)
      if (GameObject* go = r.get()) DestroyGameObjectNow(go);
  }
  for (auto& t : w.tasks) StopTask(t);
  w.tasks.clear();
  w.invokes.clear();
  // These lists are emptied after the destroys because the callbacks may have added to them; the
  // second queue clear below has the same reason.
  w.pendingDestroys.clear();
  w.behaviours.clear();
  for (auto& list : w.takers) list.clear();
  w.needsCompact = false;
  w.startsDue = false;
  w.activeScene = 0;
  w.frameIndex = 0;
  w.inFrame = false;
  l.queue.Clear();
  // Makes the next StepRealTime start from 1/60 s instead of counting the time since the last
  // frame before the reset.
  l.haveLastRealStep = false;
  ResetClock();
  FlushGraveyard();
}

}  // namespace engine
