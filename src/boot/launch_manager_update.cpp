// The content update half of the launch manager: the remote file list, the MD5 comparison, the
// concurrent downloads into the download folder, the moves into place, the new local list and the
// restart of the scripts; and the download of whole folders.
//
// Transport: the list and the files vouch for the scripts that run next, so every transfer is
// HTTPS with the server's certificate checked, a redirect may lead to HTTPS only, and each has a
// connect timeout and a low-speed limit (AppConfig), so a stalled transfer fails like any other.
//
// Safety of a run: the remote list is checked whole before anything on disk changes (a name that
// is absolute or climbs out of the writable root, a name the update keeps for itself (the local
// list, the version marker, anything under the download folder), a name repeated with another
// MD5, a list without its header line fail the run); then every file in the download folder that
// the list does not name with a matching MD5 is deleted, so leftovers of an abandoned run (a copy
// half written by a killed process among them) are never moved into place. A download is checked
// before it is staged, and a failed write removes its copy, so within a run the download folder
// only holds copies that match the list; a file is moved into place by one rename; the
// local list is written last and atomically. A run stopped at any point (also by a killed
// process) leaves content that the next run completes: staged files that verify are kept, files
// already moved count as up to date.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "host/engine/assets/caching.h"
#include "host/engine/core/file_util.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/application.h"
#include "src/assets/bundle_store.h"
#include "src/boot/launch_manager.h"
#include "src/boot/names.h"
#include "src/boot/update_progress_info.h"
#include "src/framework/app_config.h"
#include "src/framework/app_util.h"
#include "src/framework/component_hub.h"
#include "src/framework/names.h"
#include "src/framework/script_errors.h"
#include "src/scripting/script_host.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

constexpr double kBytesPerMegabyte = 1048576.0;
constexpr int kListFrameLimit = 100;
constexpr std::int32_t kMaxUnfinished = 50;
constexpr float kRetryWaitSeconds = 10.0f;
// Why the list failed when its request had not ended within the frame limit.
constexpr const char* kListTimeoutFormat = "timed out after %d frames";
constexpr const char* kProgressFormat = "%.2f/%.2f MB";
constexpr const char* kBadListText = "bad remote file list: ";
constexpr const char* kMoveFailureText = "cannot move into place: ";
constexpr const char* kListWriteFailureText = "cannot write the local file list: ";
constexpr const char* kWriteFailureText = "cannot write ";
constexpr const char* kMd5MismatchText = "MD5 mismatch: ";
constexpr const char* kInactiveText = "the launch manager is inactive";
constexpr const char* kNoLocalListText = "no local file list";
// Content travels over HTTPS only, redirects included.
constexpr const char* kContentSchemes = "https";
// Server reply read by ParseConfig.
constexpr const char* kConfigStatus = "status";
constexpr const char* kConfigKind = "type";
constexpr const char* kConfigAddress = "url";
constexpr const char* kConfigMessage = "msg";
constexpr const char* kConfigFullKind = "full";
constexpr const char* kConfigNullText = "ParseConfig: no configuration in the reply";
constexpr const char* kConfigNoAddressText = "ParseConfig: the reply names no address";
constexpr const char* kConfigFailedText = "ParseConfig: the reply's status is not 0";

// MD5 of a regular file; empty when it is missing or unreadable.
std::string Md5OrEmpty(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {};
  try {
    return AppUtil::FileMd5(path);
  } catch (const std::exception&) {
    return {};
  }
}

void CallTwoNumbers(const luakit::LuaFunctionRef& callback, double a, double b) {
  if (!callback.valid()) return;
  try {
    callback.Call<void>(a, b);
  } catch (const std::exception& e) {
    if (!ReportScriptError(e, boot::kCallbackContext)) engine::Debug::LogException(e.what());
  }
}

// The limits every content transfer runs under.
void ConfigureContentRequest(engine::WebRequest& request) {
  request.SetAllowedSchemes(kContentSchemes);
  request.SetRedirectSchemes(kContentSchemes);
  request.setConnectTimeout(AppConfig::DownloadConnectTimeout);
  request.SetLowSpeedLimit(AppConfig::DownloadLowSpeedLimit, AppConfig::DownloadLowSpeedTime);
}

