// Skeletal animation state: track entries and their events on the engine clock.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/time.h"
#include "host/kits/skeleton_animation.h"

namespace kits {
namespace {

using engine::Engine;

// "hit" is declared with values, while "step" appears only as a key of "idle"; it still fires,
// with 0 and an empty string as its values.
std::shared_ptr<SkeletonData> Data() {
  auto d = std::make_shared<SkeletonData>("hero");
  d->AddEvent("hit", 7, 0.5f, "sword");
  d->AddAnimation("attack", 1.0f, {{0.4f, "hit"}});
  d->AddAnimation("idle", 0.5f, {{0.0f, "step"}});
  return d;
}

// Records "<what>@<time> <animation>" for entry and state events.
struct Recorder {
  std::vector<std::string> log;
  void Watch(TrackEntry* e) {
    // Builds one handler per label. The handlers keep a pointer to the recorder, so it has to stay
    // in place for as long as they can fire; the label is a string literal, so copying its pointer
    // is enough.
    auto add = [this](const char* what) {
      return [this, what](TrackEntry* t) { log.push_back(std::string(what) + "@" + Now() + " " + t->animationName()); };
    };
    e->Start.Add(add("start"));
    e->Interrupt.Add(add("interrupt"));
    e->End.Add(add("end"));
    e->Dispose.Add(add("dispose"));
    e->Complete.Add(add("complete"));
    e->EventFired.Add([this](TrackEntry* t, const Event* ev) {
      log.push_back("event:" + ev->name() + "@" + Now() + " " + t->animationName());
    });
  }
  static std::string Now() {
    char buf[16];
    // Two decimals hide the rounding error of summed 0.1 s frames, so the times can be compared as
    // text.
    std::snprintf(buf, sizeof buf, "%.2f", engine::Time::time());
    return buf;
  }
};

class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
  static void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) Engine::Step(dt);
  }
};

TEST_F(SkeletonTest, TrackEntryFiresStartEventCompleteAndEndInOrderOnTime) {
  auto* go = engine::GameObject::Create("hero");
  auto* skeleton = go->AddComponent<SkeletonAnimation>();
  skeleton->Initialize(Data());
  AnimationState* state = skeleton->animationState();
  Recorder rec;
  std::shared_ptr<TrackEntry> attack = state->SetAnimation(0, "attack", false);
  // Attached after SetAnimation and still in time for "start": notifications wait for the next
  // update.
  rec.Watch(attack.get());
  std::vector<std::string> stateLog;
  state->EventFired.Add([&](TrackEntry*, const Event* ev) {
    stateLog.push_back(ev->name() + " " + std::to_string(ev->intValue) + " " + ev->stringValue);
  });
  std::shared_ptr<TrackEntry> idle = state->AddAnimation(0, "idle", true, 0);
  // A delay of 0 means "when the previous entry ends", so it is replaced by the 1.0 s length of
  // "attack".
  EXPECT_FLOAT_EQ(idle->delay(), 1.0f);
  rec.Watch(idle.get());

  // Frame k runs at time 0.1·k and advances the state by 0.1 s: the entry's track time equals
  // the engine time of the frame.
  Frames(12, 0.1f);
  const std::vector<std::string> want = {
      "start@0.10 attack",   "event:hit@0.40 attack", "complete@1.00 attack", "interrupt@1.00 attack",
      "start@1.00 idle",     "end@1.00 attack",       "dispose@1.00 attack",  "event:step@1.00 idle",
  };
  // Everything at 1.00 happens in a single frame: "idle" starts before "attack" ends and is
  // disposed, and the key of "idle" at time 0 comes last.
  EXPECT_EQ(rec.log, want);
  EXPECT_EQ(stateLog, (std::vector<std::string>{"hit 7 sword", "step 0 "}));
  EXPECT_TRUE(attack->disposed());
  EXPECT_EQ(state->GetCurrent(0), idle.get());
  // Twelve frames make 1.2 s, and "idle" took over at 1.0.
  EXPECT_NEAR(idle->trackTime(), 0.2f, 1e-4f);

  // Looping: complete every loop; the time-0 key fires at each loop's start.
  rec.log.clear();
  Frames(5, 0.1f);
  // Five more frames reach 1.7 s. The 0.5 s loop wraps once, at 1.0 + 0.5.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"complete@1.50 idle", "event:step@1.50 idle"}));
}

