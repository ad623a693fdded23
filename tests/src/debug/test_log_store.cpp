// The console's store: capture from the log and the per-frame drain, collapsing, counters, the
// type switches and the search, samples on the simulated clock, the memory limit.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "host/engine/core/time.h"
#include "host/engine/core/type_registry.h"
#include "tests/src/debug/console_fixture.h"

namespace shell::testing {
namespace {

using engine::LogType;

void Emit(LogType type, const std::string& message, const std::string& stack = "") {
  engine::Logger::Instance().Write(type, message, stack);
}

std::vector<std::string> Messages(const std::vector<LogConsole::Entry*>& list) {
  std::vector<std::string> out;
  for (const auto* e : list) out.emplace_back(e->message);
  return out;
}
std::vector<std::string> Messages(const std::deque<LogConsole::Entry>& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.emplace_back(e.message);
  return out;
}

// Receivers of the entry notification on the console's object.
class EntryEcho : public engine::MonoBehaviour {
 public:
  static inline std::string mode;  // "prefix": echo messages starting with "ping"; "all"; "throw"
  static inline int calls = 0;
  // A console that announced the receivers' own messages again would call them for ever, each
  // echo longer than the last: past this many calls they stop logging, so the drain ends and
  // the test fails instead of filling the machine.
  static constexpr int kMaxCalls = 100;
  void OnEntry(const LogConsole::Entry* e) {
    if (++calls > kMaxCalls) return;
    std::string text(e->message);
    if (mode == "throw") throw std::runtime_error("receiver failed on " + text);
    if (mode == "all" || (mode == "prefix" && text.rfind("ping", 0) == 0)) engine::Debug::Log("echo: " + text);
  }
};
ENGINE_REGISTER_COMPONENT(EntryEcho, "EntryEcho", engine::MonoBehaviour) {
  t.Method(debug::kEntryNotification, &EntryEcho::OnEntry);
}

class LogStoreTest : public ConsoleTest {};

TEST_F(LogStoreTest, CollapseKeepsOneRowPerPairAndCountsRepeats) {
  struct Message {
    LogType type;
    const char* text;
    const char* stack;
  };
  // Same text with two stack traces: two pairs.
  const Message arrivals[] = {{LogType::Log, "A", "s1"},   {LogType::Log, "A", "s1"},     {LogType::Log, "A", "s2"},
                              {LogType::Warning, "B", ""}, {LogType::Log, "A", "s1"},     {LogType::Error, "C", ""},
                              {LogType::Assert, "C", ""},  {LogType::Exception, "D", ""}};
  for (bool collapseWhileLogging : {false, true}) {
    SCOPED_TRACE(collapseWhileLogging ? "collapse on" : "collapse off");
    engine::Engine::Reset();
    LogConsole* c = MakeConsole();
    c->ClearAll();
    c->collapse = collapseWhileLogging;
    for (const Message& m : arrivals) Emit(m.type, m.text, m.stack);
    EXPECT_TRUE(c->entries.empty());  // stored at the next per-frame step
    Frames(1);

    EXPECT_EQ(c->entries.size(), 8u);
    for (const auto& e : c->entries) EXPECT_TRUE(e.repeatCount >= 1);
    EXPECT_EQ(Messages(c->collapsedEntries), (std::vector<std::string>{"A", "A", "B", "C", "D"}));
    EXPECT_EQ(c->collapsedEntries[0]->stackTrace, "s1");
    EXPECT_EQ(c->collapsedEntries[0]->repeatCount, 3);
    EXPECT_EQ(c->collapsedEntries[1]->repeatCount, 1);
    EXPECT_EQ(c->collapsedEntries[3]->repeatCount, 2);  // an assertion repeats an error's text: one pair
    // Later arrivals of a pair stay at 1 in the full list.
    EXPECT_EQ(c->entries[1].repeatCount, 1);
    EXPECT_EQ(c->entries[4].repeatCount, 1);
    EXPECT_EQ((std::vector<int>{c->logCount, c->warningCount, c->errorCount}), (std::vector<int>{4, 1, 3}));
    EXPECT_EQ((std::vector<int>{c->collapsedLogCount, c->collapsedWarningCount, c->collapsedErrorCount}),
              (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(c->shownEntries.size(), collapseWhileLogging ? 5u : 8u);
    // One interned instance per distinct text.
    EXPECT_EQ(c->entries[0].message.data(), c->entries[4].message.data());
    EXPECT_EQ(c->textCache.size(), 7u);  // A B C D s1 s2 ""

    // Switching collapse rebuilds from the other list, in arrival order.
    c->collapse = !collapseWhileLogging;
    c->RebuildShownList();
    EXPECT_EQ(Messages(c->shownEntries),
              c->collapse ? (std::vector<std::string>{"A", "A", "B", "C", "D"})
                          : (std::vector<std::string>{"A", "A", "A", "B", "A", "C", "C", "D"}));
  }
}

TEST_F(LogStoreTest, SearchIgnoresCaseAndLooksOnlyAtTheMessage) {
  struct Case {
    const char* search;
    const char* message;
    const char* stack;
    bool shown;
  };
  const Case cases[] = {
      {"", "anything", "", true},
      {"hello", "Say HeLLo world", "", true},
      {"WORLD", "hello world", "", true},
      {"trace", "a message", "at trace()", false},  // the stack trace is not searched
      {"école", "ÉCOLE normale", "", true},
      {"привет", "ПРИВЕТ мир", "", true},
      {"xyz", "abc", "", false},
  };
  LogConsole* c = MakeConsole();
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.search) + " in " + k.message);
    c->ClearAll();
    c->searchText = k.search;
    Emit(LogType::Warning, k.message, k.stack);
    Frames(1);
    // Stored and counted either way; shown only when it matches.
    ASSERT_EQ(c->entries.size(), 1u);
    EXPECT_EQ(c->warningCount, 1);
    EXPECT_EQ(c->shownEntries.size(), k.shown ? 1u : 0u);
    c->searchText.clear();
    c->RebuildShownList();
    EXPECT_EQ(c->shownEntries.size(), 1u);
  }
}

TEST_F(LogStoreTest, TypeSwitchesHideTheirClassAndAnUnknownTypeAlwaysShows) {
  LogConsole* c = MakeConsole();
  c->ClearAll();
  c->QueueLog("plain", "", 3);
  c->QueueLog("warn", "", 2);
  c->QueueLog("err", "", 0);
  c->QueueLog("assert", "", 1);
  c->QueueLog("exception", "", 4);
  c->QueueLog("odd", "", 7);
  Frames(1);
  EXPECT_EQ((std::vector<int>{c->logCount, c->warningCount, c->errorCount}), (std::vector<int>{1, 1, 4}));
  struct Case {
    bool logs, warnings, errors;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {true, true, true, {"plain", "warn", "err", "assert", "exception", "odd"}},
      {false, true, true, {"warn", "err", "assert", "exception", "odd"}},
      {true, false, true, {"plain", "err", "assert", "exception", "odd"}},
      {true, true, false, {"plain", "warn", "odd"}},
      {false, false, false, {"odd"}},
  };
  for (const Case& k : cases) {
    c->showLogs = k.logs;
    c->showWarnings = k.warnings;
    c->showErrors = k.errors;
    c->RebuildShownList();
    EXPECT_EQ(Messages(c->shownEntries), k.shown);
  }
  // A new entry of a hidden class is stored and counted, not shown.
  c->QueueLog("later", "", 3);
  Frames(1);
  EXPECT_EQ(c->logCount, 2);
  EXPECT_EQ(Messages(c->shownEntries), std::vector<std::string>{"odd"});
}

TEST_F(LogStoreTest, SamplesFollowTheClockTheSceneAndTheHeap) {
  BuildScenes({{"Alpha", R"([{"name": "Console", "components": [{"type": "LogConsoleScaler"}, {"type": "LogConsole"}]}])"},
               {"Beta", "[]"}});
  engine::SceneManager::RegisterSceneSource("Outside", [] { return std::string(R"({"name": "Outside", "objects": []})"); });
  heapBytes = 12 * 1024 * 1024 + 512 * 1024;
  ASSERT_TRUE(engine::SceneManager::LoadScene("Alpha"));
  auto* c = engine::GameObject::FindObjectOfType<LogConsole>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(LogConsole::sceneNames, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(c->currentSceneName, "Alpha");

  // 0.02 s frames: the first step starts the rate clock; at the 14th more than 0.25 s have gone
  // by over more than 10 frames.
  Frames(13);
  EXPECT_EQ(c->framesPerSecond, 0.0f);
  Frames(1);
  EXPECT_NEAR(c->framesPerSecond, 50.0f, 0.01f);
  EXPECT_FLOAT_EQ(c->heapMemoryMb, 12.5f);
  EXPECT_EQ(LogConsole::sceneNames[0], "Alpha");

  c->ClearAll();
  Emit(LogType::Log, "in alpha");
  Frames(1);
  ASSERT_EQ(c->entries.size(), 1u);
  const LogConsole::FrameSample& a = c->samples.at(c->entries[0].sampleIndex);
  EXPECT_FLOAT_EQ(a.sampleTime, engine::Time::realtimeSinceStartup());
  EXPECT_EQ(a.sceneIndex, 0);
  EXPECT_EQ(a.GetSceneName(), "Alpha");
  EXPECT_FLOAT_EQ(a.memoryMb, 12.5f);
  EXPECT_NEAR(a.frameRate, 50.0f, 0.01f);
  EXPECT_EQ(a.frameRateText, "50.0");
  EXPECT_FLOAT_EQ(c->samplesMemoryMb, 13.0f / 1024 / 1024);

  // The console survives the next scene; the scene notice is stored; the new scene's name is
  // learned at the next per-frame step.
  heapBytes = 2 * 1024 * 1024;
  ASSERT_TRUE(engine::SceneManager::LoadScene("Beta"));
  ASSERT_EQ(engine::GameObject::FindObjectOfType<LogConsole>(), c);
  EXPECT_EQ(c->currentSceneName, "Beta");
  c->StoreLog("before the step", "", 3);
  EXPECT_EQ(c->samples.back().GetSceneName(), debug::kSceneNotNamedYet);
  Frames(1);
  EXPECT_EQ(c->entries.back().message, std::string(debug::kSceneLoadedPrefix) + "Beta" + debug::kSceneLoadedSuffix);
  const LogConsole::FrameSample& b = c->samples.at(c->entries.back().sampleIndex);
  EXPECT_EQ(b.sceneIndex, 1);
  EXPECT_EQ(b.GetSceneName(), "Beta");
  EXPECT_FLOAT_EQ(b.memoryMb, 2.0f);

  // A scene outside the build list: index 255, which names no slot.
  ASSERT_TRUE(engine::SceneManager::LoadScene("Outside"));
  Frames(1);
  const LogConsole::FrameSample& o = c->samples.at(c->entries.back().sampleIndex);
  EXPECT_EQ(o.sceneIndex, 255);
  EXPECT_EQ(o.GetSceneName(), debug::kSceneOutsideBuildList);
  EXPECT_EQ(LogConsole::sceneNames, (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST_F(LogStoreTest, PassingTheMemoryLimitClearsAndTheNoticeComesFirst) {
  LogConsole* c = MakeConsole();
  c->ClearAll();
  // Ten-character messages: 2 x 10 + 8 text bytes, 12 + 2 x 10 entry bytes, 13 sample bytes;
  // the empty stack trace adds 8 bytes once.
  c->memoryLimitMb = 1000.0f / 1024 / 1024;
  const double perEntry = 28 + 32, sample = 13;
  int crossing = -1;
  for (int i = 0; i < 40 && crossing < 0; ++i) {
    char text[24];
    std::snprintf(text, sizeof text, "message %02d", i);
    std::size_t before = c->entries.size();
    c->StoreLog(text, "", 3);
    if (c->entries.size() < before + 1) crossing = i;
  }
  // The 14th (index 13) passes 1000 bytes: 8 + 14 x 60 + 14 x 13 = 1030.
  EXPECT_EQ(crossing, 13);
  EXPECT_EQ(8 + 13 * (perEntry + sample), 957);
  EXPECT_TRUE(c->entries.empty());
  EXPECT_TRUE(c->samples.empty());
  EXPECT_TRUE(c->textCache.empty());  // interned texts are dropped with the store
  EXPECT_EQ(c->TotalMemoryUsage(), 0.0f);
  EXPECT_EQ(c->logCount, 0);

  Frames(1);
  ASSERT_FALSE(c->entries.empty());
  const std::string notice = std::string(debug::kMemoryLimitPrefix) + FormatNumber("%g", c->memoryLimitMb) +
                             debug::kMemoryLimitSuffix;
  EXPECT_EQ(c->entries[0].message, notice);
  EXPECT_EQ(c->logCount, 1);

  // After the clear the old texts count their bytes again.
  c->memoryLimitMb = 20;
  c->ClearAll();
  c->StoreLog("message 00", "", 3);
  EXPECT_FLOAT_EQ(c->entriesMemoryMb, static_cast<float>((28 + 8 + 32) / 1024.0 / 1024.0));
  c->StoreLog("message 00", "", 3);  // a repeat adds only the entry size
  EXPECT_FLOAT_EQ(c->entriesMemoryMb, static_cast<float>((28 + 8 + 32 + 32) / 1024.0 / 1024.0));
}

TEST_F(LogStoreTest, PendingEntriesAreBoundedByTheMemoryLimit) {
  LogConsole* c = MakeConsole();
  c->ClearAll();
  c->memoryLimitMb = 50.0f / 1024;  // 50 KB: the estimate of eight 3000-character messages
  Frames(1);                        // the list learns the limit at the frame's step
  c->StoreLog("stored before", "", 3);
  // One frame's worth of messages, each estimated 12 + 2 x 3000 + 2 x 3000 + 8 + 8 + 13 bytes:
  // the list never holds more than the limit; the entry that would pass it drops those waiting.
  const double each = 12 + 4 * 3000.0 + 8 + 8 + 13;
  const std::size_t fits = static_cast<std::size_t>(50 * 1024 / each);
  ASSERT_EQ(fits, 4u);
  for (int i = 0; i < 30; ++i) {
    engine::Debug::Log(std::string(3000, static_cast<char>('a' + i % 26)));
    EXPECT_LE(c->pendingEntries->count.load(), fits) << i;
  }
  // 30 messages: the 5th, 10th, ... 30th each dropped the four before them.
  EXPECT_EQ(c->pendingEntries->count.load(), 0u);
  engine::Debug::Log("after");
  Frames(1);
  // The store cleared as if it had passed the limit; the notice came, then what was waiting.
  const std::string notice = std::string(debug::kMemoryLimitPrefix) + FormatNumber("%g", c->memoryLimitMb) +
                             debug::kMemoryLimitSuffix;
  EXPECT_EQ(Messages(c->entries), (std::vector<std::string>{"after", notice}));
  EXPECT_EQ(c->pendingEntries->count.load(), 0u);

  // A list holding nothing keeps one entry whatever its size, like the store.
  engine::Debug::Log(std::string(60 * 1024, 'z'));
  EXPECT_EQ(c->pendingEntries->count.load(), 1u);
  c->memoryLimitMb = 20;
  Frames(2);
}

TEST_F(LogStoreTest, ALimitBelowOneEntryKeepsTheNoticeAndTheDrainEnds) {
  LogConsole* c = MakeConsole();
  c->ClearAll();
  c->memoryLimitMb = 0;
  const std::string notice = std::string(debug::kMemoryLimitPrefix) + FormatNumber("%g", c->memoryLimitMb) +
                             debug::kMemoryLimitSuffix;
  // The first entry of an empty store stays; the next one clears and the notice comes back alone.
  for (const char* text : {"first", "second"}) {
    engine::Debug::Log(text);
    Frames(1);
    ASSERT_EQ(c->entries.size(), 1u) << text;
    EXPECT_EQ(c->entries[0].message, std::string(text) == "first" ? std::string("first") : notice);
  }
  Frames(2);
  ASSERT_EQ(c->entries.size(), 1u);
  EXPECT_EQ(c->entries[0].message, notice);
  c->memoryLimitMb = 20;
}

TEST_F(LogStoreTest, AFloodFromFourThreadsArrivesInOneDrain) {
  LogConsole* c = MakeConsole();
  c->ClearAll();
  constexpr int kPerThread = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kPerThread; ++i) {
        std::string text = "thread " + std::to_string(t) + " #" + std::to_string(i);
        if (t == 0) engine::Debug::LogWarning(text);
        else if (t == 1) engine::Debug::LogError(text);
        else engine::Debug::Log(text);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_TRUE(c->entries.empty());
  EXPECT_EQ(c->pendingEntries->count.load(), 4u * kPerThread);
  Frames(1);
  EXPECT_EQ(c->entries.size(), 4u * kPerThread);
  EXPECT_EQ(c->pendingEntries->count.load(), 0u);
  EXPECT_TRUE(c->pendingEntries->entries.empty());
  EXPECT_EQ((std::vector<int>{c->logCount, c->warningCount, c->errorCount}),
            (std::vector<int>{2 * kPerThread, kPerThread, kPerThread}));
  // Each thread's messages keep their order.
  int last[4] = {-1, -1, -1, -1};
  for (const auto& e : c->entries) {
    std::string text(e.message);
    int t = text[7] - '0';
    int i = std::stoi(text.substr(text.find('#') + 1));
    EXPECT_EQ(i, last[t] + 1);
    last[t] = i;
  }
}

TEST_F(LogStoreTest, MessagesLoggedDuringTheDrainAreStoredInTheSameDrain) {
  struct Case {
    const char* mode;
    std::vector<std::string> expected;
    int receiverCalls;
  };
  const Case cases[] = {
      // A receiver that logs for one entry: its message joins the end of the pending list and is
      // stored in the same drain.
      {"prefix", {"ping", "pong", "echo: ping"}, 2},
      // One that logs for every entry: its own messages are stored but not announced again.
      {"all", {"ping", "pong", "echo: ping", "echo: pong"}, 2},
      // One that always throws: each failure is logged, stored once, and the drain ends.
      {"throw", {"ping", "pong", "receiver failed on ping", "receiver failed on pong"}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    engine::Engine::Reset();
    engine::GameObject* go = engine::GameObject::Create("Console");
    go->AddComponent<LogConsoleScaler>();
    go->AddComponent<EntryEcho>();
    LogConsole* c = go->AddComponent<LogConsole>();
    Frames(1);
    c->ClearAll();
    EntryEcho::mode = k.mode;
    EntryEcho::calls = 0;
    engine::Debug::Log("ping");
    engine::Debug::Log("pong");
    Frames(1);
    EXPECT_EQ(Messages(c->entries), k.expected);
    EXPECT_EQ(EntryEcho::calls, k.receiverCalls);
    EXPECT_EQ(c->pendingEntries->count.load(), 0u);
    Frames(1);  // nothing carried over to the next drain
    EXPECT_EQ(c->entries.size(), k.expected.size());
    EntryEcho::mode.clear();
  }
}

TEST_F(LogStoreTest, FirstVisibleRowStaysInRangeAndTheListFollowsNewRows) {
  LogConsole* c = MakeConsole();
  c->ClearAll();
  // 600 x 0.75 / 32: 14 visible rows.
  ASSERT_EQ(c->VisibleRows(), 14);
  struct Case {
    float scrollY;
    int rows;
    int first;
  };
  const Case cases[] = {{0, 0, 0}, {-50, 0, 0}, {1e9f, 0, 0}, {320, 30, 10}, {330, 30, 10}, {1e9f, 30, 30}, {-1, 30, 0}};
  for (const Case& k : cases) {
    c->ClearAll();
    for (int i = 0; i < k.rows; ++i) c->StoreLog("row " + std::to_string(i), "", 3);
    c->logScroll.y = k.scrollY;
    c->UpdateFirstVisibleRow();
    EXPECT_EQ(c->firstVisibleRow, k.first) << k.scrollY << " over " << k.rows;
  }
  // Scrolled to the end, each new row moves the scroll position down by a row.
  c->ClearAll();
  c->logScroll.y = 0;
  for (int i = 0; i < 20; ++i) c->StoreLog("row " + std::to_string(i), "", 3);
  EXPECT_FLOAT_EQ(c->logScroll.y, 20 * 32.0f);
  // A selected entry hidden by collapsing: the list scrolls to its pair's first entry.
  c->ClearAll();
  for (const char* m : {"x", "y", "x", "z", "x"}) c->StoreLog(m, "", 3);
  c->selectedEntry = &c->entries[4];
  c->collapse = true;
  c->RebuildShownList();
  EXPECT_FLOAT_EQ(c->logScroll.y, 0.0f);
  c->selectedEntry = &c->entries[3];
  c->RebuildShownList();
  EXPECT_FLOAT_EQ(c->logScroll.y, 2 * 32.0f);
}

}  // namespace
}  // namespace shell::testing
