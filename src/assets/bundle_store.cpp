/*
 * Loads asset bundles on demand, hands their assets to C++ and Lua callbacks, and unloads bundles
 * by reference count. RequestAssets resolves a bundle name and files the request in a queue for
 * that bundle; an entry in requestQueues_ means a load is in progress, so later requests join it.
 * Coroutines bring in dependencies, then the bundle, and ProcessRequests answers the whole queue,
 * taking one reference per request on the bundle and its loaded dependencies. ReleaseBundle gives
 * one such set back, so it has to be called once per answered request. The manifest must be loaded
 * first, because dependency lists and bundle names without a slash are resolved from it. Outside
 * development mode the prefab and scene methods build names and use this same path.
 */
#include "src/assets/bundle_store.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "host/engine/assets/resources.h"
#include "host/engine/assets/scene_manager.h"
#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/platform/application.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/web/www.h"
#include "src/assets/names.h"
#include "src/framework/script_errors.h"
#include "src/assets/panel_host.h"
#include "src/framework/app_config.h"
#include "src/framework/app_util.h"
#include "src/framework/names.h"
#include "src/scripting/lua_services.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(BundleStore, assets::kBundleStoreType, engine::MonoBehaviour) {}

namespace {

// Upper bound for the wait in LoadDependenciesRoutine, counted in resumes of the coroutine and not
// in seconds: the 600th check gives up, after 599 waits.
constexpr int kDependencyChecks = 600;

// The size test comes first because s.size() - suffix.size() would wrap around for a string
// shorter than the suffix.
bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
std::string AfterLastSlash(const std::string& s) {
  auto slash = s.rfind('/');
  return slash == std::string::npos ? s : s.substr(slash + 1);
}
// Empty parts are kept, so n separators give n + 1 parts: "a//b" yields "a", "" and "b", and an
// empty string yields one empty part. Joining the parts with the separator therefore restores the
// input.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    auto at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}
// Runs a callback; an exception is logged with the bundle's name and goes no further.
template <class Fn>
void Contained(const std::string& bundle, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    // ReportScriptError gets the exception first; the plain log line is written only when it
    // returns false.
    if (!ReportScriptError(e, std::string(assets::kCallbackContext) + bundle))
      engine::Debug::LogError(std::string(assets::kCallbackFailed) + bundle + ": " + e.what());
  }
}
// Calls the function without arguments, which the scene methods use to signal failure. The second
// parameter only names the context in the error log.
void CallLua(const luakit::LuaFunctionRef& fn, const std::string& what) {
  if (!fn.valid()) return;
  Contained(what, [&] { fn.Call(); });
}

}  // namespace

// A configured capacity of 0 or less is raised to 1, so the cache is never built with an empty or
// negative size.
BundleStore::BundleStore()
    : assetCache_(std::max(1, static_cast<int>(AppConfig::CacheCapacity))),
      currentSceneName_(assets::kInitialSceneName) {}

// ---------------------------------------------------------------------------------------------
// Names

std::optional<std::string> BundleStore::GetRealBundleName(const std::string& name) const {
  // The manifest bundle keeps its exact spelling: it gets no lower-casing and no extension, and
  // needs no manifest to be resolved.
  if (name == AppConfig::ManifestBundleName) return name;
  std::string result = Lower(name);
  if (!EndsWith(result, AppConfig::BundleExtension)) result += AppConfig::BundleExtension;
  // A name with a folder is taken as complete and is not checked against the manifest, so a wrong
  // path shows up only when the load fails. A bare name is matched against the last segment of
  // each listed bundle, and the first match wins; without a manifest it gives nullopt.
  if (result.find('/') != std::string::npos) return result;
  if (engine::AssetBundleManifest* m = manifest_.get())
    for (const auto& listed : m->GetAllAssetBundles())
      if (AfterLastSlash(listed) == result) return listed;
  return std::nullopt;
}

