// Lua exports of Application and Screen.
#include "host/engine/platform/application.h"
#include "host/engine/platform/platform_lua.h"
#include "host/engine/platform/screen.h"

namespace engine::lua {

// Publishes the two static classes and the platform enum to Lua under kLuaNamespace. The
// properties bind straight to the C++ static functions, so a script reads the current value at
// each access and no copy is kept here. The text beside each name is its description.
void RegisterApplication(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  // The pairs are written out by hand, so a new RuntimePlatform enumerator needs an entry here
  // before scripts can use it by name.
  m.Enum<RuntimePlatform>("RuntimePlatform", {{"OSXEditor", RuntimePlatform::OSXEditor},
                                              {"OSXPlayer", RuntimePlatform::OSXPlayer},
                                              {"WindowsPlayer", RuntimePlatform::WindowsPlayer},
                                              {"WindowsEditor", RuntimePlatform::WindowsEditor},
                                              {"IPhonePlayer", RuntimePlatform::IPhonePlayer},
                                              {"Android", RuntimePlatform::Android},
                                              {"LinuxPlayer", RuntimePlatform::LinuxPlayer},
                                              {"LinuxEditor", RuntimePlatform::LinuxEditor}}, "The platforms the player runs on (Application.platform).");
  // A property given one function can only be read; one given a getter and a setter can also be
  // assigned. Here just targetFrameRate is writable: scripts see the platform, folders and names
  // but cannot change them. Quitting, focus, network reachability and the background switch are
  // not bound, so a script that needs them requires a new entry.
  m.Class<Application>("Application", "The running application: platform, folders, version and frame rate.")
      .StaticProperty<&Application::platform>("platform", "The platform the player runs on (RuntimePlatform).")
      .StaticProperty<&Application::isEditor>("isEditor", "Whether the player runs in an editor.")
      .StaticProperty<&Application::isMobilePlatform>("isMobilePlatform", "Whether the platform is iPhone or Android.")
      .StaticProperty<&Application::isPlaying>("isPlaying", "Whether the game is running.")
      .StaticProperty<&Application::dataPath>("dataPath", "The folder of the game's data.")
      .StaticProperty<&Application::streamingAssetsPath>("streamingAssetsPath", "The folder of the files shipped with the player.")
      .StaticProperty<&Application::persistentDataPath>("persistentDataPath", "The writable folder kept between runs.")
      .StaticProperty<&Application::temporaryCachePath>("temporaryCachePath", "A writable folder for temporary files.")
      .StaticProperty<&Application::version>("version", "The game's version text.")
      .StaticProperty<&Application::productName>("productName", "The game's name.")
      .StaticProperty<&Application::identifier>("identifier", "The game's bundle identifier.")
      .StaticProperty<&Application::targetFrameRate, &Application::setTargetFrameRate>("targetFrameRate", "The frame rate the player aims at (-1: the platform's default).");

  // Size, dpi and safe area are read-only to scripts, while sleepTimeout and fullScreen carry
  // setters and can be assigned.
  m.Class<Screen>("Screen", "The screen's size and settings.")
      .StaticProperty<&Screen::width>("width", "The screen's width in pixels.")
      .StaticProperty<&Screen::height>("height", "The screen's height in pixels.")
      .StaticProperty<&Screen::dpi>("dpi", "The screen's dots per inch (326 unless the platform says).")
      .StaticProperty<&Screen::safeArea>("safeArea", "The part of the screen not covered by notches and bars, in pixels (the whole screen unless set).")
      .StaticProperty<&Screen::sleepTimeout, &Screen::setSleepTimeout>("sleepTimeout", "How long the screen may stay unused before it dims, in seconds (-1: never, -2: the system's setting).")
      .StaticProperty<&Screen::fullScreen, &Screen::setFullScreen>("fullScreen", "Whether the game fills the screen.");
}

}  // namespace engine::lua
