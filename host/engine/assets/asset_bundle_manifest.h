#pragma once
// AssetBundleManifest: the asset of the manifest bundle. It lists every bundle of a content build
// with its direct dependencies and content hash. Stored in the manifest bundle as JSON:
//   {"bundles": [{"name": "assets/res/ui/login.unity3d", "hash": "<32 hex digits>",
//                 "dependencies": ["assets/res/common.unity3d"]}, ...]}

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/engine/assets/asset.h"

namespace engine {

struct Hash128 {
  std::array<std::uint8_t, 16> bytes{};
  // 32 lowercase hex digits.
  std::string ToString() const;
  // false when the text is not 32 hex digits.
  static bool Parse(std::string_view text, Hash128& out);
  bool isValid() const;  // not all zero
  friend bool operator==(const Hash128&, const Hash128&) = default;
};

class AssetBundleManifest final : public Asset {
 public:
  // Null (error log) when the text is not a manifest.
  static AssetBundleManifest* FromJson(std::string name, std::string_view json);

  // In the manifest's order.
  std::vector<std::string> GetAllAssetBundles() const;
  std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
  // Transitive, each once, every bundle after the bundles it depends on (depth first in the
  // listed order); the bundle itself is left out, cycles are cut.
  std::vector<std::string> GetAllDependencies(std::string_view bundle) const;
  // All zero for an unknown bundle.
  Hash128 GetAssetBundleHash(std::string_view bundle) const;

 private:
  explicit AssetBundleManifest(std::string name) : Asset(std::move(name)) {}
  struct Entry {
    std::string name;
    Hash128 hash;
    std::vector<std::string> dependencies;
  };
  const Entry* Find(std::string_view name) const;
  std::vector<Entry> entries_;
};

}  // namespace engine
