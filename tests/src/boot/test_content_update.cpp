#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>

#include "host/engine/core/time.h"
#include "src/boot/update_progress_info.h"
#include "tests/src/boot/update_fixture.h"

namespace shell {
namespace {

using testing::UpdateFixture;
namespace fs = std::filesystem;

class ContentUpdateTest : public UpdateFixture {
 protected:
  // A new server, the content's address, version 2's files and list.
  void ServeVersion2() {
    server = std::make_unique<testing::ContentServer>(kBase);
    AppConfig::ContentServerUrl = server->origin();
    server->ServeFolder(App2Folder(), boot::kFileListName);
  }
  // Starts an update with a fresh record of its calls and steps it (frames of `dt`) until it ends.
  bool RunUpdate(float dt = 1.0f / 60) {
    calls.clear();
    launch()->StartUpdate(Recorder());
    return Run([&] { return UpdateEnded(); }, dt);
  }
};

TEST_F(ContentUpdateTest, BaseAddressFollowsTheSettings) {
  Pack();
  Boot();
  AppConfig::ContentServerUrl = "https://cdn.example";
  AppConfig::ContentPath = "/game";
  EXPECT_EQ(launch()->GetUpdateBaseUrl(), "https://cdn.example/game/update/other/");
  AppConfig::UpdateSuffixEnabled = false;
  EXPECT_EQ(launch()->GetUpdateBaseUrl(), "https://cdn.example/game/other/");
}

TEST_F(ContentUpdateTest, UpToDateListDownloadsNothing) {
  BootExtracted();
  server->ServeFolder(App1Folder(), boot::kFileListName);
  launch()->StartUpdate(Recorder());
  ASSERT_TRUE(Run([&] { return UpdateEnded(); })) << logs;
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].text, boot::kCheckingText);
  EXPECT_TRUE(calls[1].finished);
  EXPECT_EQ(calls[1].text, boot::kUpToDateText);
  EXPECT_EQ(calls[1].number, 1);
  EXPECT_EQ(server->TotalRequests(), 1) << "only the list";
}

TEST_F(ContentUpdateTest, LowerRemoteVersionCountsAsCurrent) {
  BootExtracted();
  PackVersion2(/*listVersion=*/1);
  server->ServeFolder(App2Folder(), boot::kFileListName);
  launch()->StartUpdate(Recorder());
  ASSERT_TRUE(Run([&] { return UpdateEnded(); })) << logs;
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().text, boot::kUpToDateText);
  EXPECT_EQ(server->TotalRequests(), 1);
}

TEST_F(ContentUpdateTest, ChangedFilesArriveAndTheNewMainScriptRuns) {
  BootExtracted();
  const std::string oldList = LocalList();
  PackVersion2();
  server->ServeFolder(App2Folder(), boot::kFileListName);
  const std::string remoteList = server->Get(boot::kFileListName);
  std::ofstream(root + "avatar.jpg") << "user data";
  ScriptHost* host = scriptHost();
  host->luaState()->DoString("old_state = true");

  std::vector<double> downloaded;
  launch()->StartUpdate(Recorder());
  ASSERT_TRUE(Run([&] {
    downloaded.push_back(launch()->DownloadedBytes());
    return UpdateEnded();
  })) << logs;
  EXPECT_EQ(LocalList(), remoteList) << "the remote list is stored verbatim";
  EXPECT_TRUE(ContentMatches(remoteList));
  EXPECT_TRUE(fs::exists(root + "avatar.jpg"));
  EXPECT_FALSE(fs::exists(root + boot::kDownloadFolderName + "data/config.txt"));
  // Files that did not change were not fetched.
  EXPECT_EQ(server->Requests("data/config.txt"), 1);
  EXPECT_LE(server->TotalRequests(), 1 + 3);

  // Progress: monotone fractions ending at 1; the downloaded figure never falls.
  std::vector<double> fractions;
  for (const auto& c : calls)
    if (!c.finished && c.text != boot::kCheckingText) fractions.push_back(c.number);
  ASSERT_FALSE(fractions.empty());
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  EXPECT_FLOAT_EQ(fractions.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(downloaded.begin(), downloaded.end()));
  EXPECT_NE(calls.back().text, boot::kUpToDateText);

  // The state was replaced and the new main script started.
  ASSERT_TRUE(StepUntil([&] { return MainStarted(); })) << logs;
  auto& state = *scriptHost()->luaState();
  EXPECT_EQ(state.DoString("return main_version")[0].asNumber(), 2);
  EXPECT_FALSE(state.DoString("return old_state == true")[0].asBool());
  EXPECT_NE(oldList, remoteList);
  EXPECT_EQ(errors, 0) << logs;
}

