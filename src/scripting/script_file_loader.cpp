#include "src/scripting/script_file_loader.h"

#include <filesystem>

#include "host/engine/assets/asset_bundle.h"
#include "host/engine/assets/text_asset.h"
#include "host/engine/assets/zip_archive.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/application.h"
#include "src/framework/app_config.h"
#include "src/scripting/names.h"

namespace shell {

namespace {
// A script bundle over an engine asset bundle: each script is a text asset, released right after
// its bytes are read.
class EngineScriptBundle final : public luakit::ScriptBundle {
 public:
  explicit EngineScriptBundle(engine::AssetBundle* bundle) : bundle_(bundle) {}
  ~EngineScriptBundle() override { Unload(); }

  std::optional<luakit::Bytes> ReadText(const std::string& assetName) override {
    engine::AssetBundle* bundle = bundle_.get();
    if (!bundle) return std::nullopt;
    auto* text = dynamic_cast<engine::TextAsset*>(bundle->LoadAsset(assetName, engine::AssetKind::TextAsset));
    if (!text) return std::nullopt;
    luakit::Bytes bytes(text->bytes().begin(), text->bytes().end());
    bundle->ForgetLoaded(text);
    engine::Object::DestroyImmediate(text, true);
    return bytes;
  }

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
  luakit::BundleNaming naming;
  naming.scriptFolder = scripting::kScriptFolder;
  naming.separator = scripting::kBundleKeySeparator;
  naming.extension = scripting::kLuaExtension;
  naming.assetSuffix = scripting::kScriptAssetSuffix;
  setNaming(naming);
  setBundleMode(true);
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
}

}  // namespace shell
