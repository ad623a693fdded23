/*
 * Takes the application from its first settings to running scripts, and copies shipped files into
 * the writable root. Awake leads to the manifest load, whose completion starts StartupRoutine,
 * which extracts the scripts if needed and then starts them. CheckShippedFiles later runs the same
 * extraction without a filter. The file list in the writable root marks a complete extraction, so
 * it is removed before copying and written after it. ExtractShippedFilesRoutine and the
 * CopyFileRoutine coroutines it starts share the copy counters and the failure flag.
 */
#include "src/boot/launch_manager.h"

#include <filesystem>
#include <stdexcept>

#include "host/engine/core/file_util.h"
#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/platform/application.h"
#include "host/engine/platform/screen.h"
#include "host/engine/player_runtime.h"
#include "host/engine/web/web_request.h"
#include "src/assets/bundle_store.h"
#include "src/boot/names.h"
#include "src/framework/app_config.h"
#include "src/framework/app_util.h"
#include "src/framework/names.h"
#include "src/framework/script_errors.h"
#include "src/native/device_helpers.h"
#include "src/net/net_service.h"
#include "src/scripting/names.h"
#include "src/scripting/script_host.h"

namespace shell {

namespace fs = std::filesystem;

ENGINE_REGISTER_COMPONENT(LaunchManager, "LaunchManager", engine::MonoBehaviour) {}

namespace {
bool IsAndroid() { return engine::Application::platform() == engine::RuntimePlatform::Android; }
bool IsIos() { return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer; }

// Pieces of the text split on line feeds, empty ones included (the progress denominator).
std::size_t CountPieces(const std::string& text) {
  // Starts at 1, so a trailing line feed adds a piece: "a\nb\n" counts 3 although SplitLines gives
  // 2 lines. Progress over that list stops at 2/3, and the closing report supplies the 1.
  std::size_t n = 1;
  for (char c : text)
    if (c == '\n') ++n;
  return n;
}

// The lookups may give null when the component is not attached, so test the result before use.
BundleStore* HubBundleStore() { return ComponentHub::FindComponent<BundleStore>(names::kBundleStoreKey); }
ScriptHost* HubScriptHost() { return ComponentHub::FindComponent<ScriptHost>(names::kScriptHostKey); }

// Maps the name on the source side only; the copy is stored under the name in the list. Without a
// bundle store the name is unchanged.
std::string MapShippedName(const std::string& name) {
  if (BundleStore* store = HubBundleStore()) return store->GetRelativeBundlePath(name);
  return name;
}
}  // namespace

void LaunchManager::Report(const luakit::LuaFunctionRef& callback, bool finished, const std::string& text, double number) {
  if (!callback.valid()) return;
  // An error in the Lua callback is caught here so that it does not end the coroutine that is
  // reporting.
  try {
    callback.Call<void>(finished, text, number);
  } catch (const std::exception& e) {
    if (!ReportScriptError(e, boot::kCallbackContext)) engine::Debug::LogException(e.what());
  }
}

void LaunchManager::Awake() { Initialize(); }

void LaunchManager::Initialize() {
  engine::Object::DontDestroyOnLoad(gameObject());
  engine::Screen::setSleepTimeout(engine::SleepTimeout::NeverSleep);
  engine::Application::setTargetFrameRate(60);
  if (IsAndroid()) {
    AppConfig::TextC = boot::kAndroidPlatformText;
  } else if (IsIos()) {
    AppConfig::TextC = boot::kIosPlatformText;
    auto id = KeychainGet(boot::kKeychainService, boot::kKeychainKey);
    // The first run stores the current identifier; later runs take the stored one, which keeps it
    // the same between runs. An empty entry counts as missing.
    if (!id || id->empty()) {
      KeychainSet(boot::kKeychainService, boot::kKeychainKey, AppConfig::DeviceId);
    } else {
      AppConfig::DeviceId = *id;
    }
  }
  if (BundleStore* store = HubBundleStore()) {
    // The manifest may arrive after this object is gone, so the callback holds a reference it can
    // test instead of the bare pointer.
    engine::Ref<LaunchManager> self(this);
    store->LoadManifest(AppConfig::ManifestBundleName, [self] {
      if (LaunchManager* lm = self.get()) lm->OnManifestLoaded();
    });
  } else {
    // OnManifestLoaded is not called on this path, so the startup routine does not begin from
    // here.
    engine::Debug::LogError("LaunchManager: no bundle store to load the manifest");
  }
}

void LaunchManager::OnManifestLoaded() { StartCoroutine(StartupRoutine()); }

void LaunchManager::OnBundlesReady() {
  ScriptHost* host = HubScriptHost();
  if (!host) {
    engine::FailPlayerStart(boot::kNoScriptHostText);
    return;
  }
  // Nothing runs when the scripts do not start: a headless run ends here with one clear entry.
  try {
    host->StartScripts();
  } catch (const std::exception& e) {
    // Errors that carry a stack pass it on; for others the stack text is empty.
    auto* own = dynamic_cast<const engine::ErrorWithStack*>(&e);
    engine::FailPlayerStart(std::string(boot::kScriptsDidNotStart) + e.what(), own ? own->stackText() : "");
  }
}

std::optional<std::string> LaunchManager::KeychainGet(const std::string& service, const std::string& key) {
  char* value = ::KeychainGetValue(service.c_str(), key.c_str());
  if (!value) return std::nullopt;
  return TakeNativeText(value);
}

void LaunchManager::KeychainSet(const std::string& service, const std::string& key, const std::string& value) {
  ::KeychainSetValue(service.c_str(), key.c_str(), value.c_str());
}

engine::Routine LaunchManager::StartupRoutine() {
  const std::string root = AppUtil::WritableRoot();
  std::error_code ec;
  // The list is present only after a full extraction, so the scripts can start at once.
  if (fs::is_directory(root, ec) && fs::exists(root + boot::kFileListName, ec)) {
    OnBundlesReady();
    co_return;
  }
  // A first start (or one after an interrupted extraction): clear what the shipped list names and
  // the download folder, and nothing else the scripts may have written beside the content, then
  // extract the scripts.
  if (fs::is_directory(root, ec)) {
    engine::files::DeleteRecursive(root + boot::kDownloadFolderName);
    engine::WebRequest list = engine::WebRequest::Get(AppUtil::GetStreamingAssetsUrl() + boot::kFileListName);
    co_await list.SendWebRequest();
    // When the shipped list cannot be read, no listed file is deleted.
    if (list.error().empty()) {
      for (const auto& line : SplitLines(list.text())) {
        if (line.empty()) continue;
        auto fields = SplitFields(line);
        // The name is joined to the root and deleted, so a ".." part could reach files outside it.
        if (fields.empty() || !IsSafeContentName(fields[0])) continue;
        // The error code form does not throw, and a file that is already absent is no error.
        fs::remove(root + fields[0], ec);
      }
    }
    fs::remove(root + boot::kFileListName, ec);
  }
  bool ok = true;
  co_await ExtractShippedFilesRoutine(scripting::kScriptFolder, {}, &ok);
  // The extraction above copied just the scripts but still wrote the list. Left in place, it would
  // make CheckShippedFiles and the next start take the whole content as present.
  fs::remove(root + boot::kFileListName, ec);
  OnBundlesReady();
}

void LaunchManager::CheckShippedFiles(const luakit::LuaFunctionRef& callback) {
  const std::string root = AppUtil::WritableRoot();
  std::error_code ec;
  bool present = fs::is_directory(root, ec) && fs::exists(root + boot::kFileListName, ec);
  std::string marker;
  // The marker must equal the running engine version, so files extracted under another version are
  // extracted again even when the list exists.
  present = present && engine::files::ReadFile(root + boot::kVersionMarkerName, marker) &&
            marker == engine::Application::unityVersion();
  fs::create_directories(root, ec);
  // Written before the files are copied, so the marker alone does not prove a finished extraction.
  // After an interrupted run it matches, but the list is missing, and the next check extracts
  // again.
  if (!engine::files::WriteFileAtomic(root + boot::kVersionMarkerName, engine::Application::unityVersion())) {
    engine::Debug::LogError("LaunchManager: cannot write the version marker under " + root);
  }
  if (present) {
    Report(callback, true, boot::kPresentText, 1);
    return;
  }
  try {
    StartCoroutine(ExtractShippedFilesRoutine({}, callback));
  } catch (const std::exception& e) {
    Report(callback, false, boot::kFailureText, 1);
    engine::Debug::LogError(e.what());
  }
}

// The text and the callback are taken by value because the coroutine outlives the call that
// started it; references could dangle after the first wait.
engine::Routine LaunchManager::ExtractShippedFilesRoutine(std::string filter, luakit::LuaFunctionRef callback, bool* ok) {
  const std::string sourceRoot = AppUtil::StreamingRoot();
  const std::string targetRoot = AppUtil::WritableRoot();
  // CopyFileRoutine changes these while this routine waits, so they must be reset before the first
  // copy starts.
  copyingCount_ = 0;
  copiedCount_ = 0;
  copyFailed_ = false;
  extracting_ = true;
  // Only records and reports the failure; the caller must follow it with co_return. The references
  // it captures stay valid across waits because they point into the coroutine's frame.
  auto fail = [&](const std::string& why) {
    engine::Debug::LogError("Extraction failed: " + why);
    extracting_ = false;
    if (ok) *ok = false;
    Report(callback, true, boot::kFailureText, 0);
  };

  const std::string listAddress = AppUtil::GetStreamingAssetsUrl() + boot::kFileListName;
  const std::string listTarget = targetRoot + boot::kFileListName;
  std::error_code ec;
  // Removed before any copy, so an interruption from here on leaves no list and the extraction
  // counts as incomplete.
  fs::remove(listTarget, ec);

  engine::WebRequest listRequest = engine::WebRequest::Get(listAddress);
  co_await listRequest.SendWebRequest();
  if (!listRequest.error().empty()) {
    fail("the shipped file list cannot be read: " + listAddress + ": " + listRequest.error());
    co_return;
  }
  const std::string message = boot::kExtractProgressText;
  const std::string listText = listRequest.text();
  const float lineCount = static_cast<float>(CountPieces(listText));
  float processed = 0;
  float bytesSinceYield = 0;
  bool firstLine = true;
  for (const std::string& line : SplitLines(listText)) {
    if (line.empty()) continue;
    ParsedLine parsed = ParseFileListLine(line, firstLine);
    // Cleared after the first line that is not empty, even if the filter then skips that line,
    // because it is the one that carries the version.
    firstLine = false;
    if (!parsed.entry) {
      fail(parsed.error);
      co_return;
    }
    const FileListEntry& entry = *parsed.entry;
    // The name opens the line, so testing the raw line tests the name. This comes after parsing,
    // so a bad line outside the filter still ends the run. Skipped lines remain in lineCount,
    // which keeps a filtered run's fractions low.
    if (!filter.empty() && line.rfind(filter, 0) != 0) continue;
    const std::string source = sourceRoot + MapShippedName(entry.name);
    const std::string target = targetRoot + entry.name;
    processed += 1;
    fs::create_directories(fs::path(target).parent_path(), ec);
    // Shipped files on Android sit inside the application package and are read by web request, not
    // by a plain file copy.
    if (IsAndroid()) {
      ++copyingCount_;
      StartCoroutine(CopyFileRoutine(AppUtil::GetStreamingAssetsUrl() + MapShippedName(entry.name), target));
      // The 50th copy in flight makes the loop wait until one has finished, so at most 50 run at
      // once.
      while (copyingCount_ > 49) {
        Report(callback, false, message, copiedCount_ / lineCount);
        co_await nullptr;
      }
    } else {
      Report(callback, false, message, processed / lineCount);
      if (!engine::files::CopyFileOverwrite(source, target)) {
        fail("cannot copy " + source + " to " + target);
        co_return;
      }
      bytesSinceYield += static_cast<float>(entry.size);
      // Waits once more than 1,000,000 listed bytes have been copied since the last wait: files of
      // 600,000 and 500,000 bytes cause a wait after the second. A single large file is still
      // copied in one go.
      if (bytesSinceYield > 1000000.0f) {
        bytesSinceYield = 0;
        co_await nullptr;
      }
    }
  }
  // The list must not be written while copies are running. Outside Android the count is 0 and the
  // loop is skipped.
  while (copyingCount_ >= 1) {
    Report(callback, false, message, copiedCount_ / lineCount);
    co_await nullptr;
  }
  // A failed copy does not stop the others, so the flag is read after all of them have ended.
  if (copyFailed_) {
    fail("a shipped file could not be copied");
    co_return;
  }
  // The list last, atomically: it marks a complete extraction.
  if (IsAndroid()) {
    engine::WebRequest again = engine::WebRequest::Get(listAddress);
    co_await again.SendWebRequest();
    if (!again.error().empty() || !engine::files::WriteFileAtomic(listTarget, again.bytes())) {
      fail("cannot write the file list " + listTarget);
      co_return;
    }
    again.Dispose();
    co_await nullptr;
  } else {
    if (!engine::files::WriteFileAtomic(listTarget, listText)) {
      fail("cannot write the file list " + listTarget);
      co_return;
    }
    co_await engine::WaitForEndOfFrame{};
  }
  // Cleared before the report, so a callback that asks extracting() finds the run over.
  extracting_ = false;
  if (ok) *ok = true;
  Report(callback, true, boot::kExtractDoneText, 1);
}

// Has no result of its own: failure reaches the extraction through copyFailed_.
engine::Routine LaunchManager::CopyFileRoutine(std::string sourceAddress, std::string destinationPath) {
  engine::WebRequest request = engine::WebRequest::Get(sourceAddress);
  co_await request.SendWebRequest();
  if (request.error().empty()) {
    if (!engine::files::WriteFileAtomic(destinationPath, request.bytes())) {
      engine::Debug::LogError("cannot write " + destinationPath);
      copyFailed_ = true;
    }
  } else {
    engine::Debug::LogError(sourceAddress + ": " + request.error());
    copyFailed_ = true;
  }
  request.Dispose();
  // Must run after a failure too, or the extraction would wait for this copy without end.
  // copiedCount_ therefore counts finished copies, failed ones included.
  --copyingCount_;
  copiedCount_ += 1;
}

bool LaunchManager::IsAnyFolderMissing(const std::string& folders) {
  return FileListQueries::IsAnyFolderMissing(AppUtil::WritableRoot(), folders);
}

// The std::runtime_error of the query passes through to the caller, for example when no local list
// exists yet.
double LaunchManager::GetFoldersSize(const std::string& folders) {
  return FileListQueries::GetFoldersSize(AppUtil::WritableRoot(), boot::kFileListName, folders);
}

bool LaunchManager::IsLocalListCurrent(const std::vector<std::string>& remoteLines) {
  return FileListQueries::IsLocalListCurrent(AppUtil::WritableRoot(), boot::kFileListName, remoteLines);
}

void LaunchManager::OnDestroy() { Shutdown(); }

// The network service is told of the unload while the script host is still up. Either may be
// absent and is then skipped.
void LaunchManager::Shutdown() {
  if (NetService* net = ComponentHub::FindComponent<NetService>(names::kNetServiceKey)) net->NotifyUnload();
  if (ScriptHost* host = HubScriptHost()) host->Shutdown();
  engine::Debug::Log(boot::kShutdownText);
}

}  // namespace shell