TEST_F(ContentUpdateTest, AppendedLineIsFetchedAndAnEmptyTotalReportsOne) {
  BootExtracted();
  server->ServeFolder(App1Folder(), boot::kFileListName);
  std::string list = server->Get(boot::kFileListName);
  if (list.back() != '\n') list += '\n';
  list += "extra/empty.txt|d41d8cd98f00b204e9800998ecf8427e|0\n";
  server->Put(boot::kFileListName, list);
  server->Put("extra/empty.txt", "");
  launch()->StartUpdate(Recorder());
  ASSERT_TRUE(Run([&] { return UpdateEnded(); })) << logs;
  EXPECT_TRUE(fs::exists(root + "extra/empty.txt"));
  EXPECT_EQ(LocalList(), list);
  bool sawProgress = false;
  for (const auto& c : calls)
    if (!c.finished && c.text != boot::kCheckingText) {
      sawProgress = true;
      EXPECT_EQ(c.number, 1) << c.text;
    }
  EXPECT_TRUE(sawProgress);
}

TEST_F(ContentUpdateTest, StagedCopiesAreMovedWithoutDownloadOrRestart) {
  BootExtracted();
  PackVersion2();
  server->ServeFolder(App2Folder(), boot::kFileListName);
  const std::string remoteList = server->Get(boot::kFileListName);
  // Every changed file already waits, verified, in the download folder.
  for (const auto& line : SplitLines(remoteList)) {
    auto f = SplitFields(line);
    if (f.size() < 3 || AppUtil::FileMd5(root + f[0]) == f[1]) continue;
    ASSERT_TRUE(engine::files::CopyFileOverwrite(App2Folder() + "/" + f[0], root + boot::kDownloadFolderName + f[0]));
  }
  scriptHost()->luaState()->DoString("old_state = true");
  launch()->StartUpdate(Recorder());
  ASSERT_TRUE(Run([&] { return UpdateEnded(); })) << logs;
  EXPECT_EQ(server->TotalRequests(), 1);
  EXPECT_TRUE(ContentMatches(remoteList));
  EXPECT_EQ(LocalList(), remoteList);
  ASSERT_FALSE(calls.empty());
  EXPECT_TRUE(calls.back().finished);
  EXPECT_EQ(calls.back().text, boot::kUpdateDoneText);
  EXPECT_EQ(calls.back().number, 1);
  EXPECT_TRUE(scriptHost()->luaState()->DoString("return old_state == true")[0].asBool()) << "no restart";
}

TEST_F(ContentUpdateTest, DroppedConnectionIsRetriedUntilTheServerRecovers) {
  BootExtracted();
  PackVersion2();
  server->ServeFolder(App2Folder(), boot::kFileListName);
  server->Drop("data/config.txt", 2);
  const float started = engine::Time::time();
  launch()->StartUpdate(Recorder());
  ASSERT_TRUE(Run([&] { return UpdateEnded(); }, 2.0f)) << logs;
  EXPECT_EQ(server->Requests("data/config.txt"), 3);
  EXPECT_GE(engine::Time::time() - started, 20.0f) << "two retries, 10 seconds apart";
  EXPECT_LT(engine::Time::time() - started, 30.0f);
  EXPECT_TRUE(ContentMatches(server->Get(boot::kFileListName)));
}

