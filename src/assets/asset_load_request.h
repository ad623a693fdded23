#pragma once
// The records of the bundle store: a loaded bundle with its reference count, one asset request,
// and the queue of requests of a bundle that is being loaded.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/engine/assets/asset.h"
#include "host/engine/assets/asset_bundle.h"
#include "host/engine/core/object.h"
#include "host/luakit/luakit.h"

namespace shell {

using AssetCallback = std::function<void(const std::vector<engine::Object*>&)>;

struct LoadedBundle {
  engine::Ref<engine::AssetBundle> bundle;
  std::int32_t referenceCount = 0;
};

struct AssetLoadRequest {
  engine::AssetKind assetType = engine::AssetKind::Any;
  // Empty: every asset of the bundle.
  std::vector<std::string> assetNames;
  luakit::LuaFunctionRef luaCallback;
  AssetCallback callback;
  // Called instead of the callbacks when the bundle could not be loaded (scene loads use it).
  std::function<void()> onFailed;
};

struct BundleRequestQueue {
  std::vector<AssetLoadRequest> requests;
  // Requests and dependent loads that joined this load.
  std::int32_t waiterCount = 0;
};

}  // namespace shell
