// Lua exports of the skeletal-animation kit.
#include "host/engine/engine_lua.h"
#include "host/kits/kits_lua.h"
#include "host/kits/skeleton_animation.h"

namespace kits::lua {
namespace {

using EntryPtr = std::shared_ptr<TrackEntry>;

// Returns shared ownership, so a script can keep the entry after the track has dropped it. The
// start is only queued here and is delivered by an update.
EntryPtr SetAnimation(AnimationState& s, int track, std::string name, bool loop) {
  return s.SetAnimation(track, name, loop);
}
// The resolved value can be read back from the entry's Delay: passing 0 behind a 2-second
// animation reads 2, and on an empty track it reads 0.
EntryPtr AddAnimation(AnimationState& s, int track, std::string name, bool loop, float delay) {
  return s.AddAnimation(track, name, loop, delay);
}
// An index without a track is ignored, whereas SetAnimation raises an error for a negative one.
void ClearTrack(AnimationState& s, int track) { s.ClearTrack(track); }
void ClearTracks(AnimationState& s) { s.ClearTracks(); }
// Uses the shared-pointer getter, because the raw one would not keep the entry alive for the
// script.
EntryPtr GetCurrent(const AnimationState& s, int track) { return s.GetCurrentEntry(track); }
float StateTimeScale(const AnimationState& s) { return s.timeScale(); }
// Applies from the next update to every track. A scale of 0 freezes them, though notifications
// already queued are still delivered.
void SetStateTimeScale(AnimationState& s, float v) { s.setTimeScale(v); }

// Reads through a raw pointer into the skeleton data, which the state keeps alive, not the entry.
// NewEntry sets that pointer, so entries obtained from a state have it.
std::string EntryAnimation(const TrackEntry& e) { return e.animationName(); }
int EntryTrack(const TrackEntry& e) { return e.trackIndex(); }
bool EntryLoop(const TrackEntry& e) { return e.loop(); }
// Takes effect at the next advance. Switching it off at track time 2.3 of a 1-second animation
// makes the shown time jump from 0.3 to 1, and no further complete follows.
void SetEntryLoop(TrackEntry& e, bool v) { e.setLoop(v); }
// Not wrapped by looping: a 2-second loop played for 5 seconds reads 5, not 1.
float EntryTime(const TrackEntry& e) { return e.trackTime(); }
float EntryScale(const TrackEntry& e) { return e.timeScale(); }
// Also changes when the next entry takes over, since delays count in this entry's track time: at
// scale 2 a delay of 1 is reached after 0.5 seconds.
void SetEntryScale(TrackEntry& e, float v) { e.setTimeScale(v); }
float EntryDelay(const TrackEntry& e) { return e.delay(); }
float EntryEnd(const TrackEntry& e) { return e.animationEnd(); }
// Stays true for a loop after its first pass, and is true from the outset for a zero-length
// animation.
bool EntryComplete(const TrackEntry& e) { return e.IsComplete(); }

// Events fired by a state carry data; the check covers a default-constructed Event, whose pointer
// is null.
std::string EventName(const Event& e) { return e.data ? e.data->name : std::string(); }
// The key's place in the animation, not track time: a key at 0.5 in the third pass of a 1-second
// loop reads 0.5, not 2.5.
float EventTime(const Event& e) { return e.time; }
// This and the two values below were copied when the event fired, so redeclaring the event later
// does not alter them.
int EventInt(const Event& e) { return e.intValue; }
float EventFloat(const Event& e) { return e.floatValue; }
std::string EventString(const Event& e) { return e.stringValue; }

// Shared so that a script may outlive the component. After another Initialize this returns a
// different state, and the component no longer advances the old one.
std::shared_ptr<AnimationState> SkeletonState(const SkeletonAnimation& s) { return s.sharedAnimationState(); }
std::string SkeletonName(const SkeletonAnimation& s) { return s.animationName(); }
// Assigning the current name again restarts the animation. Before Initialize a name is accepted
// unchecked, and an unknown one throws only when Initialize starts it.
void SetSkeletonName(SkeletonAnimation& s, std::string n) { s.setAnimationName(std::move(n)); }
float SkeletonScale(const SkeletonAnimation& s) { return s.timeScale(); }
void SetSkeletonScale(SkeletonAnimation& s, float v) { s.setTimeScale(v); }
bool SkeletonLoop(const SkeletonAnimation& s) { return s.loop(); }
// Read when AnimationName is assigned, so set it first; the entry already playing changes only
// through its own Loop.
void SetSkeletonLoop(SkeletonAnimation& s, bool v) { s.setLoop(v); }

}  // namespace

void RegisterSkeleton(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  // Keyed user events have no value in this enum; they travel through the separate EventFired
  // signals.
  m.Enum<TrackEventKind>("TrackEventKind", {{"Start", TrackEventKind::Start},
                                            {"Interrupt", TrackEventKind::Interrupt},
                                            {"End", TrackEventKind::End},
                                            {"Dispose", TrackEventKind::Dispose},
                                            {"Complete", TrackEventKind::Complete}},
          "The kinds of track events, as bit values.");
  // One accessor makes a property read-only and two make it writable, so scripts can change only
  // Loop and TimeScale on an entry.
  m.Class<TrackEntry>("TrackEntry", "An animation playing or queued on a track of an animation state.")
      .Property<&EntryAnimation>("Animation", "The name of the entry's animation.")
      .Property<&EntryTrack>("TrackIndex", "The track the entry plays on.")
      .Property<&EntryLoop, &SetEntryLoop>("Loop", "Whether the animation loops.")
      .Property<&EntryTime>("TrackTime", "The seconds the entry has played.")
      .Property<&EntryScale, &SetEntryScale>("TimeScale", "The speed factor of this entry.")
      .Property<&EntryDelay>("Delay", "For a queued entry, the previous entry's track time at which it starts.")
      .Property<&EntryEnd>("AnimationEnd", "The duration of the animation in seconds.")
      .Method<&EntryComplete>("IsComplete", {"Whether the track time has reached the animation's end at least once.", {"-> true once complete"}});
  m.Class<Event>("Event", "A user event keyed in an animation, as it fires.")
      .Property<&EventName>("Name", "The event's name.")
      .Property<&EventTime>("Time", "The time in the animation at which the event is keyed.")
      .Property<&EventInt>("Int", "The event's integer value.")
      .Property<&EventFloat>("Float", "The event's number value.")
      .Property<&EventString>("String", "The event's string value.");
  m.Class<AnimationState>("AnimationState", "Plays skeleton animations on tracks, each with a current entry and a queue.")
      .Method<&SetAnimation>("SetAnimation", {"Replaces the track's current entry and drops its queue; an unknown name or a negative track raises an error.", {"track: the track index, from 0", "name: the animation name", "loop: whether it loops", "-> the new TrackEntry"}})
      .Method<&AddAnimation>("AddAnimation", {"Queues an animation after the last entry of a track, or starts it at once on an empty track.", {"track: the track index, from 0", "name: the animation name", "loop: whether it loops", "delay: the previous entry's track time to start at (0 or less: at the end of its animation)", "-> the new TrackEntry"}})
      .Method<&ClearTrack>("ClearTrack", {"Ends the track's current entry and drops its queue.", {"track: the track index"}})
      .Method<&ClearTracks>("ClearTracks", "Ends the current entries of every track and drops their queues.")
      .Method<&GetCurrent>("GetCurrent", {"The current entry of a track.", {"track: the track index", "-> the TrackEntry, or nil"}})
      .Property<&StateTimeScale, &SetStateTimeScale>("TimeScale", "The speed factor of every track.");
  // The names timeScale and loop match the serialized field names of the component, unlike the
  // capitalized ones around them.
  m.Class<SkeletonAnimation, engine::MonoBehaviour>("SkeletonAnimation", "A component that plays a skeleton's animation state on the engine clock.")
      .Property<&SkeletonState>("AnimationState", "The animation state, nil until the skeleton is initialized.")
      .Property<&SkeletonName, &SetSkeletonName>("AnimationName", "The animation of track 0; setting it starts that animation, empty clears the track.")
      .Property<&SkeletonScale, &SetSkeletonScale>("timeScale", "The speed factor applied to the frame time.")
      .Property<&SkeletonLoop, &SetSkeletonLoop>("loop", "Whether the animation set through AnimationName loops.");
}

}  // namespace kits::lua