TEST_F(ContentUpdateTest, SecondStartWhileRunningIsRefused) {
  BootExtracted();
  PackVersion2();
  server->ServeFolder(App2Folder(), boot::kFileListName);
  launch()->StartUpdate(Recorder());
  std::vector<testing::Call> first = calls;
  launch()->StartUpdate(Recorder());
  ASSERT_EQ(calls.size(), first.size() + 1);
  EXPECT_TRUE(calls.back().finished);
  EXPECT_EQ(calls.back().number, 0);
  EXPECT_NE(calls.back().text.find(boot::kUpdateBusyText), std::string::npos);
  ASSERT_TRUE(Run([&] { return UpdateEnded(); })) << logs;
  EXPECT_TRUE(ContentMatches(server->Get(boot::kFileListName)));
  EXPECT_EQ(server->Requests(boot::kFileListName), 1);
}

// Each failure ends the run with (true, failure text, 0); the old content stays usable and the
// local list unchanged; nothing is moved into place.
TEST_F(ContentUpdateTest, FailuresReportAndLeaveTheOldContent) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool configFails = false;  // the failing file is data/config.txt: no copy of it stays staged
  };
  const std::vector<Case> cases = {
      {"404", [this] { server->Fail404("data/config.txt"); }, true},
      {"drop every time", [this] { server->Drop("data/config.txt", 100); }, true},
      {"a server that stays unreachable",
       [this] {
         server->Redirect("data/config.txt", "https://127.0.0.1:" + std::to_string(webtest::ClosedPort()) + "/x");
       },
       true},
      {"flipped byte", [this] { server->FlipByte("data/config.txt"); }, true},
      {"changed on the server after the list", [this] { server->Put("data/config.txt", "other bytes"); }, true},
      {"traversal name",
       [this] {
         std::string list = server->Get(boot::kFileListName);
         server->Put(boot::kFileListName, list + "../escape.txt|d41d8cd98f00b204e9800998ecf8427e|0\n");
         server->Put("../escape.txt", "");
       }},
      {"absolute name",
       [this] {
         std::string list = server->Get(boot::kFileListName);
         server->Put(boot::kFileListName, list + "/tmp/escape.txt|d41d8cd98f00b204e9800998ecf8427e|0\n");
       }},
      {"write failure",
       [this] { fs::create_directories(root + boot::kDownloadFolderName + "data/config.txt"); }},
      {"a name longer than the file system takes",
       [this] {
         const std::string name = "data/" + std::string(300, 'n');
         server->Put(boot::kFileListName, server->Get(boot::kFileListName) + name + "|d41d8cd98f00b204e9800998ecf8427e|0\n");
         server->Put(name, "");
       }},
  };
  BootExtracted();
  PackVersion2();
  const std::string oldList = LocalList();
  AppConfig::DownloadRetryLimit = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ServeVersion2();
    c.arrange();
    ASSERT_TRUE(RunUpdate(2.0f)) << logs;
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(calls.back().finished);
    EXPECT_EQ(calls.back().number, 0);
    EXPECT_EQ(calls.back().text.rfind(boot::kUpdateFailurePrefix, 0), 0u) << calls.back().text;
    EXPECT_EQ(LocalList(), oldList);
    EXPECT_TRUE(ContentMatches(oldList));
    EXPECT_FALSE(fs::exists(fs::path(root).parent_path().parent_path() / "escape.txt"));
    EXPECT_FALSE(fs::exists(root + boot::kDownloadFolderName + "data/config.txt.part"));
    if (c.configFails) {
      EXPECT_FALSE(fs::exists(root + boot::kDownloadFolderName + "data/config.txt")) << "no staged copy that failed";
    }
    // The old scripts still run.
    EXPECT_TRUE(MainStarted());
    fs::remove_all(root + boot::kDownloadFolderName);
  }
  // After the faults are gone the same content updates.
  ServeVersion2();
  ASSERT_TRUE(RunUpdate()) << logs;
  EXPECT_TRUE(ContentMatches(server->Get(boot::kFileListName)));
}

