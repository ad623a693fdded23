// Lua exports of the skeletal-animation kit.
#include "host/engine/engine_lua.h"
#include "host/kits/kits_lua.h"
#include "host/kits/skeleton_animation.h"

namespace kits::lua {
namespace {

using EntryPtr = std::shared_ptr<TrackEntry>;

EntryPtr SetAnimation(AnimationState& s, int track, std::string name, bool loop) {
  return s.SetAnimation(track, name, loop);
}
EntryPtr AddAnimation(AnimationState& s, int track, std::string name, bool loop, float delay) {
  return s.AddAnimation(track, name, loop, delay);
}
void ClearTrack(AnimationState& s, int track) { s.ClearTrack(track); }
void ClearTracks(AnimationState& s) { s.ClearTracks(); }
EntryPtr GetCurrent(const AnimationState& s, int track) { return s.GetCurrentEntry(track); }
float StateTimeScale(const AnimationState& s) { return s.timeScale(); }
void SetStateTimeScale(AnimationState& s, float v) { s.setTimeScale(v); }

std::string EntryAnimation(const TrackEntry& e) { return e.animationName(); }
int EntryTrack(const TrackEntry& e) { return e.trackIndex(); }
bool EntryLoop(const TrackEntry& e) { return e.loop(); }
void SetEntryLoop(TrackEntry& e, bool v) { e.setLoop(v); }
float EntryTime(const TrackEntry& e) { return e.trackTime(); }
float EntryScale(const TrackEntry& e) { return e.timeScale(); }
void SetEntryScale(TrackEntry& e, float v) { e.setTimeScale(v); }
float EntryDelay(const TrackEntry& e) { return e.delay(); }
float EntryEnd(const TrackEntry& e) { return e.animationEnd(); }
bool EntryComplete(const TrackEntry& e) { return e.IsComplete(); }

std::string EventName(const Event& e) { return e.data ? e.data->name : std::string(); }
float EventTime(const Event& e) { return e.time; }
int EventInt(const Event& e) { return e.intValue; }
float EventFloat(const Event& e) { return e.floatValue; }
std::string EventString(const Event& e) { return e.stringValue; }

std::shared_ptr<AnimationState> SkeletonState(const SkeletonAnimation& s) { return s.sharedAnimationState(); }
std::string SkeletonName(const SkeletonAnimation& s) { return s.animationName(); }
void SetSkeletonName(SkeletonAnimation& s, std::string n) { s.setAnimationName(std::move(n)); }
float SkeletonScale(const SkeletonAnimation& s) { return s.timeScale(); }
void SetSkeletonScale(SkeletonAnimation& s, float v) { s.setTimeScale(v); }
bool SkeletonLoop(const SkeletonAnimation& s) { return s.loop(); }
void SetSkeletonLoop(SkeletonAnimation& s, bool v) { s.setLoop(v); }

}  // namespace

void RegisterSkeleton(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  m.Enum<TrackEventKind>("TrackEventKind", {{"Start", TrackEventKind::Start},
                                            {"Interrupt", TrackEventKind::Interrupt},
                                            {"End", TrackEventKind::End},
                                            {"Dispose", TrackEventKind::Dispose},
                                            {"Complete", TrackEventKind::Complete}});
  m.Class<TrackEntry>("TrackEntry")
      .Property<&EntryAnimation>("Animation")
      .Property<&EntryTrack>("TrackIndex")
      .Property<&EntryLoop, &SetEntryLoop>("Loop")
      .Property<&EntryTime>("TrackTime")
      .Property<&EntryScale, &SetEntryScale>("TimeScale")
      .Property<&EntryDelay>("Delay")
      .Property<&EntryEnd>("AnimationEnd")
      .Method<&EntryComplete>("IsComplete");
  m.Class<Event>("Event")
      .Property<&EventName>("Name")
      .Property<&EventTime>("Time")
      .Property<&EventInt>("Int")
      .Property<&EventFloat>("Float")
      .Property<&EventString>("String");
  m.Class<AnimationState>("AnimationState")
      .Method<&SetAnimation>("SetAnimation")
      .Method<&AddAnimation>("AddAnimation")
      .Method<&ClearTrack>("ClearTrack")
      .Method<&ClearTracks>("ClearTracks")
      .Method<&GetCurrent>("GetCurrent")
      .Property<&StateTimeScale, &SetStateTimeScale>("TimeScale");
  m.Class<SkeletonAnimation, engine::MonoBehaviour>("SkeletonAnimation")
      .Property<&SkeletonState>("AnimationState")
      .Property<&SkeletonName, &SetSkeletonName>("AnimationName")
      .Property<&SkeletonScale, &SetSkeletonScale>("timeScale")
      .Property<&SkeletonLoop, &SetSkeletonLoop>("loop");
}

}  // namespace kits::lua
