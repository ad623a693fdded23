/*
 * Drives the timer scheduler in two ways: through engine steps on the simulated clock, and by
 * calling Tick directly where only the handling of entries matters. Counting targets record each
 * call, and a callback lets them throw or add entries in the middle of a tick. Removal is a mark
 * that the next tick carries out, so the order of marking, unmarking and ticking decides each
 * result.
 */
#include "src/util/timer_scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "log_capture.h"

namespace shell {
namespace {

class Counter : public ITimerTarget {
 public:
  explicit Counter(std::function<void()> onTimer = {}) : onTimer_(std::move(onTimer)) {}
  void OnTimer() override {
    // Counted before the callback, so a target that throws still shows that it was called.
    ++calls;
    if (onTimer_) onTimer_();
  }
  int calls = 0;

 private:
  std::function<void()> onTimer_;
};

class TimerSchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Logger::Instance().SetMainThread();
    scheduler = engine::GameObject::Create("Hub")->AddComponent<TimerScheduler>();
  }
  void TearDown() override { engine::Engine::Reset(); }

  static std::shared_ptr<TimerEntry> Entry(std::shared_ptr<ITimerTarget> target) {
    return std::make_shared<TimerEntry>(std::any(7), std::move(target));
  }

  TimerScheduler* scheduler = nullptr;
};

TEST_F(TimerSchedulerTest, TicksOncePerSecondOnTheSimulatedClock) {
  auto counter = std::make_shared<Counter>();
  auto entry = Entry(counter);
  scheduler->AddTimer(entry);
  engine::Engine::Step(0.1f);  // starts: the first tick at once
  EXPECT_FLOAT_EQ(scheduler->Interval(), 1.0f);
  EXPECT_EQ(counter->calls, 1);
  // After the first tick at 0.1 s the next ones fall at about 1.1, 2.1 and 3.1 s, which makes
  // four.
  for (int i = 0; i < 30; ++i) engine::Engine::Step(0.1f);  // 3.1 s in all
  EXPECT_EQ(counter->calls, 4);
  EXPECT_EQ(entry->tickCount, 4);
  EXPECT_EQ(std::any_cast<int>(entry->data), 7);

  scheduler->StopTimer();
  for (int i = 0; i < 30; ++i) engine::Engine::Step(0.1f);
  EXPECT_EQ(counter->calls, 4);

  // Each StartTimer adds a repetition of its own.
  scheduler->StartTimer(0.5f);
  scheduler->StartTimer(0.5f);
  engine::Engine::Step(0.1f);
  // Both repetitions tick at once on the first step, so the count goes from 4 to 6.
  EXPECT_EQ(counter->calls, 6);
}

TEST_F(TimerSchedulerTest, AddStopRemoveAndUnmark) {
  auto a = std::make_shared<Counter>();
  auto b = std::make_shared<Counter>();
  auto c = std::make_shared<Counter>();
  auto ea = Entry(a), eb = Entry(b), ec = Entry(c);
  scheduler->Tick();  // no entries: nothing
  scheduler->AddTimer(ea);
  scheduler->AddTimer(ea);  // already held
  scheduler->AddTimer(eb);
  scheduler->AddTimer(ec);
  // The second add of the same entry is ignored, so the size is 3 and not 4.
  ASSERT_EQ(scheduler->Entries().size(), 3u);

  scheduler->RemoveTimer(ea);
  scheduler->UnmarkEntry(ea);  // cancelled before the tick: stays and ticks
  scheduler->StopEntry(eb);
  scheduler->UnmarkEntry(eb);  // does not resume a stopped entry
  scheduler->RemoveTimer(ec);
  scheduler->Tick();
  EXPECT_EQ(a->calls, 1);
  EXPECT_EQ(b->calls, 0);
  EXPECT_EQ(c->calls, 0);
  // The removed entry leaves at the tick, while the stopped one stays in the list without being
  // called; the order of adding is kept.
  EXPECT_EQ(scheduler->Entries(), (std::vector<std::shared_ptr<TimerEntry>>{ea, eb}));
  EXPECT_TRUE(eb->stopped);

  // Entries not in the list are left alone.
  scheduler->RemoveTimer(ec);
  scheduler->StopEntry(ec);
  EXPECT_FALSE(ec->stopped);

  scheduler->Tick();
  EXPECT_EQ(a->calls, 2);
  EXPECT_EQ(b->calls, 0);
}

TEST_F(TimerSchedulerTest, AFailingTargetDoesNotStopTheOthers) {
  test::LogCapture log;
  auto before = std::make_shared<Counter>();
  auto thrower = std::make_shared<Counter>([] { throw std::runtime_error("boom"); });
  auto after = std::make_shared<Counter>();
  auto removedLater = std::make_shared<Counter>();
  auto eb = Entry(before), et = Entry(thrower), en = Entry(nullptr), ea = Entry(after), er = Entry(removedLater);
  for (auto& e : {eb, et, en, ea, er}) scheduler->AddTimer(e);
  // Marked last in the list, behind the failing entries, so its removal shows that the tick ran to
  // its end.
  scheduler->RemoveTimer(er);
  scheduler->Tick();
  EXPECT_EQ(before->calls, 1);
  EXPECT_EQ(thrower->calls, 1);
  EXPECT_EQ(et->tickCount, 0);  // the failed call is not counted
  EXPECT_EQ(after->calls, 1);
  EXPECT_EQ(removedLater->calls, 0);
  EXPECT_EQ(scheduler->Entries().size(), 4u);  // the removal still happened
  ASSERT_EQ(log.errors.size(), 2u);  // the throwing target and the missing one
  // Errors arrive in list order, and the thrower stands before the entry with no target.
  EXPECT_NE(log.errors[0].find("boom"), std::string::npos);
}

TEST_F(TimerSchedulerTest, ATargetMayAddEntriesWhileTicking) {
  auto late = std::make_shared<Counter>();
  auto lateEntry = Entry(late);
  // The list grows while the tick walks it, so the walk must survive the vector moving its
  // storage.
  auto adder = std::make_shared<Counter>([&] { scheduler->AddTimer(lateEntry); });
  scheduler->AddTimer(Entry(adder));
  scheduler->Tick();
  EXPECT_EQ(late->calls, 1);  // the count is read again at every step
}

}  // namespace
}  // namespace shell
