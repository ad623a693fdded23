#pragma once
// References from scene, prefab and asset files to assets:
//   {"asset": "assets/res/ui/icons/coin.png"}                    an asset by name
//   {"asset": "assets/res/ui/icons/coin.png", "type": "Sprite"}  served as that kind
// The name is matched as AssetBundle::LoadAsset matches it (full name, last path segment, or that
// segment without its extension, ignoring case): in the bundle the file comes from (when it
// comes from one), then in every loaded bundle in load order, then as a Resources path (as
// given, then without its extension). The kind defaults to what the field holds, so a Sprite
// field gets the sprite of a texture entry and a Texture2D field the texture. An asset that is
// not found resolves to null (the engine's missing reference); the loaders log a warning.

#include <string>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "host/engine/assets/asset.h"

namespace engine {

class AssetBundle;

struct AssetReference {
  // Whether the JSON is an asset reference (an object with an "asset" member).
  static bool Is(const nlohmann::json& j);
  // The asset, or null when nothing matches. Throws std::invalid_argument when the reference is
  // malformed (no name text, an unknown "type").
  static Object* Resolve(const nlohmann::json& j, const std::type_info& wanted, AssetBundle* from = nullptr);
  // The kind a field of that type asks for (Any for types without a kind of their own).
  static AssetKind KindFor(const std::type_info& wanted);
  // "asset \"name\"" for messages.
  static std::string Describe(const nlohmann::json& j);
};

}  // namespace engine
