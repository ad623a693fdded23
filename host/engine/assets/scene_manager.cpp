/*
 * Keeps the process-wide scene state (build list, named sources, loaded scenes, callbacks) and
 * performs scene loads. A request by name or index is first turned into a Target, then its JSON is
 * read, and finally Commit builds the objects and switches over. Synchronous loads run these steps
 * in one call, while asynchronous loads spread them over functions posted to the engine. Nothing
 * in the current scenes changes until the new scene has been built completely, so a failed read or
 * build leaves them as they were. Scenes are told apart by handle, a number handed out in rising
 * order.
 */
#include "host/engine/assets/scene_manager.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "host/engine/assets/scene_loader.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/file_util.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/application.h"

namespace engine {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// sourceName may be empty; FindByName then uses the registered name as the path shown in errors.
struct Source {
  SceneManager::SceneTextLoader loader;
  std::string sourceName;
};

// buildPaths and buildNames run in parallel: entry i of both describes build index i, so they must
// be changed together. loaded is in load order, which GetSceneAt exposes.
struct State {
  std::vector<std::string> buildPaths;  // as resolved file paths
  std::vector<std::string> buildNames;
  // std::less<> lets a string_view be looked up without first making a std::string.
  std::map<std::string, Source, std::less<>> sources;
  std::vector<Scene> loaded;
  int nextHandle = 1;
  int nextCallbackId = 1;
  std::vector<std::pair<int, SceneManager::SceneLoadedCallback>> callbacks;
};

// The state is allocated once and never deleted, so code that runs during static destruction can
// still use it.
State& S() {
  static auto* s = new State();
  return *s;
}

// The suffixes are stripped in this order, once each: "scenes/Main.scene.json" becomes
// "Main.scene.json", then "Main.scene", then "Main". The size test keeps a file called just
// ".json" from ending up with an empty name.
std::string NameFromPath(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  for (const char* ext : {".json", ".scene"})
    if (name.size() > std::string_view(ext).size() && name.ends_with(ext)) name.resize(name.size() - std::string_view(ext).size());
  return name;
}

// Absolute and empty paths pass through unchanged, and so does a relative path while no data path
// is set.
std::string ResolvePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::string base = Application::dataPath();
  return base.empty() ? path : files::JoinPath(base, path);
}

struct Target {
  std::string name;
  std::string path;  // file path, or the source name
  int buildIndex = -1;
  SceneManager::SceneTextLoader loader;  // empty for build-list files
};

std::optional<Target> FindByIndex(int index) {
  State& s = S();
  if (index < 0 || index >= static_cast<int>(s.buildPaths.size())) return std::nullopt;
  return Target{s.buildNames[index], s.buildPaths[index], index, {}};
}

// The build list is searched before the registered sources, so a build scene hides a source of the
// same name. Among build scenes with equal names the lowest index wins.
std::optional<Target> FindByName(std::string_view name) {
  State& s = S();
  for (size_t i = 0; i < s.buildNames.size(); ++i)
    if (s.buildNames[i] == name) return FindByIndex(static_cast<int>(i));
  if (auto it = s.sources.find(name); it != s.sources.end()) {
    std::string src = it->second.sourceName.empty() ? it->first : it->second.sourceName;
    // The loader is copied into the Target, so a pending asynchronous load still works after its
    // source is unregistered or replaced.
    return Target{it->first, src, -1, it->second.loader};
  }
  return std::nullopt;
}

void LogUnknown(std::string_view what) {
  Debug::LogError("Scene " + Quoted(what) +
                  " couldn't be loaded because it has not been added to the build settings or no scene source "
                  "provides it");
}

// "#3" for build index 3, as the error names a scene asked for by index.
std::string IndexName(int buildIndex) {
  std::string s = "#";
  s += std::to_string(buildIndex);
  return s;
}

// Reads and parses; logs and returns null on failure.
std::shared_ptr<json> ReadScene(const Target& t) {
  try {
    // A set loader marks a registered source, whose text comes from the call; build-list scenes
    // have none and are read from disk. The result is shared because LoadAsync keeps it across
    // posted steps.
    if (t.loader) return std::make_shared<json>(SceneLoader::Parse(t.loader(), t.path));
    return std::make_shared<json>(SceneLoader::ParseFile(t.path));
  } catch (const SceneLoadError& e) {
    Debug::LogError(std::string("Scene load failed: ") + e.what());
  } catch (const std::exception& e) {
    // Other exceptions, such as one thrown by a loader, need not mention the scene, so the path is
    // added here.
    Debug::LogError("Scene load failed: " + t.path + ": " + e.what());
  }
  return nullptr;
}

