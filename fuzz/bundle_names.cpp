// The bundle store's name table (bundlenames.txt in the streaming assets): any table text is read
// or refused with an error, and every name maps to a path; a bundle's path keeps its extension.
// The input is the table, a NUL byte, then names one per line.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/application.h"
#include "src/assets/bundle_store.h"
#include "src/assets/names.h"
#include "src/framework/app_config.h"
#include "src/framework/app_util.h"

namespace fs = std::filesystem;

namespace {
fs::path streaming;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Logger::Instance().SetMainThread();
  streaming = fs::temp_directory_path() / ("fuzz_bundle_names." + std::to_string(getpid()));
  fs::create_directories(streaming);
  engine::Application::setStreamingAssetsPath(streaming.string());
  shell::AppUtil::ResetCaches();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string table = input.substr(0, split);
  const std::string names = split == std::string::npos ? std::string() : input.substr(split + 1);
  std::ofstream(streaming / shell::assets::kNameTableFile, std::ios::binary | std::ios::trunc) << table;

  engine::Engine::Reset();
  auto* host = engine::GameObject::Create("host");
  auto* store = host->AddComponent<shell::BundleStore>();
  store->LoadManifest(shell::AppConfig::ManifestBundleName);
  engine::Engine::Step(1.0f / 60);
  std::size_t start = 0;
  while (start <= names.size()) {
    std::size_t end = names.find('\n', start);
    if (end == std::string::npos) end = names.size();
    const std::string name = names.substr(start, end - start);
    const std::string path = store->GetRelativeBundlePath(name);
    const std::string ext = shell::AppConfig::BundleExtension;
    if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0 &&
        (path.size() < ext.size() || path.compare(path.size() - ext.size(), ext.size(), ext) != 0)) {
      std::fprintf(stderr, "bundle names: %s maps to %s, without its extension\n", name.c_str(), path.c_str());
      std::abort();
    }
    start = end + 1;
  }
  engine::Engine::Reset();
  return 0;
}
