/*
 * Runs a shared list of tweens that the engine's input phase advances once per frame. The
 * shortcuts and DOTween::To build a tween from a getter and a setter, or from a text, and pass it
 * to DOTween::Add, which puts it in the list. Update then calls Advance on each entry, which uses
 * up the delay, captures the start value, eases the fraction and writes the value. Callbacks run
 * in the middle of this and may add, kill or complete tweens, so the walks over the list are built
 * to survive changes. A killed or completed tween only turns inactive; the end of the next Update
 * takes it off the list.
 */
#include "host/kits/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "host/engine/core/engine.h"
#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/core/transform.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/graphic.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/text.h"

namespace kits {
namespace {

// Built on first use, so a tween can be created before this file's other statics would be ready.
// The list shares ownership of its tweens.
std::vector<TweenPtr>& Tweens() {
  static std::vector<TweenPtr> tweens;
  return tweens;
}

void EnsureHook() {
  // The static initialiser registers the hook on the first call only; a second registration would
  // advance every tween twice per frame.
  static const int hook = engine::Engine::AddPhaseHook(
      engine::Phase::Input, [] { DOTween::Update(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime()); },
      100);
  (void)hook;
}

}  // namespace

// An infinite or NaN duration becomes 0, which makes the tween jump to its end in its first step
// after the delay.
Tween::Tween(float duration) : duration_(std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f) {}

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  // Once started, the delay has been used up, so a new one is ignored. Before that, a new delay
  // begins its countdown afresh, even if part of the old one has passed.
  if (!started_) {
    delay_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    delayLeft_ = delay_;
  }
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops < 0 ? -1 : std::max(1, loops);
  loopType_ = type;
  return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
  ignoreTimeScale_ = ignoreTimeScale;
  return *this;
}
Tween& Tween::SetTarget(engine::Object* target) {
  target_ = target;
  // Remembers that a target was given, so that an empty target_ later means the object died and
  // not that there never was one.
  hasTarget_ = target != nullptr;
  return *this;
}
Tween& Tween::SetId(std::string id) {
  id_ = std::move(id);
  return *this;
}
Tween& Tween::OnStart(Callback cb) {
  onStart_ = std::move(cb);
  return *this;
}
Tween& Tween::OnUpdate(Callback cb) {
  onUpdate_ = std::move(cb);
  return *this;
}
Tween& Tween::OnStepComplete(Callback cb) {
  onStepComplete_ = std::move(cb);
  return *this;
}
Tween& Tween::OnComplete(Callback cb) {
  onComplete_ = std::move(cb);
  return *this;
}
Tween& Tween::OnKill(Callback cb) {
  onKill_ = std::move(cb);
  return *this;
}

// The delay is not counted: 2 seconds with 3 loops gives 6 with loops and 2 without.
float Tween::Duration(bool includeLoops) const {
  if (!includeLoops) return duration_;
  if (loops_ < 0) return std::numeric_limits<float>::infinity();
  return duration_ * static_cast<float>(loops_);
}

// A standard exception from a callback is logged and goes no further, so the caller can finish its
// own state changes.
void Tween::Run(const Callback& cb, const char* what) {
  if (!cb) return;
  try {
    cb();
  } catch (const std::exception& e) {
    engine::Debug::LogException(std::string("Tween ") + what + " callback: " + e.what(), "");
  }
}

void Tween::Start() {
  if (started_) return;
  // Set before the callback runs, so an OnStart that calls Complete does not capture the start
  // value or run OnStart a second time.
  started_ = true;
  Begin();
  Run(onStart_, "OnStart");
}

// Turns a time within one loop into an eased fraction and writes the value. A zero duration counts
// as the end of the loop, which also avoids dividing by zero.
void Tween::ApplyAt(double loopTime, int loopIndex) {
  float f = duration_ > 0 ? static_cast<float>(loopTime / duration_) : 1.0f;
  f = std::clamp(f, 0.0f, 1.0f);
  // Odd yoyo loops run backwards. The flip comes before the easing, so the way back retraces the
  // same curve: 0.5 s into a 2 s loop 1 gives 0.25, flipped to 0.75.
  if (loopType_ == LoopType::Yoyo && (loopIndex % 2) == 1) f = 1.0f - f;
  Apply(Evaluate(ease_, f), loopIndex);
}

