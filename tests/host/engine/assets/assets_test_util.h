/*
 * Gives tests a clean set of engine-wide stores, a way to step frames until something has
 * happened, and whole-file reading and writing. The stores are global, so the fixture empties them
 * both before and after a test. Tests start routines on the behaviour from MakeRunner and then
 * step the engine, which is what moves those routines on.
 */
#pragma once
// Shared fixture of the asset, bundle and web tests (header-only).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "host/engine/assets/asset.h"
#include "host/engine/assets/asset_bundle.h"
#include "host/engine/assets/resources.h"
#include "host/engine/assets/scene_manager.h"
#include "host/engine/core/behaviour.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/platform/application.h"
#include "tests/host/engine/core/core_test_util.h"

namespace assettest {

class Runner : public engine::MonoBehaviour {};

class AssetTest : public engine::testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Clean();
  }
  // Reverse order of SetUp: the stores are emptied while the core fixture is still set up.
  void TearDown() override {
    Clean();
    CoreTest::TearDown();
  }
  static void Clean() {
    // True also destroys the objects loaded from the bundles, so handles kept by a test turn null
    // here.
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::AssetStore::DestroyAll();
    engine::Resources::Reset();
    engine::SceneManager::Reset();
  }

  // A behaviour to run routines on.
  Runner* MakeRunner() {
    auto* go = engine::GameObject::Create("runner");
    return go->AddComponent<Runner>();
  }

  // Steps frames (with real waits between, so the network can move) until `done` or 10 s pass.
  // Returns the frames stepped.
  static int StepUntil(const std::function<bool()>& done, float dt = 0.016f) {
    // The limit is wall-clock time, independent of dt, which is just the time the engine is told
    // has passed.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int frames = 0;
    // The condition is tested before the first step, so one that already holds returns 0 frames.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) {
        // Records the failure without throwing, so the caller goes on and must still check its own
        // results.
        ADD_FAILURE() << "condition not reached within 10 s";
        break;
      }
      engine::Engine::Step(dt);
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
  }
};

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  // Lets tests write nested paths without preparing folders; an existing file is replaced.
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace assettest
