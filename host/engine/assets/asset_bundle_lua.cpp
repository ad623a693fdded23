// Lua exports of assets and asset bundles (engine.AssetBundle, engine.TextAsset, ...). Loads
// that finish later are AsyncOperations a script waits for with coroutine.waitFor(request).
#include "host/engine/assets/asset_bundle.h"
#include "host/engine/assets/assets_lua.h"
#include "host/engine/assets/scriptable_object.h"
#include "host/engine/assets/sprite.h"
#include "host/engine/assets/text_asset.h"
#include "host/engine/assets/texture2d.h"

namespace engine::lua {

namespace {
// The size is passed along with the pointer, so binary contents with zero bytes are not cut short.
luakit::LuaByteBuffer TextBytes(const TextAsset& t) { return luakit::LuaByteBuffer(t.bytes().data(), t.bytes().size()); }
// Default arguments are not part of a function's type, so the call without a kind needs its own
// function. This one and LoadKind form the two overloads of LoadAsset in Lua.
Object* LoadAny(AssetBundle& b, std::string_view name) { return b.LoadAsset(name); }
// LoadAsset is also a template, so its bare address would be ambiguous; this wrapper picks the
// version that takes a kind.
Object* LoadKind(AssetBundle& b, std::string_view name, AssetKind kind) { return b.LoadAsset(name, kind); }
// Only the short form needs a wrapper: LoadAssetAsync has a single signature and is bound directly
// for the form with a kind. LoadAllAny plays the same part for LoadAllAssets.
AssetBundleRequest LoadAsyncAny(AssetBundle& b, std::string name) { return b.LoadAssetAsync(std::move(name)); }
std::vector<Object*> LoadAllAny(AssetBundle& b) { return b.LoadAllAssets(); }
AssetBundle* FromFile(const std::string& path) { return AssetBundle::LoadFromFile(path); }
AssetBundleCreateRequest FromFileAsync(const std::string& path) { return AssetBundle::LoadFromFileAsync(path); }
}  // namespace

void RegisterAssets(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  // These names match the type strings of bundle.json except for Any, which is spelled "Object"
  // there. A kind added to AssetKind needs an entry here as well before scripts can ask for it.
  m.Enum<AssetKind>("AssetKind", {{"Any", AssetKind::Any},
                                  {"TextAsset", AssetKind::TextAsset},
                                  {"Texture2D", AssetKind::Texture2D},
                                  {"Sprite", AssetKind::Sprite},
                                  {"AudioClip", AssetKind::AudioClip},
                                  {"GameObject", AssetKind::GameObject},
                                  {"AssetBundleManifest", AssetKind::AssetBundleManifest},
                                  {"ScriptableObject", AssetKind::ScriptableObject}},
                    "The kinds of asset a bundle load may ask for (Any: whatever matches the name).");
  // Comes ahead of the asset classes below, which name it as their base.
  m.Class<Asset, Object>("Asset", "An asset: something loaded from a bundle or the resources.");
  m.Class<ScriptableObject, Asset>("ScriptableObject", "An asset of data fields (an asset file naming a registered type).");
  m.Class<TextAsset, Asset>("TextAsset", "A text or binary file asset.")
      .Property<&TextAsset::text>("text", "The contents as text.")
      .Property<&TextBytes>("bytes", "The contents as bytes (a Lua string).");
  m.Class<Texture2D, Asset>("Texture2D", "An image.")
      .Property<&Texture2D::width>("width", "Its width in pixels.")
      .Property<&Texture2D::height>("height", "Its height in pixels.");
  // The pivot here is in pixels, while bundle.json gives it as a fraction of the rect: the default
  // 0.5, 0.5 on a 64 by 32 rect reads as 32, 16.
  m.Class<Sprite, Asset>("Sprite", "A part of a texture drawn by UI images.")
      .Property<&Sprite::texture>("texture", "The texture it shows.")
      .Property<&Sprite::rect>("rect", "The part of the texture, in pixels.")
      .Property<&Sprite::pivot>("pivot", "Its pivot in pixels from the rect's bottom-left corner.");
  // The property is also nil until the posted load has run, so a script must wait for the
  // operation before it takes nil as a failure.
  m.Class<AssetBundleCreateRequest, AsyncOperation>("AssetBundleCreateRequest", "The operation of AssetBundle.LoadFromFileAsync.")
      .Property<&AssetBundleCreateRequest::assetBundle>("assetBundle", "The loaded bundle once done; nil on a failure.");
  // allAssets builds a new list on each read, so a script that loops over it should keep it in a
  // local first.
  m.Class<AssetBundleRequest, AsyncOperation>("AssetBundleRequest", "The operation of an asynchronous asset load.")
      .Property<&AssetBundleRequest::asset>("asset", "The loaded asset once done (the first, for a load of all); nil when none matched.")
      .Property<&AssetBundleRequest::allAssets>("allAssets", "Every loaded asset once done.");
  // Where two functions are bound to one name, the first is the form without a kind and the second
  // takes one. GetAllAssetNames returns lower-cased names, while GetAllScenePaths keeps the
  // spelling of the index. Contains looks at names only, so it can be true for an asset that
  // LoadAsset returns as nil because the kind does not fit, and it does not search scenes. After
  // Unload, LoadAsset logs an error and gives nil, whereas LoadAllAssets gives an empty array
  // without a log.
  m.Class<AssetBundle, Asset>("AssetBundle", "A zip archive of assets (or of scenes); assets are found by full name, last path part, or that without its extension, ignoring case.")
      .Static<&FromFile>("LoadFromFile", {"Loads a bundle file now.", {"path: the file", "-> the bundle, or nil (logged) when missing, not a bundle, or one of that name is loaded"}})
      .Static<&FromFileAsync>("LoadFromFileAsync", {"Loads a bundle file over the next frames.", {"path: the file", "-> the operation"}})
      .Static<&AssetBundle::GetAllLoadedAssetBundles>("GetAllLoadedAssetBundles", {"The loaded bundles.", {"-> an array of AssetBundle"}})
      .Static<&AssetBundle::UnloadAllAssetBundles>("UnloadAllAssetBundles", {"Unloads every bundle.", {"unloadAllObjects: also destroy what was loaded from them"}})
      .Method<&LoadAny, &LoadKind>("LoadAsset", {"Loads an asset now (cached: asking again gives the same object).", {"name: the asset's name", "kind: an AssetKind (Any when left out)", "-> the asset, or nil when none matches"}})
      .Method<&LoadAsyncAny, &AssetBundle::LoadAssetAsync>("LoadAssetAsync", {"Loads an asset over the next frames.", {"name: the asset's name", "kind: an AssetKind (Any when left out)", "-> the operation"}})
      .Method<&LoadAllAny, &AssetBundle::LoadAllAssets>("LoadAllAssets", {"Loads every asset of a kind, in the bundle's order.", {"kind: an AssetKind (Any when left out)", "-> an array of assets"}})
      .Method<&AssetBundle::GetAllAssetNames>("GetAllAssetNames", {"The names of the bundle's assets.", {"-> an array of names"}})
      .Method<&AssetBundle::GetAllScenePaths>("GetAllScenePaths", {"The paths of the bundle's scenes.", {"-> an array of paths"}})
      .Method<&AssetBundle::Contains>("Contains", {"Whether the bundle has an asset of a name.", {"name: the name", "-> true when it has"}})
      .Method<&AssetBundle::Unload>("Unload", {"Releases the bundle.", {"unloadAllLoadedObjects: also destroy every object loaded from it"}});
}

}  // namespace engine::lua