void Tween::Finish() {
  // A finishing tween is no longer active: an OnComplete that completes or kills tweens (this
  // one included) does not reach it again.
  complete_ = true;
  // Already false when a callback earlier in the final step killed the tween. OnKill has then run
  // and must not run again.
  const bool wasActive = active_;
  active_ = false;
  Run(onComplete_, "OnComplete");
  if (wasActive) Run(onKill_, "OnKill");
}

// Order matters here: the delay first, then the start, then each loop that ended, then the rest of
// the time in the current loop.
void Tween::Advance(float dt) {
  if (!active_ || paused_) return;
  if (hasTarget_ && !target_) {  // the target died: stop quietly
    // No callback runs, OnKill included.
    active_ = false;
    return;
  }
  // A negative or NaN step becomes 0, so time never runs backwards.
  double left = std::max(0.0, static_cast<double>(dt));
  if (delayLeft_ > 0) {
    delayLeft_ -= left;
    if (delayLeft_ > 0) return;
    // Time beyond the delay is played at once: with 0.5 s of delay left and a 0.7 s step, the
    // tween starts with 0.2 s.
    left = -delayLeft_;
    delayLeft_ = 0;
  }
  Start();
  // OnStart may have killed or completed the tween.
  if (!active_) return;
  elapsed_ += left;
  if (duration_ <= 0) {
    // With no duration all loops end in this one step, and an endless tween counts as one loop,
    // since the loop below would never stop. The last loop's index still matters: two yoyo loops
    // end on the start value. OnStepComplete runs once for all of them.
    completedLoops_ = loops_ < 0 ? 1 : loops_;
    ApplyAt(0, completedLoops_ - 1);
    Run(onUpdate_, "OnUpdate");
    Run(onStepComplete_, "OnStepComplete");
    Finish();
    return;
  }
  // Loops that ended in this step.
  while ((loops_ < 0 || completedLoops_ < loops_) && elapsed_ >= duration_ * (completedLoops_ + 1)) {
    // A long frame can end several loops. With 1 s loops, 3 in all, and 2.5 s elapsed from loop 0,
    // this ends loops 0 and 1 and leaves 0.5 s for loop 2. An endless tween has no last loop.
    bool last = loops_ >= 0 && completedLoops_ + 1 == loops_;
    // Writes the exact end value of the loop, so a long frame does not skip it.
    ApplyAt(duration_, completedLoops_);
    ++completedLoops_;
    if (last) {
      Run(onUpdate_, "OnUpdate");
      Run(onStepComplete_, "OnStepComplete");
      Finish();
      return;
    }
    Run(onStepComplete_, "OnStepComplete");
    // The callback may have killed the tween. If it restarted the tween instead, the elapsed time
    // is 0 again, so the loop ends and the start value is applied below.
    if (!active_) return;
  }
  ApplyAt(elapsed_ - duration_ * completedLoops_, completedLoops_);
  Run(onUpdate_, "OnUpdate");
}

// Does nothing on an inactive tween, so OnKill is not repeated when a callback kills its own tween
// again.
void Tween::Kill(bool complete) {
  if (!active_) return;
  if (complete) {
    Complete();
    return;
  }
  active_ = false;
  Run(onKill_, "OnKill");
}

// Works on a paused or delayed tween too. OnUpdate and OnStepComplete do not run on this path.
void Tween::Complete() {
  if (!active_) return;
  if (hasTarget_ && !target_) {
    active_ = false;
    return;
  }
  delayLeft_ = 0;
  // The start value must be captured even when the tween has not begun, because the end value is
  // written by interpolating from it.
  Start();
  // With 3 loops this is index 2, leaving 3 completed loops. A yoyo tween with an even number of
  // loops therefore ends on its start value.
  int lastLoop = loops_ < 0 ? completedLoops_ : loops_ - 1;
  ApplyAt(duration_, lastLoop);
  completedLoops_ = lastLoop + 1;
  elapsed_ = duration_ * completedLoops_;
  Finish();
}

// Advance returns early while paused, so a delay stops counting too.
void Tween::Pause() { paused_ = true; }
void Tween::Play() { paused_ = false; }

