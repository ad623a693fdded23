#pragma once
// The shell's script loader: plain files over search paths in the editor's debug mode, script
// bundles (asset bundles holding the scripts as text assets) everywhere else.

#include <map>
#include <memory>
#include <string>

#include "host/luakit/lua_loader.h"

namespace shell {

class ScriptFileLoader : public luakit::LuaFileLoader {
 public:
  // Becomes the kit's current loader; bundle mode is on unless AppConfig::DebugMode is set and
  // the program runs inside the editor.
  ScriptFileLoader();

  // Loads the file as an asset bundle and registers it under the name; a missing file or one
  // that is not a bundle is skipped silently.
  void AddBundle(const std::string& bundleName, const std::string& filePath);

  // In bundle mode, the content-tree file a script was packed from, as its bundle's index
  // records it ("scripts/ui/login.lua"); "" when the index does not say.
  std::string SourceName(const std::string& name) const override;
  void Dispose() override;

 private:
  // Bundle name → lower-cased asset name → source file.
  std::map<std::string, std::map<std::string, std::string>> sources_;
};

}  // namespace shell
