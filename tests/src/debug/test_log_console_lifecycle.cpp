// The console's life: one instance surviving scene loads, opening and closing, the notifications
// its companion answers, the settings in player preferences and the build information.
#include <gtest/gtest.h>

#include "host/engine/core/clock.h"
#include "host/engine/core/type_registry.h"
#include "tests/src/debug/console_fixture.h"

namespace shell::testing {
namespace {

using engine::LogType;
using engine::PlayerPrefs;

// Counts the console's notifications beside the scaler.
class NotificationProbe : public engine::MonoBehaviour {
 public:
  // Static, so the tests read the counts without holding a probe. They outlive each test, which is
  // why SetUp must zero them.
  static inline int opens = 0, closes = 0, entries = 0;
  static inline bool throwOnOpen = false;
  void OnOpen() {
    // Counted before the throw, so an open whose receiver fails still adds to the count.
    ++opens;
    if (throwOnOpen) throw std::runtime_error("open receiver failed");
  }
  void OnClose() { ++closes; }
  void OnEntry(const LogConsole::Entry*) { ++entries; }
};
ENGINE_REGISTER_COMPONENT(NotificationProbe, "NotificationProbe", engine::MonoBehaviour) {
  // The methods are bound to the console's own notification constants, not to their C++ names; a
  // probe on the console's object is reached through these bindings.
  t.Method(debug::kOpenNotification, &NotificationProbe::OnOpen)
      .Method(debug::kCloseNotification, &NotificationProbe::OnClose)
      .Method(debug::kEntryNotification, &NotificationProbe::OnEntry);
}

class ConsoleLifecycleTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // Static members keep their values from one test to the next; without this the exact counts
    // below would depend on test order.
    NotificationProbe::opens = NotificationProbe::closes = NotificationProbe::entries = 0;
    NotificationProbe::throwOnOpen = false;
  }
  // A fresh process: the console's object gone, preferences read again from their file.
  void Restart() {
    // A LogConsole pointer taken before this call must not be used after it; tests fetch a new one
    // from MakeConsole.
    engine::Engine::Reset();
    PlayerPrefs::Unload();
  }
};

// The two widths lie on either side of the scaler's limit of 1000 pixels, so both of its sizes are
// seen with nothing stored.
TEST_F(ConsoleLifecycleTest, WithoutStoredSettingsTheConsoleStartsClosedWithDefaults) {
  for (int width : {800, 1200}) {
    SCOPED_TRACE(width);
    Restart();
    // Set before the console is made, because the scaler picks its size from the screen width.
    engine::Screen::SetSize(width, 600);
    LogConsole* c = MakeConsole();
    EXPECT_TRUE(c->initialised);
    EXPECT_FALSE(c->isOpen);
    EXPECT_EQ(c->gameObject()->GetComponent<LogConsoleToggle>(), nullptr);
    EXPECT_EQ(c->currentPage, 1);
    EXPECT_TRUE(c->showLogs && c->showWarnings && c->showErrors);
    EXPECT_TRUE(c->clearOnSceneLoadSwitch && c->timeSwitch && c->sceneSwitch && c->memorySwitch &&
                c->frameRateSwitch && c->searchSwitch);
    EXPECT_FALSE(c->showTime || c->showScene || c->showMemory || c->showFrameRate || c->showSampleStrip);
    EXPECT_FALSE(c->collapse || c->clearOnSceneLoad);
    EXPECT_TRUE(c->searchText.empty());
    // No stored size: the scaler's choice for the screen stays (32 below 1000 pixels, else 48).
    const float s = width < 1000 ? 32.0f : 48.0f;
    EXPECT_EQ(c->size, engine::Vector2(s, s));
    // The font is half the size: 800 pixels wide gives 32 and font 16, 1200 gives 48 and font 24.
    EXPECT_EQ(c->buttonStyle.fontSize, static_cast<int>(s / 2));
    EXPECT_EQ(c->userText, debug::kScalerUserText);
    EXPECT_EQ(c->deviceTypeText, "Handheld");
    EXPECT_EQ(c->maxTextureSizeText, std::to_string(engine::SystemInfo::maxTextureSize()));
  }
  EXPECT_EQ(Count(LogType::Error), 0u);
  EXPECT_EQ(Count(LogType::Warning), 0u);
}

