/*
 * Exposes BundleStore, PanelHost and SortingOrderTracker to Lua, together with two getters through
 * which scripts reach the first two. A script call goes through the luakit binding either straight
 * to a member function or to one of the small free functions below. Those exist where the C++
 * signature does not suit Lua: they choose an overload, fill in a default for an omitted argument
 * or narrow a type. They keep no state of their own, and the work is done by the component passed
 * as their first argument.
 */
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

// Wraps the Lua function in a C++ callback. The lambda holds its own copy of the reference,
// because loading may finish after this call has returned. A nil argument arrives as an invalid
// reference, so it is tested before the call.
void LoadManifest(BundleStore& s, const std::string& name, LuaFunctionRef done) {
  s.LoadManifest(name, [done] {
    if (done.valid()) done.Call();
  });
}
// The path form of RequestPrefab. The empty braces leave the middle argument at its default value,
// so the result is reported through the Lua function alone.
void RequestPrefabPath(BundleStore& s, const std::string& path, LuaFunctionRef fn) { s.RequestPrefab(path, {}, fn); }
// The form with a separate bundle and list of names. It shares its Lua name with the path form
// above and differs from it in taking three arguments instead of two.
void RequestPrefabNames(BundleStore& s, const std::string& bundle, const std::vector<std::string>& names,
                        LuaFunctionRef fn) {
  s.RequestPrefab(bundle, names, {}, fn);
}
// Has no empty middle argument, unlike RequestPrefabPath: the secondary request takes the Lua
// function directly.
void RequestSecondaryPath(BundleStore& s, const std::string& path, LuaFunctionRef fn) {
  s.RequestSecondaryPrefab(path, fn);
}
void RequestSecondaryNames(BundleStore& s, const std::string& bundle, const std::vector<std::string>& names,
                           LuaFunctionRef fn) {
  s.RequestSecondaryPrefab(bundle, names, fn);
}
// An omitted or nil flag counts as false, so a plain ReleaseBundle(name) does not ask for the
// loaded objects to be destroyed.
void ReleaseBundle(BundleStore& s, const std::string& name, std::optional<bool> unloadAll) {
  s.ReleaseBundle(name, unloadAll.value_or(false));
}
// Returns the copy's transform, not its GameObject, so a script that needs the object has to go
// through the transform.
engine::Transform* InstantiateUnder(BundleStore& s, engine::GameObject* parent, engine::GameObject* prefab) {
  return s.InstantiateUnder(parent, prefab);
}
// Lua passes the bundle as a general engine object. The cast gives null for nil and for an object
// of another type, and that null is handed on to the store.
engine::GameObject* LoadAssetFromBundle(BundleStore& s, engine::Object* bundle, const std::string& name) {
  return s.LoadAssetFromBundle(dynamic_cast<engine::AssetBundle*>(bundle), name);
}
// As in RequestPrefabPath, the empty braces skip the middle argument and leave the Lua function to
// receive the result.
void LoadSceneBundle(BundleStore& s, const std::string& path, LuaFunctionRef fn) { s.LoadSceneBundle(path, {}, fn); }
// Both functions are passed on as they came. Unlike in LoadManifest, nothing here tests whether
// they are valid, so that is left to the store.
void LoadScene(BundleStore& s, const std::string& name, LuaFunctionRef progress, LuaFunctionRef done) {
  s.LoadScene(name, progress, done);
}
// Keeps the same argument places as LoadScene, so a script can change from one to the other
// without rearranging its call. The third argument is still handed on to the store.
void SwitchScene(BundleStore& s, const std::string& name, LuaFunctionRef unused, LuaFunctionRef done) {
  s.SwitchScene(name, unused, done);
}
// Returns the name by value, so what Lua receives does not depend on the store's own string.
std::string GetSceneName(const BundleStore& s) { return s.CurrentSceneName(); }
void SetSceneName(BundleStore& s, std::string name) { s.setCurrentSceneName(std::move(name)); }

