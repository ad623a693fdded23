/*
 * Checks how a log line travels from the Debug calls or Write through the enabled flag and type
 * filter to the sink, the threaded callbacks and the main-thread callbacks. Lines logged on
 * another thread wait for DispatchMainThread before main-thread callbacks see them. The tests
 * share one Logger instance, so its state has to be reset around each of them. The last test
 * covers Quoted, which bounds the outside text put into a line.
 */
#include "host/engine/core/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {
struct LogTest : ::testing::Test {
  // Callbacks capture locals of the test body by reference, so none may stay registered once that
  // body has returned.
  void SetUp() override { Logger::Instance().Reset(); }
  void TearDown() override { Logger::Instance().Reset(); }
};
}  // namespace

TEST_F(LogTest, EightThreadsTenThousandLinesEachAllReachThreadedCallback) {
  constexpr int kThreads = 8, kLines = 10000;
  std::mutex mu;
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> total{0};
  Logger::Instance().AddThreadedCallback([&](std::string_view msg, std::string_view, LogType t) {
    // "t<thread>:<line>"
    auto colon = msg.find(':');
    int th = std::stoi(std::string(msg.substr(1, colon - 1)));
    int line = std::stoi(std::string(msg.substr(colon + 1)));
    // Threaded callbacks run on whichever thread logs, so several can be in here at once, and
    // push_back needs the lock.
    std::lock_guard lk(mu);
    seen[th].push_back(line);
    total.fetch_add(1);
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        std::string line(1, 't');
        line.append(std::to_string(t)).append(1, ':').append(std::to_string(i));
        Debug::Log(line);
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(total.load(), kThreads * kLines);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kLines));
    for (int i = 0; i < kLines; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;  // in order per thread
  }
}

TEST_F(LogTest, FilterDropsFromSinkAndCallbacksButErrorsAreCounted) {
  struct Case {
    bool enabled;
    // The filter is not a plain severity threshold: Error drops even Assert but lets Exception
    // through, while Exception as the filter lets an ordinary Log pass.
    LogType filter;
    LogType type;
    bool passes;
  };
  const Case cases[] = {
      {true, LogType::Log, LogType::Log, true},
      {true, LogType::Warning, LogType::Log, false},
      {true, LogType::Warning, LogType::Warning, true},
      {true, LogType::Error, LogType::Warning, false},
      {true, LogType::Error, LogType::Assert, false},
      {true, LogType::Error, LogType::Error, true},
      {true, LogType::Error, LogType::Exception, true},
      {true, LogType::Exception, LogType::Log, true},
      {false, LogType::Log, LogType::Error, false},
      {false, LogType::Log, LogType::Exception, false},
  };
  for (const auto& c : cases) {
    // SetUp runs once for the whole table, so each row clears the error count and the callbacks
    // that point at the previous row's counters.
    Logger::Instance().Reset();
    int sink = 0, threaded = 0, main = 0;
    Logger::Instance().SetSink([&](std::string_view, std::string_view, LogType) { ++sink; });
    Logger::Instance().AddThreadedCallback([&](std::string_view, std::string_view, LogType) { ++threaded; });
    Logger::Instance().AddMainThreadCallback([&](std::string_view, std::string_view, LogType) { ++main; });
    Logger::Instance().setLogEnabled(c.enabled);
    Logger::Instance().setFilterLogType(c.filter);
    Logger::Instance().Write(c.type, "m");
    int expect = c.passes ? 1 : 0;
    SCOPED_TRACE(std::string(LogTypeName(c.filter)) + " / " + LogTypeName(c.type));
    EXPECT_EQ(sink, expect);
    EXPECT_EQ(threaded, expect);
    EXPECT_EQ(main, expect);
    // Counting ignores both filter and enabled flag: an Assert under an Error filter reaches no
    // callback yet still counts as 1.
    bool isError = c.type == LogType::Error || c.type == LogType::Exception || c.type == LogType::Assert;
    EXPECT_EQ(Logger::Instance().ErrorCount(), isError ? 1u : 0u);
  }
}

TEST_F(LogTest, HandlerMayLogAgainAndStackIsPassed) {
  std::vector<std::string> got;
  Logger::Instance().AddThreadedCallback([&](std::string_view msg, std::string_view stack, LogType type) {
    got.push_back(std::string(LogTypeName(type)) + "|" + std::string(msg) + "|" + std::string(stack));
    // Logging from inside a handler must neither hang nor lose the line. The check on the text
    // stops the recursion, as "inner" comes back through this same handler.
    if (msg == "outer") Debug::LogWarning("inner");
  });
  Debug::LogException("outer", "at f()\nat g()");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "Exception|outer|at f()\nat g()");
  EXPECT_EQ(got[1], "Warning|inner|");
  EXPECT_EQ(Logger::Instance().ErrorCount(), 1u);
}

TEST_F(LogTest, MainThreadCallbackGetsOtherThreadsMessagesOnDispatch) {
  std::vector<std::string> got;
  std::thread::id where;
  Logger::Instance().AddMainThreadCallback([&](std::string_view msg, std::string_view, LogType) {
    got.emplace_back(msg);
    where = std::this_thread::get_id();
  });
  std::thread([] { Debug::LogError("from worker"); }).join();
  // The worker has been joined, so its line is already logged but still held back for the main
  // thread.
  EXPECT_TRUE(got.empty());
  Logger::Instance().DispatchMainThread();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], "from worker");
  EXPECT_EQ(where, std::this_thread::get_id());
  Debug::Log("here");
  ASSERT_EQ(got.size(), 2u);  // logged on the main thread: delivered at once
}

TEST_F(LogTest, RemovedCallbackIsNotCalled) {
  int n = 0;
  int id = Logger::Instance().AddThreadedCallback([&](std::string_view, std::string_view, LogType) { ++n; });
  Debug::Log("a");
  Logger::Instance().RemoveThreadedCallback(id);
  Debug::Log("b");
  EXPECT_EQ(n, 1);
}

// Texts from outside are quoted whole up to a length; a longer one is cut (at a character
// boundary) and says how long it was. Log lines that quote script-supplied names stay short.
TEST_F(LogTest, QuotedTextsAreCutAtALengthAndSayHowLongTheyWere) {
  const std::string exact(kQuotedBytes, 'a');
  // With a limit of 200 this is 199 + 2 + 4 = 205 bytes; cutting at 200 would split the two-byte
  // character, so only 199 are kept.
  const std::string multibyte = std::string(kQuotedBytes - 1, 'a') + "\xC3\xA9" + "tail";  // é across the cut
  struct Case {
    std::string text, want;
  };
  const Case cases[] = {
      {"", "''"},
      {"Level1", "'Level1'"},
      {exact, "'" + exact + "'"},
      {exact + "b", "'" + exact + "...' (201 bytes)"},
      {multibyte, "'" + std::string(kQuotedBytes - 1, 'a') + "...' (" + std::to_string(multibyte.size()) + " bytes)"},
      {std::string(1 << 20, 'A'), "'" + std::string(kQuotedBytes, 'A') + "...' (1048576 bytes)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Quoted(c.text), c.want) << c.text.size();

  std::vector<std::string> lines;
  Logger::Instance().AddThreadedCallback(
      [&](std::string_view m, std::string_view, LogType) { lines.emplace_back(m); });
  const std::string name(1 << 20, 'A');
  Debug::LogError("Scene " + Quoted(name) + " couldn't be loaded");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LT(lines[0].size(), 300u);
  EXPECT_NE(lines[0].find("(1048576 bytes)"), std::string::npos);
}
