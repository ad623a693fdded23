#pragma once
// BundleStore: the hub component through which every content asset bundle is loaded and
// released.
//
// It loads the manifest, maps the names callers use to bundle file names, and queues asset
// requests per bundle: a bundle is loaded once however many requests arrive while it loads, its
// dependencies are loaded before it, and the requests are answered in arrival order on a later
// frame (each request's shell callback before its Lua function). Loaded assets are kept in an LRU
// cache keyed by bundle, asset name and type.
//
// Reference counts: every request that is answered adds one reference to its bundle and one to
// each of the bundle's dependencies; every ReleaseBundle takes one from the bundle and one from
// each dependency, and a bundle is unloaded when its own count reaches zero. A load that fails
// answers no callback and keeps no reference; dependencies it loaded and nobody holds are
// unloaded again. A callback that throws is logged and the other requests are still answered.
//
// Scene bundles (LoadSceneBundle, LoadScene, SwitchScene) use the same queues. Every multi-frame
// step is a coroutine on this component. Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/engine/assets/asset_bundle.h"
#include "host/engine/assets/asset_bundle_manifest.h"
#include "host/engine/core/coroutine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/luakit/luakit.h"
#include "src/assets/asset_load_request.h"
#include "src/assets/lru_cache.h"
#include "src/framework/framework_behaviour.h"

namespace engine {
class RectTransform;
}

namespace shell {

class BundleStore : public ManagerBehaviour {
 public:
  BundleStore();

  // --- exported to Lua ---
  void LoadManifest(const std::string& manifestBundleName, std::function<void()> completion = {});
  std::string GetRelativeBundlePath(const std::string& bundleFileName) const;
  // path = bundle + '/' + asset (no '/': the default folder's asset).
  void RequestPrefab(const std::string& path, AssetCallback callback, luakit::LuaFunctionRef luaCallback = {});
  void RequestPrefab(const std::string& bundle, const std::vector<std::string>& assetNames, AssetCallback callback,
                     luakit::LuaFunctionRef luaCallback = {});
  void RequestSecondaryPrefab(const std::string& path, luakit::LuaFunctionRef luaCallback);
  void RequestSecondaryPrefab(const std::string& bundle, const std::vector<std::string>& assetNames,
                              luakit::LuaFunctionRef luaCallback);
  void ReleaseBundle(const std::string& bundleName, bool unloadAllObjects = false);
  engine::GameObject* Instantiate(engine::GameObject* prefab);
  engine::RectTransform* InstantiateUnder(engine::GameObject* parent, engine::GameObject* prefab);
  engine::GameObject* LoadAssetFromBundle(engine::AssetBundle* bundle, const std::string& assetName);
  void DestroyChildren(engine::GameObject* go);
  int PooledObjectCount() const;
  int CachedAssetCount() const { return assetCache_.Count(); }
  std::string DescribeCache() const { return assetCache_.ToString(); }
  void ReservedA() {}
  void ReservedB() {}

  // Scenes.
  void LoadSceneBundle(const std::string& scenePath, AssetCallback callback, luakit::LuaFunctionRef luaCallback = {},
                       std::function<void()> onFailed = {});
  void LoadScene(const std::string& sceneName, luakit::LuaFunctionRef progress, luakit::LuaFunctionRef done);
  void SwitchScene(const std::string& sceneName, luakit::LuaFunctionRef unused, luakit::LuaFunctionRef done);
  const std::string& CurrentSceneName() const { return currentSceneName_; }
  void setCurrentSceneName(std::string name) { currentSceneName_ = std::move(name); }

  // --- used by the store and the shell ---
  // Queues one request. An unresolved name logs an error and throws std::runtime_error; nothing
  // is queued then.
  void RequestAssets(engine::AssetKind type, const std::string& bundleName, std::vector<std::string> assetNames,
                     AssetCallback callback, luakit::LuaFunctionRef luaCallback, std::function<void()> onFailed = {});
  // Resolved bundle name, or nothing.
  std::optional<std::string> GetRealBundleName(const std::string& name) const;
  LoadedBundle* GetLoadedBundle(const std::string& resolvedName);

  // State (diagnostics and tests).
  engine::AssetBundleManifest* manifest() const { return manifest_.get(); }
  // Reference count of a loaded bundle (by resolved name); -1 when it is not loaded.
  int ReferenceCount(const std::string& resolvedName) const;
  bool IsLoading(const std::string& resolvedName) const { return requestQueues_.count(resolvedName) > 0; }
  std::vector<std::string> LoadedBundleNames() const;
  const std::map<std::string, std::string>& nameTable() const { return nameTable_; }
  const std::optional<std::string>& currentSceneBundle() const { return currentSceneBundle_; }
  // Bundle loads started from files (tests count them).
  int bundleLoadCount() const { return bundleLoadCount_; }

 private:
  engine::Routine LoadManifestRoutine(std::string manifestName, std::function<void()> completion);
  engine::Routine RequestAssetsRoutine(std::string name, engine::AssetKind type);
  engine::Routine LoadDependenciesRoutine(std::string name, engine::AssetKind type, bool* ok,
                                          std::vector<std::string>* started);
  engine::Routine LoadBundleRoutine(std::string name);
  engine::Routine LoadSceneRoutine(std::string sceneName, luakit::LuaFunctionRef progress, luakit::LuaFunctionRef done);
  engine::Routine UnloadSceneRoutine(std::string sceneName, luakit::LuaFunctionRef done);

  bool ReadNameTable(const std::string& text);
  void ProcessRequests(const std::string& name, LoadedBundle& loaded, BundleRequestQueue& queue);
  void AddReferences(const std::string& name);
  void UnloadBundle(const std::string& name, bool unloadAllObjects);
  void DropUnheldDependencies(const std::string& name, const std::vector<std::string>& started);
  std::vector<std::string> DependenciesOf(const std::string& name) const;
  void FailQueue(const std::string& name);
  void PrepareSceneChange();
  void DevelopmentRequest(const std::vector<std::string>& paths);

  std::string bundleRootUrl_;
  std::string streamingRootUrl_;
  std::optional<std::string> currentSceneBundle_;
  engine::Ref<engine::AssetBundleManifest> manifest_;
  std::map<std::string, std::vector<std::string>> dependencies_;
  std::map<std::string, LoadedBundle> loadedBundles_;
  std::map<std::string, BundleRequestQueue> requestQueues_;
  LruCache<engine::Ref<engine::Object>> assetCache_;
  std::map<std::string, std::set<std::string>> cacheKeys_;
  std::set<std::string> orphanedLoads_;  // dependency loads whose requester gave up  // bundle → its keys in assetCache_
  std::map<std::string, std::string> nameTable_;
  std::map<engine::GameObject*, std::vector<engine::GameObject*>> pooledObjects_;
  std::string currentSceneName_;
  int bundleLoadCount_ = 0;
};

}  // namespace shell
