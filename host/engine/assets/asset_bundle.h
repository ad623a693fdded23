#pragma once
// AssetBundle: a zip archive holding "bundle.json" and one entry per asset.
//
// bundle.json:
//   {"format": 1,
//    "name": "assets/res/ui/login.unity3d",          the bundle's own name (one load at a time)
//    "assets": [{"name": "assets/res/ui/login/panel.prefab", "type": "GameObject",
//                "entry": "assets/res/ui/login/panel.prefab"}, ...],
//    "scenes": [{"name": "Login", "path": "assets/scenes/login.unity", "entry": "..."}]}
// Types and their entries: "GameObject" (a prefab, JSON of the scene/prefab loader),
// "TextAsset" (bytes), "Texture2D" (PNG or JPEG; an optional "sprite": {"rect": [x, y, w, h],
// "pivot": [x, y], "pixelsPerUnit": n} describes the sprite it also serves, the whole texture
// with a centred pivot by default), "Sprite" (the same, served as a sprite by default),
// "AudioClip" (WAV), "AssetBundleManifest" (the manifest JSON), "ScriptableObject" (an asset file:
// JSON naming a registered scriptable type and its fields, scriptable_object.h). "entry" defaults
// to "name". Prefabs and asset files refer to other assets with {"asset": name}
// (asset_reference.h), found in this bundle first.
// A bundle with "scenes" is a streamed-scene bundle: it holds no loadable assets, and while it
// is loaded its scenes can be loaded by name through the scene manager.
//
// Names: an asset is found by its full name, by its last path segment or by that segment without
// its extension, ignoring case. Loaded assets are cached per bundle: asking again returns the
// same object until it is destroyed.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/engine/assets/asset.h"
#include "host/engine/assets/zip_archive.h"
#include "host/engine/core/async_operation.h"

namespace engine {

class AssetBundle;

// The result of LoadFromFileAsync: done on a later frame; assetBundle() null on failure.
class AssetBundleCreateRequest : public AsyncOperation {
 public:
  AssetBundleCreateRequest();
  AssetBundle* assetBundle() const;

 private:
  friend class AssetBundle;
  struct Result;
  std::shared_ptr<Result> result_;
};

// The result of LoadAssetAsync / LoadAllAssetsAsync: done on a later frame.
class AssetBundleRequest : public AsyncOperation {
 public:
  AssetBundleRequest();
  Object* asset() const;
  std::vector<Object*> allAssets() const;

 private:
  friend class AssetBundle;
  struct Result;
  std::shared_ptr<Result> result_;
};

class AssetBundle final : public Asset {
 public:
  static constexpr const char* kIndexEntry = "bundle.json";

  // Null with an error log when the file is missing, not a bundle, or a bundle of the same name
  // is already loaded.
  static AssetBundle* LoadFromFile(const std::string& path);
  static AssetBundleCreateRequest LoadFromFileAsync(const std::string& path);
  static AssetBundle* LoadFromMemory(std::string bytes, const std::string& sourceName = "<memory>");
  static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
  static void UnloadAllAssetBundles(bool unloadAllObjects);

  // Null when no asset matches or it is not of the kind.
  Object* LoadAsset(std::string_view name, AssetKind kind = AssetKind::Any);
  template <class T>
  T* LoadAsset(std::string_view name);
  AssetBundleRequest LoadAssetAsync(std::string name, AssetKind kind = AssetKind::Any);
  // Every asset that is of the kind, in the bundle's order.
  std::vector<Object*> LoadAllAssets(AssetKind kind = AssetKind::Any);
  AssetBundleRequest LoadAllAssetsAsync(AssetKind kind = AssetKind::Any);

  std::vector<std::string> GetAllAssetNames() const;
  std::vector<std::string> GetAllScenePaths() const;
  bool Contains(std::string_view name) const;
  bool isStreamedSceneAssetBundle() const { return !scenes_.empty(); }
  // The bundle's own name (from bundle.json).
  const std::string& bundleName() const { return bundleName_; }

  // Releases the bundle; with true, every object loaded from it is destroyed too.
  void Unload(bool unloadAllLoadedObjects);
  // Drops a loaded object from the bundle's cache (Resources.UnloadAsset).
  void ForgetLoaded(const Object* object);

  // The JSON text of a scene of this bundle, by name or path; nullopt when absent.
  std::optional<std::string> ReadScene(std::string_view nameOrPath) const;

 protected:
  void DestroyAsset() override;

 private:
  AssetBundle(std::string name, ZipReader zip) : Asset(std::move(name)), zip_(std::move(zip)) {}
  struct AssetEntry {
    std::string name, type, entry;
    bool hasSprite = false;
    float rect[4] = {0, 0, 0, 0};
    bool hasRect = false;
    float pivot[2] = {0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
  };
  struct SceneEntry {
    std::string name, path, entry;
  };
  static AssetBundle* Open(ZipReader zip, const std::string& sourceName);
  const AssetEntry* FindEntry(std::string_view name) const;
  Object* LoadEntry(const AssetEntry& entry, AssetKind kind);

  ZipReader zip_;
  std::string bundleName_;
  std::vector<AssetEntry> assets_;
  std::vector<SceneEntry> scenes_;
  // (asset index, "T" texture / "S" sprite / "" other) → loaded object
  std::map<std::pair<std::size_t, std::string>, Ref<Object>> loaded_;
  std::set<std::pair<std::size_t, std::string>> loading_;
  bool unloaded_ = false;
};

template <class T>
T* AssetBundle::LoadAsset(std::string_view name) {
  return dynamic_cast<T*>(LoadAsset(name, AssetKindOf<T>::value));
}

}  // namespace engine