engine::WebRequest ContentRequest(const std::string& address) {
  engine::WebRequest request = engine::WebRequest::Get(address);
  ConfigureContentRequest(request);
  return request;
}

// Deletes every file under the download folder that the list does not name with a matching MD5
// (partial files included); returns the names whose staged copy matches.
std::set<std::string> KeepMatchingStagedFiles(const std::string& downloadRoot, const std::vector<RemoteEntry>& entries,
                                              const std::map<std::string, std::size_t>& index) {
  std::set<std::string> kept;
  std::error_code ec;
  if (!fs::is_directory(downloadRoot, ec)) return kept;
  for (const std::string& rel : engine::files::ListFilesRecursive(downloadRoot)) {
    const std::string path = downloadRoot + rel;
    auto it = index.find(rel);
    if (it != index.end() && Md5OrEmpty(path) == entries[it->second].md5) {
      kept.insert(rel);
      continue;
    }
    fs::remove(path, ec);
  }
  return kept;
}

}  // namespace

std::string LaunchManager::GetUpdateBaseUrl() const {
  std::string base = AppConfig::ContentServerUrl + AppConfig::ContentPath;
  if (AppConfig::UpdateSuffixEnabled) base += boot::kUpdateSuffix;
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android: return base + boot::kPlatformFolderAndroid;
    case engine::RuntimePlatform::IPhonePlayer: return base + boot::kPlatformFolderIos;
    case engine::RuntimePlatform::OSXEditor: return base + boot::kPlatformFolderEditor;
    default: return base + boot::kPlatformFolderOther;
  }
}

void LaunchManager::StartUpdate(const luakit::LuaFunctionRef& callback) {
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    engine::Debug::LogError(std::string(boot::kUpdateFailurePrefix) + kInactiveText);
    Report(callback, true, std::string(boot::kUpdateFailurePrefix) + kInactiveText, 0);
    return;
  }
  if (RunBusy()) {
    engine::Debug::LogError(std::string(boot::kUpdateFailurePrefix) + boot::kUpdateBusyText);
    Report(callback, true, std::string(boot::kUpdateFailurePrefix) + boot::kUpdateBusyText, 0);
    return;
  }
  updateRunning_ = true;
  try {
    engine::Coroutine run = StartCoroutine(UpdateContentRoutine(callback));
    if (updateRunning_) runCoroutine_ = run;
  } catch (const std::exception& e) {
    FailRun(callback, std::string(boot::kUpdateFailurePrefix) + e.what());
  }
}

void LaunchManager::DownloadFolders(const std::string& folders, const luakit::LuaFunctionRef& callback) {
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    engine::Debug::LogError(std::string(boot::kUpdateFailurePrefix) + kInactiveText);
    CallTwoNumbers(callback, -1, 0);
    return;
  }
  if (RunBusy()) {
    engine::Debug::LogError(std::string(boot::kUpdateFailurePrefix) + boot::kUpdateBusyText);
    CallTwoNumbers(callback, -1, 0);
    return;
  }
  updateRunning_ = true;
  try {
    engine::Coroutine run = StartCoroutine(DownloadFoldersRoutine(folders, callback));
    if (updateRunning_ && run.running()) runCoroutine_ = run;
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string(boot::kUpdateFailurePrefix) + e.what());
    updateRunning_ = false;
    CallTwoNumbers(callback, -1, 0);
  }
}

void LaunchManager::FailRun(const luakit::LuaFunctionRef& callback, const std::string& text) {
  engine::Debug::LogError(text);
  updateRunning_ = false;
  ++runId_;  // downloads still in flight drop their results
  Report(callback, true, text, 0);
}

std::uint64_t LaunchManager::BeginRun() {
  const std::uint64_t run = ++runId_;
  downloads.clear();
  bytesDoneMax = 0;
  updateFailed = false;
  failureText_.clear();
  return run;
}

