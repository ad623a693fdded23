// Zip asset bundles from memory: any bytes give a bundle or null; every asset of a bundle loads
// or fails cleanly, and the bundle unloads with its objects.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/engine/assets/asset_bundle.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/log.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AssetBundle* bundle = AssetBundle::LoadFromMemory(std::string(reinterpret_cast<const char*>(data), size), "fuzz.unity3d");
  if (bundle) {
    for (const std::string& name : bundle->GetAllAssetNames()) {
      (void)bundle->Contains(name);
      (void)bundle->LoadAsset(name);
    }
    (void)bundle->GetAllScenePaths();
    (void)bundle->LoadAllAssets();
    bundle->Unload(true);
  }
  Engine::Reset();
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Logger::Instance().SetMainThread();
  return 0;
}