// The started flag is kept, so a restarted tween neither reads its start value again nor runs
// OnStart again.
void Tween::Restart(bool includeDelay) {
  if (!active_) return;
  if (hasTarget_ && !target_) {
    active_ = false;
    return;
  }
  // Written at once, so the old value does not stay visible while a new delay runs. A tween that
  // never started has nothing to put back.
  if (started_) ApplyAt(0, 0);  // the start value it captured
  elapsed_ = 0;
  completedLoops_ = 0;
  complete_ = false;
  paused_ = false;
  delayLeft_ = includeDelay ? delay_ : 0;
}

// --- DOTween ---

TweenPtr DOTween::Add(TweenPtr tween) {
  // The first tween added installs the frame hook; without it nothing would advance the list.
  EnsureHook();
  Tweens().push_back(tween);
  return tween;
}

// The list keeps the tween alive, so a caller may drop the returned pointer and the tween still
// plays.
TweenPtr DOTween::To(std::function<float()> g, std::function<void(float)> s, float end, float duration) {
  return Add(std::make_shared<detail::ValueTween<float>>(std::move(g), std::move(s), end, duration));
}
TweenPtr DOTween::To(std::function<engine::Vector2()> g, std::function<void(engine::Vector2)> s, engine::Vector2 end,
                     float duration) {
  return Add(std::make_shared<detail::ValueTween<engine::Vector2>>(std::move(g), std::move(s), end, duration));
}
TweenPtr DOTween::To(std::function<engine::Vector3()> g, std::function<void(engine::Vector3)> s, engine::Vector3 end,
                     float duration) {
  return Add(std::make_shared<detail::ValueTween<engine::Vector3>>(std::move(g), std::move(s), end, duration));
}
TweenPtr DOTween::To(std::function<engine::Color()> g, std::function<void(engine::Color)> s, engine::Color end,
                     float duration) {
  return Add(std::make_shared<detail::ValueTween<engine::Color>>(std::move(g), std::move(s), end, duration));
}
TweenPtr DOTween::To(std::function<engine::Quaternion()> g, std::function<void(engine::Quaternion)> s,
                     engine::Quaternion end, float duration) {
  return Add(std::make_shared<detail::ValueTween<engine::Quaternion>>(std::move(g), std::move(s), end, duration));
}

void DOTween::Update(float deltaTime, float unscaledDeltaTime) {
  auto& tweens = Tweens();
  // Tweens added by callbacks wait for the next update.
  size_t n = tweens.size();
  // Walks by index because a callback that adds a tween can reallocate the vector. The size is
  // checked again because KillAll in a callback empties it.
  for (size_t i = 0; i < n && i < tweens.size(); ++i) {
    // A copy, so the tween outlives its own Advance even if a callback clears the list.
    TweenPtr t = tweens[i];
    try {
      t->Advance(t->ignoreTimeScale() ? unscaledDeltaTime : deltaTime);
    } catch (const std::exception& e) {
      // A getter or setter that throws ends its tween; the others go on.
      engine::Debug::LogException(std::string("Tween update: ") + e.what(), "");
      // Kills without completing, which would call the setter again.
      t->Kill();
    }
  }
  // Removal waits until the walk is over, so no index shifts during it. It also takes out tweens
  // killed since the last update.
  std::erase_if(tweens, [](const TweenPtr& t) { return !t->IsActive(); });
}

namespace {
template <class Pred>
int KillWhere(Pred pred, bool complete) {
  // Collects first and kills afterwards, because Kill runs callbacks that may change the list
  // being walked. The count is of the tweens matched, even if an earlier callback ended one of
  // them first.
  std::vector<TweenPtr> hits;
  for (const TweenPtr& t : Tweens())
    if (t->IsActive() && pred(*t)) hits.push_back(t);
  for (const TweenPtr& t : hits) t->Kill(complete);
  return static_cast<int>(hits.size());
}
}  // namespace

int DOTween::Kill(const engine::Object* target, bool complete) {
  // Without this check a null target would match every tween that has no target.
  if (!target) return 0;
  return KillWhere([target](const Tween& t) { return t.target() == target; }, complete);
}
int DOTween::Kill(const std::string& id, bool complete) {
  return KillWhere([&id](const Tween& t) { return t.id() == id; }, complete);
}
int DOTween::KillAll(bool complete) {
  int n = KillWhere([](const Tween&) { return true; }, complete);
  // Also drops tweens that callbacks added during the kill; their OnKill does not run.
  Tweens().clear();
  return n;
}
int DOTween::Complete(const engine::Object* target) { return Kill(target, true); }

