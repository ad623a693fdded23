/*
 * Builds real bundles on disk for each test and drives the engine by hand. SetUp writes the
 * sources, packs them, points the application paths at the result and creates the host object; a
 * test then normally calls MakeStore and advances with Step or StepUntil. The engine, scenes,
 * loaded bundles and configuration are global, so they are reset both before and after a test.
 * Error and exception messages collect in one string that tests search or expect to be empty.
 */
#pragma once
// A content build made by the content packer in a temp folder, the app paths pointing at it, a
// host object with a bundle store (and optionally a panel host and a script host), and frame
// stepping.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "apps/contentpack/contentpack.h"
#include "host/engine/assets/scene_manager.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/application.h"
#include "src/assets/bundle_store.h"
#include "src/framework/app_config.h"
#include "src/framework/app_util.h"
#include "src/framework/component_hub.h"
#include "src/framework/names.h"

namespace shell::testing {

namespace fs = std::filesystem;

// Replaces an existing file, which lets a test overwrite a packed bundle with junk. Binary mode
// keeps line endings as given, and the temporary stream is closed by the end of the statement, so
// the text can be read back at once.
inline void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Bundles: common (Shared.prefab, note.txt), ui (Panel, Dialog, Item prefabs; depends on
// common), deep (Top.prefab; depends on ui, so on common too), scenes/town (scene "Town").
inline const char* kContentJson = R"({
  "bundles": [
    {"name": "assets/res/common", "source": "bundles/common"},
    {"name": "assets/res/ui", "source": "bundles/ui", "dependencies": ["assets/res/common"]},
    {"name": "assets/res/deep", "source": "bundles/deep", "dependencies": ["assets/res/ui"]},
    {"name": "scenes/town", "source": "bundles/town"}
  ],
  "scenes": ["scenes/Boot.json"]
})";

// Pastes both arguments into the JSON unescaped: the name must not contain quotes, and children
// must be comma-separated JSON objects. Without children the list is written as [].
inline std::string UiPrefab(const std::string& name, const std::string& children = "") {
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}], "children": [)" + children + "]}";
}

class AssetsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::SceneManager::Reset();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    // Process id plus test name keeps tests that run in parallel out of each other's folders.
    base = fs::temp_directory_path() / ("shell_assets_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
    fs::path src = base / "src";
    WriteFile(src / "content.json", kContentJson);
    WriteFile(src / "bundles/common/Shared.prefab", R"({"name": "Shared"})");
    WriteFile(src / "bundles/common/note.txt", "note");
    WriteFile(src / "bundles/ui/Panel.prefab", UiPrefab("Panel"));
    WriteFile(src / "bundles/ui/Dialog.prefab", UiPrefab("Dialog"));
    WriteFile(src / "bundles/ui/Item.prefab",
              R"({"name": "Item", "components": [{"type": "RectTransform"}, {"type": "SpriteRenderer"}]})");
    WriteFile(src / "bundles/deep/Top.prefab", UiPrefab("Top"));
    WriteFile(src / "bundles/town/Town.scene.json", R"({"name": "Town", "objects": [{"name": "Square"}]})");
    WriteFile(src / "scenes/Boot.json", R"({"name": "Boot", "objects": []})");
    app = base / "app";
    // Packing needs all the sources written above, and the paths set below point into its output.
    contentpack::Build(src.string(), app.string());
    engine::Application::setDataPath(app.string());
    engine::Application::setStreamingAssetsPath((app / "StreamingAssets").string());
    engine::Application::setPersistentDataPath((base / "data").string());
    // Comes after the paths are set, so nothing cached for an earlier test's folder is used.
    AppUtil::ResetCaches();
    AppConfig::ResetToDefaults();
    engine::SceneManager::LoadBuildSettings(app.string());
    host = engine::GameObject::Create(names::kHostObject);
    // Keeps the host, and the store on it, alive when a test loads another scene.
    engine::Object::DontDestroyOnLoad(host);
    // The callback captures this fixture, so TearDown has to remove it before the fixture is gone.
    logId = engine::Logger::Instance().AddThreadedCallback(
        [this](std::string_view m, std::string_view, engine::LogType t) {
          if (t == engine::LogType::Error || t == engine::LogType::Exception) errors += std::string(m) + "\n";
        });
  }
  void TearDown() override {
    engine::Logger::Instance().RemoveThreadedCallback(logId);
    // Registry entries are removed before the engine reset destroys the components they refer to.
    for (const auto& key : ComponentHub::RegisteredKeys()) ComponentHub::UnregisterComponent(key);
    engine::Engine::Reset();
    engine::SceneManager::Reset();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::Application::Reset();
    AppUtil::ResetCaches();
    AppConfig::ResetToDefaults();
    fs::remove_all(base);
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(1.0f / 60);
  }
  // Steps until the predicate holds (at most `limit` frames); false when it never did.
  template <class P>
  bool StepUntil(P&& done, int limit = 100) {
    // The predicate is tested before each frame, so a condition that already holds costs no frame.
    // One last test follows the final step.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  // A bundle store on the host object, registered, with the manifest loaded.
  BundleStore* MakeStore() {
    // The component belongs to the host object; the fixture only keeps a pointer to it.
    store = host->AddComponent<BundleStore>();
    ComponentHub::RegisterComponent(names::kBundleStoreKey, store);
    bool loaded = false;
    store->LoadManifest(AppConfig::ManifestBundleName, [&] { loaded = true; });
    EXPECT_TRUE(StepUntil([&] { return loaded; }));
    EXPECT_NE(store->manifest(), nullptr);
    return store;
  }

  fs::path base, app;
  engine::GameObject* host = nullptr;
  // Null until MakeStore runs or a test adds a store itself.
  BundleStore* store = nullptr;
  std::string errors;
  int logId = 0;
};

// Full bundle names: the name from the content JSON plus the extension. They serve both as keys
// for the store's queries and as file paths under StreamingAssets.
inline constexpr const char* kCommon = "assets/res/common.unity3d";
inline constexpr const char* kUi = "assets/res/ui.unity3d";
inline constexpr const char* kDeep = "assets/res/deep.unity3d";

}  // namespace shell::testing
