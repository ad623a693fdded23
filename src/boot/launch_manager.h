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

#include "host/engine/coroutine.h"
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

  int copyingCount() const { return copyingCount_; }
  bool extracting() const { return extracting_; }

 protected:
  // Calls the Lua callback (finished, text, number); a Lua error is logged, a dead reference
  // (its state was closed by a restart) is skipped.
  static void Report(const luakit::LuaFunctionRef& callback, bool finished, const std::string& text, double number);

  std::int32_t copyingCount_ = 0;
  float copiedCount_ = 0;
  bool copyFailed_ = false;
  bool extracting_ = false;
};

}  // namespace shell