// Each setting is moved away from its default before saving, so a load that did nothing would fail
// the checks after the restart.
TEST_F(ConsoleLifecycleTest, SettingsComeBackAfterARestart) {
  LogConsole* c = MakeConsole();
  c->currentPage = 2;
  c->collapse = c->clearOnSceneLoad = c->showTime = c->showScene = c->showMemory = c->showFrameRate = true;
  c->showSampleStrip = true;
  c->showLogs = c->showWarnings = c->showErrors = false;
  c->searchText = "needle";
  // 40 is neither of the scaler's sizes (32 and 48) and lies within 16..64, so finding it again
  // proves that it was loaded and not clamped.
  c->size = {40, 40};
  c->clearOnSceneLoadSwitch = c->timeSwitch = c->sceneSwitch = c->memorySwitch = c->frameRateSwitch =
      c->searchSwitch = false;
  // Opened before the save, so that the stored open flag is what opens the next console.
  c->Open();
  c->SaveSettings();
  const char* keys[] = {debug::kPrefCurrentPage,     debug::kPrefOpen,           debug::kPrefCollapse,
                        debug::kPrefClearOnSceneLoad, debug::kPrefShowTime,       debug::kPrefShowScene,
                        debug::kPrefShowMemory,      debug::kPrefShowFrameRate,  debug::kPrefShowSampleStrip,
                        debug::kPrefShowLogs,        debug::kPrefShowWarnings,   debug::kPrefShowErrors,
                        debug::kPrefSearchText,      debug::kPrefSize,           debug::kPrefClearOnSceneLoadSwitch,
                        debug::kPrefTimeSwitch,      debug::kPrefSceneSwitch,    debug::kPrefMemorySwitch,
                        debug::kPrefFrameRateSwitch, debug::kPrefSearchSwitch};
  for (const char* key : keys) EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
  // Bools are stored as the integers 1 and 0. The size is stored as one float, although the field
  // is a vector with two equal parts.
  EXPECT_EQ(PlayerPrefs::GetInt(debug::kPrefCollapse), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(debug::kPrefShowLogs), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat(debug::kPrefSize), 40.0f);

  Restart();
  c = MakeConsole();
  // Left open: it opens again, on the list page.
  EXPECT_TRUE(c->isOpen);
  EXPECT_EQ(c->currentPage, 1);
  // Counts all toggles instead of asking for one, so a second toggle added while reopening would
  // show.
  EXPECT_EQ(c->gameObject()->GetComponents<LogConsoleToggle>().size(), 1u);
  EXPECT_TRUE(c->collapse && c->clearOnSceneLoad && c->showTime && c->showScene && c->showMemory && c->showFrameRate &&
              c->showSampleStrip);
  EXPECT_FALSE(c->showLogs || c->showWarnings || c->showErrors);
  EXPECT_EQ(c->searchText, "needle");
  EXPECT_EQ(c->size, engine::Vector2(40, 40));  // the stored size wins over the scaler's
  EXPECT_FALSE(c->clearOnSceneLoadSwitch || c->timeSwitch || c->sceneSwitch || c->memorySwitch ||
               c->frameRateSwitch || c->searchSwitch);
}

// Each case stores one key in otherwise empty preferences, makes a console and checks the one
// field that key feeds.
TEST_F(ConsoleLifecycleTest, StoredValuesAreReadStrictly) {
  struct Case {
    const char* key;
    // Picks the setter: true stores the value as a float, false casts it to int first.
    bool isFloat;
    float stored;
    // A plain function pointer, so the lambdas in the table can't capture anything; they see only
    // the console passed in.
    bool (*check)(const LogConsole&);
  };
  const Case cases[] = {
      // A bool loads true only from a stored 1.
      {debug::kPrefShowLogs, false, 2, [](const LogConsole& c) { return !c.showLogs; }},
      {debug::kPrefShowLogs, false, -1, [](const LogConsole& c) { return !c.showLogs; }},
      {debug::kPrefCollapse, false, 2, [](const LogConsole& c) { return !c.collapse; }},
      {debug::kPrefCollapse, false, 1, [](const LogConsole& c) { return c.collapse; }},
      {debug::kPrefOpen, false, 2, [](const LogConsole& c) { return !c.isOpen; }},
      // A size that is none (0, negative) leaves the scaler's; others are held to 16..64.
      {debug::kPrefSize, true, 0, [](const LogConsole& c) { return c.size == engine::Vector2(32, 32); }},
      {debug::kPrefSize, true, -8, [](const LogConsole& c) { return c.size == engine::Vector2(32, 32); }},
      {debug::kPrefSize, true, 100, [](const LogConsole& c) { return c.size == engine::Vector2(64, 64); }},
      {debug::kPrefSize, true, 8, [](const LogConsole& c) { return c.size == engine::Vector2(16, 16); }},
      {debug::kPrefSize, true, 20, [](const LogConsole& c) { return c.size == engine::Vector2(20, 20); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.key) + " = " + std::to_string(k.stored));
    Restart();
    // Drops the key of the case before. Otherwise a stored size or flag could carry over into the
    // next check.
    PlayerPrefs::DeleteAll();
    if (k.isFloat) PlayerPrefs::SetFloat(k.key, k.stored);
    else PlayerPrefs::SetInt(k.key, static_cast<int>(k.stored));
    LogConsole* c = MakeConsole();
    EXPECT_TRUE(k.check(*c));
    // The row count comes from dividing the list height by the size, so a bad size would show
    // here. On a screen 600 high, size 64 gives int(450 / 64) = 7 rows and size 16 gives 28.
    EXPECT_GT(c->VisibleRows(), 0);
  }
}