// Builds the parsed scene under a fresh handle, then replaces or extends the loaded set. The
// handle is made active first because the loader creates objects in the engine's active scene. A
// failed build uses up its handle, which is harmless since handles need only be unique.
bool Commit(const Target& t, const json& doc, LoadSceneMode mode) {
  State& s = S();
  int previousActive = Engine::activeScene();
  int handle = s.nextHandle++;
  Engine::setActiveScene(handle);
  std::vector<GameObject*> roots;
  std::vector<bool> flags;
  try {
    roots = SceneLoader::BuildSceneInactive(doc, t.path, flags);
  } catch (const std::exception& e) {
    Engine::setActiveScene(previousActive);
    Debug::LogError(std::string("Scene load failed: ") + e.what());
    return false;
  }

  if (mode == LoadSceneMode::Single) {
    // The handles are copied out because s.loaded is cleared before anything is destroyed. With
    // scenes 1 and 2 loaded and 1 active, loading 3 destroys the objects of 1 and 2. If the active
    // handle is not in the list, it is added, unless it is the don't-destroy-on-load scene.
    std::vector<int> old;
    for (const Scene& sc : s.loaded) old.push_back(sc.handle);
    bool hadPrevious = false;
    for (int h : old) hadPrevious |= (h == previousActive);
    if (!hadPrevious && previousActive != handle && previousActive != kDontDestroyOnLoadScene)
      old.push_back(previousActive);  // the scene objects lived in before any load
    s.loaded.clear();
    for (int h : old) Engine::DestroySceneObjects(h);
  } else {
    // An additive load leaves the active scene as it was, and this happens before the roots wake,
    // so the active scene they see is the earlier one.
    Engine::setActiveScene(previousActive);
  }
  Scene scene{handle, t.name, t.path, t.buildIndex, true};
  // The scene is listed before its roots are activated, so Awake and OnEnable code can already
  // find it with GetSceneByName or GetSceneAt.
  s.loaded.push_back(scene);
  SceneLoader::ActivateRoots(roots, flags);

  // Iterating over a copy lets a handler add or remove callbacks, or load another scene, without
  // invalidating the loop. A callback removed during this round is therefore still called in it,
  // and one added waits for the next load.
  auto callbacks = s.callbacks;
  for (auto& [id, cb] : callbacks) {
    try {
      if (cb) cb(scene, mode);
    } catch (const std::exception& e) {
      Debug::LogException(std::string("sceneLoaded handler: ") + e.what());
    } catch (...) {
      Debug::LogException("sceneLoaded handler: unknown exception");
    }
  }
  return true;
}

// t must hold a value; both callers check that first.
bool LoadTarget(const std::optional<Target>& t, LoadSceneMode mode) {
  auto doc = ReadScene(*t);
  if (!doc) return false;
  return Commit(*t, *doc, mode);
}

AsyncOperation LoadAsync(std::optional<Target> t, LoadSceneMode mode) {
  AsyncOperation op;
  op.SetProgress(0.0f);
  // The operation is returned without any step posted, so it stays at progress 0 and is never
  // completed.
  if (!t) return op;
  auto target = std::make_shared<Target>(*t);
  // Frame 1: read and parse. Frame 2 (or later, while activation is held back): build and switch.
  Engine::Post([op, target, mode]() mutable {
    auto doc = ReadScene(*target);
    op.SetProgress(0.9f);
    auto finish = std::make_shared<std::function<void()>>();
    // The function refers to itself only weakly, as a strong capture would form a cycle and never
    // be freed. The posted lambda holds the strong reference that keeps it alive until it runs.
    std::weak_ptr<std::function<void()>> weakFinish = finish;
    *finish = [op, target, mode, doc, weakFinish]() mutable {
      // While activation is held back, the step posts itself again and tests the flag anew on each
      // run.
      if (!op.allowSceneActivation()) {
        if (auto f = weakFinish.lock()) Engine::Post([f] { (*f)(); });
        return;
      }
      // doc is null when reading failed, which ReadScene has already logged; the operation still
      // completes so that waiting code goes on.
      if (doc) Commit(*target, *doc, mode);
      op.Complete();
    };
    Engine::Post([finish] { (*finish)(); });
  });
  return op;
}

}  // namespace

int Scene::rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }
std::vector<GameObject*> Scene::GetRootGameObjects() const {
  if (!IsValid()) return {};
  return Engine::RootObjects(handle);
}