namespace {
// The active tweens of a target (a snapshot: callbacks may change the list).
std::vector<TweenPtr> TweensOf(const engine::Object* target) {
  std::vector<TweenPtr> hits;
  // Null must find nothing, as tweens without a target also report null.
  if (!target) return hits;
  for (const TweenPtr& t : Tweens())
    if (t->IsActive() && t->target() == target) hits.push_back(t);
  return hits;
}
}  // namespace

int DOTween::Pause(const engine::Object* target) {
  int n = 0;
  for (const TweenPtr& t : TweensOf(target))
    if (!t->IsPaused()) {
      t->Pause();
      ++n;
    }
  return n;
}
int DOTween::Play(const engine::Object* target) {
  int n = 0;
  for (const TweenPtr& t : TweensOf(target))
    if (t->IsPaused()) {
      t->Play();
      ++n;
    }
  return n;
}
int DOTween::Restart(const engine::Object* target, bool includeDelay) {
  auto hits = TweensOf(target);
  for (const TweenPtr& t : hits) t->Restart(includeDelay);
  return static_cast<int>(hits.size());
}
int DOTween::TotalActiveTweens() {
  // Inactive tweens stay in the list until the next update, so its size would count too many.
  return static_cast<int>(std::count_if(Tweens().begin(), Tweens().end(), [](const TweenPtr& t) { return t->IsActive(); }));
}
// A tween still waiting out its delay is active but not playing.
int DOTween::TotalPlayingTweens() {
  return static_cast<int>(std::count_if(Tweens().begin(), Tweens().end(), [](const TweenPtr& t) { return t->IsPlaying(); }));
}

// --- shortcuts ---

