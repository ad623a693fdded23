// Lua exports of Application and Screen.
#include "host/engine/platform/application.h"
#include "host/engine/platform/platform_lua.h"
#include "host/engine/platform/screen.h"

namespace engine::lua {

void RegisterApplication(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  m.Enum<RuntimePlatform>("RuntimePlatform", {{"OSXEditor", RuntimePlatform::OSXEditor},
                                              {"OSXPlayer", RuntimePlatform::OSXPlayer},
                                              {"WindowsPlayer", RuntimePlatform::WindowsPlayer},
                                              {"WindowsEditor", RuntimePlatform::WindowsEditor},
                                              {"IPhonePlayer", RuntimePlatform::IPhonePlayer},
                                              {"Android", RuntimePlatform::Android},
                                              {"LinuxPlayer", RuntimePlatform::LinuxPlayer},
                                              {"LinuxEditor", RuntimePlatform::LinuxEditor}});
  m.Class<Application>("Application")
      .StaticProperty<&Application::platform>("platform")
      .StaticProperty<&Application::isEditor>("isEditor")
      .StaticProperty<&Application::isMobilePlatform>("isMobilePlatform")
      .StaticProperty<&Application::isPlaying>("isPlaying")
      .StaticProperty<&Application::dataPath>("dataPath")
      .StaticProperty<&Application::streamingAssetsPath>("streamingAssetsPath")
      .StaticProperty<&Application::persistentDataPath>("persistentDataPath")
      .StaticProperty<&Application::temporaryCachePath>("temporaryCachePath")
      .StaticProperty<&Application::version>("version")
      .StaticProperty<&Application::productName>("productName")
      .StaticProperty<&Application::identifier>("identifier")
      .StaticProperty<&Application::targetFrameRate, &Application::setTargetFrameRate>("targetFrameRate");

  m.Class<Screen>("Screen")
      .StaticProperty<&Screen::width>("width")
      .StaticProperty<&Screen::height>("height")
      .StaticProperty<&Screen::dpi>("dpi")
      .StaticProperty<&Screen::safeArea>("safeArea")
      .StaticProperty<&Screen::sleepTimeout, &Screen::setSleepTimeout>("sleepTimeout")
      .StaticProperty<&Screen::fullScreen, &Screen::setFullScreen>("fullScreen");
}

}  // namespace engine::lua
