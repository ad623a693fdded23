// Lua exports of Application, Screen, PlayerPrefs and SceneManager.
#include "host/engine/application.h"
#include "host/engine/game_object.h"
#include "host/engine/engine_lua.h"
#include "host/engine/player_prefs.h"
#include "host/engine/scene_manager.h"
#include "host/engine/screen.h"

namespace engine::lua {

namespace {
// Makes the application, screen, preference and scene classes callable from Lua under one
// namespace. RegisterApplication binds C++ functions as template arguments, and the small wrappers
// above it supply the shorter calls. They are needed because a function pointer carries no default
// arguments: bound alone, PlayerPrefs::GetInt would have just its full parameter list. Each
// wrapper is listed beside the full function under the same Lua name, so a script can leave out
// the last argument.
auto Lx1(std::string_view k) { return PlayerPrefs::GetInt(k); }
auto Lx2(std::string_view k) { return PlayerPrefs::GetFloat(k); }
auto Lx3(std::string_view k) { return PlayerPrefs::GetString(k); }
// The parameter type picks the overload: a name goes to the string_view form of LoadScene, a build
// index to the int form. Neither wrapper passes a mode, so the choice of mode stays with
// SceneManager.
auto Lx4(std::string_view n) { return SceneManager::LoadScene(n); }
auto Lx5(int i) { return SceneManager::LoadScene(i); }
auto Lx6(std::string_view n) { return SceneManager::LoadSceneAsync(n); }
auto Lx7(int i) { return SceneManager::LoadSceneAsync(i); }
}  // namespace


// The quoted strings are the names scripts use. Renaming a C++ member leaves scripts working as
// long as its string stays the same, while changing a string breaks them without a compile error.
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
  // A property given one function has a getter and no setter. Here targetFrameRate is the only one
  // that names a setter as well, so it is the only one bound for writing.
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

  // The getters list the one-argument wrapper and the full function together, so GetInt fits both
  // a key alone and a key with a second argument. The full functions are named without a cast,
  // which compiles only while each has a single overload.
  m.Class<PlayerPrefs>("PlayerPrefs")
      .Static<&PlayerPrefs::SetInt>("SetInt")
      .Static<&PlayerPrefs::SetFloat>("SetFloat")
      .Static<&PlayerPrefs::SetString>("SetString")
      .Static<&Lx1, &PlayerPrefs::GetInt>("GetInt")
      .Static<&Lx2, &PlayerPrefs::GetFloat>("GetFloat")
      .Static<&Lx3, &PlayerPrefs::GetString>("GetString")
      .Static<&PlayerPrefs::HasKey>("HasKey")
      .Static<&PlayerPrefs::DeleteKey>("DeleteKey")
      .Static<&PlayerPrefs::DeleteAll>("DeleteAll")
      .Static<&PlayerPrefs::Save>("Save");

  // Gives scripts the values for the mode argument of LoadScene and LoadSceneAsync.
  m.Enum<LoadSceneMode>("LoadSceneMode", {{"Single", LoadSceneMode::Single}, {"Additive", LoadSceneMode::Additive}});
  // No entry of Scene names a setter.
  m.Class<Scene>("Scene")
      .ReadOnly<&Scene::name>("name")
      .ReadOnly<&Scene::path>("path")
      .ReadOnly<&Scene::buildIndex>("buildIndex")
      .ReadOnly<&Scene::isLoaded>("isLoaded")
      .ReadOnly<&Scene::handle>("handle")
      .Method<&Scene::IsValid>("IsValid")
      .Property<&Scene::rootCount>("rootCount")
      .Method<&Scene::GetRootGameObjects>("GetRootGameObjects");
  // This is the type LoadSceneAsync returns, so scripts need it bound to follow a load. Of its
  // properties, allowSceneActivation alone has a setter.
  m.Class<AsyncOperation>("AsyncOperation")
      .Property<&AsyncOperation::isDone>("isDone")
      .Property<&AsyncOperation::progress>("progress")
      .Property<&AsyncOperation::allowSceneActivation, &AsyncOperation::setAllowSceneActivation>(
          "allowSceneActivation");

  // LoadScene and LoadSceneAsync are overloaded, so each cast states the exact signature whose
  // address is taken; without it the name would be ambiguous. For LoadScene, a name alone fits
  // Lx4, a name with a mode the first cast, an index alone Lx5, and an index with a mode the
  // second cast.
  m.Class<SceneManager>("SceneManager")
      .Static<&Lx4,
              static_cast<bool (*)(std::string_view, LoadSceneMode)>(&SceneManager::LoadScene),
              &Lx5, static_cast<bool (*)(int, LoadSceneMode)>(&SceneManager::LoadScene)>(
          "LoadScene")
      .Static<&Lx6,
              static_cast<AsyncOperation (*)(std::string_view, LoadSceneMode)>(&SceneManager::LoadSceneAsync),
              &Lx7,
              static_cast<AsyncOperation (*)(int, LoadSceneMode)>(&SceneManager::LoadSceneAsync)>("LoadSceneAsync")
      .Static<&SceneManager::GetActiveScene>("GetActiveScene")
      .Static<&SceneManager::SetActiveScene>("SetActiveScene")
      .Static<&SceneManager::GetSceneAt>("GetSceneAt")
      .Static<&SceneManager::GetSceneByName>("GetSceneByName")
      .StaticProperty<&SceneManager::sceneCount>("sceneCount")
      .StaticProperty<&SceneManager::sceneCountInBuildSettings>("sceneCountInBuildSettings");
}

}  // namespace engine::lua