// A free function in the getter form that the property registration below takes.
engine::Transform* SecondRoot(PanelHost& p) { return p.SecondRoot(); }
// Omitting reuse means false. The parent is passed on even when null, and null stands for the UI
// root.
void OpenPanel(PanelHost& p, const std::string& path, LuaFunctionRef fn, std::optional<bool> reuse,
               engine::Transform* parent) {
  p.OpenPanel(path, fn, reuse.value_or(false), parent);
}
// Without the pool flag it defaults to false, so pooling is something a script has to ask for on
// each call.
engine::GameObject* GetPooledChild(PanelHost& p, engine::Transform* parent, engine::GameObject* prefab,
                                   std::optional<bool> pool) {
  return p.GetPooledChild(parent, prefab, pool.value_or(false));
}
// Same defaults as GetPooledChild; the choice between the two depends on the prefab, since only
// GetPooledChild needs a RectTransform.
engine::GameObject* GetPooledObject(PanelHost& p, engine::Transform* parent, engine::GameObject* prefab,
                                    std::optional<bool> pool) {
  return p.GetPooledObject(parent, prefab, pool.value_or(false));
}

// This and the next function take no component: they forward to static functions of the tracker
// and are bound with Static, so scripts call them on the class.
void TrackerSet(engine::GameObject* go, int order) { SortingOrderTracker::Set(go, order); }
void TrackerSetAndApply(engine::GameObject* go, int order) { SortingOrderTracker::SetAndApply(go, order); }

// Looks the component up by its hub key on each call instead of keeping a pointer, so a script
// gets whatever is registered at that moment. The key must be the one under which the boot plan
// attaches the component.
BundleStore* GetBundleStore() { return LuaServices::Get<BundleStore>(names::kBundleStoreKey); }
PanelHost* GetPanelHost() { return LuaServices::Get<PanelHost>(names::kPanelHostKey); }
}  // namespace

