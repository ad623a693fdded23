// The main-thread queue fed by several threads; phone-OS messages delivered on the main thread.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "tests/host/engine/core/core_test_util.h"

namespace engine {
namespace {

class ThreadsTest : public testing::CoreTest {};

TEST_F(ThreadsTest, QueueFedBySeveralThreadsRunsEverythingOnMainThreadInOrderPerThread) {
  constexpr int kThreads = 8, kItems = 2000;
  // The outer vector gets its full size up front and its inner vectors are appended to only by
  // posted work, so no lock is needed as long as that work stays on the main thread.
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> offMain{0};
  auto mainId = std::this_thread::get_id();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kItems; ++i)
        Engine::Post([&, t, i] {
          if (std::this_thread::get_id() != mainId) ++offMain;
          seen[t].push_back(i);
        });
    });
  for (auto& th : threads) th.join();
  // Joining first means all 8 * 2000 = 16000 items are queued by now, and this single step has to
  // run every one.
  Engine::Step(0.01f);
  EXPECT_EQ(offMain.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kItems));
    for (int i = 0; i < kItems; ++i) ASSERT_EQ(seen[t][i], i);
  }
}

TEST_F(ThreadsTest, WorkPostedWhileDrainingRunsNextFrameAndExceptionsAreLogged) {
  std::vector<int> frames;
  Engine::Post([&] {
    frames.push_back(1);
    // Posted while the queue is being drained, so it waits for the second step: the first leaves
    // 1, 10 and the second adds 2.
    Engine::Post([&] { frames.push_back(2); });
    // Thrown after the nested post, which therefore still stands; the exception is logged once and
    // the next item still adds its 10.
    throw std::runtime_error("posted work failed");
  });
  Engine::Post([&] { frames.push_back(10); });
  Engine::Step(0.01f);
  EXPECT_EQ(frames, (std::vector<int>{1, 10}));
  EXPECT_EQ(Count(LogType::Exception), 1u);
  Engine::Step(0.01f);
  EXPECT_EQ(frames, (std::vector<int>{1, 10, 2}));
}

class Receiver : public MonoBehaviour {
 public:
  std::vector<std::string> texts;
  void OnNativeMessage(std::string text) { texts.push_back(std::move(text)); }
};

ENGINE_REGISTER_COMPONENT(Receiver, "ThreadsTestReceiver", MonoBehaviour) {
  t.Method("OnNativeMessage", &Receiver::OnNativeMessage);
}

TEST_F(ThreadsTest, PhoneMessageFromAnotherThreadReachesNamedObjectNextFrame) {
  auto* r = GameObject::Create("Bridge")->AddComponent<Receiver>();
  std::thread([] { Engine::PostMessageToObject("Bridge", "OnNativeMessage", "hello"); }).join();
  EXPECT_TRUE(r->texts.empty());
  Engine::Step(0.01f);
  EXPECT_EQ(r->texts, (std::vector<std::string>{"hello"}));
  // No object has this name, so the step logs one Error; a total of one also shows that delivering
  // hello logged none.
  Engine::PostMessageToObject("Nobody", "OnNativeMessage", "x");
  Engine::Step(0.01f);
  EXPECT_EQ(Count(LogType::Error), 1u);
}

}  // namespace
}  // namespace engine