// SetBuildScenes is called only after every entry has passed its checks, so a bad file leaves the
// previous list in place, whereas a missing file empties it.
bool SceneManager::LoadBuildSettings(const std::string& appFolder) {
  std::string file = files::JoinPath(appFolder, "scenes.json");
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    SetBuildScenes({});
    return true;
  }
  try {
    json doc = SceneLoader::ParseFile(file);
    auto it = doc.is_object() ? doc.find("scenes") : doc.end();
    if (!doc.is_object() || it == doc.end() || !it->is_array())
      throw SceneLoadError(file, "/scenes", "the scene list needs a \"scenes\" array of paths");
    std::vector<std::string> paths;
    for (size_t i = 0; i < it->size(); ++i) {
      const json& e = (*it)[i];
      if (!e.is_string() || e.get<std::string>().empty())
        throw SceneLoadError(file, "/scenes/" + std::to_string(i), "must be a scene file path");
      std::string p = e.get<std::string>();
      paths.push_back(p.front() == '/' ? p : files::JoinPath(appFolder, p));
    }
    SetBuildScenes(std::move(paths));
    return true;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Scene list: ") + e.what());
    return false;
  }
}

void SceneManager::SetBuildScenes(std::vector<std::string> paths) {
  State& s = S();
  s.buildPaths.clear();
  s.buildNames.clear();
  for (auto& p : paths) {
    s.buildPaths.push_back(ResolvePath(p));
    s.buildNames.push_back(NameFromPath(p));
  }
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(S().buildPaths.size()); }

std::string SceneManager::GetSceneNameByBuildIndex(int buildIndex) {
  auto t = FindByIndex(buildIndex);
  return t ? t->name : std::string();
}

// Registering a name again replaces the earlier source.
void SceneManager::RegisterSceneSource(std::string name, SceneTextLoader loader, std::string sourceName) {
  S().sources[std::move(name)] = Source{std::move(loader), std::move(sourceName)};
}

void SceneManager::UnregisterSceneSource(std::string_view name) {
  auto& m = S().sources;
  if (auto it = m.find(name); it != m.end()) m.erase(it);
}

bool SceneManager::HasScene(std::string_view name) { return FindByName(name).has_value(); }

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  auto t = FindByName(name);
  if (!t) {
    LogUnknown(name);
    return false;
  }
  return LoadTarget(t, mode);
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  auto t = FindByIndex(buildIndex);
  if (!t) {
    LogUnknown(IndexName(buildIndex));
    return false;
  }
  return LoadTarget(t, mode);
}

AsyncOperation SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  auto t = FindByName(name);
  if (!t) LogUnknown(name);
  return LoadAsync(std::move(t), mode);
}

AsyncOperation SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  auto t = FindByIndex(buildIndex);
  if (!t) LogUnknown(IndexName(buildIndex));
  return LoadAsync(std::move(t), mode);
}

// Returns an invalid Scene when the engine's active handle belongs to no loaded scene, for
// instance before the first load.
Scene SceneManager::GetActiveScene() {
  int h = Engine::activeScene();
  for (const Scene& s : S().loaded)
    if (s.handle == h) return s;
  return Scene{};
}

// Only the handle is compared. Loaded handles start at 1, so a default Scene with handle 0 matches
// nothing and gives false.
bool SceneManager::SetActiveScene(const Scene& scene) {
  for (const Scene& s : S().loaded)
    if (s.handle == scene.handle) {
      Engine::setActiveScene(s.handle);
      return true;
    }
  return false;
}

int SceneManager::sceneCount() { return static_cast<int>(S().loaded.size()); }

Scene SceneManager::GetSceneAt(int index) {
  auto& l = S().loaded;
  if (index < 0 || index >= static_cast<int>(l.size())) return Scene{};
  return l[index];
}

// Loading one scene additively twice gives two entries with the same name; the one loaded first is
// returned.
Scene SceneManager::GetSceneByName(std::string_view name) {
  for (const Scene& s : S().loaded)
    if (s.name == name) return s;
  return Scene{};
}

int SceneManager::AddSceneLoadedCallback(SceneLoadedCallback cb) {
  int id = S().nextCallbackId++;
  S().callbacks.emplace_back(id, std::move(cb));
  return id;
}

void SceneManager::RemoveSceneLoadedCallback(int id) {
  auto& v = S().callbacks;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->first == id) {
      v.erase(it);
      return;
    }
}

// Assigning a new State clears everything, so the handle counter is carried over by hand.
// Otherwise a Scene kept from before the reset could compare equal to a new one.
void SceneManager::Reset() {
  State& s = S();
  int next = s.nextHandle;  // handles stay unique across resets
  s = State();
  s.nextHandle = next;
}

}  // namespace engine
