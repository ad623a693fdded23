#pragma once
// LuaFileLoader: where scripts come from.
//
// Outside bundle mode, a script name ("ui/login" or "ui.login" for require) is searched along the
// search paths; each absolute path P becomes the pattern "P/?.lua". In bundle mode the bytes come
// from the registered script bundles:
//   key   = scriptFolder, plus (when the name has a '/' after its first character)
//           separator + lower(part before the last '/') with '/' replaced by '_'
//   asset = own name (+ ".lua" unless it already ends so) + assetSuffix
// A read function set with SetReader replaces both look-ups (the host plugs in its own).
// `require` and LuaState::DoFile read through the current loader (Current()); a script that is
// not found is an error listing every place that was tried.
//
// The constructor makes the new loader current; the destructor clears Current() if it is this.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace luakit {

using Bytes = std::vector<std::uint8_t>;

// A loaded script bundle (an asset bundle holding scripts as text assets).
class ScriptBundle {
 public:
  virtual ~ScriptBundle() = default;
  // Bytes of the text asset, or nothing when the bundle has no such asset. The asset is released
  // right after its bytes are taken.
  virtual std::optional<Bytes> ReadText(const std::string& assetName) = 0;
  // Unloads the bundle and everything loaded from it.
  virtual void Unload() {}
};

struct BundleNaming {
  std::string scriptFolder = "lua";
  std::string separator = "_";
  std::string extension = ".lua";
  std::string assetSuffix = ".bytes";
};

class LuaFileLoader {
 public:
  using Reader = std::function<std::optional<Bytes>(const std::string& name)>;

  LuaFileLoader();
  virtual ~LuaFileLoader();
  LuaFileLoader(const LuaFileLoader&) = delete;
  LuaFileLoader& operator=(const LuaFileLoader&) = delete;

  static LuaFileLoader* Current();
  static void SetCurrent(LuaFileLoader* loader);

  bool bundleMode() const { return bundleMode_; }
  void setBundleMode(bool on) { bundleMode_ = on; }

  // Adds an absolute search path (throws std::invalid_argument for a relative one); duplicates
  // are ignored. The pattern is path + "/?.lua".
  void AddSearchPath(const std::string& absolutePath);
  void RemoveSearchPath(const std::string& absolutePath);
  const std::vector<std::string>& searchPatterns() const { return patterns_; }

  void setNaming(BundleNaming naming) { naming_ = std::move(naming); }
  const BundleNaming& naming() const { return naming_; }
  void AddBundle(const std::string& name, std::shared_ptr<ScriptBundle> bundle);
  bool HasBundle(const std::string& name) const { return bundles_.count(name) != 0; }
  std::size_t bundleCount() const { return bundles_.size(); }
  // Unloads and forgets every bundle.
  void UnloadBundles();

  void SetReader(Reader reader) { reader_ = std::move(reader); }

  // The script's bytes, or nothing when it is not found.
  virtual std::optional<Bytes> ReadFile(const std::string& name);
  // The name the script's chunk carries in error positions and tracebacks, e.g. the file it was
  // packed from ("scripts/ui/login.lua"); "" keeps the kit's own (the name given to DoFile, the
  // path plus the extension for require).
  virtual std::string SourceName(const std::string& name) const { return {}; }
  // The plain file a name resolves to over the search patterns ("" when none).
  std::string FindFile(const std::string& name) const;
  // "script 'x' not found: tried ...", listing patterns or bundle key/asset.
  std::string NotFoundMessage(const std::string& name) const;
  // Bundle key and asset name of a script name.
  std::pair<std::string, std::string> BundleLocation(const std::string& name) const;

  // Unloads bundles and forgets paths (called when the state is disposed).
  virtual void Dispose();

 private:
  std::string NormalizeName(const std::string& name) const;
  bool bundleMode_ = false;
  std::vector<std::string> paths_;
  std::vector<std::string> patterns_;
  std::map<std::string, std::shared_ptr<ScriptBundle>> bundles_;
  BundleNaming naming_;
  Reader reader_;
};

}  // namespace luakit