TEST_F(SkeletonTest, SetAnimationInterruptsAndClearTrackEnds) {
  // A state of its own, updated by hand. The engine clock does not move, so every logged time is
  // 0.00.
  AnimationState state(Data());
  Recorder rec;
  auto a = state.SetAnimation(1, "idle", true);
  rec.Watch(a.get());
  // With a delay of 5 s this entry is still waiting when SetAnimation replaces the track, so it is
  // disposed without ever starting.
  auto queued = state.AddAnimation(1, "attack", false, 5);
  rec.Watch(queued.get());
  state.Update(0.25f);
  auto b = state.SetAnimation(1, "attack", false);
  rec.Watch(b.get());
  int stateStarts = 0;
  state.Start.Add([&](TrackEntry*) { ++stateStarts; });
  // No time passes, but pending notifications are delivered. The state's Start handler was added
  // after SetAnimation and still sees that start.
  state.Update(0.0f);
  state.ClearTrack(1);
  state.Update(0.1f);
  EXPECT_EQ(rec.log, (std::vector<std::string>{
                         "start@0.00 idle", "event:step@0.00 idle", "dispose@0.00 attack", "interrupt@0.00 idle",
                         "start@0.00 attack", "end@0.00 idle", "dispose@0.00 idle", "end@0.00 attack",
                         "dispose@0.00 attack"}));
  EXPECT_EQ(stateStarts, 1);
  EXPECT_EQ(state.GetCurrent(1), nullptr);
  // A track that was never used gives null, like a cleared one.
  EXPECT_EQ(state.GetCurrent(7), nullptr);

  EXPECT_THROW(state.SetAnimation(0, "fly", false), std::invalid_argument);
  EXPECT_THROW(state.SetAnimation(-1, "idle", false), std::invalid_argument);
  EXPECT_NE(state.data()->FindEvent("hit"), nullptr);
  EXPECT_EQ(state.data()->FindEvent("nope"), nullptr);
}

TEST_F(SkeletonTest, HandlersMayStartAnimationsAndTimeScalesApply) {
  AnimationState state(Data());
  state.setTimeScale(2.0f);
  auto a = state.SetAnimation(0, "attack", false);
  std::shared_ptr<TrackEntry> followUp;
  a->Complete.Add([&](TrackEntry*) { followUp = state.SetAnimation(0, "idle", true); });
  std::vector<std::string> started;
  state.Start.Add([&](TrackEntry* e) { started.push_back(e->animationName()); });
  // The time scale of 2 doubles each step: 0.25 s moves the track by 0.5 s.
  state.Update(0.25f);
  EXPECT_FLOAT_EQ(a->trackTime(), 0.5f);
  state.Update(0.25f);  // reaches 1.0: complete, and the handler's animation starts at once
  ASSERT_TRUE(followUp);
  // The second start arrives within the same Update call whose Complete handler asked for it; no
  // further update is needed.
  EXPECT_EQ(started, (std::vector<std::string>{"attack", "idle"}));
  EXPECT_EQ(state.GetCurrent(0), followUp.get());
  EXPECT_TRUE(a->disposed());

  // A throwing handler is logged; the rest of the notifications still arrive.
  auto c = state.SetAnimation(1, "idle", false);
  int completes = 0;
  c->Start.Add([](TrackEntry*) { throw std::runtime_error("handler failed"); });
  c->Complete.Add([&](TrackEntry*) { ++completes; });
  // Scaled to 1.0 s, twice the length of "idle". Without looping it still completes just once, and
  // the exception from Start does not hold that back.
  state.Update(0.5f);
  EXPECT_EQ(completes, 1);
  state.Update(0.5f);  // still usable
}

}  // namespace
}  // namespace kits
