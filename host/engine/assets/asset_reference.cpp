/*
 * Resolves a JSON asset reference through a chain of lookups that ends at the first one to return
 * an object. Resolve checks the shape, takes the kind from KindFor or an explicit type, then asks
 * bundles and finally Resources. A malformed reference throws, while a well-formed one that
 * matches nothing returns null, so callers can tell the two apart.
 */
#include "host/engine/assets/asset_reference.h"

#include <stdexcept>

#include "host/engine/assets/asset_bundle.h"
#include "host/engine/assets/asset_bundle_manifest.h"
#include "host/engine/assets/audio_clip.h"
#include "host/engine/assets/resources.h"
#include "host/engine/assets/scriptable_object.h"
#include "host/engine/assets/sprite.h"
#include "host/engine/assets/text_asset.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/core/game_object.h"

namespace engine {

bool AssetReference::Is(const nlohmann::json& j) { return j.is_object() && j.contains("asset"); }

AssetKind AssetReference::KindFor(const std::type_info& wanted) {
  // typeid compares exact types, so a class derived from ScriptableObject falls through to Any.
  if (wanted == typeid(Sprite)) return AssetKind::Sprite;
  if (wanted == typeid(Texture2D)) return AssetKind::Texture2D;
  if (wanted == typeid(TextAsset)) return AssetKind::TextAsset;
  if (wanted == typeid(AudioClip)) return AssetKind::AudioClip;
  if (wanted == typeid(GameObject)) return AssetKind::GameObject;
  if (wanted == typeid(AssetBundleManifest)) return AssetKind::AssetBundleManifest;
  if (wanted == typeid(ScriptableObject)) return AssetKind::ScriptableObject;
  return AssetKind::Any;
}

std::string AssetReference::Describe(const nlohmann::json& j) {
  if (Is(j) && j["asset"].is_string()) return "asset \"" + j["asset"].get<std::string>() + "\"";
  return "asset " + j.dump();
}

Object* AssetReference::Resolve(const nlohmann::json& j, const std::type_info& wanted, AssetBundle* from) {
  // Is must run first: operator[] on a const json requires the key to exist.
  if (!Is(j) || !j["asset"].is_string() || j["asset"].get<std::string>().empty())
    throw std::invalid_argument("an asset reference needs a non-empty \"asset\" name");
  const std::string name = j["asset"].get<std::string>();
  AssetKind kind = KindFor(wanted);
  if (auto t = j.find("type"); t != j.end()) {
    if (!t->is_string() || !AssetKindFromName(t->get<std::string>(), kind))
      throw std::invalid_argument("unknown asset type " + t->dump() + " in the reference to \"" + name + "\"");
  }
  if (from && !from->destroyed())
    if (Object* o = from->LoadAsset(name, kind)) return o;
  for (AssetBundle* b : AssetBundle::GetAllLoadedAssetBundles()) {
    // Having the name is not enough: if LoadAsset gives null for this kind, the search moves on to
    // the next bundle.
    if (b == from || !b->Contains(name)) continue;
    if (Object* o = b->LoadAsset(name, kind)) return o;
  }
  if (Object* o = Resources::Load(name, kind)) return o;
  auto slash = name.find_last_of('/');
  auto dot = name.find_last_of('.');
  // The dot must lie inside the last segment and not begin it: "ui/coin.png" is retried as
  // "ui/coin", but "v1.2/coin" and "ui/.coin" are not retried.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1))
    return Resources::Load(name.substr(0, dot), kind);
  return nullptr;
}

}  // namespace engine