// Maps a bundle path to the path used under the streaming root by replacing each segment that has
// an entry in nameTable_. With an entry a -> x, the path "a/b" plus the bundle extension becomes
// "x/b" plus that extension. The last segment of a bundle is looked up with its extension still
// attached, while for a companion file the suffix is cut before the lookup and put back at the
// end. Other file names, and every name while the table is empty, come back unchanged.
std::string BundleStore::GetRelativeBundlePath(const std::string& fileName) const {
  if (nameTable_.empty()) return fileName;
  const std::string ext = AppConfig::BundleExtension;
  const std::string companion = assets::kCompanionSuffix;
  std::string kept;
  bool isBundle = false;
  if (EndsWith(fileName, ext)) {
    kept = fileName;
    isBundle = true;
  } else if (EndsWith(fileName, companion)) {
    kept = fileName.substr(0, fileName.size() - companion.size());
  } else {
    return fileName;
  }
  std::string joined;
  bool first = true;
  for (auto& part : Split(kept, '/')) {
    auto it = nameTable_.find(part);
    joined += (first ? "" : "/") + (it == nameTable_.end() ? part : it->second);
    first = false;
  }
  // The kept text of a bundle already carries the extension: add it only when a replacement
  // dropped it.
  if (isBundle) return EndsWith(joined, ext) ? joined : joined + ext;
  return joined + companion;
}

