// Lua exports of SceneManager, Scene and AsyncOperation.
#include "host/engine/assets/assets_lua.h"
#include "host/engine/assets/scene_manager.h"
#include "host/engine/core/game_object.h"

namespace engine::lua {

namespace {
// Default arguments are not part of a function pointer's type, so the form without a mode needs a
// function of its own to bind. Leaving the mode out here means Single, the default declared in the
// header, so the loaded scenes are replaced.
auto Lx4(std::string_view n) { return SceneManager::LoadScene(n); }
auto Lx5(int i) { return SceneManager::LoadScene(i); }
// Same purpose for the asynchronous load. The mode is again Single, and an unknown name still
// gives back an operation, though one that never completes.
auto Lx6(std::string_view n) { return SceneManager::LoadSceneAsync(n); }
auto Lx7(int i) { return SceneManager::LoadSceneAsync(i); }
}  // namespace

// Adds the scene types to the module's Lua namespace. The member names and help texts given here
// are what scripts see, so renaming a string changes the script interface even when the C++ side
// stays the same.
void RegisterScenes(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  // The two names map straight onto the C++ enum values, which the two-argument load forms below
  // take as their mode.
  m.Enum<LoadSceneMode>("LoadSceneMode", {{"Single", LoadSceneMode::Single}, {"Additive", LoadSceneMode::Additive}},
                                        "How a scene loads: Single replaces the loaded scenes, Additive adds to them.");
  // A Scene is a plain value, so its read-only fields show what was stored when it was returned.
  // rootCount and GetRootGameObjects instead ask the engine by handle on each use, and give 0 and
  // an empty array for an invalid scene. Reading rootCount builds the whole root list just to
  // count it, so a script loop should keep the number.
  m.Class<Scene>("Scene", "A loaded (or known) scene.")
      .ReadOnly<&Scene::name>("name", "The scene's name (its file name without \".json\").")
      .ReadOnly<&Scene::path>("path", "The scene file's path.")
      .ReadOnly<&Scene::buildIndex>("buildIndex", "Its place in the build list (scenes.json), -1 for scenes from elsewhere (bundles).")
      .ReadOnly<&Scene::isLoaded>("isLoaded", "Whether the scene is loaded.")
      .ReadOnly<&Scene::handle>("handle", "A number that tells scenes apart.")
      .Method<&Scene::IsValid>("IsValid", {"Whether this is a real scene (not the empty answer of a failed look-up).", {"-> true when valid"}})
      .Property<&Scene::rootCount>("rootCount", "The number of root objects.")
      .Method<&Scene::GetRootGameObjects>("GetRootGameObjects", {"The scene's root objects.", {"-> an array of GameObject"}});
  // allowSceneActivation is the one writable property here. The asynchronous load tests it each
  // time its last step runs: while it is false the step is posted again, and after a script sets
  // it to true the next run builds the scene and completes the operation.
  m.Class<AsyncOperation>("AsyncOperation", "An operation that finishes on a later frame; wait for it with coroutine.waitFor(op).")
      .Property<&AsyncOperation::isDone>("isDone", "Whether it has finished.")
      .Property<&AsyncOperation::progress>("progress", "How far it is, 0 to 1 (a scene load waits at 0.9 until allowSceneActivation).")
      .Property<&AsyncOperation::allowSceneActivation, &AsyncOperation::setAllowSceneActivation>(
          "allowSceneActivation", "Whether a loaded scene may become active; false holds the load at 0.9 (true).");

  // Each load function is bound with four overloads, and its help text lists their parameters in
  // the same order, separated by "|"; keep the two in step when adding a form. The casts pick one
  // C++ overload by its signature, since the bare name would be ambiguous. GetSceneAt counts from
  // 0 and answers an index outside the loaded list with an invalid Scene, so scripts should test
  // IsValid.
  m.Class<SceneManager>("SceneManager", "Loads scenes by name or build index, at once or over the next frames.")
      .Static<&Lx4,
              static_cast<bool (*)(std::string_view, LoadSceneMode)>(&SceneManager::LoadScene),
              &Lx5, static_cast<bool (*)(int, LoadSceneMode)>(&SceneManager::LoadScene)>(
          "LoadScene", {"Loads a scene now (all or nothing: a bad file leaves the current scenes as they are).",
                        {"name: the scene's name", "|", "name: the scene's name", "mode: Single or Additive", "|",
                         "buildIndex: its place in the build list", "|", "buildIndex: its place in the build list",
                         "mode: Single or Additive", "-> false (logged) when the scene is unknown or its file is bad"}})
      .Static<&Lx6,
              static_cast<AsyncOperation (*)(std::string_view, LoadSceneMode)>(&SceneManager::LoadSceneAsync),
              &Lx7,
              static_cast<AsyncOperation (*)(int, LoadSceneMode)>(&SceneManager::LoadSceneAsync)>(
          "LoadSceneAsync", {"Loads a scene over the next frames: progress 0.9 once read, done on the frame after (once allowed).",
                             {"name: the scene's name", "|", "name: the scene's name", "mode: Single or Additive", "|",
                              "buildIndex: its place in the build list", "|", "buildIndex: its place in the build list",
                              "mode: Single or Additive", "-> the operation (one that never finishes for an unknown scene, logged)"}})
      .Static<&SceneManager::GetActiveScene>("GetActiveScene", {"The active scene (where new objects go).", {"-> the scene"}})
      .Static<&SceneManager::SetActiveScene>("SetActiveScene", {"Makes a loaded scene the active one.", {"scene: the scene", "-> false when it is not loaded"}})
      .Static<&SceneManager::GetSceneAt>("GetSceneAt", {"A loaded scene by place.", {"index: from 0 to sceneCount - 1", "-> the scene"}})
      .Static<&SceneManager::GetSceneByName>("GetSceneByName", {"A loaded scene by name.", {"name: the scene's name", "-> the scene (not IsValid when none)"}})
      .StaticProperty<&SceneManager::sceneCount>("sceneCount", "The number of loaded scenes.")
      .StaticProperty<&SceneManager::sceneCountInBuildSettings>("sceneCountInBuildSettings", "The number of scenes in the build list.");
}

}  // namespace engine::lua
