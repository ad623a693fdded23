#pragma once
// The launch fixture with a content server: version 1 of the content is packed into the app and
// extracted; version 2 (a new main script, a changed data file, a higher list version) is packed
// beside it and served. Callback calls are recorded on the C++ side, so calls made after the Lua
// state was replaced are still seen.

#include <tuple>
#include <vector>

#include "host/engine/core/settings.h"
#include "host/luakit/binder.h"
#include "src/boot/names.h"
#include "tests/src/boot/content_server.h"
#include "tests/src/boot/launch_fixture.h"

namespace shell::testing {

struct Call {
  bool finished;
  std::string text;
  double number;
};

class UpdateFixture : public LaunchFixture {
 protected:
  static constexpr const char* kBase = "/content/update/other/";

  void SetUp() override {
    LaunchFixture::SetUp();
    engine::Application::setPlatform(engine::RuntimePlatform::LinuxPlayer);
    engine::Settings::Set("web.caBundle", ContentServer::caFile());
    server = std::make_unique<ContentServer>(kBase);
    AppConfig::ContentServerUrl = server->origin();
  }
  void TearDown() override {
    LaunchFixture::TearDown();
    server.reset();
    engine::Settings::Remove("web.caBundle");
  }

  // Version 2 of the source tree, packed into base/app2.
  void PackVersion2(int listVersion = 4) {
    WriteSource("content.json", R"({"listVersion": )" + std::to_string(listVersion) +
                                    R"(, "scripts": {}, "streaming": "streaming"})");
    WriteSource("scripts/main.lua", R"(
      Main = {}
      local function beat() return setmetatable({}, {__call = function() end}) end
      UpdateBeat, LateUpdateBeat, FixedUpdateBeat = beat(), beat(), beat()
      function Main.Start() main_started = true; main_version = 2 end
    )");
    WriteSource("streaming/data/config.txt", "config version 2");
    contentpack::Build(base + "/src", base + "/app2");
  }
  std::string App2Folder() { return base + "/app2/StreamingAssets"; }
  std::string App1Folder() { return base + "/app/StreamingAssets"; }

  // Packs version 1, boots, waits for the main script and extracts every shipped file.
  void BootExtracted() {
    Pack();
    Boot();
    ASSERT_TRUE(StepUntil([&] { return MainStarted(); })) << logs;
    calls.clear();
    launch()->CheckShippedFiles(Recorder());
    ASSERT_TRUE(StepUntil([&] { return !calls.empty() && calls.back().finished; })) << logs;
    ASSERT_EQ(calls.back().number, 1) << logs;
    calls.clear();
  }

  luakit::LuaFunctionRef Recorder() {
    auto& state = *scriptHost()->luaState();
    luakit::Module(state.L(), "rec")
        .Function("Call", [this](bool f, std::string t, double n) { calls.push_back({f, std::move(t), n}); })
        .Function("Numbers", [this](double a, double b) { numbers.emplace_back(a, b); });
    return state.DoString("return function(a, b, c) rec.Call(a, b, c) end")[0].function();
  }
  luakit::LuaFunctionRef NumberRecorder() {
    Recorder();
    return scriptHost()->luaState()->DoString("return function(a, b) rec.Numbers(a, b) end")[0].function();
  }

  // Steps frames of dt seconds until the predicate holds.
  template <class P>
  bool Run(P pred, float dt = 1.0f / 60, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return true;
      engine::Engine::Step(dt);
    }
    return pred();
  }
  bool UpdateEnded() { return !launch()->updateRunning(); }

  std::string LocalList() {
    std::string text;
    engine::files::ReadFile(root + boot::kFileListName, text);
    return text;
  }
  // Every file a list names is under the writable root with its listed MD5.
  ::testing::AssertionResult ContentMatches(const std::string& list) {
    for (const auto& line : SplitLines(list)) {
      auto fields = SplitFields(line);
      if (fields.size() < 3) continue;
      std::string path = root + fields[0];
      if (!fs::exists(path)) return ::testing::AssertionFailure() << "missing " << fields[0];
      std::string md5 = AppUtil::FileMd5(path);
      if (md5 != fields[1]) return ::testing::AssertionFailure() << fields[0] << " has " << md5;
    }
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<ContentServer> server;
  std::vector<Call> calls;
  std::vector<std::pair<double, double>> numbers;
};

}  // namespace shell::testing
