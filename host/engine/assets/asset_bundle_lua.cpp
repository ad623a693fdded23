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
luakit::LuaByteBuffer TextBytes(const TextAsset& t) { return luakit::LuaByteBuffer(t.bytes().data(), t.bytes().size()); }
Object* LoadAny(AssetBundle& b, std::string_view name) { return b.LoadAsset(name); }
Object* LoadKind(AssetBundle& b, std::string_view name, AssetKind kind) { return b.LoadAsset(name, kind); }
AssetBundleRequest LoadAsyncAny(AssetBundle& b, std::string name) { return b.LoadAssetAsync(std::move(name)); }
std::vector<Object*> LoadAllAny(AssetBundle& b) { return b.LoadAllAssets(); }
AssetBundle* FromFile(const std::string& path) { return AssetBundle::LoadFromFile(path); }
AssetBundleCreateRequest FromFileAsync(const std::string& path) { return AssetBundle::LoadFromFileAsync(path); }
}  // namespace

void RegisterAssets(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  m.Enum<AssetKind>("AssetKind", {{"Any", AssetKind::Any},
                                  {"TextAsset", AssetKind::TextAsset},
                                  {"Texture2D", AssetKind::Texture2D},
                                  {"Sprite", AssetKind::Sprite},
                                  {"AudioClip", AssetKind::AudioClip},
                                  {"GameObject", AssetKind::GameObject},
                                  {"AssetBundleManifest", AssetKind::AssetBundleManifest},
                                  {"ScriptableObject", AssetKind::ScriptableObject}});
  m.Class<Asset, Object>("Asset");
  m.Class<ScriptableObject, Asset>("ScriptableObject");
  m.Class<TextAsset, Asset>("TextAsset").Property<&TextAsset::text>("text").Property<&TextBytes>("bytes");
  m.Class<Texture2D, Asset>("Texture2D").Property<&Texture2D::width>("width").Property<&Texture2D::height>("height");
  m.Class<Sprite, Asset>("Sprite")
      .Property<&Sprite::texture>("texture")
      .Property<&Sprite::rect>("rect")
      .Property<&Sprite::pivot>("pivot");
  m.Class<AssetBundleCreateRequest, AsyncOperation>("AssetBundleCreateRequest")
      .Property<&AssetBundleCreateRequest::assetBundle>("assetBundle");
  m.Class<AssetBundleRequest, AsyncOperation>("AssetBundleRequest")
      .Property<&AssetBundleRequest::asset>("asset")
      .Property<&AssetBundleRequest::allAssets>("allAssets");
  m.Class<AssetBundle, Asset>("AssetBundle")
      .Static<&FromFile>("LoadFromFile")
      .Static<&FromFileAsync>("LoadFromFileAsync")
      .Static<&AssetBundle::GetAllLoadedAssetBundles>("GetAllLoadedAssetBundles")
      .Static<&AssetBundle::UnloadAllAssetBundles>("UnloadAllAssetBundles")
      .Method<&LoadAny, &LoadKind>("LoadAsset")
      .Method<&LoadAsyncAny, &AssetBundle::LoadAssetAsync>("LoadAssetAsync")
      .Method<&LoadAllAny, &AssetBundle::LoadAllAssets>("LoadAllAssets")
      .Method<&AssetBundle::GetAllAssetNames>("GetAllAssetNames")
      .Method<&AssetBundle::GetAllScenePaths>("GetAllScenePaths")
      .Method<&AssetBundle::Contains>("Contains")
      .Method<&AssetBundle::Unload>("Unload");
}

}  // namespace engine::lua
