#include "apps/contentpack/contentpack.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/engine/assets/asset_bundle.h"
#include "host/engine/assets/zip_archive.h"

namespace shell::contentpack {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kContentFile = "content.json";
constexpr const char* kStreamingFolder = "StreamingAssets";
constexpr const char* kResourcesFolder = "Resources";
constexpr const char* kScenesFolder = "scenes";
constexpr const char* kSceneList = "scenes.json";
constexpr const char* kSpriteSidecar = ".sprite.json";
constexpr const char* kManifestAssetName = "AssetBundleManifest";
constexpr const char* kManifestEntry = "AssetBundleManifest.json";

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw ContentError("cannot read '" + p.string() + "'");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw ContentError("cannot write '" + p.string() + "'");
}

// Regular files under `dir`, relative with '/' separators, sorted bytewise.
std::vector<std::string> ListFiles(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw ContentError("missing folder '" + dir.string() + "'");
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) throw ContentError("cannot list '" + dir.string() + "': " + ec.message());
    if (it->is_regular_file()) out.push_back(fs::relative(it->path(), dir).generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A path inside the output that must stay inside it.
std::string SafeRelative(const std::string& name, const std::string& what) {
  fs::path p(name);
  if (name.empty() || p.is_absolute() || name.find('\\') != std::string::npos)
    throw ContentError(what + " '" + name + "' is not a relative path");
  for (const auto& part : p)
    if (part == ".." || part == ".") throw ContentError(what + " '" + name + "' must not contain '.' or '..'");
  return p.generic_string();
}

std::string Text(const json& doc, const char* key, const std::string& fallback) {
  if (!doc.contains(key)) return fallback;
  if (!doc[key].is_string()) throw ContentError(std::string(kContentFile) + ": '" + key + "' must be a text");
  return doc[key].get<std::string>();
}

bool IsScene(const std::string& file) {
  std::string l = Lower(file);
  return EndsWith(l, ".scene.json") || EndsWith(l, ".unity");
}

std::string SceneName(const std::string& file) {
  std::string name = fs::path(file).filename().string();
  for (const char* ext : {".scene.json", ".unity", ".json"})
    if (EndsWith(Lower(name), ext)) return name.substr(0, name.size() - std::string(ext).size());
  return name;
}

std::string AssetType(const std::string& file, bool hasSprite) {
  std::string l = Lower(file);
  if (EndsWith(l, ".prefab")) return "GameObject";
  if (EndsWith(l, ".png") || EndsWith(l, ".jpg") || EndsWith(l, ".jpeg")) return hasSprite ? "Sprite" : "Texture2D";
  if (EndsWith(l, ".wav")) return "AudioClip";
  if (EndsWith(l, ".asset")) return "ScriptableObject";
  return "TextAsset";
}

std::string CheckedJson(const fs::path& p, const std::string& bytes) {
  auto doc = json::parse(bytes, nullptr, false);
  if (doc.is_discarded()) throw ContentError("'" + p.string() + "' is not valid JSON");
  return bytes;
}

// An asset file: a JSON object naming its type.
void CheckedAssetFile(const fs::path& p, const std::string& bytes) {
  auto doc = json::parse(bytes, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw ContentError("'" + p.string() + "' is not a JSON object");
  if (!doc.contains("type") || !doc["type"].is_string() || doc["type"].get<std::string>().empty())
    throw ContentError("'" + p.string() + "' needs a \"type\" text naming its scriptable type");
}

struct BundleSpec {
  std::string name, source, prefix;
  std::vector<std::string> dependencies;
};

}  // namespace

std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < len; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::string BuildResult::Describe() const {
  std::string out;
  for (const auto& i : items) out += i.kind + ": " + i.path + (i.detail.empty() ? "" : " (" + i.detail + ")") + "\n";
  return out;
}

namespace {
BuildResult BuildChecked(const std::string& sourceDir, const std::string& outDir);
}  // namespace

BuildResult Build(const std::string& sourceDir, const std::string& outDir) {
  try {
    return BuildChecked(sourceDir, outDir);
  } catch (const nlohmann::json::exception& e) {
    throw ContentError(std::string(kContentFile) + " or a JSON file it names has a value of the wrong kind: " + e.what());
  }
}

namespace {
BuildResult BuildChecked(const std::string& sourceDir, const std::string& outDir) {
  fs::path src(sourceDir), out(outDir);
  fs::path contentPath = src / kContentFile;
  json doc = json::parse(ReadAll(contentPath), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw ContentError("'" + contentPath.string() + "' is not a JSON object");

  std::string bundleExtension = Text(doc, "bundleExtension", ".unity3d");
  std::string manifestName = SafeRelative(Text(doc, "manifest", "manifest"), "manifest name");
  std::string fileListName = SafeRelative(Text(doc, "fileList", "files.txt"), "file list name");
  std::int64_t listVersion = 1;
  if (doc.contains("listVersion")) {
    if (!doc["listVersion"].is_number_integer()) throw ContentError(std::string(kContentFile) + ": 'listVersion' must be an integer");
    listVersion = doc["listVersion"].get<std::int64_t>();
  }

  BuildResult result;
  fs::path streaming = out / kStreamingFolder;
  std::error_code ec;
  for (const fs::path& p : {streaming, out / kResourcesFolder, out / kScenesFolder, out / kSceneList}) fs::remove_all(p, ec);
  fs::create_directories(streaming, ec);
  if (ec) throw ContentError("cannot create '" + streaming.string() + "': " + ec.message());

  // Every file written under StreamingAssets (relative name → bytes), for the file list.
  std::map<std::string, std::string> shipped;
  auto ship = [&](const std::string& name, std::string bytes) {
    if (shipped.count(name)) throw ContentError("two outputs named '" + name + "'");
    WriteAll(streaming / name, bytes);
    shipped[name] = std::move(bytes);
  };

  // ---- Script bundles: one per folder of the script source.
  if (doc.contains("scripts")) {
    const json& s = doc["scripts"];
    if (!s.is_object()) throw ContentError(std::string(kContentFile) + ": 'scripts' must be an object");
    fs::path scriptSource = src / SafeRelative(Text(s, "source", "scripts"), "script source");
    std::string folder = Text(s, "folder", "lua");
    std::string separator = Text(s, "separator", "_");
    std::string extension = Text(s, "extension", ".lua");
    std::string suffix = Text(s, "suffix", ".bytes");
    std::string bundleFolder = SafeRelative(Text(s, "bundleFolder", "luabundles"), "script bundle folder");
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> byKey;  // key → (asset, file)
    for (const auto& file : ListFiles(scriptSource)) {
      if (!EndsWith(file, extension)) continue;
      auto slash = file.find_last_of('/');
      std::string key = folder;
      std::string own = file;
      if (slash != std::string::npos) {
        std::string dir = Lower(file.substr(0, slash));
        std::replace(dir.begin(), dir.end(), '/', '_');
        key += separator + dir;
        own = file.substr(slash + 1);
      }
      byKey[key].emplace_back(own + suffix, file);
    }
    for (const auto& [key, scripts] : byKey) {
      engine::ZipWriter zip;
      json index = {{"format", 1}, {"name", key}, {"assets", json::array()}};
      std::set<std::string> seen;
      for (const auto& [asset, file] : scripts) {
        std::string entry = folder + "/" + asset;
        if (!seen.insert(Lower(asset)).second)
          throw ContentError("scripts '" + file + "' and another script map to the same asset '" + asset + "' in " + key);
        index["assets"].push_back({{"name", entry}, {"type", "TextAsset"}, {"entry", entry}});
        zip.Add(entry, ReadAll(scriptSource / file));
      }
      zip.Add(engine::AssetBundle::kIndexEntry, index.dump(1));
      std::string path = bundleFolder + "/" + key + bundleExtension;
      ship(path, zip.Build());
      result.items.push_back({"script bundle", std::string(kStreamingFolder) + "/" + path,
                              std::to_string(scripts.size()) + (scripts.size() == 1 ? " script" : " scripts")});
    }
  }

  // ---- Asset bundles.
  std::vector<BundleSpec> specs;
  if (doc.contains("bundles")) {
    if (!doc["bundles"].is_array()) throw ContentError(std::string(kContentFile) + ": 'bundles' must be an array");
    for (const auto& b : doc["bundles"]) {
      if (!b.is_object() || !b.contains("name") || !b["name"].is_string() || !b.contains("source"))
        throw ContentError(std::string(kContentFile) + ": every bundle needs a 'name' and a 'source'");
      BundleSpec spec;
      spec.name = SafeRelative(Lower(b["name"].get<std::string>()), "bundle name");
      if (!EndsWith(spec.name, bundleExtension)) spec.name += bundleExtension;
      spec.source = SafeRelative(Text(b, "source", ""), "bundle source");
      spec.prefix = Text(b, "assetPrefix", spec.name.substr(0, spec.name.size() - bundleExtension.size()) + "/");
      if (b.contains("dependencies")) {
        if (!b["dependencies"].is_array()) throw ContentError("bundle '" + spec.name + "': 'dependencies' must be an array");
        for (const auto& d : b["dependencies"]) {
          std::string dep = Lower(d.get<std::string>());
          if (!EndsWith(dep, bundleExtension)) dep += bundleExtension;
          spec.dependencies.push_back(dep);
        }
      }
      specs.push_back(std::move(spec));
    }
  }
  std::sort(specs.begin(), specs.end(), [](const BundleSpec& a, const BundleSpec& b) { return a.name < b.name; });
  std::map<std::string, const BundleSpec*> byName;
  for (const auto& s : specs) {
    if (s.name == manifestName) throw ContentError("bundle '" + s.name + "' uses the manifest's name");
    if (!byName.emplace(s.name, &s).second) throw ContentError("bundle '" + s.name + "' is declared twice");
  }
  for (const auto& s : specs)
    for (const auto& d : s.dependencies) {
      if (!byName.count(d)) throw ContentError("bundle '" + s.name + "' depends on unknown bundle '" + d + "'");
      if (d == s.name) throw ContentError("bundle '" + s.name + "' depends on itself");
    }
  // Cycles.
  std::map<std::string, int> state;
  std::function<void(const std::string&)> visit = [&](const std::string& n) {
    if (state[n] == 2) return;
    if (state[n] == 1) throw ContentError("bundle dependencies form a cycle through '" + n + "'");
    state[n] = 1;
    for (const auto& d : byName[n]->dependencies) visit(d);
    state[n] = 2;
  };
  for (const auto& s : specs) visit(s.name);

  json manifest = {{"bundles", json::array()}};
  for (const auto& s : specs) {
    fs::path dir = src / s.source;
    auto files = ListFiles(dir);
    engine::ZipWriter zip;
    json assets = json::array(), scenes = json::array();
    for (const auto& file : files) {
      if (EndsWith(Lower(file), kSpriteSidecar)) continue;
      std::string name = s.prefix + file;
      std::string bytes = ReadAll(dir / file);
      if (IsScene(file)) {
        CheckedJson(dir / file, bytes);
        scenes.push_back({{"name", SceneName(file)}, {"path", name}, {"entry", name}});
        zip.Add(name, std::move(bytes));
        continue;
      }
      fs::path sidecar = dir / (file + kSpriteSidecar);
      bool hasSprite = fs::exists(sidecar);
      std::string type = AssetType(file, hasSprite);
      if (type == "GameObject") CheckedJson(dir / file, bytes);
      if (type == "ScriptableObject") CheckedAssetFile(dir / file, bytes);
      json entry = {{"name", name}, {"type", type}, {"entry", name}};
      if (hasSprite) {
        auto meta = json::parse(ReadAll(sidecar), nullptr, false);
        if (meta.is_discarded() || !meta.is_object()) throw ContentError("'" + sidecar.string() + "' is not a JSON object");
        entry["sprite"] = meta;
      }
      assets.push_back(entry);
      zip.Add(name, std::move(bytes));
    }
    if (!scenes.empty() && !assets.empty())
      throw ContentError("bundle '" + s.name + "' mixes scenes and assets; a scene bundle holds scenes only");
    json index = {{"format", 1}, {"name", s.name}, {"assets", assets}};
    if (!scenes.empty()) index["scenes"] = scenes;
    zip.Add(engine::AssetBundle::kIndexEntry, index.dump(1));
    std::string bytes = zip.Build();
    std::string hash = Md5Hex(bytes);
    manifest["bundles"].push_back({{"name", s.name}, {"hash", hash}, {"dependencies", s.dependencies}});
    ship(s.name, std::move(bytes));
    std::string detail = scenes.empty() ? std::to_string(assets.size()) + " assets" : std::to_string(scenes.size()) + " scenes";
    if (!s.dependencies.empty()) {
      detail += "; depends on ";
      for (std::size_t i = 0; i < s.dependencies.size(); ++i) detail += (i ? ", " : "") + s.dependencies[i];
    }
    result.items.push_back({scenes.empty() ? "bundle" : "scene bundle", std::string(kStreamingFolder) + "/" + s.name, detail});
  }

  // ---- The manifest bundle (always, also with no bundles).
  {
    engine::ZipWriter zip;
    json index = {{"format", 1},
                  {"name", manifestName},
                  {"assets", json::array({{{"name", kManifestAssetName}, {"type", "AssetBundleManifest"}, {"entry", kManifestEntry}}})}};
    zip.Add(engine::AssetBundle::kIndexEntry, index.dump(1));
    zip.Add(kManifestEntry, manifest.dump(1));
    ship(manifestName, zip.Build());
    result.items.push_back({"manifest", std::string(kStreamingFolder) + "/" + manifestName,
                            std::to_string(specs.size()) + " bundles"});
  }

  // ---- Extra streaming files, copied as they are.
  if (doc.contains("streaming")) {
    fs::path dir = src / SafeRelative(Text(doc, "streaming", ""), "streaming folder");
    auto files = ListFiles(dir);
    for (const auto& f : files) ship(f, ReadAll(dir / f));
    result.items.push_back({"streaming files", kStreamingFolder, std::to_string(files.size()) + " files"});
  }

  // ---- The shipped file list: every file under StreamingAssets but the list, sorted by name.
  {
    if (shipped.count(fileListName)) throw ContentError("a shipped file uses the file list's name '" + fileListName + "'");
    std::string list;
    bool first = true;
    for (const auto& [name, bytes] : shipped) {
      if (name.find('|') != std::string::npos || name.find('\n') != std::string::npos)
        throw ContentError("shipped file name '" + name + "' contains '|' or a line break");
      list += name + "|" + Md5Hex(bytes) + "|" + std::to_string(bytes.size());
      if (first) list += "|" + std::to_string(listVersion);
      list += "\n";
      first = false;
    }
    WriteAll(streaming / fileListName, list);
    result.listedFiles = shipped.size();
    result.items.push_back({"file list", std::string(kStreamingFolder) + "/" + fileListName,
                            std::to_string(shipped.size()) + " files, version " + std::to_string(listVersion)});
  }

  // ---- Resources, copied as they are.
  if (doc.contains("resources")) {
    fs::path dir = src / SafeRelative(Text(doc, "resources", ""), "resources folder");
    auto files = ListFiles(dir);
    for (const auto& f : files) WriteAll(out / kResourcesFolder / f, ReadAll(dir / f));
    result.items.push_back({"resources", kResourcesFolder, std::to_string(files.size()) + " files"});
  }

  // ---- Build scenes and the scene list (paths relative to the app folder).
  {
    json list = {{"scenes", json::array()}};
    if (doc.contains("scenes")) {
      if (!doc["scenes"].is_array()) throw ContentError(std::string(kContentFile) + ": 'scenes' must be an array");
      std::set<std::string> names;
      for (const auto& s : doc["scenes"]) {
        std::string rel = SafeRelative(s.get<std::string>(), "scene");
        std::string bytes = CheckedJson(src / rel, ReadAll(src / rel));
        std::string target = std::string(kScenesFolder) + "/" + fs::path(rel).filename().string();
        if (!names.insert(target).second) throw ContentError("two build scenes named '" + target + "'");
        WriteAll(out / target, bytes);
        list["scenes"].push_back(target);
      }
    }
    WriteAll(out / kSceneList, list.dump(1) + "\n");
    result.items.push_back({"scene list", kSceneList, std::to_string(list["scenes"].size()) + " scenes"});
  }
  return result;
}
}  // namespace

}  // namespace shell::contentpack