// Lists the server must not send: each fails the run with a report before anything on disk
// changes (no file fetched, the local list and the download folder as they were).
TEST_F(ContentUpdateTest, MalformedListsAreRefused) {
  BootExtracted();
  PackVersion2();
  server->ServeFolder(App2Folder(), boot::kFileListName);
  const std::string v2 = server->Get(boot::kFileListName);
  const std::string oldList = LocalList();
  const std::string firstLine = SplitLines(v2)[0];
  const auto first = SplitFields(firstLine);
  struct Case {
    const char* what;
    std::string list;
  } cases[] = {
      {"a name repeated with another MD5", v2 + first[0] + "|" + std::string(32, 'f') + "|" + first[2] + "\n"},
      {"an empty reply", ""},
      {"line feeds only", "\n\n"},
      {"no version on the first line", first[0] + "|" + first[1] + "|" + first[2] + "\n"},
  };
  const std::string staged = root + boot::kDownloadFolderName + "data/config.txt";
  ASSERT_TRUE(engine::files::CopyFileOverwrite(App2Folder() + "/data/config.txt", staged));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server->Put(boot::kFileListName, c.list);
    server->ResetCounts();
    ASSERT_TRUE(RunUpdate()) << logs;
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(calls.back().finished);
    EXPECT_EQ(calls.back().number, 0);
    EXPECT_EQ(calls.back().text.rfind(boot::kUpdateFailurePrefix, 0), 0u) << calls.back().text;
    EXPECT_EQ(server->TotalRequests(), 1) << "only the list";
    EXPECT_EQ(LocalList(), oldList);
    EXPECT_TRUE(ContentMatches(oldList));
    EXPECT_TRUE(fs::exists(staged));
  }
  // A name repeated with the same MD5 is the same file: the list is taken.
  server->Put(boot::kFileListName, v2 + SplitLines(v2)[1] + "\n");
  ASSERT_TRUE(RunUpdate()) << logs;
  EXPECT_FALSE(launch()->hasUpdateFailed());
  EXPECT_TRUE(ContentMatches(v2));
  EXPECT_EQ(LocalList(), v2 + SplitLines(v2)[1] + "\n");
}

// Files in the download folder that the current list does not name with their MD5 (left by a
// killed run, by a run whose list was never stored, or half written) are deleted, never moved.
TEST_F(ContentUpdateTest, StaleStagedFilesAreDeletedNotMoved) {
  BootExtracted();
  const std::string download = root + boot::kDownloadFolderName;
  auto stage = [&](const std::string& name, const std::string& bytes) {
    fs::create_directories(fs::path(download + name).parent_path());
    ASSERT_TRUE(engine::files::WriteFile(download + name, bytes));
  };
  // The server's list differs from the local one only by an added empty file.
  server->ServeFolder(App1Folder(), boot::kFileListName);
  std::string list = server->Get(boot::kFileListName);
  list += "extra/empty.txt|d41d8cd98f00b204e9800998ecf8427e|0\n";
  server->Put(boot::kFileListName, list);
  server->Put("extra/empty.txt", "");
  stage("data/config.txt", "config version 9");         // named, another MD5
  stage("scripts/evil.lua", "error('not listed')");      // not named at all
  stage("extra/empty.txt.part", "half");                 // a partial download
  stage("notes/readme.txt", "left by a run of another list");
  const std::string configBefore = AppUtil::FileMd5(root + "data/config.txt");
  launch()->StartUpdate(Recorder());
  ASSERT_TRUE(Run([&] { return UpdateEnded(); })) << logs;
  EXPECT_FALSE(launch()->hasUpdateFailed());
  EXPECT_EQ(AppUtil::FileMd5(root + "data/config.txt"), configBefore) << "the stale copy was moved";
  EXPECT_FALSE(fs::exists(root + "scripts/evil.lua"));
  EXPECT_FALSE(fs::exists(root + "notes/readme.txt"));
  EXPECT_TRUE(fs::exists(root + "extra/empty.txt"));
  EXPECT_TRUE(ContentMatches(list));
  EXPECT_EQ(LocalList(), list);
  EXPECT_TRUE(engine::files::ListFilesRecursive(download).empty());
  EXPECT_EQ(server->Requests("data/config.txt"), 0) << "the local copy matches; nothing to fetch";
  EXPECT_EQ(errors, 0) << logs;
}

