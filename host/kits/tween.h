#pragma once
// The tween kit: values that move from where they are to an end value over a duration, eased,
// after an optional delay, looped if asked, driven by the engine clock (each frame's input
// phase advances every tween by the frame's scaled delta time, or unscaled with
// SetUpdate(true)). A tween whose target object is destroyed is killed quietly.
//
//   auto t = ShortcutExtensions::DOLocalMoveX(transform, 300, 1.0f);
//   t->SetEase(Ease::InOutExpo).OnComplete([] { ... });
//
// A tween captures its start value when it starts (after its delay). When it completes it becomes
// inactive, runs OnComplete once, then OnKill.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>
#include "host/engine/core/object.h"
#include "host/engine/math/color.h"
#include "host/engine/math/quaternion.h"
#include "host/engine/math/vector2.h"
#include "host/engine/math/vector3.h"
#include "host/kits/ease.h"

namespace engine {
class Transform;
class RectTransform;
class Graphic;
class Image;
class Text;
class CanvasGroup;
}  // namespace engine

namespace kits {

enum class LoopType { Restart = 0, Yoyo = 1, Incremental = 2 };

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Callback = std::function<void()>;
  virtual ~Tween() = default;

  Tween& SetEase(Ease ease);
  // Seconds before the tween starts (negative becomes 0).
  Tween& SetDelay(float seconds);
  // loops < 0: forever; 0 counts as 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Advance on unscaled time instead of scaled time.
  Tween& SetUpdate(bool ignoreTimeScale);
  // The object this tween belongs to (Kill(target) finds it; its death kills the tween).
  Tween& SetTarget(engine::Object* target);
  Tween& SetId(std::string id);
  Tween& OnStart(Callback cb);
  Tween& OnUpdate(Callback cb);
  // After each loop.
  Tween& OnStepComplete(Callback cb);
  Tween& OnComplete(Callback cb);
  Tween& OnKill(Callback cb);

  // Stops the tween where it is (or at its end with complete = true, running OnComplete).
  void Kill(bool complete = false);
  // Jumps to the end (of the last loop; of the current one when looping forever), runs
  // OnComplete and kills the tween.
  void Complete();
  void Pause();
  void Play();
  // Back to the start value and playing again from the first loop (after the delay again with
  // includeDelay); a killed tween stays killed.
  void Restart(bool includeDelay = true);

  bool IsActive() const { return active_; }
  bool IsPlaying() const { return active_ && !paused_ && started_; }
  bool IsPaused() const { return paused_; }
  bool IsComplete() const { return complete_; }
  float Duration(bool includeLoops = true) const;
  // Seconds played since the start (delay excluded; all loops).
  float Elapsed() const { return static_cast<float>(elapsed_); }
  int CompletedLoops() const { return completedLoops_; }
  Ease ease() const { return ease_; }
  float delay() const { return delay_; }
  int loops() const { return loops_; }
  LoopType loopType() const { return loopType_; }
  bool ignoreTimeScale() const { return ignoreTimeScale_; }
  engine::Object* target() const { return target_.get(); }
  bool hasTarget() const { return hasTarget_; }
  const std::string& id() const { return id_; }

  // Moves the tween on by dt seconds (the kit's update calls it).
  void Advance(float dt);

 protected:
  explicit Tween(float duration);
  // Reads the start value.
  virtual void Begin() = 0;
  // Sets the value at eased fraction f of loop `loopIndex` (0-based).
  virtual void Apply(float f, int loopIndex) = 0;

 private:
  void Run(const Callback& cb, const char* what);
  void ApplyAt(double loopTime, int loopIndex);
  void Finish();
  void Start();

  float duration_;
  float delay_ = 0;
  double delayLeft_ = 0;
  double elapsed_ = 0;
  int loops_ = 1;
  int completedLoops_ = 0;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  bool ignoreTimeScale_ = false;
  bool active_ = true, paused_ = false, started_ = false, complete_ = false;
  bool hasTarget_ = false;
  engine::Ref<engine::Object> target_;
  std::string id_;
  Callback onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;
};

using TweenPtr = std::shared_ptr<Tween>;

namespace detail {
template <class T>
T TweenLerp(const T& a, const T& b, float f) {
  return a + (b - a) * f;
}
template <>
inline engine::Color TweenLerp(const engine::Color& a, const engine::Color& b, float f) {
  return engine::Color::LerpUnclamped(a, b, f);
}
template <>
inline engine::Quaternion TweenLerp(const engine::Quaternion& a, const engine::Quaternion& b, float f) {
  return engine::Quaternion::SlerpUnclamped(a, b, f);
}

template <class T>
class ValueTween final : public Tween {
 public:
  ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
      : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

 protected:
  void Begin() override { start_ = getter_(); }
  void Apply(float f, int loopIndex) override {
    // Incremental loops carry on from where the previous loop ended.
    float offset = (loopType() == LoopType::Incremental && !std::is_same_v<T, engine::Quaternion>) ? loopIndex : 0;
    setter_(TweenLerp(start_, end_, offset + f));
  }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T start_{};
  T end_;
};
}  // namespace detail

