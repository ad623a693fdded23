// Every yield kind resumes in the right frame and at the right time; nesting, stopping, and
// routines dying with their object.

#include <functional>
#include <string>
#include <vector>

#include "host/engine/core/async_operation.h"
#include "host/engine/core/behaviour.h"
#include "host/engine/core/coroutine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/time.h"
#include "host/engine/core/type_registry.h"
#include "tests/host/engine/core/core_test_util.h"

namespace engine {
namespace {

class Host : public MonoBehaviour {
 public:
  // Update writes through this pointer without a check, so it must be set before the first frame
  // runs.
  std::vector<std::string>* log = nullptr;
  void Update() override { log->push_back("Update"); }
  void LateUpdate() override { log->push_back("LateUpdate"); }
};

class CoroutineTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // No test here runs for much more than a second of game time, so a fixed step of ten seconds
    // stays out of the way.
    Time::setFixedDeltaTime(10.0f);
    go_ = GameObject::Create("host");
    host_ = go_->AddComponent<Host>();
    host_->log = &log_;
  }
  GameObject* go_ = nullptr;
  Host* host_ = nullptr;
  std::vector<std::string> log_;
};

struct YieldCase {
  const char* name;
  std::function<Routine(std::vector<std::string>&)> make;
  int resumeFrame;             // Time::frameCount() when the body goes on
  const char* resumedAfter;    // the log entry just before the resume mark
};

// Runs the wait as a nested routine between two log entries. The function object is taken by value
// so that it lives in the coroutine frame for as long as the wait lasts.
Routine Mark(std::vector<std::string>& log, std::function<Routine()> wait) {
  log.push_back("start");
  co_await wait();
  log.push_back("resumed@" + std::to_string(Time::frameCount()));
}

Routine NullYield() { co_await nullptr; }
Routine NextFrameYield() { co_await NextFrame{}; }
Routine Seconds(float s) { co_await WaitForSeconds(s); }
Routine Realtime(float s) { co_await WaitForSecondsRealtime(s); }
Routine EndOfFrame() { co_await WaitForEndOfFrame{}; }
// The predicate captures f by value, because it is called again in later frames.
Routine UntilFrame(int f) { co_await WaitUntil([f] { return Time::frameCount() >= f; }); }
Routine WhileFrame(int f) { co_await WaitWhile([f] { return Time::frameCount() < f; }); }
Routine Nested() { co_await Seconds(0.25f); }

