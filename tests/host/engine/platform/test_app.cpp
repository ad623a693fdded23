// Application, Screen, SystemInfo, Settings, GC and the file helpers.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/engine/core/file_util.h"
#include "host/engine/core/gc.h"
#include "host/engine/core/settings.h"
#include "host/engine/platform/application.h"
#include "host/engine/platform/screen.h"
#include "host/engine/platform/system_info.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Checks the engine's process-wide services: application values and quitting, the screen, system
// info, settings, collection hooks and the file helpers. Application, Screen, SystemInfo and
// Settings keep static state, so their tests reset it around the checks. Tests that need the disk
// get a folder of their own here; its name carries the process id to keep parallel runs apart, and
// it is emptied first so that leftovers cannot count.
fs::path TempDir(const char* tag) {
  fs::path d = fs::temp_directory_path() / (std::string("app_test_") + tag + "_" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}
}  // namespace

TEST(Application, DefaultsPathsAndQuit) {
  Application::Reset();
  // The platform and reachability are compared as plain numbers, so a renumbered enum fails here
  // even if its names stay the same.
  EXPECT_EQ(static_cast<int>(Application::platform()), 8);
  EXPECT_TRUE(Application::isMobilePlatform());
  EXPECT_FALSE(Application::isEditor());
  EXPECT_EQ(Application::pointerSize, 8);
  EXPECT_EQ(static_cast<int>(Application::internetReachability()), 2);
  // The engine line the platform values belong to (a version marker compares against it).
  EXPECT_EQ(Application::unityVersion().rfind("2018.4.", 0), 0u) << Application::unityVersion();
  Application::setPlatform(RuntimePlatform::Android);
  EXPECT_EQ(static_cast<int>(Application::platform()), 11);
  EXPECT_TRUE(Application::isMobilePlatform());
  Application::setPlatform(RuntimePlatform::OSXEditor);
  EXPECT_FALSE(Application::isMobilePlatform());

  Application::setDataPath("/apps/game");
  Application::setPersistentDataPath("/data/game");
  // Both of these paths are derived: one from the data path, the other from the persistent data
  // path.
  EXPECT_EQ(Application::streamingAssetsPath(), "/apps/game/StreamingAssets");
  EXPECT_EQ(Application::temporaryCachePath(), "/data/game/Caches");

  int calls = 0;
  Application::AddQuittingCallback([&] { ++calls; });
  // The returned id is what removes a callback. This one adds 100, so a failed removal would show
  // clearly in the count.
  int removed = Application::AddQuittingCallback([&] { calls += 100; });
  Application::RemoveQuittingCallback(removed);
  EXPECT_FALSE(Application::quitRequested());
  Application::Quit(3);
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_EQ(Application::quitExitCode(), 3);
  Application::NotifyQuitting();
  // A second notification must not run the callbacks again, so the count stays at 1.
  Application::NotifyQuitting();
  EXPECT_EQ(calls, 1);
  Application::Reset();
}

TEST(Screen, SafeAreaFollowsSizeUnlessSet) {
  Screen::Reset();
  Screen::SetSize(800, 600);
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 800, 600));
  Screen::setSafeArea(Rect(0, 20, 800, 560));
  // A safe area set by hand outlasts a resize; before that it followed the screen size.
  Screen::SetSize(1024, 768);
  EXPECT_EQ(Screen::safeArea(), Rect(0, 20, 800, 560));
  Screen::setSleepTimeout(SleepTimeout::NeverSleep);
  EXPECT_EQ(Screen::sleepTimeout(), -1);
  Screen::Reset();
}

TEST(SystemInfo, UniqueIdIsStablePerDataFolder) {
  fs::path a = TempDir("a"), b = TempDir("b");
  SystemInfo::Reset();
  Application::setPersistentDataPath(a.string());
  std::string idA = SystemInfo::deviceUniqueIdentifier();
  EXPECT_EQ(idA.size(), 32u);
  // Reset drops what is held in memory, so getting the same id back shows that it was kept with
  // the data folder.
  SystemInfo::Reset();  // new process, same folder
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), idA);
  // Changing the folder is enough to change the id, with no reset in between.
  Application::setPersistentDataPath(b.string());
  EXPECT_NE(SystemInfo::deviceUniqueIdentifier(), idA);
  EXPECT_GE(SystemInfo::processorCount(), 1);
  EXPECT_EQ(SystemInfo::maxTextureSize(), 16384);  // the phone's GPU
  SystemInfo::setMaxTextureSize(4096);
  EXPECT_EQ(SystemInfo::maxTextureSize(), 4096);
  SystemInfo::Reset();
  Application::Reset();
  fs::remove_all(a);
  fs::remove_all(b);
}

TEST(Settings, SetGetAndParse) {
  Settings::Clear();
  std::string k, v;
  // The text splits at the first equals sign, so the value may hold more of them.
  ASSERT_TRUE(Settings::ParseAssignment("ca.bundle=/etc/x=y", k, v));
  EXPECT_EQ(k, "ca.bundle");
  EXPECT_EQ(v, "/etc/x=y");
  // A line without an equals sign is refused, and so is one with an empty key.
  EXPECT_FALSE(Settings::ParseAssignment("novalue", k, v));
  EXPECT_FALSE(Settings::ParseAssignment("=v", k, v));
  Settings::Set("n", "12");
  Settings::Set("b", "Yes");
  Settings::Set("junk", "12x");
  EXPECT_EQ(Settings::GetInt("n", 0), 12);
  // "12x" is not a whole number from end to end, so the default of 7 comes back and not 12.
  EXPECT_EQ(Settings::GetInt("junk", 7), 7);
  EXPECT_TRUE(Settings::GetBool("b", false));
  EXPECT_EQ(Settings::Get("missing", "d"), "d");
  Settings::Clear();
}