class DOTween {
 public:
  // A tween of any value through a getter and a setter.
  static TweenPtr To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
  static TweenPtr To(std::function<engine::Vector2()> getter, std::function<void(engine::Vector2)> setter,
                     engine::Vector2 endValue, float duration);
  static TweenPtr To(std::function<engine::Vector3()> getter, std::function<void(engine::Vector3)> setter,
                     engine::Vector3 endValue, float duration);
  static TweenPtr To(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                     engine::Color endValue, float duration);
  static TweenPtr To(std::function<engine::Quaternion()> getter, std::function<void(engine::Quaternion)> setter,
                     engine::Quaternion endValue, float duration);

  // Kills the tweens of a target; returns how many.
  static int Kill(const engine::Object* target, bool complete = false);
  // Kills the tweens with that id; returns how many.
  static int Kill(const std::string& id, bool complete = false);
  static int KillAll(bool complete = false);
  // Completes the tweens of a target; returns how many.
  static int Complete(const engine::Object* target);
  // Pauses the playing tweens of a target / plays its paused ones; returns how many changed.
  static int Pause(const engine::Object* target);
  static int Play(const engine::Object* target);
  // Restarts the tweens of a target (Tween::Restart); returns how many.
  static int Restart(const engine::Object* target, bool includeDelay = true);
  static int TotalActiveTweens();
  static int TotalPlayingTweens();
  // Advances every tween (the kit calls it in each frame's input phase).
  static void Update(float deltaTime, float unscaledDeltaTime);

 private:
  friend class Tween;
  friend class ShortcutExtensions;
  static TweenPtr Add(TweenPtr tween);
};

// Tweens of engine components (target = the component).
class ShortcutExtensions {
 public:
  static TweenPtr DOLocalMove(engine::Transform* t, engine::Vector3 endValue, float duration, bool snapping = false);
  static TweenPtr DOLocalMoveX(engine::Transform* t, float endValue, float duration, bool snapping = false);
  static TweenPtr DOLocalMoveY(engine::Transform* t, float endValue, float duration, bool snapping = false);
  static TweenPtr DOLocalMoveZ(engine::Transform* t, float endValue, float duration, bool snapping = false);
  static TweenPtr DOMove(engine::Transform* t, engine::Vector3 endValue, float duration, bool snapping = false);
  static TweenPtr DOMoveX(engine::Transform* t, float endValue, float duration, bool snapping = false);
  static TweenPtr DOMoveY(engine::Transform* t, float endValue, float duration, bool snapping = false);
  static TweenPtr DOMoveZ(engine::Transform* t, float endValue, float duration, bool snapping = false);
  static TweenPtr DOScale(engine::Transform* t, engine::Vector3 endValue, float duration);
  static TweenPtr DOScale(engine::Transform* t, float endValue, float duration);
  static TweenPtr DOScaleX(engine::Transform* t, float endValue, float duration);
  static TweenPtr DOScaleY(engine::Transform* t, float endValue, float duration);
  // Euler angles in degrees (the shortest way round).
  static TweenPtr DORotate(engine::Transform* t, engine::Vector3 endValue, float duration);
  static TweenPtr DOLocalRotate(engine::Transform* t, engine::Vector3 endValue, float duration);
  static TweenPtr DORotateQuaternion(engine::Transform* t, engine::Quaternion endValue, float duration);
  // Rect transforms: the anchored position and the size delta.
  static TweenPtr DOAnchorPos(engine::RectTransform* t, engine::Vector2 endValue, float duration, bool snapping = false);
  static TweenPtr DOSizeDelta(engine::RectTransform* t, engine::Vector2 endValue, float duration, bool snapping = false);
  static TweenPtr DOColor(engine::Graphic* g, engine::Color endValue, float duration);
  static TweenPtr DOFade(engine::Graphic* g, float endAlpha, float duration);
  static TweenPtr DOFade(engine::CanvasGroup* group, float endAlpha, float duration);
  static TweenPtr DOFillAmount(engine::Image* image, float endValue, float duration);
  // Types the end text over the duration: the first round(f × n) characters of the end text
  // (UTF-8 code points), followed by what is left of the start text beyond them. With rich text,
  // markup tags of the end text count as no characters and are written whole.
  static TweenPtr DOText(engine::Text* text, std::string endValue, float duration, bool richTextEnabled = true);
  // The tweens of a component (those whose target it is): kill (returns how many), complete,
  // pause, play and restart (return how many changed).
  static int DOKill(engine::Object* target, bool complete = false);
  static int DOComplete(engine::Object* target);
  static int DOPause(engine::Object* target);
  static int DOPlay(engine::Object* target);
  static int DORestart(engine::Object* target, bool includeDelay = true);
};

}  // namespace kits
