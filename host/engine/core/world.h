#pragma once
// Internal bookkeeping of the engine core (objects, behaviours, coroutines, invokes, pending
// destroys). Not for use outside host/engine's object model and loop.

#include <coroutine>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/coroutine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/core/transform.h"

namespace engine {

namespace detail {

struct CoroutineTask {
  Routine root;
  std::coroutine_handle<> leaf;
  MonoBehaviour* owner = nullptr;
  std::string methodName;  // when started by name
  WaitKind wait = WaitKind::None;
  std::int64_t yieldFrame = 0;
  double until = 0.0;
  std::function<bool()> ready;
  bool running = false;
  bool stopped = false;
  bool finished = false;
  // Set during the end-of-frame pass for tasks that may resume in it.
  bool endOfFrameEligible = false;
};

struct InvokeEntry {
  Ref<MonoBehaviour> target;
  std::string method;
  double next = 0.0;
  double period = 0.0;
  bool repeating = false;
  bool cancelled = false;
};

struct PendingDestroy {
  Ref<Object> object;
  double at = 0.0;
};

struct World {
  std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> owned;
  std::vector<GameObject*> roots;          // scene roots in order (all scenes)
  std::vector<GameObject*> templateRoots;  // templates
  std::vector<MonoBehaviour*> behaviours;  // update order; null = removed
  // Per frame message (FixedUpdate, Update, LateUpdate: bit 0, 1, 2), the behaviours whose class
  // has it, in update order; null = removed. A frame's passes walk these, not every behaviour.
  std::vector<MonoBehaviour*> takers[3];
  // fn(list) on the per-message list of each frame message in `messages` (FrameMessage bits).
  template <class F>
  void ForEachTakerList(unsigned messages, F&& fn) {
    for (unsigned k = 0; k < std::size(takers); ++k)
      if (messages & (1u << k)) fn(takers[k]);
  }
  int iterating = 0;
  bool needsCompact = false;
  // Set when a behaviour that never started becomes enabled and active: the next pass of Starts
  // has work. Cleared as a pass begins.
  bool startsDue = false;
  std::vector<std::shared_ptr<CoroutineTask>> tasks;
  std::vector<std::unique_ptr<InvokeEntry>> invokes;
  std::vector<PendingDestroy> pendingDestroys;
  std::vector<std::unique_ptr<Object>> graveyard;
  int activeScene = 0;
  bool inFrame = false;
  std::int64_t frameIndex = 0;
};

World& GetWorld();

// Logs an exception from `what` (a lifecycle method, handler, hook) and goes on.
void LogCaught(std::string_view where, const Object* context);
template <class F>
void SafeCall(std::string_view where, const Object* context, F&& f) {
  try {
    f();
  } catch (...) {
    LogCaught(where, context);
  }
}

// Clock (time.cpp).
struct TimeState {
  double time = 0.0, unscaledTime = 0.0, realtime = 0.0, fixedTime = 0.0, fixedUnscaledTime = 0.0;
  float deltaTime = 0.0f, unscaledDeltaTime = 0.0f;
  float fixedDeltaTime = 0.02f, maximumDeltaTime = 1.0f / 3.0f, timeScale = 1.0f;
  int frameCount = 0;
  bool inFixedStep = false;
  bool realTimeMode = false;
  double fixedAccumulator = 0.0;
};
TimeState& GetTimeState();
// Starts a frame: advances the clock by dt (unscaled).
void AdvanceClock(float dt);
// Steady-clock seconds since the process started (real-time mode).
double SteadySeconds();
void ResetClock();

// Coroutines (coroutine.cpp).
void RunCoroutinePass();
void RunEndOfFramePass();
void StopTask(const std::shared_ptr<CoroutineTask>& task);
void StopCoroutinesOf(MonoBehaviour* owner);

// Invokes (behaviour.cpp).
void RunInvokes();
void CancelInvokesOf(const MonoBehaviour* owner);

}  // namespace detail

// Private access used by the core's own files.
struct ObjectAccess {
  static GameObject* NewGameObject(std::string name, bool isTemplate);
  static void SetDestroyPending(Object* o) { o->destroyPending_ = true; }
  static bool Dying(const Object* o) { return o->dying_; }
  static void SetDying(Object* o) { o->dying_ = true; }
  static void MarkDestroyed(Object* o) { o->MarkDestroyed(); }
  static void DestroyAsset(Object* o) { o->DestroyAsset(); }
  static bool IsAsset(const Object* o) { return o->isAsset(); }
  static std::vector<std::unique_ptr<Component>>& Components(GameObject* go) { return go->components_; }
  static void SetActiveInHierarchy(GameObject* go, bool v) { go->activeInHierarchy_ = v; }
  static bool IsTemplate(const GameObject* go) { return go->template_; }
  static void SetScene(GameObject* go, int scene) { go->scene_ = scene; }
  static int SceneField(const GameObject* go) { return go->scene_; }
  static void SetActiveSelfRaw(GameObject* go, bool v) { go->activeSelf_ = v; }
  static void SetTransform(GameObject* go, Transform* t) { go->transform_ = t; }
  static void SetOwner(Component* c, GameObject* go) { c->gameObject_ = go; }
  static MonoBehaviour* BehaviourOf(const Component* c) { return c->behaviour_; }
  // Whoever writes a parent through Parent() tells of it once done (see HierarchyEpoch).
  static Transform*& Parent(Transform* t) { return t->parent_; }
  static void NoteHierarchyChange() { ++Transform::hierarchyEpoch_; }
  // Whoever changes an object's activation in the hierarchy tells of it (see ArrangementEpoch).
  static void NoteArrangementChange() { ++Transform::arrangementEpoch_; }
  static std::vector<Transform*>& Children(Transform* t) { return t->children_; }
  static void ParentChanged(Transform* t) { t->OnTransformParentChanged(); }
  static void ChildrenChanged(Transform* t) { t->OnTransformChildrenChanged(); }
  static void CopyPlacement(Transform* dst, const Transform& src) { dst->CopyPlacementFrom(src); }
  static void SetEnabledRaw(Behaviour* b, bool v) { b->enabled_ = v; }
};

struct LifecycleAccess {
  static bool& Awoken(MonoBehaviour* m) { return m->awoken_; }
  static bool& Started(MonoBehaviour* m) { return m->started_; }
  static bool& EnabledActive(MonoBehaviour* m) { return m->enabledActive_; }
  static std::uint8_t& FrameMessages(MonoBehaviour* m) { return m->frameMessages_; }
  static std::vector<std::shared_ptr<detail::CoroutineTask>>& Coroutines(MonoBehaviour* m) { return m->coroutines_; }

  // Awake if due, then OnEnable when enabled and active.
  static void Activate(MonoBehaviour* m);
  // OnDisable when OnEnable ran.
  static void Deactivate(MonoBehaviour* m);
};

namespace detail {
// Recomputes activeInHierarchy of the object and its subtree and runs Awake/OnEnable/OnDisable.
void RefreshActive(GameObject* go);
// Destruction at once (callbacks, detach, mark, memory to the graveyard).
void DestroyGameObjectNow(GameObject* go);
void DestroyComponentNow(Component* c);
void AddRoot(GameObject* go);
void RemoveRoot(GameObject* go);
// Frees graveyard memory (only when no callback runs: end of Step, Reset).
void FlushGraveyard();
void RemoveBehaviour(MonoBehaviour* m);
}  // namespace detail

}  // namespace engine
