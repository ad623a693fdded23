// ThreadTest: the log flood from the main thread and a worker, what the console makes of it, the
// labels and scene buttons it draws while the console is closed, and the worker's stop (run under
// ThreadSanitizer too: label tsan).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/engine/imgui/gui.h"
#include "src/debug/thread_test.h"
#include "tests/src/debug/console_fixture.h"

namespace shell::testing {
namespace {

using engine::LogType;

class ThreadTestTest : public ConsoleTest {
 protected:
  std::size_t CountOf(const std::string& text) {
    std::size_t n = 0;
    for (LogType t : {LogType::Log, LogType::Warning, LogType::Error})
      for (const auto& l : Logs(t)) n += l.message == text;
    return n;
  }
  // The worker runs on its own: wait (bounded) for its last message.
  void WaitForWorker(std::size_t rounds) {
    for (int i = 0; i < 6000 && CountOf(debug::kWorkerError) < rounds; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(CountOf(debug::kWorkerError), rounds);
  }
  static bool Drawn(const std::string& text) {
    return !engine::GUI::FindRecords("Label", text).empty() || !engine::GUI::FindRecords("Button", text).empty();
  }
};

TEST_F(ThreadTestTest, FloodsTheLogAndTheConsoleCountsEveryMessage) {
  BuildScenes({{"Start", R"([{"name": "Console", "components": [{"type": "LogConsoleScaler"}, {"type": "LogConsole"}]},
                             {"name": "Flood", "components": [{"type": "ThreadTest"}]}])"},
               {debug::kThreadTestScenes[0], "[]"}});
  ASSERT_TRUE(engine::SceneManager::LoadScene("Start")) << (Logs(LogType::Error).empty() ? "" : Logs(LogType::Error)[0].message);
  auto* console = engine::GameObject::FindObjectOfType<LogConsole>();
  auto* flood = engine::GameObject::FindObjectOfType<ThreadTest>();
  ASSERT_TRUE(console && flood);

  // Each of the first ten frames adds ten rounds of three numbered messages; then one a second.
  for (int frame = 1; frame <= 12; ++frame) {
    engine::Engine::Step(0.25f);
    EXPECT_EQ(flood->messagesLogged, std::min(10 * frame, 100)) << frame;
  }
  WaitForWorker(100);
  engine::Engine::Step(0.25f);
  EXPECT_TRUE(engine::Application::runInBackground());
  EXPECT_EQ(flood->console.get(), console);
  EXPECT_EQ(CountOf(debug::kThreadTestStarted), 1u);
  for (const char* text : {debug::kThreadTestLog, debug::kThreadTestWarning, debug::kThreadTestError})
    EXPECT_EQ(CountOf(text), 20u) << text;
  for (const char* text : {debug::kWorkerLog, debug::kWorkerWarning, debug::kWorkerError})
    EXPECT_EQ(CountOf(text), 100u) << text;
  for (int n : {0, 57, 99}) {
    EXPECT_EQ(CountOf(debug::kFrameLog + std::to_string(n)), 1u);
    EXPECT_EQ(CountOf(debug::kFrameError + std::to_string(n)), 1u);
    EXPECT_EQ(CountOf(debug::kFrameWarning + std::to_string(n)), 1u);
  }
  EXPECT_EQ(CountOf(debug::kFrameLog + std::string("100")), 0u);
  EXPECT_EQ(CountOf(debug::kSecondTick), 3u);  // 13 frames of a quarter second

  // Everything logged reached the console: its counters are the log's, class by class.
  Frames(1);
  EXPECT_EQ(static_cast<std::size_t>(console->logCount), Count(LogType::Log));
  EXPECT_EQ(static_cast<std::size_t>(console->warningCount), Count(LogType::Warning));
  EXPECT_EQ(static_cast<std::size_t>(console->errorCount), Count(LogType::Error));
  // Repeated texts collapse: one pair for each fixed warning, one for each numbered one.
  EXPECT_EQ(console->collapsedWarningCount, 1 + 1 + 100);
}

TEST_F(ThreadTestTest, DrawsOnlyWhileTheConsoleIsClosedAndItsButtonsLoadScenes) {
  BuildScenes({{"Start", R"([{"name": "Console", "components": [{"type": "LogConsoleScaler"}, {"type": "LogConsole"}]},
                             {"name": "Flood", "components": [{"type": "ThreadTest", "threadMessageCount": 1, "frameMessageLimit": 1}]}])"},
               {debug::kThreadTestScenes[0], "[]"}, {debug::kThreadTestScenes[1], "[]"}, {debug::kThreadTestScenes[2], "[]"}});
  ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
  auto* console = engine::GameObject::FindObjectOfType<LogConsole>();
  Frames(2);
  EXPECT_TRUE(Drawn(debug::kThreadTestLabel1));
  EXPECT_TRUE(Drawn(debug::kThreadTestLabel2));
  for (const char* scene : debug::kThreadTestScenes) EXPECT_TRUE(Drawn(scene));
  const std::string rate = std::string(debug::kThreadTestFrameRatePrefix) + FormatNumber(debug::kNumberFormat2, 0);
  EXPECT_TRUE(Drawn(rate));
  // Rectangles around the screen's centre (800 x 600), 240 wide.
  auto label = engine::GUI::FindRecords("Label", debug::kThreadTestLabel1);
  ASSERT_EQ(label.size(), 1u);
  EXPECT_EQ(label[0].rect, engine::Rect(280, 75, 240, 50));

  console->Open();
  Frames(2);
  EXPECT_FALSE(Drawn(debug::kThreadTestLabel1));
  EXPECT_FALSE(Drawn(debug::kThreadTestScenes[0]));
  console->Close();
  Frames(1);

  auto button = engine::GUI::FindRecords("Button", debug::kThreadTestScenes[1]);
  ASSERT_EQ(button.size(), 1u);
  Click(button[0].rect.center());
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, debug::kThreadTestScenes[1]);
  EXPECT_EQ(engine::GameObject::FindObjectOfType<ThreadTest>(), nullptr);
  EXPECT_EQ(engine::GameObject::FindObjectOfType<LogConsole>(), console);
}

TEST_F(ThreadTestTest, WithoutAConsoleItFloodsButDrawsNothing) {
  auto* flood = engine::GameObject::Create("Flood")->AddComponent<ThreadTest>();
  flood->threadMessageCount = 2;
  Frames(2);
  WaitForWorker(2);
  EXPECT_EQ(flood->console.get(), nullptr);
  EXPECT_EQ(CountOf(debug::kThreadTestError), 20u);
  EXPECT_TRUE(engine::GUI::drawRecords().empty());
}

TEST_F(ThreadTestTest, TheWorkerIsStoppedAndJoinedWhenTheBehaviourGoes) {
  auto* flood = engine::GameObject::Create("Flood")->AddComponent<ThreadTest>();
  flood->threadMessageCount = 1 << 30;  // would run for a long time
  Frames(1);
  for (int i = 0; i < 6000 && CountOf(debug::kWorkerLog) < 10; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  engine::Object::DestroyImmediate(flood->gameObject());
  // Joined: nothing more arrives from the worker.
  std::size_t after = CountOf(debug::kWorkerError);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(CountOf(debug::kWorkerError), after);
  EXPECT_LT(after, 1u << 30);
}

}  // namespace
}  // namespace shell::testing