engine::Routine LaunchManager::UpdateContentRoutine(luakit::LuaFunctionRef callback) {
  const std::uint64_t run = BeginRun();
  const std::string root = AppUtil::WritableRoot();
  const std::string base = GetUpdateBaseUrl();
  const std::string listAddress = base + boot::kFileListName;
  engine::WebRequest listRequest = ContentRequest(listAddress);
  listRequest.SendWebRequest();
  engine::Debug::Log(listAddress);
  for (int wait = 0; !listRequest.isDone() && wait < kListFrameLimit; ++wait) co_await nullptr;
  if (!listRequest.isDone() || !listRequest.error().empty()) {
    char reason[64];
    if (!listRequest.isDone()) std::snprintf(reason, sizeof reason, kListTimeoutFormat, kListFrameLimit);
    engine::Debug::LogError(std::string(boot::kListFailureText) + ": " + listAddress + ": " +
                            (listRequest.isDone() ? listRequest.error() : std::string(reason)));
    listRequest.Dispose();
    updateRunning_ = false;
    Report(callback, false, boot::kListFailureText, 0);
    co_return;
  }
  const std::string listBytes = listRequest.bytes();
  listRequest.Dispose();
  const std::vector<std::string> remoteLines = SplitLines(listBytes);
  std::vector<RemoteEntry> entries;
  std::map<std::string, std::size_t> index;
  std::string listError;
  if (!ParseRemoteList(remoteLines, /*needsHeader=*/true, entries, index, listError)) {
    FailRun(callback, std::string(boot::kUpdateFailurePrefix) + kBadListText + listError);
    co_return;
  }
  std::error_code ec;
  fs::create_directories(root, ec);
  // Leftovers of an abandoned run (killed, or stopped before its list was stored) go; staged
  // copies of what this list names stay and count as downloaded.
  const std::string downloadRoot = root + boot::kDownloadFolderName;
  const std::set<std::string> stagedMatching = KeepMatchingStagedFiles(downloadRoot, entries, index);
  Report(callback, false, boot::kCheckingText, 1);
  if (IsLocalListCurrent(remoteLines)) {
    updateRunning_ = false;
    Report(callback, true, boot::kUpToDateText, 1);
    co_return;
  }

  // What to fetch: files without a matching staged copy whose local copy differs.
  bool changed = false;
  double total = 0;
  std::vector<const RemoteEntry*> toFetch;
  for (const RemoteEntry& entry : entries) {
    if (stagedMatching.count(entry.name)) continue;
    const std::string digest = Md5OrEmpty(root + entry.name);
    if (!digest.empty() && digest == entry.md5) continue;
    changed = true;
    toFetch.push_back(&entry);
    total += static_cast<double>(entry.size);
  }
  co_await nullptr;
  if (runId_ != run) co_return;

  auto reportProgress = [&] {
    const double done = DownloadedBytes();
    char text[96];
    std::snprintf(text, sizeof text, kProgressFormat, done / kBytesPerMegabyte, total / kBytesPerMegabyte);
    const float fraction = total > 0 ? static_cast<float>(std::min(1.0, done / total)) : 1.0f;
    Report(callback, false, text, fraction);
  };

  std::int32_t started = 0;
  for (const RemoteEntry* entry : toFetch) {
    const std::string localPath = root + entry->name;
    fs::create_directories(fs::path(localPath).parent_path(), ec);
    StartCoroutine(DownloadFileRoutine(base + entry->name, entry->name, localPath, entry->md5,
                                       static_cast<double>(entry->size)));
    ++started;
    if (updateFailed) {
      FailRun(callback, failureText_);
      co_return;
    }
    while (started > kMaxUnfinished) {
      reportProgress();
      co_await nullptr;
      if (runId_ != run) co_return;
      started = PendingDownloadCount();
      if (updateFailed) {
        FailRun(callback, failureText_);
        co_return;
      }
    }
  }
  while (PendingDownloadCount() >= 1) {
    if (updateFailed) {
      FailRun(callback, failureText_);
      co_return;
    }
    reportProgress();
    co_await nullptr;
    if (runId_ != run) co_return;
  }
  if (updateFailed) {
    FailRun(callback, failureText_);
    co_return;
  }
  if (!toFetch.empty()) reportProgress();

  // Into place, one rename per file: only what this list names (every staged copy of it was
  // checked, by the clean-up above or before it was staged); the list last.
  for (const RemoteEntry& entry : entries) {
    const std::string from = downloadRoot + entry.name;
    if (!fs::is_regular_file(from, ec)) continue;
    const fs::path to = root + entry.name;
    fs::create_directories(to.parent_path(), ec);
    fs::rename(from, to, ec);
    if (ec) {
      FailRun(callback, std::string(boot::kUpdateFailurePrefix) + kMoveFailureText + to.string() + ": " + ec.message());
      co_return;
    }
  }
  engine::files::DeleteRecursive(downloadRoot);  // only empty folders are left
  if (!engine::files::WriteFileAtomic(root + boot::kFileListName, listBytes)) {
    FailRun(callback, std::string(boot::kUpdateFailurePrefix) + kListWriteFailureText + root + boot::kFileListName);
    co_return;
  }
  co_await engine::WaitForEndOfFrame{};
  if (runId_ != run) co_return;

  if (changed) {
    engine::Caching::ClearCache();
    if (auto* host = ComponentHub::FindComponent<ScriptHost>(names::kScriptHostKey)) host->Restart();
    if (auto* store = ComponentHub::FindComponent<BundleStore>(names::kBundleStoreKey)) {
      store->ReleaseBundle(AppConfig::ManifestBundleName);
      engine::Ref<LaunchManager> self(this);
      store->LoadManifest(AppConfig::ManifestBundleName, [self] {
        if (LaunchManager* lm = self.get()) lm->OnManifestLoaded();
      });
    }
    if (auto* host = ComponentHub::FindComponent<ScriptHost>(names::kScriptHostKey)) host->LoadScriptBundles();
  }
  updateRunning_ = false;
  Report(callback, true, boot::kUpdateDoneText, 1);
  downloads.clear();
}

