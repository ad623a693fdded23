// Lua exports of SceneManager, Scene and AsyncOperation.
#include "host/engine/assets/assets_lua.h"
#include "host/engine/assets/scene_manager.h"
#include "host/engine/core/game_object.h"

namespace engine::lua {

namespace {
auto Lx4(std::string_view n) { return SceneManager::LoadScene(n); }
auto Lx5(int i) { return SceneManager::LoadScene(i); }
auto Lx6(std::string_view n) { return SceneManager::LoadSceneAsync(n); }
auto Lx7(int i) { return SceneManager::LoadSceneAsync(i); }
}  // namespace

void RegisterScenes(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  m.Enum<LoadSceneMode>("LoadSceneMode", {{"Single", LoadSceneMode::Single}, {"Additive", LoadSceneMode::Additive}});
  m.Class<Scene>("Scene")
      .ReadOnly<&Scene::name>("name")
      .ReadOnly<&Scene::path>("path")
      .ReadOnly<&Scene::buildIndex>("buildIndex")
      .ReadOnly<&Scene::isLoaded>("isLoaded")
      .ReadOnly<&Scene::handle>("handle")
      .Method<&Scene::IsValid>("IsValid")
      .Property<&Scene::rootCount>("rootCount")
      .Method<&Scene::GetRootGameObjects>("GetRootGameObjects");
  m.Class<AsyncOperation>("AsyncOperation")
      .Property<&AsyncOperation::isDone>("isDone")
      .Property<&AsyncOperation::progress>("progress")
      .Property<&AsyncOperation::allowSceneActivation, &AsyncOperation::setAllowSceneActivation>(
          "allowSceneActivation");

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
