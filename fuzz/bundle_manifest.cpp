// Bundle manifest JSON: a text gives a manifest or null; a manifest's dependency queries hold
// each bundle once, never the bundle asked about, and end on cycles; hashes print and parse back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "host/engine/assets/asset_bundle_manifest.h"
#include "host/engine/core/log.h"
#include "host/engine/core/object.h"

using namespace engine;

namespace {
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "manifest: %s\n", what.c_str());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Hash128 h;
  if (Hash128::Parse(text, h)) {
    Hash128 back;
    if (!Hash128::Parse(h.ToString(), back) || !(back == h)) Fail("a parsed hash does not print and parse back");
  }
  AssetBundleManifest* manifest = AssetBundleManifest::FromJson("manifest", text);
  if (!manifest) return 0;
  for (const std::string& bundle : manifest->GetAllAssetBundles()) {
    (void)manifest->GetDirectDependencies(bundle);
    const auto all = manifest->GetAllDependencies(bundle);
    std::set<std::string> seen;
    for (const auto& d : all) {
      if (d == bundle) Fail("a bundle among its own dependencies: " + bundle);
      if (!seen.insert(d).second) Fail("a dependency listed twice: " + d);
    }
    const Hash128 hash = manifest->GetAssetBundleHash(bundle);
    Hash128 back;
    if (!Hash128::Parse(hash.ToString(), back) || !(back == hash)) Fail("a bundle hash does not print and parse back");
  }
  (void)manifest->GetAllDependencies("not listed");
  Object::DestroyImmediate(manifest);
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Logger::Instance().SetMainThread();
  return 0;
}
