#pragma once
// Lua exports of the kits, under the global table `kits`:
//   kits.Ease.InOutExpo ...                    the easing set
//   kits.LoopType.Restart / Yoyo / Incremental
//   kits.ShortcutExtensions.DOLocalMoveX(transform, 300, 1)   -> Tween (and the other shortcuts)
//   kits.DOTween.Kill(target) / KillAll() / Complete(target)
//   tween:SetEase(kits.Ease.InOutExpo):SetDelay(0.5):SetLoops(2, kits.LoopType.Yoyo):OnComplete(fn)
//   tween:Kill(), tween:Complete(), tween:Pause(), tween:Play(), tween:IsActive(), tween:Elapsed()
//   kits.DOTween.Pause(target) / Play(target) / Restart(target[, includeDelay])
// The shortcuts are also methods of the engine classes bound in the state before RegisterKits
// runs (bind the UI exports first for the UI classes):
//   transform:DOLocalMoveX(300, 1), rectTransform:DOAnchorPos(v2, 1), rectTransform:DOSizeDelta(v2, 1),
//   graphic:DOColor(c, 1), graphic:DOFade(0, 1), image:DOFillAmount(1, 1), text:DOText("Hi", 1),
//   canvasGroup:DOFade(0, 1); on every component: DOKill([complete]), DOComplete(), DOPause(),
//   DOPlay(), DORestart([includeDelay]) for the tweens whose target is that component.
//   skeleton.AnimationState:SetAnimation(0, "idle", true)   (see RegisterSkeleton)
// Engine classes must be bound first (engine::lua::RegisterAll).
//
// Component classes bound elsewhere get the transform shortcuts as methods with AddComponentShortcuts
// (their DOKill and DOComplete also take the tweens of the component's transform):
//   kits::lua::AddComponentShortcuts(m.Class<ChildRing, engine::MonoBehaviour>("ChildRing"));
//   -- Lua: ring:DOLocalMoveX(300, 1):SetEase(kits.Ease.InOutExpo); ring:DOKill()
// (RegisterTween must have run in the state, for the Tween class.)
#include <memory>

#include "host/engine/core/component.h"
#include "host/engine/core/transform.h"
#include "host/kits/tween.h"
#include "host/luakit/binder.h"

struct lua_State;

namespace kits::lua {

namespace detail {
template <class C>
TweenPtr LocalMoveX(C& c, float e, float d) { return ShortcutExtensions::DOLocalMoveX(c.transform(), e, d); }
template <class C>
TweenPtr LocalMoveY(C& c, float e, float d) { return ShortcutExtensions::DOLocalMoveY(c.transform(), e, d); }
template <class C>
TweenPtr LocalMove(C& c, engine::Vector3 e, float d) { return ShortcutExtensions::DOLocalMove(c.transform(), e, d); }
template <class C>
TweenPtr Move(C& c, engine::Vector3 e, float d) { return ShortcutExtensions::DOMove(c.transform(), e, d); }
template <class C>
TweenPtr ScaleF(C& c, float e, float d) { return ShortcutExtensions::DOScale(c.transform(), e, d); }
template <class C>
TweenPtr ScaleV(C& c, engine::Vector3 e, float d) { return ShortcutExtensions::DOScale(c.transform(), e, d); }
template <class C>
TweenPtr LocalRotate(C& c, engine::Vector3 e, float d) { return ShortcutExtensions::DOLocalRotate(c.transform(), e, d); }
// Kill / Complete the tweens of the component itself and of its transform.
template <class C>
int Kill(C& c) { return DOTween::Kill(&c) + DOTween::Kill(c.transform()); }
template <class C>
int Complete(C& c) { return DOTween::Complete(&c) + DOTween::Complete(c.transform()); }
}  // namespace detail

// Adds DOLocalMoveX, DOLocalMoveY, DOLocalMove, DOMove, DOScale, DOLocalRotate (on the
// component's transform), DOKill and DOComplete as methods of a component class binding.
template <class C>
luakit::ClassBuilder<C>& AddComponentShortcuts(luakit::ClassBuilder<C>& b) {
  return b.template Method<&detail::LocalMoveX<C>>(
               "DOLocalMoveX", {"Tweens the local x of the component's transform.",
                                {"to: the end value", "duration: seconds", "-> the tween (chain SetEase, OnComplete, ...)"}})
      .template Method<&detail::LocalMoveY<C>>(
          "DOLocalMoveY", {"Tweens the local y of the component's transform.",
                           {"to: the end value", "duration: seconds", "-> the tween"}})
      .template Method<&detail::LocalMove<C>>(
          "DOLocalMove", {"Tweens the local position of the component's transform.",
                          {"to: the end position", "duration: seconds", "-> the tween"}})
      .template Method<&detail::Move<C>>(
          "DOMove", {"Tweens the world position of the component's transform.",
                     {"to: the end position", "duration: seconds", "-> the tween"}})
      .template Method<&detail::ScaleF<C>, &detail::ScaleV<C>>(
          "DOScale", {"Tweens the local scale of the component's transform, evenly or per axis.",
                      {"to: the end scale (a number for all three axes, or a Vector3)", "duration: seconds", "-> the tween"}})
      .template Method<&detail::LocalRotate<C>>(
          "DOLocalRotate", {"Tweens the local rotation of the component's transform to Euler angles.",
                            {"to: the end angles in degrees", "duration: seconds", "-> the tween"}})
      .template Method<&detail::Kill<C>>(
          "DOKill", {"Stops the tweens of the component and of its transform where they are.", {"-> how many were stopped"}})
      .template Method<&detail::Complete<C>>(
          "DOComplete", {"Jumps the tweens of the component and of its transform to their end.", {"-> how many were completed"}});
}
template <class C>
luakit::ClassBuilder<C>& AddComponentShortcuts(luakit::ClassBuilder<C>&& b) {
  return AddComponentShortcuts(b);
}

inline constexpr const char* kLuaNamespace = "kits";

void RegisterTween(lua_State* L);
// kits.TrackEventKind, kits.SkeletonAnimation (AnimationState, AnimationName, timeScale, loop),
// kits.AnimationState (SetAnimation, AddAnimation, ClearTrack, ClearTracks, GetCurrent,
// TimeScale) and kits.TrackEntry (Animation, TrackIndex, Loop, TrackTime, TimeScale, Delay,
// AnimationEnd, IsComplete()), kits.Event (a user event as it fired: Name, Time, Int, Float, String). Entries and states are shared with Lua (no dangling handles).
void RegisterSkeleton(lua_State* L);
// Every kit export.
void RegisterKits(lua_State* L);

}  // namespace kits::lua
