/*
 * Runs the download worker's real thread against a local test server. Tasks enter through Enqueue,
 * and the notices they cause reach the Recorder callback while the test steps the engine, which is
 * why waiting means stepping and `notices` has no lock. Log lines can come from the worker thread,
 * so `warnings` and `errors` are shared under logMutex. The tests judge a task by these records,
 * the queue count and the files on disk.
 */
#include "src/boot/download_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "host/engine/core/engine.h"
#include "host/engine/core/file_util.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/settings.h"
#include "src/boot/update_message_view.h"
#include "tests/host/engine/web/web_test_server.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

class DownloadWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    // Set before the first step, so the setting is in place when the worker's thread starts;
    // TearDown removes it again.
    engine::Settings::Set("web.caBundle", webtest::Certificates().caCert);
    dir = webtest::TempDir("worker");
    go = engine::GameObject::Create("Worker");
    worker = go->AddComponent<DownloadWorker>();
    engine::Engine::Step(1.0f / 60);  // the start step starts the thread
    logId = engine::Logger::Instance().AddThreadedCallback([this](std::string_view m, std::string_view, engine::LogType t) {
      std::lock_guard lock(logMutex);
      if (t == engine::LogType::Warning) warnings.emplace_back(m);
      if (t == engine::LogType::Error) errors.emplace_back(m);
    });
  }
  void TearDown() override {
    // The callback captures `this`, so it must be removed before the fixture goes away; messages
    // logged during the teardown below are not recorded.
    engine::Logger::Instance().RemoveThreadedCallback(logId);
    if (go) engine::Object::DestroyImmediate(go);
    engine::Engine::Reset();
    engine::Settings::Remove("web.caBundle");
    fs::remove_all(dir);
  }
  DownloadWorker::Callback Recorder() {
    return [this](const DownloadNotice& n) { notices.push_back(n); };
  }
  // Steps the engine until `pred` holds or `ms` milliseconds pass. The call after the limit still
  // counts a condition met by the final step.
  template <class P>
  bool StepUntil(P pred, int ms = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (pred()) return true;
      engine::Engine::Step(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
  }
  int Count(const std::string& name) {
    int n = 0;
    for (const auto& x : notices) n += x.Name == name;
    return n;
  }

  fs::path dir;
  engine::GameObject* go = nullptr;
  DownloadWorker* worker = nullptr;
  std::vector<DownloadNotice> notices;
  std::mutex logMutex;
  std::vector<std::string> warnings, errors;
  int logId = 0;
};

TEST_F(DownloadWorkerTest, TasksRunInQueueOrderAndUnknownKeysAreDropped) {
  ASSERT_TRUE(worker->running());
  // A list task logs how many arguments it was given, 2 here and 0 for the third task, which tells
  // the two apart and shows their order.
  worker->Enqueue({boot::kUpdateListMessage, {std::string("a"), 2}}, Recorder());
  worker->Enqueue({"unknown", {}}, Recorder());
  worker->Enqueue({boot::kUpdateListMessage, {}}, Recorder());
  ASSERT_TRUE(StepUntil([&] { return notices.size() == 2; }));
  EXPECT_EQ(DownloadWorker::QueuedCount(), 0u);
  EXPECT_EQ(Count(boot::kDownloadTaskKey), 2);
  EXPECT_FALSE(notices[0].Body.has_value());
  std::lock_guard lock(logMutex);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], std::string(boot::kListTaskWarning) + "2");
  EXPECT_EQ(warnings[1], std::string(boot::kListTaskWarning) + "0");
}

TEST_F(DownloadWorkerTest, DownloadReportsSpeedAndCompletionWithItsPath) {
  webtest::TestServer server(true);
  const std::string path = (dir / "sub/file.bin").string();
  worker->Enqueue({boot::kDownloadTaskKey, {server.url("/big?n=400000"), path}}, Recorder());
  ASSERT_TRUE(StepUntil([&] { return Count(boot::kDownloadTaskKey) == 1; }));
  // The step that raised the count may deliver several notices; the completion must be the last of
  // them.
  const auto& done = notices.back();
  EXPECT_EQ(done.Name, boot::kDownloadTaskKey);
  EXPECT_EQ(std::any_cast<std::string>(done.Body), path);
  EXPECT_GE(Count(boot::kUpdateSpeedMessage), 1);
  for (const auto& n : notices)
    if (n.Name == boot::kUpdateSpeedMessage) {
      const std::string text = std::any_cast<std::string>(n.Body);
      EXPECT_NE(text.find(" KB/s"), std::string::npos) << text;
    }
  std::string bytes;
  ASSERT_TRUE(engine::files::ReadFile(path, bytes));
  EXPECT_EQ(bytes, webtest::TestServer::Pattern(400000));

  // A failed download leaves no file and sends no completion.
  const std::string missing = (dir / "missing.bin").string();
  worker->Enqueue({boot::kDownloadTaskKey, {server.url("/status/404"), missing}}, Recorder());
  ASSERT_TRUE(StepUntil([&] {
    std::lock_guard lock(logMutex);
    return !errors.empty();
  }));
  // One more step lets a wrongly queued completion arrive; the count must stay at the 1 from the
  // first download.
  engine::Engine::Step(1.0f / 60);
  EXPECT_EQ(Count(boot::kDownloadTaskKey), 1);
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_FALSE(fs::exists(missing + ".part"));
}

TEST_F(DownloadWorkerTest, DestroyStopsTheThreadAndATransferInFlight) {
  webtest::TestServer server(true);
  const std::string path = (dir / "held.bin").string();
  worker->Enqueue({boot::kDownloadTaskKey, {server.url("/hold"), path}}, Recorder());
  // An empty queue shows only that the worker took the task; the pause gives the request time to
  // reach the server and be held there.
  ASSERT_TRUE(StepUntil([&] { return DownloadWorker::QueuedCount() == 0; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto start = std::chrono::steady_clock::now();
  engine::Object::DestroyImmediate(go);
  // Cleared so that TearDown does not destroy the object twice.
  go = nullptr;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Destruction has to break off the held transfer instead of waiting for it to finish.
  EXPECT_LT(seconds, 5.0);
  EXPECT_FALSE(fs::exists(path));
  engine::Engine::Step(1.0f / 60);  // notices of the destroyed worker are dropped
  EXPECT_EQ(Count(boot::kDownloadTaskKey), 0);
}

TEST(DownloadEventTest, TextForm) {
  DownloadEvent e{std::string("item"), 3, 0.5f};
  EXPECT_EQ(e.ToString(), "DownloadEvent(item, 3, 0.5)");
}

}  // namespace
}  // namespace shell
