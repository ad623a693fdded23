#pragma once
// The launch manager carries the system from the attached hub components to the running main
// script: keep-awake at 60 frames per second, the device identifier kept in the keychain, the
// bundle manifest, the first-start extraction of the shipped script files and the start of the
// scripts; on the scripts' request the extraction of every shipped file (CheckShippedFiles); at
// teardown the network module's unload and the script host's shutdown.
//
// Extraction progress reaches the Lua callback as (finished, text, number): progress calls pass
// (false, text, fraction), the final call (true, text, 1) on success and (true, failure text, 0)
// on a failure (an unreadable shipped list, a bad line, a copy error).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/engine/core/coroutine.h"
#include "host/engine/web/web_request.h"
#include "host/luakit/luakit.h"
#include "src/boot/file_list.h"
#include "src/framework/framework_behaviour.h"

namespace shell {

class LaunchManager : public ManagerBehaviour {
 public:
  void Awake() override;
  void OnDestroy() override;

  void Initialize();
  void CheckShippedFiles(const luakit::LuaFunctionRef& callback);
  void OnManifestLoaded();
  void OnBundlesReady();
  std::optional<std::string> KeychainGet(const std::string& service, const std::string& key);
  void KeychainSet(const std::string& service, const std::string& key, const std::string& value);
  void Shutdown();

  // Queries over the local list (exported to Lua).
  bool IsAnyFolderMissing(const std::string& folders);
  double GetFoldersSize(const std::string& folders);
  bool IsLocalListCurrent(const std::vector<std::string>& remoteLines);

  // Coroutines (public for tests and the update half).
  engine::Routine StartupRoutine();
  // filter: only lines starting with it (empty = all). Reports through `callback` when valid.
  // Returns false through `ok` when the extraction failed.
  engine::Routine ExtractShippedFilesRoutine(std::string filter, luakit::LuaFunctionRef callback, bool* ok = nullptr);
  engine::Routine CopyFileRoutine(std::string sourceAddress, std::string destinationPath);

  // Content update (launch_manager_update.cpp). Callbacks of StartUpdate get (finished, text,
  // number): progress (false, "done/total MB", fraction), the end (true, text, 1) on success and
  // (true, failure text, 0) when the run failed; (false, list-failure text, 0) when the remote
  // list could not be fetched. Only one run (update or folder download) at a time.
  void StartUpdate(const luakit::LuaFunctionRef& callback);
  // Folders joined with '|'; the callback gets (bytes done, total bytes), (-1, total) on failure.
  void DownloadFolders(const std::string& folders, const luakit::LuaFunctionRef& callback);
  std::string GetUpdateBaseUrl() const;
  engine::Routine UpdateContentRoutine(luakit::LuaFunctionRef callback);
  engine::Routine DownloadFoldersRoutine(std::string folders, luakit::LuaFunctionRef callback);
  engine::Routine DownloadFileRoutine(std::string address, std::string name, std::string localPath, std::string md5,
                                      double size);
  engine::Routine WatchDownloadsRoutine(luakit::LuaFunctionRef callback, double total);
  std::int32_t PendingDownloadCount() const;
  double DownloadedBytes();
  void SendUpdateMessage(const std::string& text);
  // The content address of a server configuration reply: its address member as it is (kind
  // "full") or under AppConfig::ContentServerUrl; none (logged at error level) when the reply is
  // not an object, its status is not the integer 0 or its address is not text. Text the JSON
  // reader refuses throws its error (nlohmann::json::exception: not JSON, a number too large).
  static std::optional<std::string> ParseConfig(const std::string& json);
  bool updateRunning() const { return updateRunning_; }
  bool hasUpdateFailed() const { return updateFailed; }

  int copyingCount() const { return copyingCount_; }
  bool extracting() const { return extracting_; }

 protected:
  // Calls the Lua callback (finished, text, number); a Lua error is logged, a dead reference
  // (its state was closed by a restart) is skipped.
  static void Report(const luakit::LuaFunctionRef& callback, bool finished, const std::string& text, double number);

  struct FileInfo {
    std::optional<engine::WebRequest> www;
    bool done = false;
    double size = 0;
  };
  // Ends a run: the failure is logged and reported (true, text, 0); the run is no longer busy.
  void FailRun(const luakit::LuaFunctionRef& callback, const std::string& text);
  // Starts a run: the last run's downloads and failure are forgotten; returns the new run's id.
  std::uint64_t BeginRun();

  std::map<std::string, FileInfo> downloads;
  bool updateFailed = false;
  double bytesDoneMax = 0;
  // Set while an update or folder download runs; runId_ tells a run's downloads from those of an
  // earlier run that are still finishing.
  bool updateRunning_ = false;
  std::uint64_t runId_ = 0;
  // The coroutine that carries the current run; a run whose coroutine was stopped (the object was
  // deactivated) no longer blocks the next one.
  engine::Coroutine runCoroutine_;
  bool RunBusy() const { return updateRunning_ && runCoroutine_.running(); }
  std::string failureText_;

  std::int32_t copyingCount_ = 0;
  float copiedCount_ = 0;
  bool copyFailed_ = false;
  bool extracting_ = false;
};

}  // namespace shell
