#pragma once
// Behaviour (a component that can be enabled) and MonoBehaviour (the lifecycle, coroutines,
// invokes and messages by name).
//
// Lifecycle (all on the main thread; an exception from any of them is logged with
// Debug::LogException and the frame goes on):
//   Awake      once, when the component first finds its game object active in the hierarchy
//              (inside AddComponent / Instantiate / SetActive(true), before they return)
//   OnEnable   after Awake and whenever it becomes enabled and active in the hierarchy
//   Start      once, before the first FixedUpdate/Update the component sees; components created
//              during Update (or later in a frame) start in the next frame
//   FixedUpdate, Update, LateUpdate   each frame while enabled and active (after Start)
//   OnDisable  when it stops being enabled and active (also before OnDestroy)
//   OnDestroy  when destroyed, if Awake ran
//   OnApplicationPause(bool), OnApplicationFocus(bool), OnApplicationQuit   broadcast by Engine
//   OnGUI      driven by the immediate-mode GUI module (Engine::ForEachActiveBehaviour)
//
// Methods by name (Invoke, InvokeRepeating, SendMessage, StartCoroutine(name)) resolve through
// the handler table the component type registered in the TypeRegistry (see type_registry.h).
// Script-driven behaviours may override FindMessageHandler / CreateRoutine to answer by name.

#include <any>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/engine/core/component.h"
#include "host/engine/core/coroutine.h"

namespace engine {

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled and its game object active in the hierarchy.
  bool isActiveAndEnabled() const;

 protected:
  Behaviour() = default;
  // Called when `enabled` changes (before OnEnable/OnDisable are dispatched).
  virtual void OnEnabledChanged() {}

 private:
  friend struct ObjectAccess;
  bool enabled_ = true;
};

using MessageHandler = std::function<void(Component& self, const std::any& argument)>;

namespace detail {
// The per-frame messages a behaviour's class may define, as bits.
enum FrameMessage : std::uint8_t {
  kFixedUpdateMessage = 1,
  kUpdateMessage = 2,
  kLateUpdateMessage = 4,
  kEveryFrameMessage = 7,
};
}  // namespace detail

class MonoBehaviour : public Behaviour {
 public:
  ~MonoBehaviour() override;

  // --- lifecycle (override what you need) ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationFocus(bool focused) { (void)focused; }
  virtual void OnApplicationQuit() {}
  virtual void OnGUI() {}

  // --- coroutines ---
  // Runs the routine at once up to its first suspension. On an inactive game object (or a
  // destroyed behaviour) nothing runs and an empty Coroutine is returned (with an error log).
  Coroutine StartCoroutine(Routine routine);
  // By the name of a registered routine method (optional argument).
  Coroutine StartCoroutine(std::string_view methodName, const std::any& argument = {});
  void StopCoroutine(const Coroutine& coroutine);
  // Stops every coroutine started by this method name.
  void StopCoroutine(std::string_view methodName);
  void StopAllCoroutines();

  // --- invokes (scaled time, same clock as the frame loop) ---
  void Invoke(std::string_view methodName, float time);
  // First call after `time` seconds, then every `repeatRate` seconds. Each call adds a
  // repetition of its own. repeatRate <= 0 repeats once per frame.
  void InvokeRepeating(std::string_view methodName, float time, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(std::string_view methodName);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view methodName) const;

  // --- methods by name ---
  // The handler for a method name, or null. The default looks the name up in the registered
  // handler table of this component's type and its registered bases.
  virtual const MessageHandler* FindMessageHandler(std::string_view methodName) const;
  // A routine for a method name, or nullopt (registered routine methods by default).
  virtual std::optional<Routine> CreateRoutine(std::string_view methodName, const std::any& argument);

  // Lifecycle state (read-only).
  bool awakeCalled() const { return awoken_; }
  bool startCalled() const { return started_; }

 protected:
  MonoBehaviour() = default;

 private:
  friend struct ObjectAccess;
  friend struct LifecycleAccess;
  Coroutine StartNamed(Routine routine, std::string_view methodName);
  bool awoken_ = false;
  bool started_ = false;
  bool enabledActive_ = false;  // OnEnable ran and OnDisable did not since
  // The per-frame messages its class defines (see FrameMessagesOf); all where that is not known.
  std::uint8_t frameMessages_ = detail::kEveryFrameMessage;
  std::vector<std::shared_ptr<detail::CoroutineTask>> coroutines_;
};

namespace detail {
// Which of FixedUpdate, Update and LateUpdate T defines (a class between it and MonoBehaviour
// declares it). The frame loop sends a behaviour only those, as the engine calls a script's
// per-frame messages only where the script has them; the others are the empty defaults, so
// passing them over changes nothing. A message T's class hides from here counts as defined.
template <class T>
constexpr std::uint8_t FrameMessagesOf() {
  using Default = void (MonoBehaviour::*)();
  std::uint8_t m = 0;
  if constexpr (!requires { { &T::FixedUpdate } -> std::same_as<Default>; }) m |= kFixedUpdateMessage;
  if constexpr (!requires { { &T::Update } -> std::same_as<Default>; }) m |= kUpdateMessage;
  if constexpr (!requires { { &T::LateUpdate } -> std::same_as<Default>; }) m |= kLateUpdateMessage;
  return m;
}
}  // namespace detail

}  // namespace engine