// Each case changes a setting, performs one action and then reads the preferences from the file,
// so a value changed only in memory doesn't pass.
TEST_F(ConsoleLifecycleTest, SettingsAreSavedOnCloseAndWhenTheApplicationPausesOrQuits) {
  struct Case {
    const char* when;
    void (*act)(LogConsole&);
  };
  const Case cases[] = {
      {"close", [](LogConsole& c) { c.Close(); }},
      {"pause", [](LogConsole&) { engine::Engine::SendApplicationPause(true); }},
      {"quit", [](LogConsole&) { engine::Engine::SendApplicationQuit(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.when);
    Restart();
    PlayerPrefs::DeleteAll();
    // Writes the emptied preferences to the file. Without it the 1 saved by the case before would
    // still be there, and an action that saved nothing would pass.
    PlayerPrefs::Save();
    LogConsole* c = MakeConsole();
    c->Open();
    c->collapse = true;
    k.act(*c);
    PlayerPrefs::Unload();  // read back from the file
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt(debug::kPrefCollapse, -1), 1);
  }
  // A resume alone stores nothing.
  Restart();
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
  MakeConsole();
  engine::Engine::SendApplicationPause(false);
  PlayerPrefs::Unload();
  EXPECT_FALSE(PlayerPrefs::HasKey(debug::kPrefCollapse));
}

// The object is built by hand because the probe has to sit beside the console to receive its
// notifications.
TEST_F(ConsoleLifecycleTest, OpeningAndClosingAddAndRemoveTheToggle) {
  engine::GameObject* go = engine::GameObject::Create("Console");
  go->AddComponent<LogConsoleScaler>();
  go->AddComponent<NotificationProbe>();
  LogConsole* c = go->AddComponent<LogConsole>();
  Frames(1);
  c->Open();
  auto toggles = go->GetComponents<LogConsoleToggle>();
  ASSERT_EQ(toggles.size(), 1u);
  // The ID is kept as a number because Close removes this toggle, and the pointer must not be
  // followed afterwards.
  int first = toggles[0]->GetInstanceID();
  EXPECT_EQ(NotificationProbe::opens, 1);
  c->Close();
  EXPECT_TRUE(go->GetComponents<LogConsoleToggle>().empty());
  EXPECT_EQ(NotificationProbe::closes, 1);
  // A receiver that throws: logged as an exception, the console opens all the same.
  NotificationProbe::throwOnOpen = true;
  c->Open();
  toggles = go->GetComponents<LogConsoleToggle>();
  ASSERT_EQ(toggles.size(), 1u);
  // A different ID shows that opening again adds a new toggle and doesn't bring back the removed
  // one.
  EXPECT_NE(toggles[0]->GetInstanceID(), first);
  EXPECT_TRUE(c->isOpen);
  EXPECT_EQ(Count(LogType::Exception), 1u);
  // Logged messages wait in the pending list until a frame drains them, so the entries are checked
  // only after this step.
  Frames(1);
  // The failure is an entry; every entry reached both receivers without errors.
  ASSERT_FALSE(c->entries.empty());
  EXPECT_EQ(c->entries.back().message, "open receiver failed");
  // The probe was there before the console and its count began at zero, so the two numbers match
  // only if each entry was announced exactly once.
  EXPECT_EQ(NotificationProbe::entries, static_cast<int>(c->entries.size()));
  EXPECT_EQ(Count(LogType::Error), 0u);
}

TEST_F(ConsoleLifecycleTest, ASecondConsoleRemovesOnlyItself) {
  LogConsole* first = MakeConsole("First");
  engine::GameObject* go = engine::GameObject::Create("Second");
  go->AddComponent<LogConsoleScaler>();
  auto* second = go->AddComponent<LogConsole>();
  (void)second;
  // Checked with no frame in between: the second console gives up its object while it is being
  // added, so its pointer is not used again.
  EXPECT_TRUE(go->destroyed());
  ASSERT_EQ(Logs(LogType::Warning).size(), 1u);
  EXPECT_EQ(Logs(LogType::Warning)[0].message, debug::kSecondConsoleWarning);
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<LogConsole>(), std::vector<LogConsole*>{first});
  // The first still captures the log (the warning too), once.
  engine::Debug::Log("still here");
  Frames(1);
  // Exactly two, the warning and the message; a second capture of either would raise the number.
  ASSERT_EQ(first->entries.size(), 2u);
  EXPECT_EQ(first->entries[0].message, debug::kSecondConsoleWarning);
  EXPECT_EQ(first->entries[1].message, "still here");
  EXPECT_EQ(Count(LogType::Error), 0u);
}