engine::Routine LaunchManager::DownloadFileRoutine(std::string address, std::string name, std::string localPath,
                                                   std::string md5, double size) {
  const std::uint64_t run = runId_;
  engine::WebRequest request = ContentRequest(address);
  engine::Debug::Log(address);
  downloads[name] = FileInfo{request, false, size};
  const std::int32_t attemptLimit = std::max<std::int32_t>(1, AppConfig::DownloadRetryLimit);
  for (std::int32_t attempt = 1;; ++attempt) {
    co_await request.SendWebRequest();
    if (runId_ != run) co_return;
    if (request.error().empty()) break;
    const std::string error = request.error();
    engine::Debug::LogError(name + " " + error);
    request.Dispose();
    if (attempt >= attemptLimit) {
      SendUpdateMessage(name + ": " + error);
      downloads[name] = FileInfo{std::nullopt, false, 0};
      co_return;
    }
    request = ContentRequest(address);
    downloads[name] = FileInfo{request, false, size};
    co_await engine::WaitForSeconds(kRetryWaitSeconds);
    if (runId_ != run) co_return;
  }

  // The reply is checked before it is staged, so the download folder only ever holds copies that
  // match the list (one cut short by a killed process fails the next run's check and goes).
  const std::string staged = AppUtil::WritableRoot() + boot::kDownloadFolderName + name;
  const std::string& bytes = request.bytes();
  const std::string digest = AppUtil::TextMd5(bytes);
  if (digest != md5) {
    engine::Debug::LogError(localPath + " " + digest);
    std::error_code ec;
    fs::remove(staged, ec);  // an older copy that no longer matches is not moved into place either
    SendUpdateMessage(kMd5MismatchText + name);
    downloads[name] = FileInfo{request, false, 0};
    co_return;
  }
  std::error_code ec;
  fs::create_directories(fs::path(staged).parent_path(), ec);
  engine::Debug::Log(std::string(boot::kWrittenPrefix) + staged);
  if (!engine::files::WriteFile(staged, bytes)) {
    if (fs::is_regular_file(staged, ec)) fs::remove(staged, ec);
    SendUpdateMessage(kWriteFailureText + staged);
    downloads[name] = FileInfo{request, false, 0};
    co_return;
  }
  downloads[name] = FileInfo{request, true, size};
}

std::int32_t LaunchManager::PendingDownloadCount() const {
  std::int32_t n = 0;
  for (const auto& [name, info] : downloads)
    if (!info.done) ++n;
  return n;
}