bool BundleStore::ReadNameTable(const std::string& text) {
  for (auto line : Split(text, '\n')) {
    // Splitting at '\n' leaves a '\r' on files with Windows line ends, and it would otherwise
    // become part of the replacement name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find(assets::kNameTableMarker) == std::string::npos) continue;
    auto fields = Split(line, '|');
    if (fields.size() < 2) {
      engine::Debug::LogError(std::string(assets::kBadNameTableLine) + line);
      return false;
    }
    // Fields after the second are ignored, and a repeated key overwrites the earlier entry.
    // Entries read before a malformed line stay in the table even though the method then returns
    // false.
    nameTable_[fields[0]] = fields[1];
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Manifest

void BundleStore::LoadManifest(const std::string& manifestBundleName, std::function<void()> completion) {
  bundleRootUrl_ = AppUtil::GetWritableRootUrl();
  streamingRootUrl_ = AppUtil::GetStreamingAssetsUrl();
  StartCoroutine(LoadManifestRoutine(manifestBundleName, std::move(completion)));
}

// The parameters are taken by value, as in the other coroutines here, because the caller's strings
// may be gone by the time the routine resumes.
engine::Routine BundleStore::LoadManifestRoutine(std::string manifestName, std::function<void()> completion) {
  std::string text;
  // On Android the streaming assets sit inside the application package, so the table is fetched by
  // URL there and not opened as a file.
  if (engine::Application::platform() == engine::RuntimePlatform::Android) {
    engine::WWW www(streamingRootUrl_ + assets::kNameTableFile);
    co_await www;
    if (www.error().empty()) text = www.text();
  } else {
    std::string path = AppUtil::StreamingRoot() + assets::kNameTableFile;
    std::error_code ec;
    // The error_code overload reports a missing path as false without throwing, so a missing table
    // leaves the text empty.
    if (std::filesystem::is_regular_file(path, ec)) text = AppUtil::ReadAllText(path);
  }
  // The table has to be filled before the manifest is requested, since that request may already
  // need GetRelativeBundlePath to find its file.
  if (!ReadNameTable(text)) co_return;
  RequestAssets(
      engine::AssetKind::AssetBundleManifest, manifestName, {assets::kManifestAssetName},
      [this, completion](const std::vector<engine::Object*>& assets) {
        if (!assets.empty()) manifest_ = dynamic_cast<engine::AssetBundleManifest*>(assets[0]);
        if (completion) completion();
      },
      {});
}

// ---------------------------------------------------------------------------------------------
// Requests

void BundleStore::RequestAssets(engine::AssetKind type, const std::string& bundleName,
                                std::vector<std::string> assetNames, AssetCallback callback,
                                luakit::LuaFunctionRef luaCallback, std::function<void()> onFailed) {
  // An unresolved name is both logged and thrown to the caller; onFailed is used only for loads
  // that fail later.
  auto real = GetRealBundleName(bundleName);
  if (!real) {
    engine::Debug::LogError(std::string(assets::kUnknownBundle) + bundleName);
    throw std::runtime_error(std::string(assets::kUnknownBundle) + bundleName);
  }
  AssetLoadRequest request{type, std::move(assetNames), std::move(luaCallback), std::move(callback),
                           std::move(onFailed)};
  auto it = requestQueues_.find(*real);
  // A load for this bundle is already running, so the request just joins its queue. The running
  // routine keeps the asset kind of the request that started it, while each request's own kind is
  // used when its assets are taken.
  if (it != requestQueues_.end()) {
    ++it->second.waiterCount;
    it->second.requests.push_back(std::move(request));
    return;
  }
  // This test has to precede the creation of the queue. A queue left behind without a routine
  // would swallow every later request for the bundle, as they would join it and wait for an answer
  // that never comes.
  if (!gameObject()->activeInHierarchy()) {
    std::string message = "BundleStore: inactive, cannot load " + *real;
    engine::Debug::LogError(message);
    throw std::runtime_error(message);
  }
  BundleRequestQueue& queue = requestQueues_[*real];
  queue.waiterCount = 1;
  queue.requests.push_back(std::move(request));
  StartCoroutine(RequestAssetsRoutine(*real, type));
}

// Returns the bundle only if it is usable: still alive, and with every recorded dependency loaded.
// A dead entry is erased on the way, so the call can change loadedBundles_. With a missing
// dependency the entry stays and nullptr is returned, which lets RequestAssetsRoutine load just
// what is missing.
LoadedBundle* BundleStore::GetLoadedBundle(const std::string& name) {
  auto it = loadedBundles_.find(name);
  if (it == loadedBundles_.end()) return nullptr;
  if (!it->second.bundle) {  // unloaded behind the store's back
    loadedBundles_.erase(it);
    return nullptr;
  }
  auto deps = dependencies_.find(name);
  if (deps == dependencies_.end()) return &it->second;
  for (const auto& dep : deps->second)
    if (!loadedBundles_.count(dep)) {
      engine::Debug::LogError(std::string(assets::kDependencyMissing) + name + ": " + dep);
      return nullptr;
    }
  return &it->second;
}

// The list recorded at load time takes priority over the manifest, so references are given back to
// the same bundles that received them. The result is a copy and outlives changes to dependencies_.
std::vector<std::string> BundleStore::DependenciesOf(const std::string& name) const {
  auto it = dependencies_.find(name);
  if (it != dependencies_.end()) return it->second;
  if (name == AppConfig::ManifestBundleName) return {};
  if (engine::AssetBundleManifest* m = manifest_.get()) return m->GetAllDependencies(name);
  return {};
}

engine::Routine BundleStore::RequestAssetsRoutine(std::string name, engine::AssetKind type) {
  if (GetLoadedBundle(name)) co_await nullptr;  // answers never come inside the request call
  // The lookup is repeated after the yield because the bundle may have been released in the
  // meantime, which would leave an earlier pointer dangling.
  LoadedBundle* loaded = loadedBundles_.count(name) ? GetLoadedBundle(name) : nullptr;
  if (!loaded) {
    const bool wasLoaded = loadedBundles_.count(name) > 0;
    bool ok = true;
    std::vector<std::string> started;
    // The pointers refer to locals of this coroutine, which stay alive while it awaits the inner
    // one. The inner routine leaves ok true when only the bundle or a dependency failed to load;
    // GetLoadedBundle then detects that.
    co_await LoadDependenciesRoutine(name, type, &ok, &started);
    loaded = ok ? GetLoadedBundle(name) : nullptr;
    if (!loaded) {
      engine::Debug::LogError(std::string(assets::kBundleLoadFailed) + name);
      // A bundle loaded by this very attempt is dropped along with the dependencies it started,
      // but one that was loaded before belongs to its earlier users and stays.
      if (!wasLoaded) started.push_back(name);
      // The queue has to go before the cleanup: DropUnheldDependencies keeps what a queued bundle
      // needs, so this failed load would otherwise protect its own leftovers.
      FailQueue(name);
      DropUnheldDependencies(name, started);
      co_return;
    }
  }
  auto it = requestQueues_.find(name);
  if (it == requestQueues_.end()) co_return;
  BundleRequestQueue queue = std::move(it->second);
  requestQueues_.erase(it);  // requests made by the callbacks start a load of their own
  ProcessRequests(name, *loaded, queue);
}

engine::Routine BundleStore::LoadDependenciesRoutine(std::string name, engine::AssetKind type, bool* ok,
                                                     std::vector<std::string>* started) {
  // A copy under the writable root wins over the one under the streaming root. Only the streaming
  // path goes through the name table; files in the writable root are looked up by their plain
  // name.
  const std::string source = AppUtil::ExistsUnderWritableRoot(name) ? bundleRootUrl_ + name
                                                                    : streamingRootUrl_ + GetRelativeBundlePath(name);
  const std::int64_t startTime = AppUtil::GetUnixTime();
  if (type != engine::AssetKind::AssetBundleManifest) {
    std::vector<std::string> deps;
    // The list is held in a local because dependencies_[name] can be erased while this routine is
    // suspended.
    if (engine::AssetBundleManifest* m = manifest_.get()) deps = m->GetAllDependencies(name);
    if (!deps.empty()) {
      dependencies_[name] = deps;
      for (const auto& dep : deps) {
        if (loadedBundles_.count(dep)) continue;
        auto q = requestQueues_.find(dep);
        if (q != requestQueues_.end()) {
          // Someone else is already loading this dependency. No request is added, as this routine
          // needs no assets from it and only watches for the queue to disappear.
          ++q->second.waiterCount;
          continue;
        }
        // An entry without requests marks the dependency as loading. Requests made for it
        // meanwhile land in this queue and are answered by LoadBundleRoutine.
        requestQueues_[dep].waiterCount = 1;
        started->push_back(dep);
        StartCoroutine(LoadBundleRoutine(dep));
      }
      for (int checks = 0;;) {
        // A queue is removed on failure as well as on success, so the end of the wait does not
        // prove that the dependencies arrived; the caller checks that with GetLoadedBundle.
        bool queued = std::any_of(deps.begin(), deps.end(), [this](const std::string& d) { return requestQueues_.count(d) > 0; });
        if (++checks >= kDependencyChecks) {
          engine::Debug::LogError(std::string(assets::kDependencyTimeout) + name);
          // Dependencies started here and still loading have nobody waiting for them now. The mark
          // makes LoadBundleRoutine drop them on arrival unless something else holds or needs
          // them.
          for (const auto& dep : *started)
            if (requestQueues_.count(dep)) orphanedLoads_.insert(dep);
          *ok = false;
          co_return;
        }
        co_await nullptr;
        if (!queued) break;
      }
    }
  }
  if (loadedBundles_.count(name)) co_return;  // only dependencies were missing
  engine::WWW www(source);
  ++bundleLoadCount_;
  co_await www;
  engine::Debug::Log(std::string(assets::kLoadedBundleLog) + name + assets::kElapsedLog +
                     std::to_string(AppUtil::GetUnixTime() - startTime));
  // The count starts at 0 because ProcessRequests adds the references. A missing bundle is only
  // warned about here, and the caller treats the absent entry as the failure.
  if (engine::AssetBundle* bundle = www.assetBundle())
    loadedBundles_[name] = LoadedBundle{engine::Ref<engine::AssetBundle>(bundle), 0};
  else
    engine::Debug::LogWarning(std::string(assets::kBundleNotFromRequest) + name);
}

// Loads one dependency from a file and answers any requests that joined its queue meanwhile. It
// starts no further dependencies itself: the list taken from the manifest by
// LoadDependenciesRoutine is the full set.
engine::Routine BundleStore::LoadBundleRoutine(std::string name) {
  std::string path = AppUtil::WritableRoot() + name;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    path = engine::Application::streamingAssetsPath() + "/" + GetRelativeBundlePath(name);
  ++bundleLoadCount_;
  engine::AssetBundleCreateRequest request = engine::AssetBundle::LoadFromFileAsync(path);
  co_await request;
  BundleRequestQueue queue;
  // Removing the queue is what releases the routines waiting in LoadDependenciesRoutine. It
  // happens before callbacks run, so requests made by those callbacks do not join a queue that is
  // already being answered.
  if (auto it = requestQueues_.find(name); it != requestQueues_.end()) {
    queue = std::move(it->second);
    requestQueues_.erase(it);
  }
  engine::AssetBundle* bundle = request.assetBundle();
  if (!bundle) {
    engine::Debug::LogError(std::string(assets::kBundleLoadFailed) + name);
    orphanedLoads_.erase(name);
    for (auto& r : queue.requests)
      if (r.onFailed) Contained(name, r.onFailed);
    co_return;
  }
  LoadedBundle& loaded = loadedBundles_[name];
  loaded = LoadedBundle{engine::Ref<engine::AssetBundle>(bundle), 0};
  if (!queue.requests.empty()) ProcessRequests(name, loaded, queue);
  // The check comes after the requests are answered, so a bundle that has just gained a reference
  // is kept. A bundle nobody requested still has count 0 and can be unloaded.
  if (orphanedLoads_.erase(name)) DropUnheldDependencies(name, {name});
}

// The queue is moved out and erased before the callbacks run, so an onFailed that requests the
// same bundle again starts a new load.
void BundleStore::FailQueue(const std::string& name) {
  auto it = requestQueues_.find(name);
  if (it == requestQueues_.end()) return;
  BundleRequestQueue queue = std::move(it->second);
  requestQueues_.erase(it);
  for (auto& r : queue.requests)
    if (r.onFailed) Contained(name, r.onFailed);
}

// Unloads the listed bundles that have no references, no queue of their own, and no loading bundle
// that depends on them. Their count is 0, so the decrement in UnloadBundle gives -1 and the bundle
// is unloaded at once.
void BundleStore::DropUnheldDependencies(const std::string& name, const std::vector<std::string>& started) {
  (void)name;
  for (const auto& dep : started) {
    auto it = loadedBundles_.find(dep);
    if (it == loadedBundles_.end() || it->second.referenceCount > 0 || requestQueues_.count(dep)) continue;
    // Kept while another load in progress needs it.
    bool needed = false;
    for (const auto& [loading, queue] : requestQueues_) {
      auto deps = DependenciesOf(loading);
      if (std::find(deps.begin(), deps.end(), dep) != deps.end()) needed = true;
    }
    if (!needed) UnloadBundle(dep, true);
  }
}

// Adds one reference to the bundle and one to each dependency that is loaded, mirroring what
// ReleaseBundle takes away. Two requests for a bundle with one dependency leave both at 2, and two
// releases bring both to 0.
void BundleStore::AddReferences(const std::string& name) {
  auto it = loadedBundles_.find(name);
  if (it == loadedBundles_.end()) return;
  ++it->second.referenceCount;
  auto deps = DependenciesOf(name);
  // A bundle that came in through LoadBundleRoutine has no recorded list yet; storing it here
  // fixes the set that later releases will use.
  if (!deps.empty() && !dependencies_.count(name)) dependencies_[name] = deps;
  for (const auto& dep : deps)
    if (auto d = loadedBundles_.find(dep); d != loadedBundles_.end()) ++d->second.referenceCount;
}

void BundleStore::ProcessRequests(const std::string& name, LoadedBundle& loaded, BundleRequestQueue& queue) {
  engine::AssetBundle* bundle = loaded.bundle.get();
  if (!bundle) return;
  std::string base = name;
  // Cache keys use the name without its extension, so "a/b.x" becomes "a/b".
  if (auto dot = base.rfind('.'); dot != std::string::npos) base = base.substr(0, dot);
  struct Answer {
    // Points into the queue passed in. That queue has already been taken out of requestQueues_, so
    // requests made by callbacks cannot move its elements.
    AssetLoadRequest* request;
    std::vector<engine::Object*> assets;
    bool namesEmpty;
  };
  std::vector<Answer> answers;
  // Every request takes its assets and its references before any callback runs, so a callback
  // that releases the bundle cannot pull it from under the requests after it.
  for (auto& request : queue.requests) {
    std::vector<std::string> names = request.assetNames;
    // A request without names asks for everything in the bundle. If the bundle lists no assets
    // either, namesEmpty stays true and the Lua callback receives the bundle object itself.
    if (names.empty())
      for (const auto& n : bundle->GetAllAssetNames()) names.push_back(AfterLastSlash(n));
    Answer answer{&request, {}, names.empty()};
    // Nothing can be loaded by name from a streamed scene bundle, so its callbacks get an empty
    // list; the scene is opened through SceneManager afterwards.
    if (!bundle->isStreamedSceneAssetBundle()) {
      for (const auto& assetName : names) {
        // The asset kind is part of the key, so the same asset requested as two kinds occupies two
        // entries. The key is also noted in cacheKeys_, which UnloadBundle uses to find the
        // entries to remove.
        const std::string key = base + assets::kCacheKeySeparator + assetName + assets::kCacheKeyTypeSeparator +
                                engine::AssetKindName(request.assetType);
        engine::Ref<engine::Object> cached;
        // A cached entry whose object no longer exists counts as a miss and is loaded again.
        if (!assetCache_.TryGet(key, cached) || !cached) {
          cached = engine::Ref<engine::Object>(bundle->LoadAsset(assetName, request.assetType));
          assetCache_.Set(key, cached);
          cacheKeys_[name].insert(key);
        }
        answer.assets.push_back(cached.get());
      }
    }
    AddReferences(name);
    answers.push_back(std::move(answer));
  }
  for (auto& answer : answers) {
    AssetLoadRequest& request = *answer.request;
    // Each callback is contained separately, so a throwing C++ callback stops neither the Lua
    // callback of the same request nor the requests after it. Both are let go right after use,
    // which frees what they capture.
    if (request.callback) {
      Contained(name, [&] { request.callback(answer.assets); });
      request.callback = nullptr;
    }
    if (request.luaCallback.valid()) {
      Contained(name, [&] {
        if (answer.namesEmpty)
          request.luaCallback.Call(static_cast<engine::Object*>(bundle));
        else
          request.luaCallback.Call(answer.assets);
      });
      request.luaCallback.Dispose();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Release

int BundleStore::ReferenceCount(const std::string& name) const {
  auto it = loadedBundles_.find(name);
  return it == loadedBundles_.end() ? -1 : it->second.referenceCount;
}

std::vector<std::string> BundleStore::LoadedBundleNames() const {
  std::vector<std::string> out;
  for (const auto& [name, loaded] : loadedBundles_) out.push_back(name);
  return out;
}

// Drops one reference and unloads the bundle once none is left. Dependencies are not touched;
// ReleaseBundle handles them.
void BundleStore::UnloadBundle(const std::string& name, bool unloadAllObjects) {
  auto it = loadedBundles_.find(name);
  if (it == loadedBundles_.end()) return;
  if (--it->second.referenceCount > 0) return;
  if (engine::AssetBundle* bundle = it->second.bundle.get()) bundle->Unload(unloadAllObjects);
  loadedBundles_.erase(it);
  dependencies_.erase(name);
  if (auto keys = cacheKeys_.find(name); keys != cacheKeys_.end()) {
    // The cached assets go with the bundle, so a later request does not receive objects that
    // belonged to the unloaded one.
    for (const auto& key : keys->second) assetCache_.Remove(key);
    cacheKeys_.erase(keys);
  }
  engine::Debug::Log(std::string(assets::kUnloadedLog) + name);
}

void BundleStore::ReleaseBundle(const std::string& bundleName, bool unloadAllObjects) {
  auto real = GetRealBundleName(bundleName);
  if (!real || !loadedBundles_.count(*real)) return;
  engine::Debug::Log(std::string(assets::kLoadedCountLog) + std::to_string(loadedBundles_.size()) + " " + *real);
  // The list has to be fetched first, because UnloadBundle erases dependencies_ for this bundle
  // when the last reference goes.
  const auto deps = DependenciesOf(*real);
  UnloadBundle(*real, unloadAllObjects);
  // Each dependency loses a reference even when the bundle itself stays loaded, since every
  // request had added one to each of them.
  for (const auto& dep : deps) UnloadBundle(dep, unloadAllObjects);
  engine::Debug::Log(std::string(assets::kLoadedCountLog) + std::to_string(loadedBundles_.size()));
}

// ---------------------------------------------------------------------------------------------
// Prefabs

void BundleStore::RequestPrefab(const std::string& path, AssetCallback callback, luakit::LuaFunctionRef luaCallback) {
  if (AppConfig::DevelopmentMode) {
    DevelopmentRequest({std::string(AppConfig::AssetFolderPrefix) + path + assets::kPrefabSuffix});
    return;
  }
  auto slash = path.rfind('/');
  if (slash == std::string::npos)
    RequestPrefab(assets::kDefaultPrefabFolder, std::vector<std::string>{path}, std::move(callback), std::move(luaCallback));
  else
    RequestPrefab(path.substr(0, slash), std::vector<std::string>{path.substr(slash + 1)}, std::move(callback),
                  std::move(luaCallback));
}

void BundleStore::RequestPrefab(const std::string& bundle, const std::vector<std::string>& assetNames,
                                AssetCallback callback, luakit::LuaFunctionRef luaCallback) {
  if (AppConfig::DevelopmentMode) {
    std::vector<std::string> paths;
    for (const auto& n : assetNames)
      paths.push_back(std::string(AppConfig::AssetFolderPrefix) + bundle + "/" + n + assets::kPrefabSuffix);
    if (assetNames.empty())
      paths.push_back(engine::Application::dataPath() + assets::kDevProjectFolder + bundle + "/" + assets::kDevSearchPattern);
    DevelopmentRequest(paths);
    return;
  }
  std::vector<std::string> names;
  // An empty list stays empty, which ProcessRequests reads as a request for all assets of the
  // bundle.
  for (const auto& n : assetNames) names.push_back(n + assets::kPrefabSuffix);
  RequestAssets(engine::AssetKind::GameObject, std::string(AppConfig::AssetFolderPrefix) + bundle + AppConfig::BundleExtension,
                std::move(names), std::move(callback), std::move(luaCallback));
}

void BundleStore::RequestSecondaryPrefab(const std::string& path, luakit::LuaFunctionRef luaCallback) {
  auto slash = path.rfind('/');
  std::string bundle = slash == std::string::npos ? std::string() : path.substr(0, slash);
  std::string asset = slash == std::string::npos ? path : path.substr(slash + 1);
  RequestSecondaryPrefab(bundle, std::vector<std::string>{asset}, std::move(luaCallback));
}

void BundleStore::RequestSecondaryPrefab(const std::string& bundle, const std::vector<std::string>& assetNames,
                                         luakit::LuaFunctionRef luaCallback) {
  if (AppConfig::DevelopmentMode) {
    std::vector<std::string> paths;
    for (const auto& n : assetNames) paths.push_back(std::string(assets::kDevProjectPrefixB) + bundle + "/" + n + assets::kPrefabSuffix);
    DevelopmentRequest(paths);
    return;
  }
  RequestPrefab(std::string(AppConfig::BundlePrefixA) + bundle, assetNames, {}, std::move(luaCallback));
}

void BundleStore::DevelopmentRequest(const std::vector<std::string>& paths) {
  // The editor's asset loader is not part of this player: nothing is loaded, no callback runs.
  for (const auto& p : paths) engine::Debug::LogWarning(std::string(assets::kNoEditorLoader) + p);
}

engine::GameObject* BundleStore::Instantiate(engine::GameObject* prefab) {
  return prefab ? engine::GameObject::Instantiate(prefab) : nullptr;
}

engine::RectTransform* BundleStore::InstantiateUnder(engine::GameObject* parent, engine::GameObject* prefab) {
  if (!parent || !prefab) return nullptr;
  engine::GameObject* go = engine::GameObject::Instantiate(prefab);
  auto* rect = dynamic_cast<engine::RectTransform*>(go->transform());
  if (!rect) {
    engine::Debug::LogError(std::string(assets::kNotRectTransform) + prefab->name());
    // The instance already exists at this point and has to be destroyed, or it would stay in the
    // scene without an owner.
    engine::Object::Destroy(go);
    return nullptr;
  }
  // The parent is set before the layout values, because reparenting can change them.
  rect->SetParent(parent->transform(), true);
  rect->setLocalScale({1, 1, 1});
  rect->setOffsetMin({0, 0});
  rect->setOffsetMax({0, 0});
  rect->setLocalPosition({0, 0, 0});
  return rect;
}

// Goes straight to the bundle: neither the asset cache nor the reference counts are involved.
engine::GameObject* BundleStore::LoadAssetFromBundle(engine::AssetBundle* bundle, const std::string& assetName) {
  return bundle ? bundle->LoadAsset<engine::GameObject>(assetName) : nullptr;
}

void BundleStore::DestroyChildren(engine::GameObject* go) {
  if (!go) return;
  engine::Transform* t = go->transform();
  // Counting down keeps the remaining indices valid should a child leave the list on destruction.
  // Detaching afterwards leaves the parent childless on return, even if destruction is carried out
  // later.
  for (int i = t->childCount() - 1; i >= 0; --i) engine::Object::Destroy(t->GetChild(i)->gameObject());
  t->DetachChildren();
}

int BundleStore::PooledObjectCount() const {
  int n = 0;
  for (const auto& [prefab, list] : pooledObjects_) n += static_cast<int>(list.size());
  return n;
}

// ---------------------------------------------------------------------------------------------
// Scenes

void BundleStore::LoadSceneBundle(const std::string& scenePath, AssetCallback callback,
                                  luakit::LuaFunctionRef luaCallback, std::function<void()> onFailed) {
  const std::string asset = AfterLastSlash(scenePath);
  if (currentSceneBundle_) {
    // The previous scene's bundle is released without unloading the objects already taken from it.
    // The name is stored without its extension, which GetRealBundleName adds again.
    ReleaseBundle(*currentSceneBundle_, false);
    currentSceneBundle_.reset();
  }
  currentSceneBundle_ = std::string(AppConfig::BundlePrefixB) + scenePath;
  if (!onFailed) {
    // The caller hears of a failed load through its callbacks, with an empty result.
    onFailed = [callback, luaCallback, scenePath] {
      engine::Debug::LogError(std::string(assets::kSceneBundleFailed) + scenePath);
      if (callback) callback({});
      if (luaCallback.valid()) luaCallback.Call(std::vector<engine::Object*>{});
    };
  }
  RequestAssets(engine::AssetKind::GameObject, *currentSceneBundle_ + AppConfig::BundleExtension, {asset},
                std::move(callback), std::move(luaCallback), std::move(onFailed));
}

void BundleStore::LoadScene(const std::string& sceneName, luakit::LuaFunctionRef progress, luakit::LuaFunctionRef done) {
  if (AppConfig::DevelopmentMode) {
    StartCoroutine(LoadSceneRoutine(sceneName, progress, done));
    return;
  }
  // The load may finish after this component is gone, so the callback checks the reference before
  // starting a coroutine on it. No Lua callback is handed on, as done has to wait for the scene
  // and not merely for its bundle.
  engine::Ref<BundleStore> self(this);
  LoadSceneBundle(
      sceneName,
      [self, sceneName, progress, done](const std::vector<engine::Object*>&) {
        if (BundleStore* store = self.get()) store->StartCoroutine(store->LoadSceneRoutine(sceneName, progress, done));
      },
      {},
      [sceneName, done] {
        engine::Debug::LogError(std::string(assets::kSceneBundleFailed) + sceneName);
        CallLua(done, sceneName);
      });
}

// Unlike LoadScene, this cleans up before the change, loads the scene in one blocking call and
// reports no progress.
void BundleStore::SwitchScene(const std::string& sceneName, luakit::LuaFunctionRef unused, luakit::LuaFunctionRef done) {
  (void)unused;
  if (AppConfig::DevelopmentMode) {
    StartCoroutine(UnloadSceneRoutine(sceneName, done));
    return;
  }
  engine::Ref<BundleStore> self(this);
  LoadSceneBundle(
      sceneName,
      [self, sceneName, done](const std::vector<engine::Object*>&) {
        if (BundleStore* store = self.get()) store->StartCoroutine(store->UnloadSceneRoutine(sceneName, done));
      },
      {},
      [sceneName, done] {
        engine::Debug::LogError(std::string(assets::kSceneBundleFailed) + sceneName);
        CallLua(done, sceneName);
      });
}

// Clears the panel pools, if a panel host is registered, and tells the Lua side. An error in the
// Lua function is contained, so the scene change goes on.
void BundleStore::PrepareSceneChange() {
  if (PanelHost* panels = LuaServices::Get<PanelHost>(names::kPanelHostKey)) panels->ClearPools();
  Contained(assets::kSceneChangeFunction,
            [] { AppUtil::CallLuaFunction(assets::kSceneChangeModule, assets::kSceneChangeFunction); });
}

engine::Routine BundleStore::LoadSceneRoutine(std::string sceneName, luakit::LuaFunctionRef progress,
                                              luakit::LuaFunctionRef done) {
  if (!engine::SceneManager::HasScene(sceneName)) {
    engine::Debug::LogError("BundleStore: unknown scene: " + sceneName);
    CallLua(done, sceneName);
    co_return;
  }
  engine::AsyncOperation op = engine::SceneManager::LoadSceneAsync(sceneName);
  while (!op.isDone()) {
    if (progress.valid()) Contained(sceneName, [&] { progress.Call(op.progress()); });
    co_await nullptr;
  }
  currentSceneName_ = sceneName;
  if (!done.valid()) co_return;
  PrepareSceneChange();
  AppUtil::CollectAllGarbage();
  // Success passes the final progress value, whereas the failure paths call done without
  // arguments, so a script can tell them apart.
  Contained(sceneName, [&] { done.Call(op.progress()); });
}

engine::Routine BundleStore::UnloadSceneRoutine(std::string sceneName, luakit::LuaFunctionRef done) {
  PrepareSceneChange();
  engine::Resources::UnloadUnusedAssets();
  AppUtil::CollectAllGarbage();
  const bool loaded = engine::SceneManager::LoadScene(sceneName);
  // The name changes only on success, so after a failed load it still names the scene that was
  // current before.
  if (loaded) currentSceneName_ = sceneName;
  co_await nullptr;
  if (!done.valid()) co_return;
  if (loaded)
    Contained(sceneName, [&] { done.Call(100); });
  else
    CallLua(done, sceneName);
}

}  // namespace shell
