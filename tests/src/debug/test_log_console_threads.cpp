// The hand-over from logging threads to the main thread under load: four threads log while the
// main thread runs frames and drains (run under ThreadSanitizer too: label tsan).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/src/debug/console_fixture.h"

namespace shell::testing {
namespace {

using engine::LogType;

class ConsoleThreadsTest : public ConsoleTest {
 protected:
  // Four threads log `perThread` messages each (plain, warning, error by turns) while the main
  // thread runs frames; returns when they are done and one more frame has drained.
  void Flood(int perThread, LogConsole* console, bool openConsole) {
    if (openConsole) console->Open();
    std::atomic<int> running{4};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([t, perThread, &running] {
        for (int i = 0; i < perThread; ++i) {
          std::string text(1, 't');
          text.append(std::to_string(t)).append(1, ' ').append(std::to_string(i % 50));
          switch (i % 3) {
            case 0: engine::Debug::Log(text); break;
            case 1: engine::Debug::LogWarning(text); break;
            default: engine::Debug::LogError(text); break;
          }
        }
        running.fetch_sub(1);
      });
    int frames = 0;
    while (running.load() > 0) {
      engine::Engine::Step(0.02f);
      ++frames;
    }
    for (auto& t : threads) t.join();
    engine::Engine::Step(0.02f);
    EXPECT_GT(frames, 0);
  }
};

TEST_F(ConsoleThreadsTest, EveryMessageFromFourThreadsIsStoredOnce) {
  LogConsole* c = MakeConsole();
  c->ClearAll();
  constexpr int kPerThread = 3000;
  Flood(kPerThread, c, true);
  EXPECT_EQ(c->entries.size(), 4u * kPerThread);
  EXPECT_EQ(c->logCount + c->warningCount + c->errorCount, 4 * kPerThread);
  EXPECT_EQ(static_cast<std::size_t>(c->errorCount), Count(LogType::Error));
  EXPECT_EQ(static_cast<std::size_t>(c->warningCount), Count(LogType::Warning));
  // 50 texts per thread: the collapsed list holds each (text, empty stack) pair once.
  EXPECT_EQ(c->collapsedEntries.size(), 4u * 50);
  EXPECT_EQ(c->pendingEntries->count.load(), 0u);
}

TEST_F(ConsoleThreadsTest, ClearingAtTheLimitWhileThreadsLogLosesNothingElse) {
  LogConsole* c = MakeConsole();
  c->ClearAll();
  c->memoryLimitMb = 0.05f;  // cleared again and again during the flood
  Flood(3000, c, false);
  EXPECT_GT(c->entries.size(), 0u);
  EXPECT_LT(c->TotalMemoryUsage(), c->memoryLimitMb);
  std::size_t notices = 0;
  for (const auto& l : Logs(LogType::Log)) notices += l.message.rfind(debug::kMemoryLimitPrefix, 0) == 0;
  EXPECT_GT(notices, 0u);
  EXPECT_EQ(c->pendingEntries->count.load(), 0u);
}

}  // namespace
}  // namespace shell::testing