namespace {
using engine::Ref;
using engine::Transform;
using engine::Vector3;

// Callers get an empty pointer, so a chained call such as SetEase needs a check first when the
// target may be gone.
TweenPtr NullTarget(const char* what) {
  engine::Debug::LogError(std::string(what) + ": the target is null or destroyed");
  return nullptr;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
float Snap(float v, bool snapping) { return snapping ? std::round(v) : v; }

// One axis of a vector property: axis 0..2.
TweenPtr AxisTween(Transform* t, int axis, float end, float duration, bool snapping, bool local, const char* what) {
  if (engine::IsNull(t)) return NullTarget(what);
  Ref<Transform> r(t);
  TweenPtr tw = DOTween::To(
      [r, axis, local] { return r ? (local ? r->localPosition() : r->position())[axis] : 0.0f; },
      [r, axis, local, snapping](float v) {
        if (!r) return;
        // Reads the position afresh at each step and changes one axis, so tweens on the other axes
        // can run at the same time.
        Vector3 p = local ? r->localPosition() : r->position();
        p[axis] = Snap(v, snapping);
        if (local) r->setLocalPosition(p);
        else r->setPosition(p);
      },
      end, duration);
  // Lets Kill, Pause and the rest find the tween by its object, and lets Advance stop it when the
  // object dies.
  tw->SetTarget(t);
  return tw;
}

TweenPtr MoveTween(Transform* t, Vector3 end, float duration, bool snapping, bool local, const char* what) {
  if (engine::IsNull(t)) return NullTarget(what);
  Ref<Transform> r(t);
  TweenPtr tw = DOTween::To(
      [r, local] { return r ? (local ? r->localPosition() : r->position()) : Vector3(); },
      [r, local, snapping](Vector3 v) {
        if (!r) return;
        // Writes all three axes, so it overrides an axis tween running on the same transform.
        // Snapping affects the written value only; the interpolation goes on from unrounded
        // numbers.
        v = {Snap(v.x, snapping), Snap(v.y, snapping), Snap(v.z, snapping)};
        if (local) r->setLocalPosition(v);
        else r->setPosition(v);
      },
      end, duration);
  tw->SetTarget(t);
  return tw;
}

TweenPtr ScaleTween(Transform* t, int axis, Vector3 end, float duration, const char* what) {
  if (engine::IsNull(t)) return NullTarget(what);
  Ref<Transform> r(t);
  TweenPtr tw;
  // A negative axis means the whole scale; otherwise only that component of the end vector is
  // used.
  if (axis < 0) {
    tw = DOTween::To([r] { return r ? r->localScale() : Vector3(); },
                     [r](Vector3 v) {
                       if (r) r->setLocalScale(v);
                     },
                     end, duration);
  } else {
    tw = DOTween::To([r, axis] { return r ? r->localScale()[axis] : 0.0f; },
                     [r, axis](float v) {
                       if (!r) return;
                       Vector3 s = r->localScale();
                       s[axis] = v;
                       r->setLocalScale(s);
                     },
                     end[axis], duration);
  }
  tw->SetTarget(t);
  return tw;
}

TweenPtr RotateTween(Transform* t, engine::Quaternion end, float duration, bool local, const char* what) {
  if (engine::IsNull(t)) return NullTarget(what);
  Ref<Transform> r(t);
  // The identity is only a stand-by start value for a transform that is gone; the setter then
  // writes nothing.
  TweenPtr tw = DOTween::To(
      [r, local] { return r ? (local ? r->localRotation() : r->rotation()) : engine::Quaternion::identity(); },
      [r, local](engine::Quaternion q) {
        if (!r) return;
        if (local) r->setLocalRotation(q);
        else r->setRotation(q);
      },
      end, duration);
  tw->SetTarget(t);
  return tw;
}
}  // namespace

TweenPtr ShortcutExtensions::DOLocalMove(Transform* t, Vector3 e, float d, bool s) {
  return MoveTween(t, e, d, s, true, "DOLocalMove");
}
TweenPtr ShortcutExtensions::DOLocalMoveX(Transform* t, float e, float d, bool s) {
  return AxisTween(t, 0, e, d, s, true, "DOLocalMoveX");
}
TweenPtr ShortcutExtensions::DOLocalMoveY(Transform* t, float e, float d, bool s) {
  return AxisTween(t, 1, e, d, s, true, "DOLocalMoveY");
}
TweenPtr ShortcutExtensions::DOLocalMoveZ(Transform* t, float e, float d, bool s) {
  return AxisTween(t, 2, e, d, s, true, "DOLocalMoveZ");
}
TweenPtr ShortcutExtensions::DOMove(Transform* t, Vector3 e, float d, bool s) {
  return MoveTween(t, e, d, s, false, "DOMove");
}
TweenPtr ShortcutExtensions::DOMoveX(Transform* t, float e, float d, bool s) {
  return AxisTween(t, 0, e, d, s, false, "DOMoveX");
}
TweenPtr ShortcutExtensions::DOMoveY(Transform* t, float e, float d, bool s) {
  return AxisTween(t, 1, e, d, s, false, "DOMoveY");
}
TweenPtr ShortcutExtensions::DOMoveZ(Transform* t, float e, float d, bool s) {
  return AxisTween(t, 2, e, d, s, false, "DOMoveZ");
}
TweenPtr ShortcutExtensions::DOScale(Transform* t, Vector3 e, float d) { return ScaleTween(t, -1, e, d, "DOScale"); }
TweenPtr ShortcutExtensions::DOScale(Transform* t, float e, float d) {
  return ScaleTween(t, -1, Vector3(e, e, e), d, "DOScale");
}
TweenPtr ShortcutExtensions::DOScaleX(Transform* t, float e, float d) {
  // The vector is filled evenly, but only the component of the chosen axis is read.
  return ScaleTween(t, 0, Vector3(e, e, e), d, "DOScaleX");
}
TweenPtr ShortcutExtensions::DOScaleY(Transform* t, float e, float d) {
  return ScaleTween(t, 1, Vector3(e, e, e), d, "DOScaleY");
}
TweenPtr ShortcutExtensions::DORotate(Transform* t, Vector3 e, float d) {
  // The angles become a single rotation before the tween starts, so full turns are lost: 370
  // degrees ends as 10.
  return RotateTween(t, engine::Quaternion::Euler(e), d, false, "DORotate");
}
TweenPtr ShortcutExtensions::DOLocalRotate(Transform* t, Vector3 e, float d) {
  return RotateTween(t, engine::Quaternion::Euler(e), d, true, "DOLocalRotate");
}
TweenPtr ShortcutExtensions::DORotateQuaternion(Transform* t, engine::Quaternion e, float d) {
  return RotateTween(t, e, d, false, "DORotateQuaternion");
}

TweenPtr ShortcutExtensions::DOColor(engine::Graphic* g, engine::Color e, float d) {
  if (engine::IsNull(g)) return NullTarget("DOColor");
  Ref<engine::Graphic> r(g);
  TweenPtr tw = DOTween::To([r] { return r ? r->color() : engine::Color(); },
                            [r](engine::Color c) {
                              if (r) r->setColor(c);
                            },
                            e, d);
  tw->SetTarget(g);
  return tw;
}

TweenPtr ShortcutExtensions::DOFade(engine::Graphic* g, float e, float d) {
  if (engine::IsNull(g)) return NullTarget("DOFade");
  Ref<engine::Graphic> r(g);
  TweenPtr tw = DOTween::To([r] { return r ? r->color().a : 0.0f; },
                            [r](float a) {
                              if (!r) return;
                              // Takes the current colour at each step, so a colour change made
                              // elsewhere keeps its red, green and blue during the fade.
                              engine::Color c = r->color();
                              c.a = a;
                              r->setColor(c);
                            },
                            e, d);
  tw->SetTarget(g);
  return tw;
}

TweenPtr ShortcutExtensions::DOFillAmount(engine::Image* image, float e, float d) {
  if (engine::IsNull(image)) return NullTarget("DOFillAmount");
  Ref<engine::Image> r(image);
  TweenPtr tw = DOTween::To([r] { return r ? r->fillAmount() : 0.0f; },
                            [r](float v) {
                              // The interpolated value can leave the range even with a clamped
                              // end: incremental loops from 0 to 0.6 reach 1.2 in the second loop,
                              // which is written as 1.
                              if (r) r->setFillAmount(std::clamp(v, 0.0f, 1.0f));
                            },
                            std::clamp(e, 0.0f, 1.0f), d);
  tw->SetTarget(image);
  return tw;
}

namespace {
engine::Vector2 Snap2(engine::Vector2 v, bool snapping) { return {Snap(v.x, snapping), Snap(v.y, snapping)}; }

// A Vector2 property of a rect transform.
template <class Get, class Set>
TweenPtr RectTween(engine::RectTransform* t, engine::Vector2 end, float duration, bool snapping, Get get, Set set,
                   const char* what) {
  if (engine::IsNull(t)) return NullTarget(what);
  Ref<engine::RectTransform> r(t);
  // The getter and setter are member function pointers, so one body serves each Vector2 property.
  TweenPtr tw = DOTween::To([r, get] { return r ? ((*r).*get)() : engine::Vector2(); },
                            [r, set, snapping](engine::Vector2 v) {
                              if (r) ((*r).*set)(Snap2(v, snapping));
                            },
                            end, duration);
  tw->SetTarget(t);
  return tw;
}

// UTF-8 code points of a text, each with its byte range; with rich text, markup tags (from '<'
// to the next '>', with no '<' between) are single units that count as no character.
struct TextUnit {
  // Byte range [begin, end) in the source string.
  std::size_t begin, end;
  bool visible;
};
// The units cover the string without gaps. With rich text, "<b>hé</b>" gives the tag [0, 3), h [3,
// 4), é [4, 6) and the tag [6, 10), so 2 visible units.
std::vector<TextUnit> SplitText(const std::string& s, bool richText) {
  std::vector<TextUnit> out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (richText && s[i] == '<') {
      std::size_t close = s.find('>', i + 1);
      std::size_t nextOpen = s.find('<', i + 1);
      // In "a < b <i>" the first '<' meets another '<' before any '>', so it is an ordinary
      // character.
      if (close != std::string::npos && (nextOpen == std::string::npos || close < nextOpen)) {
        out.push_back({i, close + 1, false});
        i = close + 1;
        continue;
      }
    }
    // Plain char may be signed, which would make bytes from 0x80 up negative and pass the one-byte
    // test.
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length of the sequence. A stray continuation byte counts as one
    // unit, so the loop always moves on.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off at the end of the string takes just the bytes that are left.
    len = std::min(len, s.size() - i);
    out.push_back({i, i + len, true});
    i += len;
  }
  return out;
}

class TextTween final : public Tween {
 public:
  TextTween(Ref<engine::Text> text, std::string end, float duration, bool richText)
      : Tween(duration), text_(text), end_(std::move(end)), endUnits_(SplitText(end_, richText)) {
    for (const TextUnit& u : endUnits_) visible_ += u.visible ? 1 : 0;
  }