// Content arrives over HTTPS only: a redirect to plain HTTP (of the list or of a file) and a plain
// HTTP content address are refused before anything is asked of the plain server.
TEST_F(ContentUpdateTest, PlainHttpIsRefusedAlsoThroughRedirects) {
  BootExtracted();
  PackVersion2();
  const std::string oldList = LocalList();
  webtest::TestServer plain(false);
  AppConfig::DownloadRetryLimit = 1;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool listFails;  // the list was not fetched: (false, list-failure text, 0)
  } cases[] = {
      {"the list redirected", [&] { server->Redirect(boot::kFileListName, plain.url(kBase + std::string(boot::kFileListName))); }, true},
      {"a file redirected", [&] { server->Redirect("data/config.txt", plain.url("/hello")); }, false},
      {"a plain content address", [&] { AppConfig::ContentServerUrl = "http://127.0.0.1:" + std::to_string(plain.port()); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ServeVersion2();
    c.arrange();
    ASSERT_TRUE(RunUpdate(2.0f)) << logs;
    ASSERT_FALSE(calls.empty());
    if (c.listFails) {
      EXPECT_FALSE(calls.back().finished);
      EXPECT_EQ(calls.back().text, boot::kListFailureText);
    } else {
      EXPECT_TRUE(calls.back().finished);
      EXPECT_EQ(calls.back().text.rfind(boot::kUpdateFailurePrefix, 0), 0u) << calls.back().text;
    }
    EXPECT_EQ(calls.back().number, 0);
    EXPECT_EQ(plain.requests(), 0) << "nothing was asked over plain HTTP";
    EXPECT_EQ(LocalList(), oldList);
    EXPECT_TRUE(ContentMatches(oldList));
  }
}

// A transfer that stalls fails like any failed transfer, counted against the retry limit, and the
// run ends with a failure report (the limits are settings; small ones keep the test short).
TEST_F(ContentUpdateTest, StalledTransfersFailTheRun) {
  BootExtracted();
  PackVersion2();
  const std::string oldList = LocalList();
  webtest::SilentServer silent;
  AppConfig::DownloadRetryLimit = 2;
  AppConfig::DownloadLowSpeedLimit = 1024;
  AppConfig::DownloadLowSpeedTime = 1;
  AppConfig::DownloadConnectTimeout = 1;
  const std::string big = webtest::TestServer::Pattern(64 * 1024);
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* stalled;  // the file whose requests are counted
    bool listFails;
  } cases[] = {
      {"a file trickled one byte every 50 ms", [&] { server->Trickle("data/big.bin", 50); }, "data/big.bin", false},
      {"a file redirected to a server that never answers its handshake",
       [&] { server->Redirect("data/big.bin", "https://127.0.0.1:" + std::to_string(silent.port()) + "/big.bin"); },
       "data/big.bin", false},
      {"the list trickled", [&] { server->Trickle(boot::kFileListName, 50); }, boot::kFileListName, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ServeVersion2();
    server->Put("data/big.bin", big);
    server->Put(boot::kFileListName, server->Get(boot::kFileListName) + "data/big.bin|" + AppUtil::TextMd5(big) + "|" +
                                         std::to_string(big.size()) + "\n");
    c.arrange();
    ASSERT_TRUE(RunUpdate(2.0f)) << logs;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().number, 0);
    if (c.listFails) {
      EXPECT_EQ(calls.back().text, boot::kListFailureText);
      EXPECT_EQ(server->TotalRequests(), 1);
    } else {
      EXPECT_TRUE(calls.back().finished);
      EXPECT_EQ(calls.back().text.rfind(boot::kUpdateFailurePrefix, 0), 0u) << calls.back().text;
      EXPECT_NE(calls.back().text.find("data/big.bin"), std::string::npos) << calls.back().text;
      EXPECT_EQ(server->Requests(c.stalled), 2) << "each stall counts against the retry limit";
    }
    EXPECT_EQ(LocalList(), oldList);
    EXPECT_TRUE(ContentMatches(oldList));
    EXPECT_FALSE(fs::exists(root + "data/big.bin"));
  }
}

