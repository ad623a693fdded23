#include <gtest/gtest.h>

#include "host/engine/core/time.h"
#include "src/boot/update_progress_info.h"
#include "tests/src/boot/update_fixture.h"

namespace shell {
namespace {

using testing::UpdateFixture;
namespace fs = std::filesystem;

class ContentUpdateTest : public UpdateFixture {};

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
  };
  const std::vector<Case> cases = {
      {"404", [this] { server->Fail404("data/config.txt"); }},
      {"drop every time", [this] { server->Drop("data/config.txt", 100); }},
      {"flipped byte", [this] { server->FlipByte("data/config.txt"); }},
      {"changed on the server after the list", [this] { server->Put("data/config.txt", "other bytes"); }},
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
  };
  BootExtracted();
  PackVersion2();
  const std::string oldList = LocalList();
  AppConfig::DownloadRetryLimit = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server = std::make_unique<testing::ContentServer>(kBase);
    AppConfig::ContentServerUrl = server->origin();
    server->ServeFolder(App2Folder(), boot::kFileListName);
    c.arrange();
    calls.clear();
    launch()->StartUpdate(Recorder());
    ASSERT_TRUE(Run([&] { return UpdateEnded(); }, 2.0f)) << logs;
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(calls.back().finished);
    EXPECT_EQ(calls.back().number, 0);
    EXPECT_EQ(calls.back().text.rfind(boot::kUpdateFailurePrefix, 0), 0u) << calls.back().text;
    EXPECT_EQ(LocalList(), oldList);
    EXPECT_TRUE(ContentMatches(oldList));
    EXPECT_FALSE(fs::exists(fs::path(root).parent_path().parent_path() / "escape.txt"));
    EXPECT_FALSE(fs::exists(root + boot::kDownloadFolderName + "data/config.txt.part"));
    // The old scripts still run.
    EXPECT_TRUE(MainStarted());
    fs::remove_all(root + boot::kDownloadFolderName);
  }
  // After the faults are gone the same content updates.
  server = std::make_unique<testing::ContentServer>(kBase);
  AppConfig::ContentServerUrl = server->origin();
  server->ServeFolder(App2Folder(), boot::kFileListName);
  calls.clear();
  launch()->StartUpdate(Recorder());
  ASSERT_TRUE(Run([&] { return UpdateEnded(); })) << logs;
  EXPECT_TRUE(ContentMatches(server->Get(boot::kFileListName)));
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

TEST_F(ContentUpdateTest, ListThatCannotBeFetchedReportsStatusZero) {
  BootExtracted();
  launch()->StartUpdate(Recorder());  // the server has no list
  ASSERT_TRUE(Run([&] { return UpdateEnded(); })) << logs;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].finished);
  EXPECT_EQ(calls[0].text, boot::kListFailureText);
  EXPECT_EQ(calls[0].number, 0);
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

  // A flipped byte reports -1.
  server->FlipByte("data/config.txt");
  numbers.clear();
  launch()->DownloadFolders("data/", NumberRecorder());
  ASSERT_TRUE(Run([&] { return UpdateEnded(); })) << logs;
  ASSERT_FALSE(numbers.empty());
  EXPECT_EQ(numbers.back().first, -1);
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
}

}  // namespace
}  // namespace shell
