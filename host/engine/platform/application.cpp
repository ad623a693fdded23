/*
 * Holds the process-wide application settings in one State object behind one mutex. Plain getters
 * and setters go through Get and Put, which lock, copy or move a single field, and unlock. Methods
 * that touch several fields take the lock themselves and use S() directly. Quit only records a
 * request, while NotifyQuitting is the separate step that runs the callbacks.
 */
#include "host/engine/platform/application.h"

#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace {
struct State {
  RuntimePlatform platform = RuntimePlatform::IPhonePlayer;
  bool editor = false;
  std::string dataPath, streamingAssetsPath, persistentDataPath, temporaryCachePath;
  std::string version = "1.0";
  std::string unityVersion = "2018.4.36f1";
  std::string productName = "shell";
  std::string identifier = "com.example.shell";
  int targetFrameRate = -1;
  bool runInBackground = false;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  bool focused = true;
  bool quit = false;
  int exitCode = 0;
  bool quittingNotified = false;
  int nextId = 1;
  std::vector<std::pair<int, std::function<void()>>> quitting;
};
std::mutex g_mu;
// Callers must hold g_mu, as this returns a bare reference. The object is never deleted, so it can
// still be used while other statics are destroyed at exit.
State& S() {
  static auto* s = new State();
  return *s;
}
// Returns a copy made under the lock, so a string result stays valid when another thread sets the
// field. g_mu is not recursive: calling this while holding it would deadlock.
template <class T>
T Get(T State::*field) {
  std::lock_guard lk(g_mu);
  return S().*field;
}
template <class T>
void Put(T State::*field, T value) {
  std::lock_guard lk(g_mu);
  S().*field = std::move(value);
}
}  // namespace

RuntimePlatform Application::platform() { return Get(&State::platform); }
void Application::setPlatform(RuntimePlatform p) { Put(&State::platform, p); }
bool Application::isEditor() { return Get(&State::editor); }
void Application::setIsEditor(bool editor) { Put(&State::editor, editor); }
bool Application::isMobilePlatform() {
  auto p = platform();
  return p == RuntimePlatform::IPhonePlayer || p == RuntimePlatform::Android;
}

std::string Application::dataPath() { return Get(&State::dataPath); }
void Application::setDataPath(std::string path) { Put(&State::dataPath, std::move(path)); }
// The default is worked out on each read, so it follows later changes of dataPath: "/app" gives
// "/app/StreamingAssets". With both paths empty the result is empty, not a path at the file system
// root. Setting an empty path brings the default back.
std::string Application::streamingAssetsPath() {
  std::lock_guard lk(g_mu);
  if (!S().streamingAssetsPath.empty()) return S().streamingAssetsPath;
  return S().dataPath.empty() ? std::string() : S().dataPath + "/StreamingAssets";
}
void Application::setStreamingAssetsPath(std::string path) { Put(&State::streamingAssetsPath, std::move(path)); }
std::string Application::persistentDataPath() { return Get(&State::persistentDataPath); }
void Application::setPersistentDataPath(std::string path) { Put(&State::persistentDataPath, std::move(path)); }
std::string Application::temporaryCachePath() {
  std::lock_guard lk(g_mu);
  if (!S().temporaryCachePath.empty()) return S().temporaryCachePath;
  return S().persistentDataPath.empty() ? std::string() : S().persistentDataPath + "/Caches";
}
void Application::setTemporaryCachePath(std::string path) { Put(&State::temporaryCachePath, std::move(path)); }

std::string Application::version() { return Get(&State::version); }
void Application::setVersion(std::string v) { Put(&State::version, std::move(v)); }
std::string Application::unityVersion() { return Get(&State::unityVersion); }
void Application::setUnityVersion(std::string v) { Put(&State::unityVersion, std::move(v)); }
std::string Application::productName() { return Get(&State::productName); }
void Application::setProductName(std::string v) { Put(&State::productName, std::move(v)); }
std::string Application::identifier() { return Get(&State::identifier); }
void Application::setIdentifier(std::string v) { Put(&State::identifier, std::move(v)); }

int Application::targetFrameRate() { return Get(&State::targetFrameRate); }
void Application::setTargetFrameRate(int fps) { Put(&State::targetFrameRate, fps); }
bool Application::runInBackground() { return Get(&State::runInBackground); }
void Application::setRunInBackground(bool v) { Put(&State::runInBackground, v); }
NetworkReachability Application::internetReachability() { return Get(&State::reachability); }
void Application::setInternetReachability(NetworkReachability r) { Put(&State::reachability, r); }
bool Application::isFocused() { return Get(&State::focused); }
void Application::setIsFocused(bool v) { Put(&State::focused, v); }

// A repeated call replaces the exit code of the earlier one.
void Application::Quit(int exitCode) {
  std::lock_guard lk(g_mu);
  S().quit = true;
  S().exitCode = exitCode;
}
bool Application::quitRequested() { return Get(&State::quit); }
int Application::quitExitCode() { return Get(&State::exitCode); }

// Ids count up from 1, and callbacks run in the order they were added.
int Application::AddQuittingCallback(std::function<void()> cb) {
  std::lock_guard lk(g_mu);
  int id = S().nextId++;
  S().quitting.emplace_back(id, std::move(cb));
  return id;
}
void Application::RemoveQuittingCallback(int id) {
  std::lock_guard lk(g_mu);
  auto& v = S().quitting;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->first == id) {
      v.erase(it);
      break;
    }
}
// The flag is tested and set under one lock, so of several callers just one runs the callbacks.
// They run from a copy with the lock released, which lets a callback use Application without
// deadlock; one removed meanwhile by another callback still runs.
void Application::NotifyQuitting() {
  std::vector<std::pair<int, std::function<void()>>> cbs;
  {
    std::lock_guard lk(g_mu);
    if (S().quittingNotified) return;
    S().quittingNotified = true;
    cbs = S().quitting;
  }
  for (auto& [id, cb] : cbs)
    if (cb) cb();
}

// Also drops the callbacks, allows NotifyQuitting to run again and restarts ids at 1, so ids from
// before a reset must not be used afterwards.
void Application::Reset() {
  std::lock_guard lk(g_mu);
  S() = State();
}

}  // namespace engine