TEST_F(ContentUpdateTest, FailedFileSendsTheUpdateMessage) {
  BootExtracted();
  PackVersion2();
  server->ServeFolder(App2Folder(), boot::kFileListName);
  server->FlipByte("data/config.txt");
  struct Listener : ViewBehaviour {
    void ReceiveMessage(IHubMessage& m) override {
      if (const auto* info = std::any_cast<UpdateProgressInfo>(&m.Body())) texts.push_back(info->Text);
    }
    std::vector<std::string> texts;
  };
  auto* listener = engine::GameObject::Create("Listener")->AddComponent<Listener>();
  listener->SubscribeMessages(listener, {boot::kUpdateMessage});
  launch()->StartUpdate(Recorder());
  ASSERT_TRUE(Run([&] { return UpdateEnded(); })) << logs;
  ASSERT_EQ(listener->texts.size(), 1u);
  EXPECT_EQ(listener->texts[0], calls.back().text);
  listener->UnsubscribeMessages(listener, {boot::kUpdateMessage});
  EXPECT_NE(logs.find(std::string(boot::kUpdateFailurePrefix)), std::string::npos);
  EXPECT_NE(calls.back().text.find("data/config.txt"), std::string::npos);
  EXPECT_TRUE(launch()->hasUpdateFailed());
}

TEST_F(ContentUpdateTest, InactiveManagerRefusesAndStaysUsable) {
  BootExtracted();
  server->ServeFolder(App1Folder(), boot::kFileListName);
  host->SetActive(false);
  launch()->StartUpdate(Recorder());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].number, 0);
  EXPECT_FALSE(launch()->updateRunning());
  host->SetActive(true);
  // A run whose coroutine stopped with the object does not block the next one.
  launch()->StartUpdate(Recorder());
  host->SetActive(false);
  host->SetActive(true);
  calls.clear();
  launch()->StartUpdate(Recorder());
  ASSERT_FALSE(calls.size() == 1 && calls[0].finished) << calls[0].text;
  ASSERT_TRUE(Run([&] { return UpdateEnded(); })) << logs;
  EXPECT_EQ(calls.back().text, boot::kUpToDateText);
}

// A list that does not arrive reports status zero; the log says why (the transfer's error, or
// that the list did not come within the frame limit).
TEST_F(ContentUpdateTest, ListThatCannotBeFetchedReportsStatusZero) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* reason;
  } cases[] = {
      {"no list on the server", [] {}, "404"},
      {"a list trickled too slowly",
       [this] {
         server->Put(boot::kFileListName, std::string(4096, 'x'));
         server->Trickle(boot::kFileListName, 50);
       },
       "timed out after 100 frames"},
  };
  BootExtracted();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server = std::make_unique<testing::ContentServer>(kBase);
    AppConfig::ContentServerUrl = server->origin();
    c.arrange();
    calls.clear();
    logs.clear();
    launch()->StartUpdate(Recorder());
    ASSERT_TRUE(Run([&] { return UpdateEnded(); })) << logs;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].finished);
    EXPECT_EQ(calls[0].text, boot::kListFailureText);
    EXPECT_EQ(calls[0].number, 0);
    const std::string logged = std::string(boot::kListFailureText) + ": " + launch()->GetUpdateBaseUrl() +
                               boot::kFileListName + ": ";
    const auto at = logs.find(logged);
    ASSERT_NE(at, std::string::npos) << logs;
    EXPECT_NE(logs.substr(at + logged.size()).find(c.reason), std::string::npos) << logs;
    EXPECT_NE(logs.substr(at + logged.size(), 1), "\n") << "an empty reason";
  }
}

