#pragma once
// Lua exports of the kits, under the global table `kits`:
//   kits.Ease.InOutExpo ...                    the easing set
//   kits.LoopType.Restart / Yoyo / Incremental
//   kits.ShortcutExtensions.DOLocalMoveX(transform, 300, 1)   -> Tween (and the other shortcuts)
//   kits.DOTween.Kill(target) / KillAll() / Complete(target)
//   tween:SetEase(kits.Ease.InOutExpo):SetDelay(0.5):SetLoops(2, kits.LoopType.Yoyo):OnComplete(fn)
//   tween:Kill(), tween:Complete(), tween:IsActive(), tween:IsPlaying(), tween:Elapsed()
//   skeleton.AnimationState:SetAnimation(0, "idle", true)   (see RegisterSkeleton)
// Engine classes must be bound first (engine::lua::RegisterAll).
struct lua_State;

namespace kits::lua {

inline constexpr const char* kLuaNamespace = "kits";

void RegisterTween(lua_State* L);
// kits.TrackEventKind, kits.SkeletonAnimation (AnimationState, AnimationName, timeScale, loop),
// kits.AnimationState (SetAnimation, AddAnimation, ClearTrack, ClearTracks, GetCurrent,
// TimeScale) and kits.TrackEntry (Animation, TrackIndex, Loop, TrackTime, TimeScale, Delay,
// AnimationEnd, IsComplete()). Entries and states are shared with Lua (no dangling handles).
void RegisterSkeleton(lua_State* L);
// Every kit export.
void RegisterKits(lua_State* L);

}  // namespace kits::lua
