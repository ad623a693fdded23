/*
 * Exposes AvatarBridge to Lua. Thin wrappers turn the Lua function a script passes into the
 * std::function the bridge expects, then forward the other arguments unchanged. Checks, logging
 * and coroutines stay in the bridge, so a wrapper returns as soon as the bridge call does.
 * BindAvatarBridgeLua registers the wrappers along with the help texts the scripts' authors see.
 */
#include "host/engine/core/behaviour.h"
#include "host/luakit/luakit.h"
#include "src/platform/avatar_bridge.h"
#include "src/platform/platform_lua.h"

namespace shell {

namespace {
using F = luakit::LuaFunctionRef;

// A missing Lua function becomes an empty std::function, which the bridge tests before calling;
// wrapping it regardless would pass that test and then call an invalid reference. The lambda
// captures f by value because it runs after the wrapper's own argument is gone.
AvatarBridge::SpriteCallback ToSprite(const F& f) {
  if (!f.valid()) return nullptr;
  return [f](engine::Sprite* s) { f.Call(s); };
}
// Same rule as ToSprite, for callbacks that receive a texture.
AvatarBridge::TextureCallback ToTexture(const F& f) {
  if (!f.valid()) return nullptr;
  return [f](engine::Texture2D* t) { f.Call(t); };
}

// The function is kept in the bridge's static picker slot, so it stays referenced after the pick
// until another picker call or ResetCallbacks replaces it.
void OpenCamera(AvatarBridge& b, const std::string& name, const F& f) { b.OpenCamera(name, ToSprite(f)); }
void OpenAlbum(AvatarBridge& b, const std::string& name, const F& f) { b.OpenAlbum(name, ToSprite(f)); }
void Upload(AvatarBridge& b, const std::string& name, const std::string& suffix, const F& f) {
  b.Upload(name, suffix, ToSprite(f));
}
// The callback comes before direct in the Lua argument order, so a script that passes no function
// still has to fill its place to reach direct. On a cache hit the function runs before this call
// returns to the script.
void FetchImage(AvatarBridge& b, const std::string& name, const std::string& address, const F& f, bool direct) {
  b.FetchImage(name, address, ToSprite(f), direct);
}
// The order of arguments matches FetchImage, so a script can swap one for the other.
void LoadOrFetch(AvatarBridge& b, const std::string& name, const std::string& address, const F& f, bool direct) {
  b.LoadOrFetch(name, address, ToSprite(f), direct);
}
void LoadImage(AvatarBridge& b, const std::string& name, const F& f) { b.LoadImage(name, ToSprite(f)); }
// Needs no conversion; it answers at once from the file system, and a refused name gives false.
bool ImageFileExists(AvatarBridge& b, const std::string& name) { return b.ImageFileExists(name); }
// A size such as 0x50 makes the bridge throw before any capture starts; otherwise the function
// runs at the end of a frame, after this has returned.
void CaptureScreen(AvatarBridge& b, int x, int y, int w, int h, const F& f) { b.CaptureScreen(x, y, w, h, ToTexture(f)); }
// Runs to the end within the call, so the result tells whether the file has been written.
bool SaveJpg(AvatarBridge& b, engine::Texture2D* t, int q, const std::string& name) { return b.SaveJpg(t, q, name); }
// Both branches of the conditional must share a type, so the lambda is wrapped in TextCallback
// explicitly; nullptr then converts to an empty one.
void ActivityRequest(AvatarBridge& b, const F& f) {
  b.ActivityRequest(f.valid() ? AvatarBridge::TextCallback([f](const std::string& t) { f.Call(t); }) : nullptr);
}
}  // namespace

// Methods with a callback are bound through the wrappers above, while ClearImageCache and
// TextureToSprite take none and are bound directly. A "?" after a parameter name in the help texts
// marks it as optional. Keep these texts in step with the bridge, as they are what a script's
// author reads about its behaviour.
void BindAvatarBridgeLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  module.Class<AvatarBridge, engine::MonoBehaviour>(
      "AvatarBridge", "Player images: the photo picker, uploads to and fetches from the avatar service with a sprite cache, screen captures; failures are logged and the callback is not called.")
      .Method<&OpenCamera>("OpenCamera", {"Lets the player take a photo, saved under a file name in the writable data folder.",
                                          {"fileName: the file to save it as (names leaving the data folder are refused)",
                                           "onSprite?: called as onSprite(sprite) with the photo"}})
      .Method<&OpenAlbum>("OpenAlbum", {"Lets the player pick a picture from the photo album, saved under a file name.",
                                        {"fileName: the file to save it as", "onSprite?: called as onSprite(sprite) with the picture"}})
      .Method<&Upload>("Upload", {"Uploads an image file to the avatar service.",
                                  {"fileName: the file in the data folder", "addressSuffix: appended to the service's address",
                                   "onSprite?: called as onSprite(sprite) once uploaded"}})
      .Method<&FetchImage>("FetchImage", {"Fetches an image into a file (cached sprites are answered at once).",
                                          {"fileName: the file to store it in", "address: the address to ask",
                                           "onSprite?: called as onSprite(sprite)",
                                           "direct: true when the address answers the image itself, false when it answers the image's address"}})
      .Method<&LoadOrFetch>("LoadOrFetch", {"Loads an image file when it exists, else fetches it as FetchImage does.",
                                            {"fileName: the file", "address: the address to ask when the file is missing",
                                             "onSprite?: called as onSprite(sprite)", "direct: as for FetchImage"}})
      .Method<&LoadImage>("LoadImage", {"Loads an image file of the data folder as a sprite.",
                                        {"fileName: the file", "onSprite?: called as onSprite(sprite)"}})
      .Method<&ImageFileExists>("ImageFileExists", {"Whether an image file exists in the data folder.", {"fileName: the file", "-> true when it exists"}})
      .Method<&AvatarBridge::ClearImageCache>("ClearImageCache", "Destroys the cached sprites.")
      .Method<&CaptureScreen>("CaptureScreen", {"Captures a rectangle of the screen at the end of the frame; raises for a size that is not positive.",
                                                {"x: left edge in pixels", "y: bottom edge in pixels", "width: in pixels", "height: in pixels",
                                                 "onTexture?: called as onTexture(texture) with the capture"}})
      .Static<&AvatarBridge::TextureToSprite>("TextureToSprite", {"A sprite showing a whole texture.", {"texture?: the texture", "-> the sprite (nil for nil)"}})
      .Method<&SaveJpg>("SaveJpg", {"Saves a texture as a JPEG file in the data folder.",
                                    {"texture?: the texture", "quality: 1 to 100", "fileName: the file",
                                     "-> false when the name is refused, the texture missing or the file cannot be written"}})
      .Method<&ActivityRequest>("ActivityRequest", {"Asks the Android activity for its result text; raises on other platforms.",
                                                    {"onText?: called as onText(text) with the result"}});
}

}  // namespace shell
