// The player run as a child process on a packed content tree and stopped with SIGKILL at several
// points of the first-start extraction and of a 200-file content update; a later normal run must
// complete the work with every file matching the local list and nothing else lost.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "apps/contentpack/contentpack.h"
#include "host/engine/core/file_util.h"
#include "src/boot/file_list.h"
#include "tests/src/boot/content_server.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

const std::string kPlayer = std::string(SHELL_BINARY_DIR) + "/apps/player/player";

// Each test packs a content tree and runs the player on it several times over one data folder, so
// a run starts from whatever the killed run before it left. Progress is watched from outside by
// counting files, and the tree's Lua script reports the result through the exit code.
class ExtractionKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kPlayer)) GTEST_SKIP() << "the player is not built: " << kPlayer;
    base = webtest::TempDir("kill");
    root = (base / "data" / "gameshell").string() + "/";
  }
  void TearDown() override { fs::remove_all(base); }

  // A content tree whose main script extracts the shipped files and, when a content server is
  // given, updates from it; it quits with 0 when everything is done, 3 on a failure.
  void WriteTree(const fs::path& src, int version, int files, std::size_t fileSize, const std::string& server) {
    auto write = [&](const std::string& rel, const std::string& text) {
      fs::create_directories((src / rel).parent_path());
      engine::files::WriteFile(src / rel, text);
    };
    write("content.json", R"({"listVersion": )" + std::to_string(version) +
                              R"(, "scripts": {}, "streaming": "streaming", "scenes": ["scenes/Main.json"]})");
    write("scenes/Main.json", R"({"name": "Main", "objects": [
      {"name": "Boot", "components": [{"type": "BootBehaviour", "entryText": "kill", "debugSetting": 0, "developmentSetting": 0, "modeSetting": 0}]},
      {"name": "GameManager"}]})");
    // The update starts inside the extraction callback, so it cannot begin before the extraction
    // has reported success. A finished update quits with 0 only when n is 1; the "not available"
    // text arrives without `done`, and quitting on it keeps the child from running into the time
    // limit.
    std::string update = server.empty() ? "shell.AppUtil.Quit(0)" : R"(
        shell.AppConfig.ContentServerUrl = ")" + server + R"("
        lm:StartUpdate(function(done, text, n)
          if done then shell.AppUtil.Quit(n == 1 and 0 or 3) end
          if not done and n == 0 and text:find("not available", 1, true) then shell.AppUtil.Quit(3) end
        end))";
    // The beats are callable tables that do nothing. Progress calls, where `done` is false, return
    // at once; without a server the inserted text just quits with 0.
    write("scripts/main.lua", R"(
      Main = {}
      local function beat() return setmetatable({}, {__call = function() end}) end
      UpdateBeat, LateUpdateBeat, FixedUpdateBeat = beat(), beat(), beat()
      function Main.Start()
        lm = shell.LuaServices.GetLaunchManager()
        lm:CheckShippedFiles(function(done, text, n)
          if not done then return end
          if n ~= 1 then shell.AppUtil.Quit(3) return end
          )" + update + R"(
        end)
      end
    )");
    for (int i = 0; i < files; ++i) {
      std::string bytes(fileSize, '\0');
      // The byte depends on offset, file index and version: the first byte of file 1 is 7 + 13 =
      // 20 in version 1 and 7 + 26 = 33 in version 2. Every file thus changes between the
      // versions, and as 7 is odd, no two of the 200 files in one tree are alike.
      for (std::size_t k = 0; k < fileSize; ++k) bytes[k] = static_cast<char>((k * 31 + i * 7 + version * 13) & 0xff);
      char name[64];
      std::snprintf(name, sizeof name, "streaming/data/f%03d.bin", i);
      write(name, bytes);
    }
  }

  struct Child {
    pid_t pid = -1;
    std::string log;
  };
  Child Spawn(const fs::path& app, const std::vector<std::string>& extra = {}) {
    static int counter = 0;
    Child c;
    // The counter gives each run its own log, so Output shows the run that failed and not a later
    // one.
    c.log = (base / ("run" + std::to_string(counter++) + ".txt")).string();
    std::vector<std::string> args = {kPlayer, "--app", app.string(), "--data", (base / "data").string(),
                                     "--platform", "linux", "--fixed-step", "0.02",
                                     "--set", "shell.desktop_root=" + (base / "data").string(),
                                     "--set", "web.caBundle=" + testing::ContentServer::caFile(), "--set", "shell.log_level=log"};
    args.insert(args.end(), extra.begin(), extra.end());
    c.pid = fork();
    if (c.pid == 0) {
      int fd = ::open(c.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      // execv needs a null-terminated array of pointers, which here point into `args`. If it
      // fails, _exit(127) ends the child at once; returning would let a second copy of the test
      // program go on.
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(kPlayer.c_str(), argv.data());
      ::_exit(127);
    }
    return c;
  }
  // Waits for the child; kills it when `killWhen` holds first. Returns the exit code, or -9 when
  // it was killed (-1 on the time limit).
  int Watch(const Child& c, const std::function<bool()>& killWhen, int timeoutSec = 180) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSec);
    for (;;) {
      int status = 0;
      // The exit is tested before `killWhen`, so a run that has already ended reports its own
      // code. WNOHANG gives 0 while the child runs; -2 means it was ended by a signal not sent
      // from here. Each return follows a waitpid on the child, so no zombie is left.
      if (::waitpid(c.pid, &status, WNOHANG) == c.pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      if (killWhen && killWhen()) {
        ::kill(c.pid, SIGKILL);
        ::waitpid(c.pid, &status, 0);
        return -9;
      }
      if (std::chrono::steady_clock::now() > end) {
        ::kill(c.pid, SIGKILL);
        ::waitpid(c.pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  static std::size_t CountFiles(const std::string& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return 0;
    return engine::files::ListFilesRecursive(dir).size();
  }
  std::string Output(const Child& c) {
    std::string text;
    engine::files::ReadFile(c.log, text);
    return text;
  }
  ::testing::AssertionResult ContentMatchesList(const std::string& expectedList) {
    std::string list;
    if (!engine::files::ReadFile(root + "files.txt", list)) return ::testing::AssertionFailure() << "no local list";
    if (list != expectedList) return ::testing::AssertionFailure() << "the local list is not the expected one";
    for (const auto& line : SplitLines(list)) {
      auto f = SplitFields(line);
      if (f.size() < 3) continue;
      // An absent file yields "missing", which no MD5 equals, so it fails the comparison below
      // like a damaged one.
      std::string md5 = fs::exists(root + f[0]) ? contentpack::Md5Hex([&] {
        std::string b;
        engine::files::ReadFile(root + f[0], b);
        return b;
      }()) : "missing";
      if (md5 != f[1]) return ::testing::AssertionFailure() << f[0] << ": " << md5;
    }
    return ::testing::AssertionSuccess();
  }
  std::string ReadList(const fs::path& app) {
    std::string text;
    engine::files::ReadFile(app / "StreamingAssets" / "files.txt", text);
    return text;
  }

  fs::path base;
  std::string root;
};

TEST_F(ExtractionKillTest, KilledExtractionIsCompletedByTheNextStartAndKeepsScriptData) {
  WriteTree(base / "src", 1, 200, 128 * 1024, "");
  contentpack::Build((base / "src").string(), (base / "app").string());
  fs::create_directories(root);
  engine::files::WriteFile(root + "avatar.jpg", "written by the scripts");
  const std::string dataDir = root + "data";
  // Near the start, the middle and the end of the 200 files. The folder is kept between runs, so
  // the counts include files left by earlier ones.
  const std::vector<std::function<bool()>> points = {
      [&] { return CountFiles(dataDir) >= 1; },
      [&] { return CountFiles(dataDir) >= 80; },
      [&] { return CountFiles(dataDir) >= 190; },
  };
  int killed = 0;
  for (const auto& point : points) {
    Child c = Spawn(base / "app");
    int rc = Watch(c, point);
    if (rc == -9) ++killed;
    // 0 is accepted as well, since a fast run may finish before the threshold is seen.
    ASSERT_TRUE(rc == -9 || rc == 0) << rc << "\n" << Output(c);
  }
  Child last = Spawn(base / "app");
  // An empty function never asks for a kill, so this run goes to its end.
  ASSERT_EQ(Watch(last, {}), 0) << Output(last);
  EXPECT_TRUE(ContentMatchesList(ReadList(base / "app")));
  std::string avatar;
  ASSERT_TRUE(engine::files::ReadFile(root + "avatar.jpg", avatar));
  EXPECT_EQ(avatar, "written by the scripts");
  EXPECT_GE(killed, 1) << "no run was stopped part-way";
}

TEST_F(ExtractionKillTest, KilledUpdateIsCompletedByTheNextRun) {
  testing::ContentServer server("/content/other/");  // the entry behaviour turns the update suffix off
  // Same names and sizes in both trees but different bytes, so the update has to replace all 200
  // files.
  WriteTree(base / "src1", 1, 200, 64 * 1024, server.origin());
  WriteTree(base / "src2", 2, 200, 64 * 1024, server.origin());
  contentpack::Build((base / "src1").string(), (base / "app").string());
  contentpack::Build((base / "src2").string(), (base / "app2").string());
  server.ServeFolder((base / "app2" / "StreamingAssets").string(), "files.txt");
  const std::string v2 = ReadList(base / "app2");
  // The shipped (version 1) content is extracted first.
  {
    Child c = Spawn(base / "app");
    const std::string staged = root + "download/";
    // The script starts the update after the extraction, so the first staged file means version 1
    // is in place. Here a run that ends by itself is a failure.
    ASSERT_EQ(Watch(c, [&] { return CountFiles(staged) >= 1; }), -9) << Output(c);
  }
  const std::string staged = root + "download/";
  // The highest staged count seen in a run. With a peak of 200 the third point holds once 179 or
  // fewer remain, as 179 + 20 < 200; the drop shows files leaving for their final places.
  std::size_t seenMax = 0;
  const std::vector<std::function<bool()>> points = {
      [&] { return CountFiles(staged) >= 60; },
      [&] { return CountFiles(staged) >= 150; },
      [&] {  // while moving into place
        std::size_t n = CountFiles(staged);
        seenMax = std::max(seenMax, n);
        return seenMax >= 150 && n + 20 < seenMax;
      },
  };
  // Counts the run stopped above; the final check therefore needs at least one more kill from the
  // three points.
  int killed = 1;
  for (const auto& point : points) {
    seenMax = 0;
    Child c = Spawn(base / "app");
    int rc = Watch(c, point);
    if (rc == -9) ++killed;
    ASSERT_TRUE(rc == -9 || rc == 0) << rc << "\n" << Output(c);
  }
  Child last = Spawn(base / "app");
  ASSERT_EQ(Watch(last, {}), 0) << Output(last);
  EXPECT_TRUE(ContentMatchesList(v2));
  EXPECT_EQ(CountFiles(staged), 0u);
  EXPECT_GE(killed, 2);
}

}  // namespace
}  // namespace shell