// Both scenes hold a console. Boot's must outlive the change to Level, while the plain object
// "Other" must go with its scene.
TEST_F(ConsoleLifecycleTest, TheConsoleSurvivesSceneLoadsAndMayClearOnThem) {
  BuildScenes({{"Boot", R"([{"name": "Console", "components": [{"type": "LogConsoleScaler"}, {"type": "LogConsole"}]},
                            {"name": "Other"}])"},
               {"Level", R"([{"name": "Console", "components": [{"type": "LogConsoleScaler"}, {"type": "LogConsole"}]}])"}});
  ASSERT_TRUE(engine::SceneManager::LoadScene("Boot"));
  auto* c = engine::GameObject::FindObjectOfType<LogConsole>();
  ASSERT_NE(c, nullptr);
  Frames(1);
  ASSERT_FALSE(c->entries.empty());
  EXPECT_EQ(c->entries[0].message, std::string(debug::kSceneLoadedPrefix) + "Boot" + debug::kSceneLoadedSuffix);

  engine::Debug::Log("before the level");
  // Moves the message from the pending list into the entries, so that the clear on the next load
  // has something to remove.
  Frames(1);
  c->clearOnSceneLoad = true;
  // The level brings its own console: the running one stays, the new one removes itself.
  ASSERT_TRUE(engine::SceneManager::LoadScene("Level"));
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<LogConsole>(), std::vector<LogConsole*>{c});
  EXPECT_EQ(engine::GameObject::Find("Other"), nullptr);
  // Read before another frame runs: the clear happens within LoadScene itself, and the messages
  // still pending arrive with the next frame.
  EXPECT_TRUE(c->entries.empty());
  Frames(1);
  // Cleared: what arrives next is the second console's warning (queued before the clear, which
  // leaves the pending list alone) and the scene notice.
  ASSERT_EQ(c->entries.size(), 2u);
  EXPECT_EQ(c->entries[0].message, debug::kSecondConsoleWarning);
  EXPECT_EQ(c->entries[1].message, std::string(debug::kSceneLoadedPrefix) + "Level" + debug::kSceneLoadedSuffix);
  EXPECT_EQ(c->currentSceneName, "Level");
}

TEST_F(ConsoleLifecycleTest, BuildInformationIsReadFromTheStreamingAssets) {
  auto clock = std::make_shared<engine::ManualClock>(engine::DateTime::FromParts(2026, 3, 4, 5, 6, 7).ticks);
  // The clock is fixed before the console is made, since the start date is already checked before
  // any frame has run.
  engine::SetClock(clock);
  LogConsole* c = MakeConsole();
  EXPECT_EQ(c->startDate, "2026-03-04 05:06:07");
  // The file is read through a request that runs over several frames, so the text is not expected
  // at once.
  Frames(5);
  EXPECT_EQ(c->buildInfo, "build 42");
  // Takes the fixed clock away again. The checks above are EXPECTs, which don't return, so a
  // failed one doesn't skip this line.
  engine::SetClock(nullptr);

  // Without the file: the request's error is logged (and stored), the text stays empty.
  Restart();
  // Removed before the new console exists, so that its request finds no file.
  fs::remove(base / "app" / "StreamingAssets" / debug::kBuildInfoFile);
  c = MakeConsole();
  Frames(5);
  EXPECT_TRUE(c->buildInfo.empty());
  ASSERT_EQ(Count(LogType::Error), 1u);
  bool stored = false;
  // Entries hold their type as a plain number, where 0 is an error. All are searched, because the
  // error's place among the other messages is not part of the check.
  for (const auto& e : c->entries) stored |= e.logType == 0;
  EXPECT_TRUE(stored);
}

}  // namespace
}  // namespace shell::testing