double LaunchManager::DownloadedBytes() {
  double sum = 0;
  for (const auto& [name, info] : downloads) {
    if (info.done) {
      sum += info.size;
    } else if (info.www && info.www->error().empty()) {
      sum += info.size * static_cast<double>(info.www->downloadProgress());
    }
  }
  if (sum < bytesDoneMax) return bytesDoneMax;
  bytesDoneMax = sum;
  return sum;
}

void LaunchManager::SendUpdateMessage(const std::string& text) {
  const std::string message = std::string(boot::kUpdateFailurePrefix) + text;
  updateFailed = true;
  if (failureText_.empty()) failureText_ = message;
  engine::Debug::LogError(message);
  GameHub::Instance().Dispatch(boot::kUpdateMessage, UpdateProgressInfo(message, 0));
}

engine::Routine LaunchManager::DownloadFoldersRoutine(std::string folders, luakit::LuaFunctionRef callback) {
  BeginRun();
  const std::string root = AppUtil::WritableRoot();
  const std::string base = GetUpdateBaseUrl();
  std::vector<std::string> prefixes = SplitFields(folders);
  auto lines = ReadLines(root + boot::kFileListName);
  std::vector<RemoteEntry> entries;
  std::map<std::string, std::size_t> index;
  std::string error;
  if (!lines || !ParseRemoteList(*lines, /*needsHeader=*/false, entries, index, error)) {
    engine::Debug::LogError(std::string(boot::kUpdateFailurePrefix) + (lines ? error : std::string(kNoLocalListText)));
    updateRunning_ = false;
    CallTwoNumbers(callback, -1, 0);
    co_return;
  }
  std::int64_t total = 0;
  for (const RemoteEntry& e : entries)
    if (FileListQueries::StartsWithAny(prefixes, e.name)) total += e.size;

  std::int32_t started = 0;
  for (const RemoteEntry& e : entries) {
    if (!FileListQueries::StartsWithAny(prefixes, e.name)) continue;
    const std::string localPath = root + e.name;
    std::error_code ec;
    fs::create_directories(fs::path(localPath).parent_path(), ec);
    StartCoroutine(DownloadFileRoutine(base + e.name, e.name, localPath, e.md5, static_cast<double>(e.size)));
    ++started;
    if (updateFailed) continue;
    while (started > kMaxUnfinished) {
      CallTwoNumbers(callback, DownloadedBytes(), static_cast<double>(total));
      co_await nullptr;
      started = PendingDownloadCount();
    }
  }
  runCoroutine_ = StartCoroutine(WatchDownloadsRoutine(callback, static_cast<double>(total)));
}

engine::Routine LaunchManager::WatchDownloadsRoutine(luakit::LuaFunctionRef callback, double total) {
  double done = 0;
  while (done < total && PendingDownloadCount() > 0) {
    if (updateFailed) break;
    done = DownloadedBytes();
    if (done < total) CallTwoNumbers(callback, done, total);
    co_await nullptr;
  }
  downloads.clear();
  updateRunning_ = false;
  if (updateFailed) {
    // Also when the failed file had fully arrived before its check failed.
    ++runId_;
    CallTwoNumbers(callback, -1, total);
    co_return;
  }
  CallTwoNumbers(callback, total, total);
}

std::optional<std::string> LaunchManager::ParseConfig(const std::string& json) {
  nlohmann::json value = nlohmann::json::parse(json);  // text that is not JSON throws
  if (value.is_null() || !value.is_object()) {
    engine::Debug::LogError(kConfigNullText);
    return std::nullopt;
  }
  // Members of another type than the reply's are refused like a failed status: a status that is
  // not the integer 0, an address that is not text.
  const auto text = [&](const char* name) -> std::optional<std::string> {
    const auto it = value.find(name);
    if (it == value.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  const auto status = value.find(kConfigStatus);
  if (status != value.end() && status->is_number_integer() && *status == 0) {
    const std::optional<std::string> address = text(kConfigAddress);
    if (!address) {
      engine::Debug::LogError(kConfigNoAddressText);
      return std::nullopt;
    }
    if (text(kConfigKind) == kConfigFullKind) return address;
    return AppConfig::ContentServerUrl + "/" + *address;
  }
  engine::Debug::LogError(text(kConfigMessage).value_or(kConfigFailedText));
  return std::nullopt;
}

}  // namespace shell
