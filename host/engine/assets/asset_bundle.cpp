/*
 * Opens zip archives as asset bundles, reads their JSON index and turns entries into engine
 * objects on demand. Loads from a file and from memory both end in Open, which checks the whole
 * index before it hands the bundle to the asset store, lists it as loaded and registers its
 * scenes. A load by name goes through FindEntry to LoadEntry, which caches objects by entry index
 * and slot. The async variants post the same synchronous calls to the engine and fill a result
 * shared by copies of the request. Unload takes back Open's registrations and marks the bundle
 * destroyed.
 */
#include "host/engine/assets/asset_bundle.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "host/engine/assets/asset_bundle_manifest.h"
#include "host/engine/assets/audio_clip.h"
#include "host/engine/assets/scene_loader.h"
#include "host/engine/assets/scene_manager.h"
#include "host/engine/assets/scriptable_object.h"
#include "host/engine/assets/sprite.h"
#include "host/engine/assets/text_asset.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"

namespace engine {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values other than EOF, so the byte goes through unsigned
  // char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string LastSegment(std::string_view name) {
  auto slash = name.find_last_of('/');
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

// Expects a last path segment, because a dot in a folder name counts too: "a.b/c" would give "a".
// A leading dot is not an extension, so "panel.prefab" gives "panel" but ".cfg" stays ".cfg".
std::string WithoutExtension(const std::string& name) {
  auto dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Bundles between a successful Open and their Unload, in load order. The pointers do not own: the
// asset store does, and Unload takes a bundle off this list before marking it destroyed.
std::vector<AssetBundle*>& Loaded() {
  static std::vector<AssetBundle*> loaded;
  return loaded;
}


}  // namespace

// Shared between copies of the request, so what the posted task writes through its captured copy
// shows up in the copy the caller holds.
struct AssetBundleCreateRequest::Result {
  Ref<AssetBundle> bundle;
};
AssetBundleCreateRequest::AssetBundleCreateRequest() : result_(std::make_shared<Result>()) {}
AssetBundle* AssetBundleCreateRequest::assetBundle() const { return result_->bundle.get(); }

struct AssetBundleRequest::Result {
  Ref<Object> asset;
  std::vector<Ref<Object>> all;
};
AssetBundleRequest::AssetBundleRequest() : result_(std::make_shared<Result>()) {}
Object* AssetBundleRequest::asset() const { return result_->asset.get(); }
std::vector<Object*> AssetBundleRequest::allAssets() const {
  std::vector<Object*> out;
  // Objects destroyed since the load are left out, so the list can shrink between two calls.
  for (const auto& r : result_->all)
    if (r) out.push_back(r.get());
  return out;
}

AssetBundle* AssetBundle::LoadFromFile(const std::string& path) {
  try {
    return Open(ZipReader::OpenFile(path), path);
  } catch (const ZipError& e) {
    Debug::LogError(std::string("Unable to open archive file: ") + e.what());
    return nullptr;
  }
}

AssetBundle* AssetBundle::LoadFromMemory(std::string bytes, const std::string& sourceName) {
  try {
    return Open(ZipReader::OpenBytes(std::move(bytes)), sourceName);
  } catch (const ZipError& e) {
    Debug::LogError("Unable to open asset bundle '" + sourceName + "': " + e.what());
    return nullptr;
  }
}

AssetBundleCreateRequest AssetBundle::LoadFromFileAsync(const std::string& path) {
  AssetBundleCreateRequest request;
  // The load runs at the start of the next frame, so the request is never done in the frame that
  // made it.
  Engine::Post([request, path]() mutable {
    request.result_->bundle = LoadFromFile(path);
    request.Complete();
  });
  return request;
}

AssetBundle* AssetBundle::Open(ZipReader zip, const std::string& sourceName) {
  std::optional<std::string> index;
  try {
    index = zip.Read(kIndexEntry);
  } catch (const ZipError& e) {
    Debug::LogError("Asset bundle '" + sourceName + "' is damaged: " + e.what());
    return nullptr;
  }
  if (!index) {
    Debug::LogError("'" + sourceName + "' is not an asset bundle (no " + kIndexEntry + ")");
    return nullptr;
  }
  // With exceptions turned off, malformed text comes back as a discarded value, so one check
  // covers both a syntax error and a root that is not an object.
  auto doc = nlohmann::json::parse(*index, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Debug::LogError("Asset bundle '" + sourceName + "': " + kIndexEntry + " is not a JSON object");
    return nullptr;
  }
  // The name in the index identifies a bundle, not its path, so the same named file copied to two
  // paths is refused the second time. Without a name the source name stands in.
  std::string name = doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : sourceName;
  for (AssetBundle* b : Loaded())
    if (b->bundleName_ == name) {
      Debug::LogError("The AssetBundle '" + sourceName +
                      "' can't be loaded because another AssetBundle with the same files is already loaded.");
      return nullptr;
    }
  std::vector<AssetEntry> assets;
  std::vector<SceneEntry> scenes;
  // at() throws on a missing key, and get() and value() throw on a wrong type, so one bad entry
  // rejects the whole bundle. Both lists are still locals here, so there is nothing to undo.
  try {
    if (doc.contains("assets"))
      for (const auto& a : doc.at("assets")) {
        AssetEntry e;
        e.name = a.at("name").get<std::string>();
        e.type = a.value("type", std::string("TextAsset"));
        e.entry = a.value("entry", e.name);
        e.hasSprite = e.type == "Texture2D" || e.type == "Sprite";
        if (a.contains("sprite") && a["sprite"].is_object()) {
          const auto& s = a["sprite"];
          // A rect that is not an array of 4, or a pivot that is not an array of 2, is ignored and
          // the defaults stand: the whole texture and a pivot of 0.5, 0.5.
          if (s.contains("rect") && s["rect"].is_array() && s["rect"].size() == 4) {
            for (int i = 0; i < 4; ++i) e.rect[i] = s["rect"][i].get<float>();
            e.hasRect = true;
          }
          if (s.contains("pivot") && s["pivot"].is_array() && s["pivot"].size() == 2)
            for (int i = 0; i < 2; ++i) e.pivot[i] = s["pivot"][i].get<float>();
          e.pixelsPerUnit = s.value("pixelsPerUnit", 100.0f);
        }
        assets.push_back(std::move(e));
      }
    if (doc.contains("scenes"))
      for (const auto& s : doc.at("scenes")) {
        SceneEntry e;
        e.path = s.at("path").get<std::string>();
        // Without a name, "assets/scenes/login.unity" is registered as "login".
        e.name = s.value("name", WithoutExtension(LastSegment(e.path)));
        e.entry = s.value("entry", e.path);
        scenes.push_back(std::move(e));
      }
  } catch (const nlohmann::json::exception& e) {
    Debug::LogError("Asset bundle '" + sourceName + "': bad " + kIndexEntry + ": " + e.what());
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it. From here on the store owns the
  // bundle.
  auto* bundle = AssetStore::Adopt(std::unique_ptr<AssetBundle>(new AssetBundle(name, std::move(zip))));
  bundle->bundleName_ = name;
  bundle->assets_ = std::move(assets);
  bundle->scenes_ = std::move(scenes);
  Loaded().push_back(bundle);
  // While the bundle is loaded its scenes load by name.
  for (const auto& s : bundle->scenes_) {
    // The callback keeps a Ref and its own copy of the path, so a scene load that comes after the
    // bundle is gone throws a clear error instead of following a dead pointer.
    Ref<AssetBundle> self(bundle);
    std::string path = s.path;
    SceneManager::RegisterSceneSource(
        s.name,
        [self, path]() -> std::string {
          if (!self) throw std::runtime_error("the asset bundle holding scene '" + path + "' is unloaded");
          auto text = self->ReadScene(path);
          if (!text) throw std::runtime_error("scene '" + path + "' cannot be read from its bundle");
          return *text;
        },
        name + ":" + s.path);
  }
  return bundle;
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() { return Loaded(); }

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
  // Iterates over a copy, because Unload erases the bundle from the live list.
  auto all = Loaded();
  for (AssetBundle* b : all) b->Unload(unloadAllObjects);
}

// Each pass covers all entries before a looser one starts, so a full name beats a file name match
// in an earlier entry; within a pass the first in index order wins. "Panel" against
// "assets/res/ui/login/panel.prefab" fails as the full name and as "panel.prefab", then matches as
// "panel".
const AssetBundle::AssetEntry* AssetBundle::FindEntry(std::string_view name) const {
  std::string wanted = Lower(name);
  for (const auto& e : assets_)
    if (Lower(e.name) == wanted) return &e;
  for (const auto& e : assets_)
    if (Lower(LastSegment(e.name)) == wanted) return &e;
  for (const auto& e : assets_)
    if (Lower(WithoutExtension(LastSegment(e.name))) == wanted) return &e;
  return nullptr;
}

// Returns the cached object for the entry or builds it. A kind that does not fit gives null
// without a log, which LoadAllAssets relies on as its filter.
Object* AssetBundle::LoadEntry(const AssetEntry& e, AssetKind kind) {
  // What the entry is asked for: a texture entry serves a Texture2D or a Sprite.
  AssetKind serve;
  if (e.type == "Texture2D" || e.type == "Sprite") {
    if (kind == AssetKind::Sprite || (kind == AssetKind::Any && e.type == "Sprite"))
      serve = AssetKind::Sprite;
    else if (kind == AssetKind::Texture2D || kind == AssetKind::Any)
      serve = AssetKind::Texture2D;
    else
      return nullptr;
  } else {
    if (!AssetKindFromName(e.type, serve)) {
      Debug::LogError("Asset bundle '" + bundleName_ + "': asset '" + e.name + "' has unknown type '" + e.type + "'");
      return nullptr;
    }
    if (kind != AssetKind::Any && kind != serve) return nullptr;
  }
  // The position comes from the address, so e must be an element of assets_ and never a copy.
  // Cache keys hold this index, so assets_ must not be reordered after Open.
  std::size_t index = static_cast<std::size_t>(&e - assets_.data());
  // A texture entry can have two live objects: entry 3 is cached as (3, "T") for the texture and
  // (3, "S") for the sprite.
  std::string slot = serve == AssetKind::Sprite ? "S" : serve == AssetKind::Texture2D ? "T" : "";
  auto key = std::make_pair(index, slot);
  // A Ref to a destroyed object tests false, so the asset is built again and replaces the old one
  // in the cache.
  if (auto it = loaded_.find(key); it != loaded_.end() && it->second) return it->second.get();
  // References between assets load what they name; one that leads back to an asset still being
  // read stays empty instead of recursing.
  if (!loading_.insert(key).second) {
    Debug::LogError("Asset bundle '" + bundleName_ + "': asset '" + e.name +
                    "' refers back to itself through its references (the reference is left empty)");
    return nullptr;
  }
  // Clears the in-progress mark on every way out, early returns and exceptions included. A mark
  // left behind would make later loads of this asset fail as circular.
  struct Done {
    std::set<std::pair<std::size_t, std::string>>& set;
    std::pair<std::size_t, std::string> key;
    ~Done() { set.erase(key); }
  } done{loading_, key};

  std::optional<std::string> bytes;
  try {
    bytes = zip_.Read(e.entry);
  } catch (const ZipError& err) {
    Debug::LogError("Asset bundle '" + bundleName_ + "': " + err.what());
    return nullptr;
  }
  if (!bytes) {
    Debug::LogError("Asset bundle '" + bundleName_ + "': entry '" + e.entry + "' of asset '" + e.name + "' is missing");
    return nullptr;
  }
  std::string assetName = WithoutExtension(LastSegment(e.name));
  Object* made = nullptr;
  switch (serve) {
    case AssetKind::TextAsset: made = TextAsset::Create(assetName, std::move(*bytes)); break;
    case AssetKind::AudioClip: made = AudioClip::FromWav(assetName, *bytes); break;
    case AssetKind::AssetBundleManifest: made = AssetBundleManifest::FromJson("AssetBundleManifest", *bytes); break;
    case AssetKind::GameObject:
      try {
        // Passing this bundle lets the prefab's references be looked up here, which can re-enter
        // LoadEntry for other entries while this one is still marked as loading.
        made = SceneLoader::LoadPrefabText(*bytes, bundleName_ + ":" + e.name, this);
      } catch (const std::exception& err) {
        Debug::LogError(std::string("Asset bundle '") + bundleName_ + "': " + err.what());
      }
      break;
    case AssetKind::Texture2D: made = Texture2D::FromImage(assetName, *bytes); break;
    case AssetKind::Sprite: {
      // The nested call uses the "T" key, so the mark on the "S" key does not block it. The
      // texture is cached too, and a direct Texture2D load gets the same object.
      auto* texture = dynamic_cast<Texture2D*>(LoadEntry(e, AssetKind::Texture2D));
      if (!texture) break;
      Rect rect = e.hasRect ? Rect(e.rect[0], e.rect[1], e.rect[2], e.rect[3])
                            : Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
      auto* sprite = Sprite::Create(texture, rect, Vector2(e.pivot[0], e.pivot[1]), e.pixelsPerUnit);
      if (sprite) sprite->setName(assetName);
      made = sprite;
      break;
    }
    case AssetKind::ScriptableObject:
      try {
        made = ScriptableObject::FromText(*bytes, bundleName_ + ":" + e.name, assetName, this);
      } catch (const std::exception& err) {
        Debug::LogError(std::string("Asset bundle '") + bundleName_ + "': " + err.what());
      }
      break;
    case AssetKind::Any: break;
  }
  // Failures are not cached, so the next request reads the entry again.
  if (made) loaded_[key] = Ref<Object>(made);
  return made;
}

Object* AssetBundle::LoadAsset(std::string_view name, AssetKind kind) {
  if (unloaded_) {
    Debug::LogError("LoadAsset on an unloaded asset bundle");
    return nullptr;
  }
  const AssetEntry* e = FindEntry(name);
  return e ? LoadEntry(*e, kind) : nullptr;
}

std::vector<Object*> AssetBundle::LoadAllAssets(AssetKind kind) {
  std::vector<Object*> out;
  if (unloaded_) return out;
  for (const auto& e : assets_)
    if (Object* o = LoadEntry(e, kind)) out.push_back(o);
  return out;
}

AssetBundleRequest AssetBundle::LoadAssetAsync(std::string name, AssetKind kind) {
  AssetBundleRequest request;
  Ref<AssetBundle> self(this);
  Engine::Post([request, self, name = std::move(name), kind]() mutable {
    // The bundle may be gone by the time the task runs. The load is then skipped, but the request
    // still completes, so a waiter goes on with a null asset.
    if (self) request.result_->asset = self->LoadAsset(name, kind);
    if (request.result_->asset) request.result_->all = {request.result_->asset};
    request.Complete();
  });
  return request;
}

AssetBundleRequest AssetBundle::LoadAllAssetsAsync(AssetKind kind) {
  AssetBundleRequest request;
  Ref<AssetBundle> self(this);
  Engine::Post([request, self, kind]() mutable {
    if (self)
      for (Object* o : self->LoadAllAssets(kind)) request.result_->all.emplace_back(o);
    // Mirrors the first loaded asset in index order; it stays null when nothing matched.
    if (!request.result_->all.empty()) request.result_->asset = request.result_->all.front();
    request.Complete();
  });
  return request;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  for (const auto& e : assets_) out.push_back(Lower(e.name));
  return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  std::vector<std::string> out;
  for (const auto& s : scenes_) out.push_back(s.path);
  return out;
}

bool AssetBundle::Contains(std::string_view name) const { return FindEntry(name) != nullptr; }

std::optional<std::string> AssetBundle::ReadScene(std::string_view nameOrPath) const {
  // The first match decides. Null results cover an unknown scene, an entry absent from the archive
  // and a failed read, and only the failed read is logged.
  for (const auto& s : scenes_)
    if (s.name == nameOrPath || s.path == nameOrPath) {
      try {
        return zip_.Read(s.entry);
      } catch (const ZipError& e) {
        Debug::LogError("Asset bundle '" + bundleName_ + "': " + e.what());
        return std::nullopt;
      }
    }
  return std::nullopt;
}

void AssetBundle::ForgetLoaded(const Object* object) {
  // The object itself is left alone: current holders keep it, while the next load of that asset
  // builds a new one.
  for (auto it = loaded_.begin(); it != loaded_.end();)
    it = it->second.get() == object ? loaded_.erase(it) : std::next(it);
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloaded_) return;
  // Set before the rest so that a repeated call, direct or through DestroyAsset, returns at once.
  unloaded_ = true;
  auto& all = Loaded();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  for (const auto& s : scenes_) SceneManager::UnregisterSceneSource(s.name);
  if (unloadAllLoadedObjects) {
    // Sprites before the textures they use.
    for (auto& [key, ref] : loaded_)
      if (key.second == "S" && ref) Object::DestroyImmediate(ref.get(), true);
    // Sprites destroyed above now test false, so this pass takes what is left, textures included.
    for (auto& [key, ref] : loaded_)
      if (ref) Object::DestroyImmediate(ref.get(), true);
  }
  // When the argument is false the loaded objects live on in the asset store, and only the
  // bundle's cache of them is dropped.
  loaded_.clear();
  MarkDestroyed();
}

// Destroying the bundle as an object leaves the assets loaded from it alive.
void AssetBundle::DestroyAsset() { Unload(false); }

}  // namespace engine
