/*
 * Checks that preferences survive on disk by saving them, unloading the store and reading them
 * back. PlayerPrefs keeps static state, so Unload stands in for a restart: the next read has to
 * come from the file. Other tests stop a save just before its rename, or start from a file that
 * does not parse.
 */
#include "host/engine/assets/player_prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/engine/core/file_util.h"
#include "host/engine/platform/application.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// The store, its hook and the data path are shared by the whole process, so they are reset both
// before and after each test.
struct PrefsTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // The process id and test name keep tests that run in parallel processes out of each other's
    // directories.
    dir = fs::temp_directory_path() / ("prefs_test_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    Application::Reset();
    Application::setPersistentDataPath(dir.string());
    PlayerPrefs::SetBeforeRenameHookForTesting({});
    PlayerPrefs::Unload();
  }
  void TearDown() override {
    PlayerPrefs::SetBeforeRenameHookForTesting({});
    PlayerPrefs::Unload();
    Application::Reset();
    fs::remove_all(dir);
  }
};
}  // namespace

TEST_F(PrefsTest, ValuesSurviveARestart) {
  PlayerPrefs::SetInt("level", 7);
  PlayerPrefs::SetFloat("volume", 0.3f);
  PlayerPrefs::SetString("name", "Zoë \"quoted\"");
  PlayerPrefs::SetInt("gone", 1);
  PlayerPrefs::DeleteKey("gone");
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_FALSE(fs::exists(PlayerPrefs::FilePath() + ".tmp"));

  PlayerPrefs::Unload();  // a new process
  EXPECT_EQ(PlayerPrefs::GetInt("level", -1), 7);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume", -1), 0.3f);  // float exact after the round trip
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Zoë \"quoted\"");
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  // Missing key or another type: the default.
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 42), 42);
  // "name" holds a string, so the integer read yields the default 5 instead of converting it.
  EXPECT_EQ(PlayerPrefs::GetInt("name", 5), 5);
  EXPECT_EQ(PlayerPrefs::GetString("level", "d"), "d");

  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
  // Without this the check would only see the emptied memory, not what was saved.
  PlayerPrefs::Unload();
  EXPECT_FALSE(PlayerPrefs::HasKey("level"));
}

TEST_F(PrefsTest, UnsavedChangesAreNotPersisted) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::Save();
  PlayerPrefs::SetInt("a", 2);
  PlayerPrefs::Unload();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

TEST_F(PrefsTest, SaveInterruptedBeforeRenameLeavesOldFileIntact) {
  PlayerPrefs::SetInt("coins", 100);
  ASSERT_TRUE(PlayerPrefs::Save());
  std::string before;
  ASSERT_TRUE(files::ReadFile(PlayerPrefs::FilePath(), before));

  PlayerPrefs::SetInt("coins", 999);
  PlayerPrefs::SetString("extra", "x");
  bool hookRan = false;
  PlayerPrefs::SetBeforeRenameHookForTesting([&] {
    hookRan = true;
    return false;  // the process "dies" here: temp written, not renamed
  });
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(hookRan);
  EXPECT_TRUE(fs::exists(PlayerPrefs::FilePath() + ".tmp"));
  std::string after;
  ASSERT_TRUE(files::ReadFile(PlayerPrefs::FilePath(), after));
  // Compares the raw contents, so even a partial write to the real file would show.
  EXPECT_EQ(after, before);

  PlayerPrefs::SetBeforeRenameHookForTesting({});
  PlayerPrefs::Unload();  // restart: the old values, the stale temp file is ignored
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 100);
  EXPECT_FALSE(PlayerPrefs::HasKey("extra"));
  PlayerPrefs::SetInt("coins", 5);
  ASSERT_TRUE(PlayerPrefs::Save());  // a later save replaces the stale temp file
  PlayerPrefs::Unload();
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
}

TEST_F(PrefsTest, CorruptFileStartsEmptyWithoutCrash) {
  ASSERT_TRUE(files::WriteFile(PlayerPrefs::FilePath(), "{\"a\": {\"int\": 3}, broken"));
  // The text begins with a well-formed entry giving "a" the value 3, but nothing is salvaged from
  // a broken file: the default comes back.
  EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
  PlayerPrefs::SetInt("a", 4);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Unload();
  EXPECT_EQ(PlayerPrefs::GetInt("a", -1), 4);
}