// Registers the classes in the given module of one Lua state, so it has to run once for each
// state. The base class MonoBehaviour must already be bound there, which is why the boot list runs
// the engine's bindings before this one.
void BindAssetsLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  // The texts beside each binding are its script-facing description: the arguments in order, "?"
  // after a name that may be left out, "->" before the result and "|" between the forms of an
  // overloaded method. Nothing ties them to the C++ signatures, so a changed parameter or default
  // has to be changed in both places. RequestPrefab and RequestSecondaryPrefab each bind two
  // functions to one name. CurrentSceneName has a getter and a setter, so scripts can write it as
  // well as read it.
  module.Class<BundleStore, engine::MonoBehaviour>("BundleStore", "The hub component that loads and releases content asset bundles, their prefabs and scenes, with reference counts and an asset cache.")
      .Method<&LoadManifest>("LoadManifest", {"Reads the bundle name table, then loads the manifest from its bundle and calls the function.", {"name: the manifest bundle's name", "done?: called without arguments when loaded (nil accepted)"}})
      .Method<&BundleStore::GetRelativeBundlePath>("GetRelativeBundlePath", {"Maps a bundle or companion file name through the bundle name table to its path under the content folders.", {"fileName: the file name", "-> the relative path (the name itself without a name table)"}})
      .Method<&RequestPrefabPath, &RequestPrefabNames>("RequestPrefab", {"Loads prefabs from a bundle (with its dependencies) and passes them to the function on a later frame; each answered request holds a reference on the bundle.", {"path: bundle/asset (an asset alone: the default folder's)", "fn: called with the list of loaded assets", "|", "bundle: the bundle's name under the asset folder", "names: a list of the prefabs' names", "fn: called with the list of loaded assets, or with the bundle itself when names is empty"}})
      .Method<&RequestSecondaryPath, &RequestSecondaryNames>("RequestSecondaryPrefab", {"The same as RequestPrefab for the secondary bundles (names with the secondary prefix).", {"path: bundle/asset", "fn: called with the list of loaded assets", "|", "bundle: the secondary bundle's name", "names: a list of the prefabs' names", "fn: called with the list of loaded assets"}})
      .Method<&ReleaseBundle>("ReleaseBundle", {"Takes one reference from a loaded bundle and from each of its dependencies, unloading those that reach zero.", {"name: the bundle's name", "unloadAll?: also destroy the objects loaded from it (nil for false)"}})
      .Method<&BundleStore::Instantiate>("Instantiate", {"Makes a copy of a prefab.", {"prefab?: the GameObject to copy (nil accepted)", "-> the new GameObject, or nil"}})
      .Method<&InstantiateUnder>("InstantiateUnder", {"Makes a copy of a UI prefab under a parent, stretched to fill it at scale 1.", {"parent: the parent GameObject", "prefab: the prefab (its transform must be a RectTransform)", "-> the copy's RectTransform, or nil"}})
      .Method<&LoadAssetFromBundle>("LoadAssetFromBundle", {"Loads a GameObject asset from a loaded asset bundle at once.", {"bundle: the AssetBundle", "name: the asset's name", "-> the GameObject, or nil"}})
      .Method<&BundleStore::DestroyChildren>("DestroyChildren", {"Destroys every child of a game object and detaches them.", {"go?: the GameObject (nil accepted)"}})
      .Method<&BundleStore::PooledObjectCount>("PooledObjectCount", {"The number of objects in the store's own pools (kept for the scripts; the store fills none).", {"-> the count"}})
      .Method<&BundleStore::CachedAssetCount>("CachedAssetCount", {"The number of assets in the store's cache.", {"-> the count"}})
      .Method<&BundleStore::DescribeCache>("DescribeCache", {"The keys of the cached assets, least recently used first (for diagnostics).", {"-> the text"}})
      .Method<&BundleStore::ReservedA>("ReservedA", "Does nothing (kept for the scripts).")
      .Method<&BundleStore::ReservedB>("ReservedB", "Does nothing (kept for the scripts).")
      .Method<&LoadSceneBundle>("LoadSceneBundle", {"Loads a scene's bundle (releasing the previous scene's) and calls the function when it is loaded.", {"path: the scene's path under the scene bundles", "fn: called with the list of loaded assets (empty when the load failed)"}})
      .Method<&LoadScene>("LoadScene", {"Loads a scene's bundle, then the scene asynchronously, reporting progress.", {"name: the scene's name", "progress?: called with the load progress each frame (nil accepted)", "done?: called with the final progress when loaded, or without arguments on failure (nil accepted)"}})
      .Method<&SwitchScene>("SwitchScene", {"Loads a scene's bundle, then switches to the scene at once after unloading unused assets.", {"name: the scene's name", "unused?: not called (nil accepted)", "done?: called with 100 once switched, or without arguments on failure (nil accepted)"}})
      .Property<&GetSceneName, &SetSceneName>("CurrentSceneName", "The name of the scene last loaded.");
  // SecondRoot is bound with a getter only, so there is no setter for scripts to use. OpenPanel,
  // GetPooledChild and GetPooledObject go through the functions above for the sake of their
  // optional arguments; the remaining methods need no adapting and are bound directly.
  module.Class<PanelHost, engine::MonoBehaviour>("PanelHost", "The hub component that opens UI panels from bundled prefabs, keeps their drawing order and pools child objects.")
      .Property<&SecondRoot>("SecondRoot", "The transform of the object tagged as the second UI root, or nil.")
      .Method<&OpenPanel>("OpenPanel", {"Loads a panel prefab and opens it under a parent (the UI root by default), ordered among its siblings, then calls the function with it.", {"path: the prefab's path (bundle/asset); the panel is named after its last part", "fn?: called with the panel GameObject (nil accepted)", "reuse?: reuse the parent's child of that name (nil for false)", "parent?: the parent Transform (nil for the UI root)"}})
      .Method<&PanelHost::BringToFront>("BringToFront", {"Moves a panel to the last sibling place and renumbers the UI root's drawing orders.", {"panel?: the panel's Transform (nil accepted)"}})
      .Method<&PanelHost::SetPanelActive>("SetPanelActive", {"Shows or hides the UI root's panel named after a path; raises an error when there is none.", {"path: the panel's prefab path or name", "active: true to show"}})
      .Method<&PanelHost::DestroyPanel>("DestroyPanel", {"Destroys a panel (one that has a parent).", {"panel?: the panel's Transform (nil accepted)"}})
      .Method<&GetPooledChild>("GetPooledChild", {"Places a UI prefab's copy under a parent (taken from the pool when asked and there is one) and applies the parent's drawing order.", {"parent: the parent Transform", "prefab: the UI prefab (its transform must be a RectTransform)", "pool?: take from and remember for the prefab's pool (nil for false)", "-> the GameObject, or nil"}})
      .Method<&GetPooledObject>("GetPooledObject", {"Places any prefab's copy under a parent (taken from the pool when asked and there is one) and applies the parent's drawing order.", {"parent: the parent Transform", "prefab: the prefab", "pool?: take from and remember for the prefab's pool (nil for false)", "-> the GameObject, or nil"}})
      .Method<&PanelHost::TakePooledObject>("TakePooledObject", {"Places a prefab's copy under a parent from its pool (made when the pool is empty) without touching drawing orders.", {"parent: the parent Transform", "prefab: the prefab", "-> the GameObject, or nil"}})
      .Method<&PanelHost::RecycleChild>("RecycleChild", {"Returns a pooled object to its prefab's pool, hidden and detached; an object from no pool is destroyed.", {"child?: the GameObject (nil accepted)"}})
      .Method<&PanelHost::RecycleChildren>("RecycleChildren", {"Recycles every child of a game object as RecycleChild does.", {"parent?: the GameObject (nil accepted)"}})
      .Method<&PanelHost::ClearPools>("ClearPools", "Forgets every pooled object and pool.")
      .Method<&PanelHost::PooledObjectCount>("PooledObjectCount", {"The number of objects waiting in the pools.", {"-> the count"}})
      .Method<&PanelHost::SetUiAudioPlaying>("SetUiAudioPlaying", {"Plays or stops the audio source on the UI root.", {"playing: true to play (kept playing when already)"}})
      .Method<&PanelHost::SetUiAudioVolume>("SetUiAudioVolume", {"Sets the volume of the audio source on the UI root.", {"volume: the volume"}});
  // Everything here is static and takes the target object as its first argument, so a script never
  // needs to hold a tracker. Set and SetAndApply differ in timing: the first leaves the order to
  // the tracker's next start or frame, while the second goes on to take an ancestor's order.
  module.Class<SortingOrderTracker, engine::MonoBehaviour>("SortingOrderTracker", "Gives a UI object its own canvas with an overriding sorting order and shifts the renderers beneath it.")
      .Static<&TrackerSet>("Set", {"Gives an object a sorting-order tracker (added when missing) with an order; it applies at its next start or frame.", {"go: the GameObject", "order: the sorting order"}})
      .Static<&TrackerSetAndApply>("SetAndApply", {"Set, then takes the order of the nearest ancestor tracker.", {"go: the GameObject", "order: the sorting order"}})
      .Static<&SortingOrderTracker::ApplyParentOrder>("ApplyParentOrder", {"Takes the order of the nearest ancestor tracker into the object's own tracker, or into the renderers under it.", {"t: the Transform"}})
      .Static<&SortingOrderTracker::Remove>("Remove", {"Destroys an object's tracker, graphic raycaster and canvas, then applies the parent's order.", {"go: the GameObject"}});
  // The getters join the Lua host's LuaServices table.
  luakit::Module services(L, (std::string(moduleName) + ".LuaServices").c_str());
  // These go into a nested table: for a module named "m" the scripts call
  // m.LuaServices.GetBundleStore(). Both getters can return nil, so scripts that run before the
  // components are attached should test the result.
  services.Function<&GetBundleStore>("GetBundleStore", {"The shell's bundle store.", {"-> the BundleStore, or nil"}}).Function<&GetPanelHost>("GetPanelHost", {"The shell's panel host.", {"-> the PanelHost, or nil"}});
}

}  // namespace shell