TEST_F(CoroutineTest, EveryYieldResumesAtTheRightFrame) {
  // Frames of 0.1 s; timeScale 0.5 from the start, so scaled time advances 0.05 per frame.
  Time::setTimeScale(0.5f);
  // Scaled waits count 0.05 s per frame, so 0.2 s takes 4 frames and 0.25 s takes 5. The realtime
  // wait ignores the scale and needs 2 frames of 0.1 s. The end-of-frame wait is the one that
  // resumes after LateUpdate, still in frame 1.
  const std::vector<YieldCase> cases = {
      {"null", [](auto&) { return NullYield(); }, 1, "Update"},
      {"NextFrame", [](auto&) { return NextFrameYield(); }, 1, "Update"},
      {"WaitForSeconds scaled 0.2", [](auto&) { return Seconds(0.2f); }, 4, "Update"},
      {"WaitForSecondsRealtime 0.2", [](auto&) { return Realtime(0.2f); }, 2, "Update"},
      {"WaitForEndOfFrame", [](auto&) { return EndOfFrame(); }, 1, "LateUpdate"},
      {"WaitUntil frame 3", [](auto&) { return UntilFrame(3); }, 3, "Update"},
      {"WaitWhile frame < 2", [](auto&) { return WhileFrame(2); }, 2, "Update"},
      {"nested WaitForSeconds 0.25", [](auto&) { return Nested(); }, 5, "Update"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset puts the frame count back to zero and removes the old objects, so the time
    // settings, host and component are all set up again for each case.
    Engine::Reset();
    Time::setFixedDeltaTime(10.0f);
    Time::setTimeScale(0.5f);
    go_ = GameObject::Create("host");
    host_ = go_->AddComponent<Host>();
    host_->log = &log_;
    log_.clear();
    auto make = c.make;
    auto& log = log_;
    host_->StartCoroutine(Mark(log_, [make, &log] { return make(log); }));
    ASSERT_EQ(log_, (std::vector<std::string>{"start"}));  // ran at once to the first yield
    for (int f = 0; f < 8; ++f) Engine::Step(0.1f);
    std::string mark = "resumed@" + std::to_string(c.resumeFrame);
    auto it = std::find(log_.begin(), log_.end(), mark);
    ASSERT_NE(it, log_.end()) << ::testing::PrintToString(log_);
    // Reading the entry before the mark is valid because "start" is the first entry of the log.
    EXPECT_EQ(*(it - 1), c.resumedAfter);
    EXPECT_EQ(std::count_if(log_.begin(), log_.end(), [](auto& s) { return s.rfind("resumed", 0) == 0; }), 1);
  }
}

TEST_F(CoroutineTest, YieldStartedInsideUpdateWaitsForTheNextFrame) {
  struct Starter : MonoBehaviour {
    std::vector<int> frames;
    bool started = false;
    Routine Body() {
      frames.push_back(Time::frameCount());
      co_await nullptr;
      frames.push_back(Time::frameCount());
      co_await WaitForEndOfFrame{};
      frames.push_back(Time::frameCount());
      co_await WaitForEndOfFrame{};
      frames.push_back(Time::frameCount());
    }
    void Update() override {
      if (!started) StartCoroutine(Body());
      started = true;
    }
  };
  auto* s = GameObject::Create("s")->AddComponent<Starter>();
  Frames(4);
  // The body starts at once in frame 1, and the null yield moves it to frame 2. The first
  // end-of-frame wait ends in that same frame; the second begins at the end of frame 2 and so must
  // wait for frame 3.
  EXPECT_EQ(s->frames, (std::vector<int>{1, 2, 2, 3}));
}

TEST_F(CoroutineTest, AsyncOperationResumesAfterCompletionOnALaterFrame) {
  AsyncOperation op;
  std::vector<int> frames;
  // The lambda captures nothing and takes what it needs as parameters, because parameters are kept
  // in the coroutine frame while captures live in the lambda object. The copied operation shares
  // its state with the original, so completing one resumes a wait on the other.
  auto body = [](AsyncOperation op, std::vector<int>& frames) -> Routine {
    co_await op;
    frames.push_back(Time::frameCount());
  };
  int completedAt = -1;
  op.AddCompleted([&](AsyncOperation& o) {
    completedAt = Time::frameCount();
    EXPECT_TRUE(o.isDone());
  });
  host_->StartCoroutine(body(op, frames));
  Frames(2);
  EXPECT_TRUE(frames.empty());
  op.SetProgress(0.5f);
  EXPECT_FLOAT_EQ(op.progress(), 0.5f);
  op.Complete();  // outside a frame, after frame 2
  // The callback runs inside Complete itself, while the waiting routine goes on only in the next
  // frame.
  EXPECT_EQ(completedAt, 2);
  Engine::Step(0.1f);
  EXPECT_EQ(frames, (std::vector<int>{3}));
  EXPECT_FLOAT_EQ(op.progress(), 1.0f);
  // Already done: no wait at all.
  host_->StartCoroutine(body(op, frames));
  // The second 3 is added during StartCoroutine, without a frame being run.
  EXPECT_EQ(frames, (std::vector<int>{3, 3}));
}

TEST_F(CoroutineTest, NestedRoutineExceptionReachesTheCallerUncaughtIsLogged) {
  auto inner = []() -> Routine {
    co_await nullptr;
    throw std::runtime_error("inner failed");
  };
  std::string caught;
  auto outer = [](std::function<Routine()> inner, std::string& caught) -> Routine {
    try {
      co_await inner();
    } catch (const std::exception& e) {
      caught = e.what();
    }
    co_await nullptr;
    throw std::logic_error("outer failed");
  };
  // In frame 1 the inner routine throws and the outer one catches it at its co_await, then yields.
  // In frame 2 the outer one throws with nobody to catch it, which is logged and ends the routine.
  Coroutine c = host_->StartCoroutine(outer(inner, caught));
  EXPECT_TRUE(c.running());
  Frames(1);
  EXPECT_EQ(caught, "inner failed");
  EXPECT_EQ(Count(LogType::Exception), 0u);
  Frames(1);
  auto ex = Logs(LogType::Exception);
  ASSERT_EQ(ex.size(), 1u);
  EXPECT_EQ(ex[0].message, "outer failed");
  EXPECT_FALSE(c.running());
}

TEST_F(CoroutineTest, StopAndOwnerLifetime) {
  int ticks = 0;
  auto counter = [](int& ticks) -> Routine {
    for (;;) {
      ++ticks;
      co_await nullptr;
    }
  };
  Coroutine c = host_->StartCoroutine(counter(ticks));
  Frames(2);
  // One count comes from the start itself and one from each of the two frames.
  EXPECT_EQ(ticks, 3);
  host_->StopCoroutine(c);
  EXPECT_FALSE(c.running());
  Frames(2);
  EXPECT_EQ(ticks, 3);

  // Disabling the behaviour does not stop its routines; deactivating the object does.
  ticks = 0;
  host_->StartCoroutine(counter(ticks));
  host_->setEnabled(false);
  Frames(2);
  EXPECT_EQ(ticks, 3);
  go_->SetActive(false);
  Frames(2);
  EXPECT_EQ(ticks, 3);
  // Starting on an inactive object fails with an error.
  EXPECT_FALSE(host_->StartCoroutine(counter(ticks)));
  EXPECT_EQ(Count(LogType::Error), 1u);

  // Destroying the object stops them.
  go_->SetActive(true);
  ticks = 0;
  host_->StartCoroutine(counter(ticks));
  Object::Destroy(go_);
  Frames(3);
  EXPECT_EQ(ticks, 2);  // frame 1 resumed it before the end-of-frame destroy
}

TEST_F(CoroutineTest, StopFromInsideTheRoutineAndStopAll) {
  int after = 0;
  auto selfStop = [](MonoBehaviour* owner, int& after) -> Routine {
    co_await nullptr;
    // The routine stops itself while it is running. It still reaches the next co_await but is
    // never resumed from there, so the counter stays at zero.
    owner->StopAllCoroutines();
    co_await nullptr;
    ++after;
  };
  host_->StartCoroutine(selfStop(host_, after));
  Frames(3);
  EXPECT_EQ(after, 0);
}

TEST_F(CoroutineTest, RoutineDestroyingItsOwnObjectEndsCleanly) {
  int after = 0;
  auto body = [](GameObject* self, int& after) -> Routine {
    co_await nullptr;
    Object::DestroyImmediate(self);
    ++after;  // the current run goes on to its next suspension
    co_await nullptr;
    ++after;
  };
  // The Ref shows that the object is gone; go_ itself must not be used after the destroy.
  Ref<GameObject> ref(go_);
  host_->StartCoroutine(body(go_, after));
  Frames(3);
  EXPECT_TRUE(ref == nullptr);
  // The value is 1 because only the increment before the next suspension ran.
  EXPECT_EQ(after, 1);
}

TEST_F(CoroutineTest, WaitForAStartedCoroutine) {
  std::vector<int> frames;
  auto slow = []() -> Routine { co_await WaitForSeconds(0.3f); };
  Coroutine inner = host_->StartCoroutine(slow());
  auto waiter = [](Coroutine c, std::vector<int>& frames) -> Routine {
    co_await c;
    frames.push_back(Time::frameCount());
  };
  host_->StartCoroutine(waiter(inner, frames));
  Frames(5);
  // slow finishes in frame 3 (t = 0.3); the waiter notices at its check that follows.
  ASSERT_EQ(frames.size(), 1u);
  // Either frame is accepted, since the result depends on whether the waiter is checked before or
  // after the inner routine ends.
  EXPECT_GE(frames[0], 3);
  EXPECT_LE(frames[0], 4);
}

class Named : public MonoBehaviour {
 public:
  std::vector<std::string> got;
  // The name is taken by value, because the caller's temporary string is gone by the time the
  // second line is written.
  Routine Greet(std::string who) {
    got.push_back("hello " + who);
    co_await nullptr;
    got.push_back("bye " + who);
  }
};

// Registering the method under a string is what makes starting it by name possible.
ENGINE_REGISTER_COMPONENT(Named, "CoroutineTestNamed", MonoBehaviour) { t.Coroutine("Greet", &Named::Greet); }

TEST_F(CoroutineTest, StartAndStopByMethodName) {
  auto* n = GameObject::Create("n")->AddComponent<Named>();
  n->StartCoroutine("Greet", std::string("a"));
  // A plain string literal must be converted to the std::string that the method takes.
  n->StartCoroutine("Greet", "b");
  EXPECT_EQ(n->got, (std::vector<std::string>{"hello a", "hello b"}));
  // Stopping by name ends both running copies, so neither "bye" line is added in the next two
  // frames.
  n->StopCoroutine("Greet");
  Frames(2);
  EXPECT_EQ(n->got.size(), 2u);
  EXPECT_FALSE(n->StartCoroutine("Missing"));
  EXPECT_EQ(Count(LogType::Error), 1u);
}

}  // namespace
}  // namespace engine
