/*
 * Turns manifest JSON into bundle entries and answers name, dependency and hash queries from them.
 * FromJson builds the whole list before the asset is adopted into the AssetStore, so rejected
 * input leaves nothing registered there. Lookups by bundle name go through Find, a linear scan,
 * and give copies; an unknown bundle yields an empty list or a zero hash, not an error.
 */
#include "host/engine/assets/asset_bundle_manifest.h"

#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "host/engine/core/log.h"

namespace engine {

std::string Hash128::ToString() const {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (auto b : bytes) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

// Fills a local value and assigns it to out only at the end, so a failed parse leaves out as it
// was. Either letter case is accepted: "1F" gives 1 << 4 | 15 = 31.
bool Hash128::Parse(std::string_view text, Hash128& out) {
  if (text.size() != 32) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Hash128 h;
  for (std::size_t i = 0; i < 16; ++i) {
    int hi = nibble(text[i * 2]), lo = nibble(text[i * 2 + 1]);
    if (hi < 0 || lo < 0) return false;
    h.bytes[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  out = h;
  return true;
}

bool Hash128::isValid() const {
  for (auto b : bytes)
    if (b) return true;
  return false;
}

AssetBundleManifest* AssetBundleManifest::FromJson(std::string name, std::string_view json) {
  auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("bundles") || !doc["bundles"].is_array()) {
    Debug::LogError("AssetBundleManifest '" + name + "': not a manifest document");
    return nullptr;
  }
  std::vector<Entry> entries;
  for (const auto& b : doc["bundles"]) {
    if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) {
      Debug::LogError("AssetBundleManifest '" + name + "': a bundle entry has no name");
      return nullptr;
    }
    Entry e;
    e.name = b["name"].get<std::string>();
    // A missing or malformed hash does not reject the entry: e.hash then stays all zero.
    if (b.contains("hash") && b["hash"].is_string()) Hash128::Parse(b["hash"].get<std::string>(), e.hash);
    if (b.contains("dependencies") && b["dependencies"].is_array())
      for (const auto& d : b["dependencies"])
        if (d.is_string()) e.dependencies.push_back(d.get<std::string>());
    entries.push_back(std::move(e));
  }
  auto* m = AssetStore::Adopt(std::unique_ptr<AssetBundleManifest>(new AssetBundleManifest(std::move(name))));
  m->entries_ = std::move(entries);
  return m;
}

const AssetBundleManifest::Entry* AssetBundleManifest::Find(std::string_view name) const {
  // With duplicate names the first entry wins.
  for (const auto& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> out;
  for (const auto& e : entries_) out.push_back(e.name);
  return out;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
  const Entry* e = Find(bundle);
  return e ? e->dependencies : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
  std::vector<std::string> out;
  // Seeding seen with the bundle itself keeps it out of the result when a cycle leads back to it.
  std::set<std::string, std::less<>> seen{std::string(bundle)};
  std::function<void(std::string_view)> visit = [&](std::string_view name) {
    const Entry* e = Find(name);
    if (!e) return;
    for (const auto& d : e->dependencies) {
      if (seen.count(d)) continue;
      // Marking before the recursive visit stops cycles; appending after it puts dependencies
      // first. If A lists B and C, and B lists D, the result for A is D, B, C. A name without an
      // entry is still listed but leads no further.
      seen.insert(d);
      visit(d);
      out.push_back(d);
    }
  };
  visit(bundle);
  return out;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(std::string_view bundle) const {
  const Entry* e = Find(bundle);
  return e ? e->hash : Hash128{};
}

}  // namespace engine