TEST(GC, CollectRunsHooksAndHeapIncludesThem) {
  int runs = 0;
  // The second function reports the memory held behind the hook. 2^40 bytes is far more than this
  // process would use, so its share in the total cannot be missed.
  int id = GC::AddHook([&] { ++runs; }, [] { return std::int64_t{1} << 40; });
  int before = GC::CollectionCount();
  // Passing true collects before measuring, which accounts for the one hook run and the one added
  // collection.
  EXPECT_GE(GC::GetTotalMemory(true), std::int64_t{1} << 40);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(GC::CollectionCount(), before + 1);
  GC::RemoveHook(id);
  // Once the hook is removed, a collection no longer runs it and its share leaves the total.
  GC::Collect();
  EXPECT_EQ(runs, 1);
  EXPECT_LT(GC::GetTotalMemory(), std::int64_t{1} << 40);
}

TEST(Files, ListingLinesBomAndJoin) {
  fs::path d = TempDir("files");
  fs::create_directories(d / "b" / "c");
  fs::create_directories(d / "a");
  for (auto p : {"z.lua", "m.txt", "a/x.lua", "b/c/y.lua", "b/a.lua", "A.lua"}) ASSERT_TRUE(files::WriteFile(d / p, "1"));
  // A folder's own files come before those in its subfolders, and capitals sort before small
  // letters, so "A.lua" precedes "z.lua". The .txt file is filtered out.
  std::vector<std::string> want = {"A.lua", "z.lua", "a/x.lua", "b/a.lua", "b/c/y.lua"};
  EXPECT_EQ(files::ListFilesRecursive(d, ".lua"), want);

  ASSERT_TRUE(files::WriteFile(d / "bom.txt", "\xEF\xBB\xBFhi\r\nthere\rx\n"));
  std::string text;
  // Reading drops the UTF-8 byte order mark but leaves the line endings as they are.
  ASSERT_TRUE(files::ReadTextUtf8(d / "bom.txt", text));
  EXPECT_EQ(text, "hi\r\nthere\rx\n");
  // All three kinds of line ending split the text, "\r\n" counts as one, and the final one adds no
  // empty line.
  EXPECT_EQ(files::SplitLines(text), (std::vector<std::string>{"hi", "there", "x"}));
  // An empty line in the middle is kept.
  EXPECT_EQ(files::SplitLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
  // UTF-16 text, low byte first, after its byte order mark. The length of 6 has to be given
  // because the text holds zero bytes, which would otherwise end the string early.
  ASSERT_TRUE(files::WriteFile(d / "u16.txt", std::string("\xFF\xFE" "h\0\xE9\0", 6)));
  ASSERT_TRUE(files::ReadTextUtf8(d / "u16.txt", text));
  // The second character, U+00E9, takes two bytes in UTF-8: C3 A9.
  EXPECT_EQ(text, "h\xC3\xA9");

  EXPECT_EQ(files::JoinPath("/a/b", "c"), "/a/b/c");
  EXPECT_EQ(files::JoinPath("/a/b/", "c"), "/a/b/c");
  // An absolute second part replaces the first one.
  EXPECT_EQ(files::JoinPath("/a/b", "/abs"), "/abs");

  ASSERT_TRUE(files::WriteFile(d / "src", "new"));
  ASSERT_TRUE(files::WriteFile(d / "dst", "old"));
  ASSERT_TRUE(files::MoveFileOverwrite(d / "src", d / "dst"));
  ASSERT_TRUE(files::ReadFile(d / "dst", text));
  EXPECT_EQ(text, "new");
  // The folder "deep" does not exist yet, so the copy has to create it.
  ASSERT_TRUE(files::CopyFileOverwrite(d / "dst", d / "deep" / "copy"));
  // A copy replaces its target in one step: the old text until the new one is whole, no
  // temporary left beside it; a failed copy keeps the old target.
  ASSERT_TRUE(files::WriteFile(d / "deep" / "copy", "old"));
  ASSERT_TRUE(files::CopyFileOverwrite(d / "dst", d / "deep" / "copy"));
  ASSERT_TRUE(files::ReadFile(d / "deep" / "copy", text));
  EXPECT_EQ(text, "new");
  EXPECT_FALSE(fs::exists(d / "deep" / "copy.tmp"));
  EXPECT_FALSE(files::CopyFileOverwrite(d / "missing", d / "deep" / "copy"));
  ASSERT_TRUE(files::ReadFile(d / "deep" / "copy", text));
  EXPECT_EQ(text, "new");
  EXPECT_FALSE(fs::exists(d / "deep" / "copy.tmp"));
  EXPECT_TRUE(files::DeleteRecursive(d));
  EXPECT_FALSE(fs::exists(d));
}