 protected:
  void Begin() override {
    start_ = text_ ? text_->text() : std::string();
    // Split without rich text, so tags in the start text count as characters.
    startUnits_ = SplitText(start_, false);
  }
  void Apply(float f, int) override {
    if (!text_) return;
    // With 5 visible characters, f = 0.5 gives 2.5, rounded to 3. The clamp keeps an ease outside
    // 0 to 1 from giving a negative number, which would turn huge as an unsigned count. The loop
    // index is unused, so incremental loops type the same text again.
    auto shown = static_cast<std::size_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * static_cast<float>(visible_)));
    std::string out;
    std::size_t count = 0, cut = 0;
    for (const TextUnit& u : endUnits_) {
      // Stops only at a visible unit, so tags just before the next character are already written:
      // "ab<i>c" with 2 shown is cut after "<i>".
      if (u.visible && count == shown) break;
      if (u.visible) ++count;
      cut = u.end;
    }
    if (count == visible_) cut = end_.size();  // trailing tags too
    out.assign(end_, 0, cut);
    // Start "hello" and end "HI" with one character shown gives "Hello". The tail begins at a unit
    // boundary, so no code point of the start text is split.
    if (shown < startUnits_.size()) out.append(start_, startUnits_[shown].begin, std::string::npos);
    text_->setText(out);
  }

 private:
  Ref<engine::Text> text_;
  std::string end_, start_;
  // Must stay declared after end_: members are initialised in declaration order, and the
  // constructor splits end_ to fill endUnits_.
  std::vector<TextUnit> endUnits_, startUnits_;
  std::size_t visible_ = 0;
};
}  // namespace

