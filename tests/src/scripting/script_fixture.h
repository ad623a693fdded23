#pragma once
// A writable root in a temp folder, a host object with a script host, and script bundles built
// the way the content build makes them (zip + bundle.json, scripts as text assets).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "host/engine/assets/zip_archive.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/application.h"
#include "src/framework/app_config.h"
#include "src/framework/app_util.h"
#include "src/framework/component_hub.h"
#include "src/framework/names.h"

namespace shell::testing {

namespace fs = std::filesystem;

// Writes one script bundle: each script name ("main", "ui/login") is stored under its own name
// plus ".lua.bytes"; the bundle file is <folder>/<key><extension>.
inline void WriteScriptBundle(const std::string& folder, const std::string& key,
                              const std::map<std::string, std::string>& scripts) {
  engine::ZipWriter zip;
  std::string index = R"({"format": 1, "name": ")" + key + R"(", "assets": [)";
  bool first = true;
  for (const auto& [name, code] : scripts) {
    auto slash = name.rfind('/');
    std::string own = (slash == std::string::npos ? name : name.substr(slash + 1)) + ".lua.bytes";
    zip.Add(own, code);
    index += std::string(first ? "" : ",") + R"({"name": ")" + own + R"(", "type": "TextAsset"})";
    first = false;
  }
  index += "]}";
  zip.Add("bundle.json", index);
  zip.WriteFile(folder + "/" + key + AppConfig::BundleExtension);
}

class ScriptFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    base = (fs::temp_directory_path() / ("scripthost_" + std::to_string(::getpid()))).string();
    fs::remove_all(base);
    fs::create_directories(base);
    engine::Application::setPersistentDataPath(base);
    AppUtil::ResetCaches();
    AppConfig::ResetToDefaults();
    AppConfig::DebugMode = false;
    root = AppUtil::WritableRoot();
    fs::create_directories(root);
    host = engine::GameObject::Create(names::kHostObject);
    logId = engine::Logger::Instance().AddThreadedCallback(
        [this](std::string_view m, std::string_view s, engine::LogType t) {
          logs += std::string(engine::LogTypeName(t)) + ": " + std::string(m) + "\n";
          stacks += std::string(s) + "\n";
        });
  }
  void TearDown() override {
    engine::Logger::Instance().RemoveThreadedCallback(logId);
    for (const auto& key : ComponentHub::RegisteredKeys()) ComponentHub::UnregisterComponent(key);
    engine::Engine::Reset();
    engine::Application::Reset();
    AppUtil::ResetCaches();
    fs::remove_all(base);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(1.0f / 60);
  }

  std::string base, root, logs;
  std::string stacks;  // the stack texts of the entries in `logs`
  engine::GameObject* host = nullptr;
  int logId = 0;
};

}  // namespace shell::testing
