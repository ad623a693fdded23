#pragma once
// Engine: the player loop and the world of live objects (main thread only, except Post and
// PostMessageToObject which any thread may call).
//
// One frame, Engine::Step(dt):
//   1. clock advance (Time), frameCount + 1
//   2. main-thread queue: work posted from any thread before this frame (plus main-thread log
//      callbacks for messages logged on other threads)
//   3. Phase::Input hooks
//   4. Start of components that have not started; FixedUpdate once per whole fixed step in the
//      accumulator (bounded by maximumDeltaTime)
//   5. Start of components created meanwhile; Update
//   6. due Invoke/InvokeRepeating calls; coroutines waiting for the next frame, time, a
//      predicate, an async operation or another coroutine
//   7. LateUpdate
//   8. Phase::AfterLateUpdate hooks (UI layout, then graphic rebuild: use `order`)
//   9. Phase::OnGUI hooks (the immediate-mode GUI drives MonoBehaviour::OnGUI)
//  10. coroutines waiting for the end of the frame; Phase::EndOfFrame hooks
//  11. deferred destroys (Destroy, and Destroy with a delay that has run out)
// Exceptions from components, coroutines, posted work and hooks are logged with
// Debug::LogException and the frame goes on.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class MonoBehaviour;

enum class Phase { Input, AfterLateUpdate, OnGUI, EndOfFrame };

class Engine {
 public:
  // Runs one frame with this unscaled dt in seconds (clamped to maximumDeltaTime; values that
  // are not > 0 become 1e-6 so that dt is never 0).
  static void Step(float dt);
  // Real-time mode: dt is the steady-clock time since the previous StepRealTime (first frame:
  // 1/60 s). Switches Time to real-time mode.
  static void StepRealTime();
  // Frames completed.
  static std::int64_t frameIndex();
  // True while Step runs.
  static bool inFrame();

  // Main-thread queue. Safe from any thread; runs at step 2 of the next frame (work posted while
  // the queue drains runs one frame later). Order is kept.
  static void Post(std::function<void()> work);
  // Runs the queue now (main thread; for tools without a frame loop).
  static void DrainMainThreadQueue();
  // A phone-OS message: on the main thread (next frame) the active game object with that name
  // gets SendMessage(methodName, std::string text). A missing object logs an error.
  static void PostMessageToObject(std::string objectName, std::string methodName, std::string text);

  // Hooks run in their phase, lower `order` first, then in order of addition. Returns an id.
  static int AddPhaseHook(Phase phase, std::function<void()> hook, int order = 0);
  static void RemovePhaseHook(int id);

  // Broadcasts to every MonoBehaviour on active scene objects (enabled or not, like messages).
  static void SendApplicationPause(bool paused);
  static void SendApplicationFocus(bool focused);
  static void SendApplicationQuit();

  // Every MonoBehaviour that has started and is enabled on an active scene object, in update
  // order (for OnGUI drivers and similar). The callback may create or destroy objects.
  static void ForEachActiveBehaviour(const std::function<void(MonoBehaviour&)>& fn);

  // --- scenes (used by the scene manager) ---
  static int activeScene();
  // New root objects go into the active scene.
  static void setActiveScene(int sceneHandle);
  // Root game objects of a scene (or kDontDestroyOnLoadScene) in order.
  static std::vector<GameObject*> RootObjects(int sceneHandle);
  // Destroys every object of the scene at once (OnDisable/OnDestroy run).
  static void DestroySceneObjects(int sceneHandle);

  // Destroys every object (templates included), drops coroutines, invokes, the queue and
  // pending destroys, and resets Time (simulated mode). Phase hooks stay. For tests and
  // restarts. Called during a frame, it is carried out when that frame is over.
  static void Reset();
};

}  // namespace engine
