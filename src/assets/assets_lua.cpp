#include "src/assets/assets_lua.h"

#include <optional>
#include <string>
#include <vector>

#include "host/engine/assets/asset_bundle.h"
#include "host/engine/engine_lua.h"
#include "host/engine/ui/rect_transform.h"
#include "host/luakit/luakit.h"
#include "src/assets/bundle_store.h"
#include "src/assets/panel_host.h"
#include "src/assets/sorting_order_tracker.h"
#include "src/framework/names.h"
#include "src/scripting/lua_services.h"

namespace shell {

namespace {
using luakit::LuaFunctionRef;

void LoadManifest(BundleStore& s, const std::string& name, LuaFunctionRef done) {
  s.LoadManifest(name, [done] {
    if (done.valid()) done.Call();
  });
}
void RequestPrefabPath(BundleStore& s, const std::string& path, LuaFunctionRef fn) { s.RequestPrefab(path, {}, fn); }
void RequestPrefabNames(BundleStore& s, const std::string& bundle, const std::vector<std::string>& names,
                        LuaFunctionRef fn) {
  s.RequestPrefab(bundle, names, {}, fn);
}
void RequestSecondaryPath(BundleStore& s, const std::string& path, LuaFunctionRef fn) {
  s.RequestSecondaryPrefab(path, fn);
}
void RequestSecondaryNames(BundleStore& s, const std::string& bundle, const std::vector<std::string>& names,
                           LuaFunctionRef fn) {
  s.RequestSecondaryPrefab(bundle, names, fn);
}
void ReleaseBundle(BundleStore& s, const std::string& name, std::optional<bool> unloadAll) {
  s.ReleaseBundle(name, unloadAll.value_or(false));
}
engine::Transform* InstantiateUnder(BundleStore& s, engine::GameObject* parent, engine::GameObject* prefab) {
  return s.InstantiateUnder(parent, prefab);
}
engine::GameObject* LoadAssetFromBundle(BundleStore& s, engine::Object* bundle, const std::string& name) {
  return s.LoadAssetFromBundle(dynamic_cast<engine::AssetBundle*>(bundle), name);
}
void LoadSceneBundle(BundleStore& s, const std::string& path, LuaFunctionRef fn) { s.LoadSceneBundle(path, {}, fn); }
void LoadScene(BundleStore& s, const std::string& name, LuaFunctionRef progress, LuaFunctionRef done) {
  s.LoadScene(name, progress, done);
}
void SwitchScene(BundleStore& s, const std::string& name, LuaFunctionRef unused, LuaFunctionRef done) {
  s.SwitchScene(name, unused, done);
}
std::string GetSceneName(const BundleStore& s) { return s.CurrentSceneName(); }
void SetSceneName(BundleStore& s, std::string name) { s.setCurrentSceneName(std::move(name)); }

engine::Transform* SecondRoot(PanelHost& p) { return p.SecondRoot(); }
void OpenPanel(PanelHost& p, const std::string& path, LuaFunctionRef fn, std::optional<bool> reuse,
               engine::Transform* parent) {
  p.OpenPanel(path, fn, reuse.value_or(false), parent);
}
engine::GameObject* GetPooledChild(PanelHost& p, engine::Transform* parent, engine::GameObject* prefab,
                                   std::optional<bool> pool) {
  return p.GetPooledChild(parent, prefab, pool.value_or(false));
}
engine::GameObject* GetPooledObject(PanelHost& p, engine::Transform* parent, engine::GameObject* prefab,
                                    std::optional<bool> pool) {
  return p.GetPooledObject(parent, prefab, pool.value_or(false));
}

void TrackerSet(engine::GameObject* go, int order) { SortingOrderTracker::Set(go, order); }
void TrackerSetAndApply(engine::GameObject* go, int order) { SortingOrderTracker::SetAndApply(go, order); }

BundleStore* GetBundleStore() { return LuaServices::Get<BundleStore>(names::kBundleStoreKey); }
PanelHost* GetPanelHost() { return LuaServices::Get<PanelHost>(names::kPanelHostKey); }
}  // namespace

void BindAssetsLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  module.Class<BundleStore, engine::MonoBehaviour>("BundleStore")
      .Method<&LoadManifest>("LoadManifest")
      .Method<&BundleStore::GetRelativeBundlePath>("GetRelativeBundlePath")
      .Method<&RequestPrefabPath, &RequestPrefabNames>("RequestPrefab")
      .Method<&RequestSecondaryPath, &RequestSecondaryNames>("RequestSecondaryPrefab")
      .Method<&ReleaseBundle>("ReleaseBundle")
      .Method<&BundleStore::Instantiate>("Instantiate")
      .Method<&InstantiateUnder>("InstantiateUnder")
      .Method<&LoadAssetFromBundle>("LoadAssetFromBundle")
      .Method<&BundleStore::DestroyChildren>("DestroyChildren")
      .Method<&BundleStore::PooledObjectCount>("PooledObjectCount")
      .Method<&BundleStore::CachedAssetCount>("CachedAssetCount")
      .Method<&BundleStore::DescribeCache>("DescribeCache")
      .Method<&BundleStore::ReservedA>("ReservedA")
      .Method<&BundleStore::ReservedB>("ReservedB")
      .Method<&LoadSceneBundle>("LoadSceneBundle")
      .Method<&LoadScene>("LoadScene")
      .Method<&SwitchScene>("SwitchScene")
      .Property<&GetSceneName, &SetSceneName>("CurrentSceneName");
  module.Class<PanelHost, engine::MonoBehaviour>("PanelHost")
      .Property<&SecondRoot>("SecondRoot")
      .Method<&OpenPanel>("OpenPanel")
      .Method<&PanelHost::BringToFront>("BringToFront")
      .Method<&PanelHost::SetPanelActive>("SetPanelActive")
      .Method<&PanelHost::DestroyPanel>("DestroyPanel")
      .Method<&GetPooledChild>("GetPooledChild")
      .Method<&GetPooledObject>("GetPooledObject")
      .Method<&PanelHost::TakePooledObject>("TakePooledObject")
      .Method<&PanelHost::RecycleChild>("RecycleChild")
      .Method<&PanelHost::RecycleChildren>("RecycleChildren")
      .Method<&PanelHost::ClearPools>("ClearPools")
      .Method<&PanelHost::PooledObjectCount>("PooledObjectCount")
      .Method<&PanelHost::SetUiAudioPlaying>("SetUiAudioPlaying")
      .Method<&PanelHost::SetUiAudioVolume>("SetUiAudioVolume");
  module.Class<SortingOrderTracker, engine::MonoBehaviour>("SortingOrderTracker")
      .Static<&TrackerSet>("Set")
      .Static<&TrackerSetAndApply>("SetAndApply")
      .Static<&SortingOrderTracker::ApplyParentOrder>("ApplyParentOrder")
      .Static<&SortingOrderTracker::Remove>("Remove");
  // The getters join the Lua host's LuaServices table.
  luakit::Module services(L, (std::string(moduleName) + ".LuaServices").c_str());
  services.Function<&GetBundleStore>("GetBundleStore").Function<&GetPanelHost>("GetPanelHost");
}

}  // namespace shell
