#pragma once
// SceneManager: the build scene list, scene loading (single and additive, synchronous and
// asynchronous), the active scene and the scene-loaded callback.
//
// Build scene list: "<Application::dataPath()>/scenes.json":
//   {"scenes": ["scenes/Boot.json", "scenes/Main.json"]}
// paths relative to the app folder; index in the list = build index; the scene's name is the
// file name without ".json" (and without a further ".scene"). Other modules add scenes by name
// with RegisterSceneSource (e.g. scenes carried by asset bundles); those have build index -1.
//
// LoadScene is synchronous: the new scene is read and built first (all or nothing: a bad file
// logs an error naming the file and the place and leaves the current scenes untouched), then in
// single mode every object of the loaded scenes is destroyed except the don't-destroy-on-load
// ones, the new scene becomes active and its roots are activated (Awake/OnEnable), then the
// scene-loaded callbacks run. LoadSceneAsync does the same work on later frames: progress 0 on
// the call, 0.9 on the next frame (the file is read and parsed), done on the frame after
// (only once allowSceneActivation is true).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/engine/core/async_operation.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single = 0, Additive = 1 };

struct Scene {
  int handle = 0;
  std::string name;
  std::string path;
  int buildIndex = -1;
  bool isLoaded = false;

  bool IsValid() const { return handle > 0; }
  int rootCount() const;
  std::vector<GameObject*> GetRootGameObjects() const;
};

inline bool operator==(const Scene& a, const Scene& b) { return a.handle == b.handle; }

class SceneManager {
 public:
  using SceneLoadedCallback = std::function<void(const Scene& scene, LoadSceneMode mode)>;
  // Returns the scene file text; throws (any std::exception) when it cannot be produced.
  using SceneTextLoader = std::function<std::string()>;

  // Reads the build list from `appFolder`/scenes.json. A missing file gives an empty list; a bad
  // one logs an error and returns false.
  static bool LoadBuildSettings(const std::string& appFolder);
  // Sets the build list directly (paths absolute or relative to Application::dataPath()).
  static void SetBuildScenes(std::vector<std::string> paths);
  static int sceneCountInBuildSettings();
  // Name of a build-list scene, "" when out of range.
  static std::string GetSceneNameByBuildIndex(int buildIndex);

  // A scene known by name from elsewhere; `sourceName` names it in error messages.
  static void RegisterSceneSource(std::string name, SceneTextLoader loader, std::string sourceName = {});
  static void UnregisterSceneSource(std::string_view name);
  static bool HasScene(std::string_view name);

  // False (after logging an error) when the scene is unknown or its file is bad.
  static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // An unknown scene logs an error and returns an operation that never completes (as the engine
  // does: a null operation would crash callers that poll it). A bad file logs an error when the
  // load runs; the operation then completes without changing the scenes.
  static AsyncOperation LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  static AsyncOperation LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);

  static Scene GetActiveScene();
  static bool SetActiveScene(const Scene& scene);
  // Loaded scenes (not counting the don't-destroy-on-load set).
  static int sceneCount();
  static Scene GetSceneAt(int index);
  static Scene GetSceneByName(std::string_view name);

  static int AddSceneLoadedCallback(SceneLoadedCallback cb);
  static void RemoveSceneLoadedCallback(int id);

  // Forgets the build list, sources, scenes and callbacks (tests). Call Engine::Reset as well.
  static void Reset();
};

}  // namespace engine