TweenPtr ShortcutExtensions::DOAnchorPos(engine::RectTransform* t, engine::Vector2 e, float d, bool s) {
  return RectTween(t, e, d, s, &engine::RectTransform::anchoredPosition, &engine::RectTransform::setAnchoredPosition,
                   "DOAnchorPos");
}
TweenPtr ShortcutExtensions::DOSizeDelta(engine::RectTransform* t, engine::Vector2 e, float d, bool s) {
  return RectTween(t, e, d, s, &engine::RectTransform::sizeDelta, &engine::RectTransform::setSizeDelta, "DOSizeDelta");
}

TweenPtr ShortcutExtensions::DOFade(engine::CanvasGroup* g, float e, float d) {
  if (engine::IsNull(g)) return NullTarget("DOFade");
  Ref<engine::CanvasGroup> r(g);
  TweenPtr tw = DOTween::To([r] { return r ? r->alpha() : 0.0f; },
                            [r](float a) {
                              if (r) r->setAlpha(a);
                            },
                            e, d);
  tw->SetTarget(g);
  return tw;
}

TweenPtr ShortcutExtensions::DOText(engine::Text* text, std::string e, float d, bool richTextEnabled) {
  if (engine::IsNull(text)) return NullTarget("DOText");
  // Added directly and not through To, since a text is not interpolated between two values by a
  // getter and a setter.
  TweenPtr tw = DOTween::Add(std::make_shared<TextTween>(Ref<engine::Text>(text), std::move(e), d, richTextEnabled));
  tw->SetTarget(text);
  return tw;
}

// Takes any object, but finds only tweens whose target is that very object: killing by a transform
// leaves a fade on its graphic running.
int ShortcutExtensions::DOKill(engine::Object* target, bool complete) { return DOTween::Kill(target, complete); }
int ShortcutExtensions::DOComplete(engine::Object* target) { return DOTween::Complete(target); }
int ShortcutExtensions::DOPause(engine::Object* target) { return DOTween::Pause(target); }
int ShortcutExtensions::DOPlay(engine::Object* target) { return DOTween::Play(target); }
int ShortcutExtensions::DORestart(engine::Object* target, bool includeDelay) {
  return DOTween::Restart(target, includeDelay);
}

}  // namespace kits