// A list naming a file the update keeps for itself (under the download folder: moved in there, it
// was deleted as stale by the next run and fetched again, restarting the scripts each time; or
// the local list, or the version marker) is refused once, before anything on disk changes.
TEST_F(ContentUpdateTest, ListNamingReservedFilesIsRefused) {
  BootExtracted();
  PackVersion2();
  server->ServeFolder(App2Folder(), boot::kFileListName);
  const std::string v2 = server->Get(boot::kFileListName);
  const std::string oldList = LocalList();
  auto snapshot = [&] {
    std::map<std::string, std::string> files;
    for (const auto& rel : engine::files::ListFilesRecursive(root)) files[rel] = AppUtil::FileMd5(root + rel);
    return files;
  };
  const std::string evil = "evil bytes";
  for (const char* name : {"download/evil.bin", "download/data/config.txt", "files.txt", "version.txt", "Download/x.bin"}) {
    SCOPED_TRACE(name);
    server->Put(name, evil);
    server->Put(boot::kFileListName, v2 + name + "|" + AppUtil::TextMd5(evil) + "|" + std::to_string(evil.size()) + "\n");
    server->ResetCounts();
    const auto before = snapshot();
    ASSERT_TRUE(RunUpdate()) << logs;
    // Steps on: a restart of the scripts would show as a second run or a changed tree.
    for (int i = 0; i < 30; ++i) engine::Engine::Step(1.0f / 60);
    ASSERT_EQ(calls.size(), 1u) << logs;
    EXPECT_TRUE(calls[0].finished);
    EXPECT_EQ(calls[0].number, 0);
    EXPECT_EQ(calls[0].text.rfind(boot::kUpdateFailurePrefix, 0), 0u) << calls[0].text;
    EXPECT_NE(calls[0].text.find(name), std::string::npos) << calls[0].text;
    EXPECT_EQ(server->TotalRequests(), 1) << "only the list";
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(LocalList(), oldList);
    EXPECT_TRUE(MainStarted());
  }
}

TEST_F(ContentUpdateTest, FolderDownloadStagesFilesWithByteProgress) {
  BootExtracted();
  server->ServeFolder(App1Folder(), boot::kFileListName);
  const double size = launch()->GetFoldersSize("data/");
  ASSERT_GT(size, 0);
  launch()->DownloadFolders("data/", NumberRecorder());
  ASSERT_TRUE(Run([&] { return UpdateEnded(); })) << logs;
  ASSERT_FALSE(numbers.empty());
  EXPECT_EQ(numbers.back(), std::make_pair(size, size));
  EXPECT_TRUE(fs::exists(root + boot::kDownloadFolderName + "data/config.txt"));
  EXPECT_GE(server->Requests("data/config.txt"), 1);

  // A flipped byte reports -1, and the copy staged before is gone: a later update must not move a
  // copy the server no longer vouches for.
  server->FlipByte("data/config.txt");
  numbers.clear();
  launch()->DownloadFolders("data/", NumberRecorder());
  ASSERT_TRUE(Run([&] { return UpdateEnded(); })) << logs;
  ASSERT_FALSE(numbers.empty());
  EXPECT_EQ(numbers.back().first, -1);
  EXPECT_FALSE(fs::exists(root + boot::kDownloadFolderName + "data/config.txt"));
}

TEST_F(ContentUpdateTest, ParseConfigTable) {
  Pack();
  Boot();
  AppConfig::ContentServerUrl = "https://cdn.example";
  EXPECT_EQ(launch()->ParseConfig(R"({"status":0,"type":"full","url":"https://x/y"})"), "https://x/y");
  EXPECT_EQ(launch()->ParseConfig(R"({"status":0,"type":"part","url":"y"})"), "https://cdn.example/y");
  EXPECT_EQ(launch()->ParseConfig(R"({"status":1,"msg":"down"})"), std::nullopt);
  EXPECT_EQ(launch()->ParseConfig("null"), std::nullopt);
  EXPECT_ANY_THROW(launch()->ParseConfig("not json"));
  EXPECT_THROW(launch()->ParseConfig(R"({"status":1e400})"), nlohmann::json::exception);
  // Members of another type than the reply's: no address, and no exception.
  for (const char* reply : {R"({"status":"0","type":"full","url":"https://x/y"})", R"({"status":false,"url":"y"})",
                            R"({"status":0.0,"url":"y"})", R"({"status":1e300,"msg":"down"})", R"({"status":0,"url":7})",
                            R"({"status":0,"type":"full"})", R"({"status":2,"msg":["down"]})", R"([{"status":0,"url":"y"}])"})
    EXPECT_EQ(launch()->ParseConfig(reply), std::nullopt) << reply;
  EXPECT_EQ(launch()->ParseConfig(R"({"status":0,"type":1,"url":"y"})"), "https://cdn.example/y");
}

}  // namespace
}  // namespace shell
