/*
 * Serves Lua scripts from asset bundles, or from plain files in the editor's debug mode. AddBundle
 * checks a file, wraps the loaded bundle in an adapter for the base loader, and records which
 * source file each script came from. The base loader reads script bytes through that adapter,
 * while SourceName answers from the recorded names, using the same bundle and asset split as the
 * base class.
 */
#include "src/scripting/script_file_loader.h"

#include <cctype>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "host/engine/assets/asset_bundle.h"
#include "host/engine/assets/text_asset.h"
#include "host/engine/assets/zip_archive.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/application.h"
#include "src/framework/app_config.h"
#include "src/scripting/names.h"

namespace shell {

namespace {
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A script bundle over an engine asset bundle: each script is a text asset, released right after
// its bytes are read.
class EngineScriptBundle final : public luakit::ScriptBundle {
 public:
  explicit EngineScriptBundle(engine::AssetBundle* bundle) : bundle_(bundle) {}
  ~EngineScriptBundle() override { Unload(); }

  // Gives nothing when the bundle is gone, the asset is missing or it is not a text asset.
  std::optional<luakit::Bytes> ReadText(const std::string& assetName) override {
    engine::AssetBundle* bundle = bundle_.get();
    if (!bundle) return std::nullopt;
    auto* text = dynamic_cast<engine::TextAsset*>(bundle->LoadAsset(assetName, engine::AssetKind::TextAsset));
    if (!text) return std::nullopt;
    // The bytes are copied out because the asset is destroyed below; the bundle has to forget it
    // first, or it would keep a record of a destroyed object.
    luakit::Bytes bytes(text->bytes().begin(), text->bytes().end());
    bundle->ForgetLoaded(text);
    engine::Object::DestroyImmediate(text, true);
    return bytes;
  }

  // Safe to repeat: the reference is empty after the first call, so the destructor does nothing
  // more after an explicit Unload.
  void Unload() override {
    if (engine::AssetBundle* bundle = bundle_.get()) bundle->Unload(true);
    bundle_.reset();
  }

 private:
  engine::Ref<engine::AssetBundle> bundle_;
};
}  // namespace

ScriptFileLoader::ScriptFileLoader() {
  SetCurrent(this);
  setNaming(luakit::BundleNaming{.scriptFolder = scripting::kScriptFolder,
                                 .separator = scripting::kBundleKeySeparator,
                                 .extension = scripting::kLuaExtension,
                                 .assetSuffix = scripting::kScriptAssetSuffix});
  setBundleMode(true);
  // The condition matches the one in ScriptHost::AddScriptPaths, which picks the search folders;
  // the two have to change together.
  if (AppConfig::DebugMode && engine::Application::isEditor()) setBundleMode(false);
}

void ScriptFileLoader::AddBundle(const std::string& bundleName, const std::string& filePath) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(filePath, ec)) return;
  // A file that is not a bundle is skipped without a message: look for the bundle index first.
  try {
    if (!engine::ZipReader::OpenFile(filePath).contains(engine::AssetBundle::kIndexEntry)) return;
  } catch (const engine::ZipError&) {
    return;
  }
  engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(filePath);
  if (!bundle) return;
  LuaFileLoader::AddBundle(bundleName, std::make_shared<EngineScriptBundle>(bundle));
  // Erased only after the new bundle is registered, so a file that fails to load leaves the names
  // of an earlier bundle in place.
  sources_.erase(bundleName);
  try {
    // With exceptions turned off, bad JSON yields a discarded value, which fails the is_object
    // test below.
    auto index = nlohmann::json::parse(engine::ZipReader::OpenFile(filePath).Read(engine::AssetBundle::kIndexEntry).value_or(""),
                                       nullptr, false);
    if (!index.is_object() || !index.contains("assets") || !index["assets"].is_array()) return;
    for (const auto& asset : index["assets"]) {
      if (!asset.is_object() || !asset.contains("name") || !asset["name"].is_string() || !asset.contains("source") ||
          !asset["source"].is_string())
        continue;
      std::string name = asset["name"].get<std::string>();
      // "ui/Login.lua.bytes" becomes "Login.lua.bytes" and is stored in lower case. Without a
      // slash, npos + 1 wraps to 0 and the whole name stays.
      name = name.substr(name.rfind('/') + 1);  // the lookup uses the last segment
      sources_[bundleName][Lower(name)] = asset["source"].get<std::string>();
    }
  } catch (const std::exception&) {
    // The names only improve messages; a bundle that loaded is used without them.
  }
}

std::string ScriptFileLoader::SourceName(const std::string& name) const {
  if (!bundleMode()) return {};
  auto [key, asset] = BundleLocation(name);
  auto bundle = sources_.find(key);
  if (bundle == sources_.end()) return {};
  // The keys were lower-cased when stored, so the asset name must be too.
  auto source = bundle->second.find(Lower(asset));
  return source == bundle->second.end() ? std::string() : source->second;
}

void ScriptFileLoader::Dispose() {
  sources_.clear();
  LuaFileLoader::Dispose();
}

}  // namespace shell
