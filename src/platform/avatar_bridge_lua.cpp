#include "host/engine/core/behaviour.h"
#include "host/luakit/luakit.h"
#include "src/platform/avatar_bridge.h"
#include "src/platform/platform_lua.h"

namespace shell {

namespace {
using F = luakit::LuaFunctionRef;

AvatarBridge::SpriteCallback ToSprite(const F& f) {
  if (!f.valid()) return nullptr;
  return [f](engine::Sprite* s) { f.Call(s); };
}
AvatarBridge::TextureCallback ToTexture(const F& f) {
  if (!f.valid()) return nullptr;
  return [f](engine::Texture2D* t) { f.Call(t); };
}

void OpenCamera(AvatarBridge& b, const std::string& name, const F& f) { b.OpenCamera(name, ToSprite(f)); }
void OpenAlbum(AvatarBridge& b, const std::string& name, const F& f) { b.OpenAlbum(name, ToSprite(f)); }
void Upload(AvatarBridge& b, const std::string& name, const std::string& suffix, const F& f) {
  b.Upload(name, suffix, ToSprite(f));
}
void FetchImage(AvatarBridge& b, const std::string& name, const std::string& address, const F& f, bool direct) {
  b.FetchImage(name, address, ToSprite(f), direct);
}
void LoadOrFetch(AvatarBridge& b, const std::string& name, const std::string& address, const F& f, bool direct) {
  b.LoadOrFetch(name, address, ToSprite(f), direct);
}
void LoadImage(AvatarBridge& b, const std::string& name, const F& f) { b.LoadImage(name, ToSprite(f)); }
bool ImageFileExists(AvatarBridge& b, const std::string& name) { return b.ImageFileExists(name); }
void CaptureScreen(AvatarBridge& b, int x, int y, int w, int h, const F& f) { b.CaptureScreen(x, y, w, h, ToTexture(f)); }
bool SaveJpg(AvatarBridge& b, engine::Texture2D* t, int q, const std::string& name) { return b.SaveJpg(t, q, name); }
void ActivityRequest(AvatarBridge& b, const F& f) {
  b.ActivityRequest(f.valid() ? AvatarBridge::TextCallback([f](const std::string& t) { f.Call(t); }) : nullptr);
}
}  // namespace

void BindAvatarBridgeLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  module.Class<AvatarBridge, engine::MonoBehaviour>("AvatarBridge")
      .Method<&OpenCamera>("OpenCamera")
      .Method<&OpenAlbum>("OpenAlbum")
      .Method<&Upload>("Upload")
      .Method<&FetchImage>("FetchImage")
      .Method<&LoadOrFetch>("LoadOrFetch")
      .Method<&LoadImage>("LoadImage")
      .Method<&ImageFileExists>("ImageFileExists")
      .Method<&AvatarBridge::ClearImageCache>("ClearImageCache")
      .Method<&CaptureScreen>("CaptureScreen")
      .Static<&AvatarBridge::TextureToSprite>("TextureToSprite")
      .Method<&SaveJpg>("SaveJpg")
      .Method<&ActivityRequest>("ActivityRequest");
}

}  // namespace shell
