/*
 * Reads content.json from a source folder, packs the script and bundle folders it names into zip
 * archives, and copies streaming files, resources and scenes into an output folder. Build wraps
 * BuildChecked, which runs the stages in a fixed order and turns JSON type errors into
 * ContentError. Files for StreamingAssets go through one helper that writes them and remembers
 * their bytes, so the file list has to come after the last of them. Scene and prefab checks add to
 * the shared BuildResult and SceneFindings along the way. The checks that need the whole picture,
 * for the console's info file and for unpacked folders, run last.
 */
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
#include "host/engine/core/behaviour.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "src/debug/names.h"

namespace shell::contentpack {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kContentFile = "content.json";
constexpr const char* kStreamingFolder = "StreamingAssets";
// Serves both as the default source folder and as the output folder. The streaming files differ:
// they come from "streaming" by default and land in "StreamingAssets".
constexpr const char* kResourcesFolder = "Resources";
constexpr const char* kDefaultStreaming = "streaming";
constexpr const char* kScenesFolder = "scenes";
constexpr const char* kSceneList = "scenes.json";
// Appended to the full file name, extension included: the sidecar of "icon.png" is
// "icon.png.sprite.json".
constexpr const char* kSpriteSidecar = ".sprite.json";
constexpr const char* kManifestAssetName = "AssetBundleManifest";
constexpr const char* kManifestEntry = "AssetBundleManifest.json";
// The log console's component type, and the file its info page reads from the streaming assets.
constexpr const char* kConsoleType = "LogConsole";
using debug::kBuildInfoFile;

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which a plain char can hold for bytes above 127.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The size test comes first so that the subtraction cannot wrap around when the text is shorter
// than the ending. An empty ending matches every text.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Binary mode keeps line endings as they are, so hashes and sizes describe the real bytes. An
// empty file gives an empty string: inserting an empty buffer sets the fail flag on the string
// stream, which is not treated as an error here.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw ContentError("cannot read '" + p.string() + "'");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A folder that cannot be created is not reported on its own. The open then fails, the stream
// stays in a failed state through the write, and the check at the end throws with the file's path.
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
  // Directory iteration order is unspecified, so without this sort the same source could give
  // archives with a different entry order and therefore different hashes.
  std::sort(out.begin(), out.end());
  return out;
}

// A path inside the output that must stay inside it.
std::string SafeRelative(const std::string& name, const std::string& what) {
  fs::path p(name);
  if (name.empty() || p.is_absolute() || name.find('\\') != std::string::npos)
    throw ContentError(what + " '" + name + "' is not a relative path");
  // Compares whole path components, so "a/../b" is refused while "a..b/c" passes. Backslashes are
  // refused earlier because they separate folders on some platforms and are ordinary characters on
  // others.
  for (const auto& part : p)
    if (part == ".." || part == ".") throw ContentError(what + " '" + name + "' must not contain '.' or '..'");
  return p.generic_string();
}

// The fallback applies just when the key is absent. A key that is present with an empty text
// returns that empty text, and a value of another type, null included, throws.
std::string Text(const json& doc, const char* key, const std::string& fallback) {
  if (!doc.contains(key)) return fallback;
  if (!doc[key].is_string()) throw ContentError(std::string(kContentFile) + ": '" + key + "' must be a text");
  return doc[key].get<std::string>();
}

bool IsScene(const std::string& file) {
  std::string l = Lower(file);
  return EndsWith(l, ".scene.json") || EndsWith(l, ".unity");
}

// The endings are tried in order and the first match wins, so ".scene.json" has to stand before
// ".json": "Main.scene.json" becomes "Main", where the other order would give "Main.scene".
// Matching ignores case, but the name that is returned keeps its own.
std::string SceneName(const std::string& file) {
  std::string name = fs::path(file).filename().string();
  for (const char* ext : {".scene.json", ".unity", ".json"})
    if (EndsWith(Lower(name), ext)) return name.substr(0, name.size() - std::string(ext).size());
  return name;
}

// Picks the type from the ending, ignoring case; hasSprite matters for images alone. BuildChecked
// compares the result with "GameObject" and "ScriptableObject" to choose the extra checks, so
// those texts must stay the same in both places. Unrecognised endings are packed as text.
std::string AssetType(const std::string& file, bool hasSprite) {
  std::string l = Lower(file);
  if (EndsWith(l, ".prefab")) return "GameObject";
  if (EndsWith(l, ".png") || EndsWith(l, ".jpg") || EndsWith(l, ".jpeg")) return hasSprite ? "Sprite" : "Texture2D";
  if (EndsWith(l, ".wav")) return "AudioClip";
  if (EndsWith(l, ".asset")) return "ScriptableObject";
  return "TextAsset";
}

// Parses a JSON file; a syntax error names the file, line and column ("a/b.json:3:14: ...").
json ParseJson(const fs::path& p, const std::string& bytes) {
  std::string_view text(bytes);
  // Drops a UTF-8 byte order mark before parsing, so that the error position counts from the first
  // visible character.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    std::size_t end = e.byte > 0 ? std::min<std::size_t>(e.byte - 1, text.size()) : 0;
    int line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string msg = e.what();
    // nlohmann's "[json.exception.parse_error.101] parse error at line 1, column 2: " prefix.
    if (auto colon = msg.find(": "); colon != std::string::npos) msg = msg.substr(colon + 2);
    throw ContentError(p.string() + ":" + std::to_string(line) + ":" + std::to_string(column) + ": malformed JSON: " + msg);
  }
}

// Edit distance, for "did you mean" hints.
std::size_t Distance(std::string_view a, std::string_view b) {
  // Keeps a single row of the usual edit distance table. After pass i, row[j] is the cost of
  // turning the first i characters of a into the first j of b. Letters that differ in case alone
  // cost nothing, so "Layer" and "layer" are 0 apart and "lyer" and "layer" are 1 apart.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saves the previous row's value before it is overwritten, because the next column needs it
      // as its diagonal neighbour.
      std::size_t up = row[j];
      bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// " (did you mean 'x'?)" for the closest known name, when one is close.
std::string Hint(const std::string& name, const std::vector<std::string>& known) {
  std::string best;
  // The limit is exclusive and grows with the name. Five characters give max(2, 1) + 1 = 3, so up
  // to 2 edits count as close; twelve give max(2, 4) + 1 = 5, so up to 4 do. On a tie the earlier
  // known name is kept.
  std::size_t bestDistance = std::max<std::size_t>(2, name.size() / 3) + 1;
  for (const auto& k : known) {
    std::size_t d = Distance(name, k);
    if (d < bestDistance) {
      bestDistance = d;
      best = k;
    }
  }
  return best.empty() ? std::string() : " (did you mean '" + best + "'?)";
}

// Keys of an object that are not known, one warning each.
void WarnUnknownKeys(const json& object, const std::vector<std::string>& known, const std::string& where,
                     const std::string& what, std::vector<std::string>& warnings) {
  if (!object.is_object()) return;
  for (const auto& [key, value] : object.items())
    if (std::find(known.begin(), known.end(), key) == known.end())
      warnings.push_back(where + ": unknown " + what + " '" + key + "'" + Hint(key, known));
}

// What the checks of scenes and prefabs found beyond the warnings: the files that hold a log
// console (its info page needs a file the content must ship).
struct SceneFindings {
  std::vector<std::string> consoleFiles;
};

// The same checks of a scene or prefab file that the player's loader does not make: keys that
// no object, component or field reads (the loader ignores them: warnings) and unknown component
// types (the loader refuses the whole file: errors).
class SceneLint {
 public:
  // Holds references into the caller's BuildResult and SceneFindings, so both have to outlive the
  // lint object. One object is made per checked file.
  SceneLint(std::string file, BuildResult& result, SceneFindings& findings)
      : file_(std::move(file)), warnings_(result.warnings), errors_(result.errors), findings_(findings) {}

  // Walks the tree and builds a slash-separated path for each place, so a message can point at
  // "/objects/0/children/2/components/1". A root that is not an object, or an "objects" value that
  // is not an array, is passed over without a message.
  void Scene(const json& doc) {
    if (!doc.is_object()) return;
    Warn(doc, {"name", "objects"}, "", "key");
    if (auto it = doc.find("objects"); it != doc.end() && it->is_array())
      for (std::size_t i = 0; i < it->size(); ++i) Object((*it)[i], "/objects/" + std::to_string(i), 0);
  }

  void Object(const json& o, const std::string& ptr, int depth) {
    // Limits the recursion so that deeply nested input cannot exhaust the stack. The top object
    // has depth 0, so objects down to depth 512 are checked and deeper ones are skipped.
    if (!o.is_object() || depth > 512) return;
    Warn(o, {"id", "name", "active", "tag", "layer", "components", "children"}, ptr, "game object key");
    if (auto it = o.find("components"); it != o.end() && it->is_array())
      for (std::size_t i = 0; i < it->size(); ++i) Component((*it)[i], ptr + "/components/" + std::to_string(i));
    if (auto it = o.find("children"); it != o.end() && it->is_array())
      for (std::size_t i = 0; i < it->size(); ++i) Object((*it)[i], ptr + "/children/" + std::to_string(i), depth + 1);
  }

 private:
  void Component(const json& c, const std::string& ptr) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) return;
    const std::string type = c["type"].get<std::string>();
    // The registry must be filled before Build is called; main does this with RegisterShellTypes.
    // With an empty registry every component that names a type would be reported as unknown.
    auto& registry = engine::TypeRegistry::Instance();
    const engine::TypeInfo* info = registry.Find(type);
    if (!info) {
      std::vector<std::string> names;
      for (const auto* t : registry.All()) names.push_back(t->name);
      // Recorded rather than thrown, so one run reports all unknown types and still writes the
      // output. The caller decides what an error means; main turns a non-empty list into exit code
      // 1.
      errors_.push_back(Where(ptr + "/type") + ": unknown component type '" + type + "'" + Hint(type, names) +
                        "; the player cannot load this file");
      return;
    }
    // One lint object goes through its file in a single pass, so comparing with the last entry is
    // enough to list a file once even if it holds several consoles.
    if (type == kConsoleType && (findings_.consoleFiles.empty() || findings_.consoleFiles.back() != file_))
      findings_.consoleFiles.push_back(file_);
    std::vector<std::string> known = {"type", "id"};
    // These keys are added by hand next to the registered fields: "enabled" for types derived from
    // Behaviour, and the position, rotation and scale keys for types derived from Transform.
    // Without them valid files would draw warnings.
    if (const auto* behaviour = registry.Find<engine::Behaviour>(); behaviour && info->IsA(behaviour)) known.push_back("enabled");
    if (const auto* transform = registry.Find<engine::Transform>(); transform && info->IsA(transform))
      for (const char* k : {"localPosition", "localEulerAngles", "localRotation", "localScale"}) known.push_back(k);
    for (const auto* field : info->AllFields()) known.push_back(field->name);
    Warn(c, known, ptr, "field of " + type);
  }

  void Warn(const json& object, const std::vector<std::string>& known, const std::string& ptr, const std::string& what) {
    for (const auto& [key, value] : object.items())
      if (std::find(known.begin(), known.end(), key) == known.end())
        warnings_.push_back(Where(ptr + "/" + key) + ": unknown " + what + " '" + key + "'" + Hint(key, known));
  }

  std::string Where(const std::string& ptr) const { return file_ + ": " + ptr; }

  std::string file_;
  std::vector<std::string>& warnings_;
  std::vector<std::string>& errors_;
  SceneFindings& findings_;
};

// A scene or prefab file: parsed (syntax errors end the build) and checked.
void CheckSceneFile(const fs::path& p, const std::string& bytes, bool prefab, BuildResult& result,
                    SceneFindings& findings) {
  // The parsed document serves the checks alone and is then dropped; the callers pack the original
  // bytes, so formatting and unknown keys survive. A prefab's root is one game object, while a
  // scene's root holds a list of them.
  json doc = ParseJson(p, bytes);
  SceneLint lint(p.string(), result, findings);
  if (prefab)
    lint.Object(doc, "", 0);
  else
    lint.Scene(doc);
}

// One warning per folder of the source tree that nothing packs (the topmost such folder; hidden
// folders are left alone).
void WarnUnpackedFolders(const fs::path& root, const std::vector<fs::path>& folders, const std::vector<fs::path>& files,
                         std::vector<std::string>& warnings) {
  // Both sides are brought to one canonical form with '/' separators before they are compared as
  // text, so links and differently written paths still match.
  auto norm = [](const fs::path& p) { return fs::weakly_canonical(p).lexically_normal().generic_string(); };
  // A folder inside a packed one is fine and is skipped. A folder that merely contains a packed
  // folder or file is entered instead, so the warning lands on the unused part: with "art/ui"
  // packed, "art" is entered, "art/ui" is skipped and "art/raw" gets the warning.
  std::vector<std::string> packed, holders;
  for (const auto& f : folders) packed.push_back(norm(f));
  for (const auto& f : files) holders.push_back(norm(f));
  for (const auto& f : folders) holders.push_back(norm(f));
  auto inside = [](const std::string& p, const std::string& dir) {
    // The test for '/' keeps "assets2" from counting as a folder inside "assets".
    return p == dir || (p.size() > dir.size() && p.compare(0, dir.size(), dir) == 0 && p[dir.size()] == '/');
  };
  std::function<void(const fs::path&)> walk = [&](const fs::path& dir) {
    std::error_code ec;
    std::vector<fs::path> children;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_directory(ec) && it->path().filename().string().rfind('.', 0) != 0) children.push_back(it->path());
    std::sort(children.begin(), children.end());
    for (const auto& child : children) {
      std::string c = norm(child);
      if (std::any_of(packed.begin(), packed.end(), [&](const std::string& p) { return inside(c, p); })) continue;
      if (std::any_of(holders.begin(), holders.end(), [&](const std::string& h) { return inside(h, c); })) {
        walk(child);
        continue;
      }
      warnings.push_back("folder '" + child.string() + "/' is not packed: no scripts, bundles, resources, streaming or scenes entry of " +
                         kContentFile + " names it");
    }
  };
  walk(root);
}

// An asset file: a JSON object naming its type.
void CheckedAssetFile(const fs::path& p, const std::string& bytes) {
  // Checks just that a non-empty type name is present. Whether the registry knows that type is not
  // checked here, unlike for components.
  auto doc = ParseJson(p, bytes);
  if (!doc.is_object()) throw ContentError("'" + p.string() + "' is not a JSON object");
  if (!doc.contains("type") || !doc["type"].is_string() || doc["type"].get<std::string>().empty())
    throw ContentError("'" + p.string() + "' needs a \"type\" text naming its scriptable type");
}

// One entry of "bundles" after normalising: the name and the dependencies are in lower case and
// end in the bundle extension, so they can be compared directly. The source is relative to the
// source tree, and the prefix goes in front of each file's relative path to form its asset name.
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
    // The high half of each byte comes first and leading zeros are kept, so the byte 0x0a becomes
    // "0a".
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

// Values read without an explicit type check, such as a number among a bundle's dependencies or
// scenes, make the JSON library throw; here that becomes a ContentError. A ContentError thrown
// inside, or a file system exception, passes through unchanged.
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
  json doc = ParseJson(contentPath, ReadAll(contentPath));
  if (!doc.is_object()) throw ContentError("'" + contentPath.string() + "' is not a JSON object");
  BuildResult result;
  std::vector<std::string>& warnings = result.warnings;
  SceneFindings findings;
  const std::string contentName = contentPath.string();
  WarnUnknownKeys(doc, {"listVersion", "bundleExtension", "manifest", "fileList", "scripts", "bundles", "resources",
                        "streaming", "scenes"},
                  contentName, "key", warnings);
  std::error_code ec;
  // What the tree's folders hold once packed: every folder named here or holding a listed scene.
  std::vector<fs::path> packedFolders;
  std::vector<fs::path> packedFiles = {contentPath};

  std::string bundleExtension = Text(doc, "bundleExtension", ".unity3d");
  std::string manifestName = SafeRelative(Text(doc, "manifest", "manifest"), "manifest name");
  std::string fileListName = SafeRelative(Text(doc, "fileList", "files.txt"), "file list name");
  std::int64_t listVersion = 1;
  if (doc.contains("listVersion")) {
    if (!doc["listVersion"].is_number_integer()) throw ContentError(std::string(kContentFile) + ": 'listVersion' must be an integer");
    listVersion = doc["listVersion"].get<std::int64_t>();
  }

  fs::path streaming = out / kStreamingFolder;
  // Clears the results of an earlier build, so that files since removed from the source do not
  // linger in the output. Errors from the removal are not examined; the code variable is reused by
  // the folder creation that follows, and a failure there ends the build.
  for (const fs::path& p : {streaming, out / kResourcesFolder, out / kScenesFolder, out / kSceneList}) fs::remove_all(p, ec);
  fs::create_directories(streaming, ec);
  if (ec) throw ContentError("cannot create '" + streaming.string() + "': " + ec.message());

  // Every file written under StreamingAssets (relative name → bytes), for the file list.
  std::map<std::string, std::string> shipped;
  // Refuses a second file with the same name before anything is overwritten. The bytes stay in
  // memory until the file list is made, which takes hashes and sizes from them without reading the
  // disk again, and the map's order gives the list its sorting.
  auto ship = [&](const std::string& name, std::string bytes) {
    if (shipped.count(name)) throw ContentError("two outputs named '" + name + "'");
    WriteAll(streaming / name, bytes);
    shipped[name] = std::move(bytes);
  };

  // ---- Script bundles: one per folder of the script source. No "scripts" entry means every
  // default, when the default folder is there.
  const json noScripts = json::object();
  const bool scriptsNamed = doc.contains("scripts");
  const json& scriptsEntry = scriptsNamed ? doc["scripts"] : noScripts;
  if (!scriptsEntry.is_object()) throw ContentError(std::string(kContentFile) + ": 'scripts' must be an object");
  WarnUnknownKeys(scriptsEntry, {"source", "folder", "separator", "extension", "suffix", "bundleFolder"},
                  contentName + ": scripts", "key", warnings);
  const std::string scriptSourceName = SafeRelative(Text(scriptsEntry, "source", "scripts"), "script source");
  // A missing default folder is worth a warning when "scripts" is absent. Once the entry exists,
  // even as an empty object, the folder is required and ListFiles throws without it.
  if (!scriptsNamed && !fs::is_directory(src / scriptSourceName, ec)) {
    warnings.push_back(contentName + ": no \"scripts\" entry and no '" + scriptSourceName +
                       "/' folder: the app has no scripts (the player needs " + scriptSourceName + "/main.lua)");
  } else {
    const json& s = scriptsEntry;
    fs::path scriptSource = src / scriptSourceName;
    packedFolders.push_back(scriptSource);
    std::string folder = Text(s, "folder", "lua");
    std::string separator = Text(s, "separator", "_");
    std::string extension = Text(s, "extension", ".lua");
    std::string suffix = Text(s, "suffix", ".bytes");
    std::string bundleFolder = SafeRelative(Text(s, "bundleFolder", "luabundles"), "script bundle folder");
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> byKey;  // key → (asset, file)
    for (const auto& file : ListFiles(scriptSource)) {
      if (!EndsWith(file, extension)) continue;
      auto slash = file.find_last_of('/');
      // With the defaults, "UI/Panels/Main.lua" gets the key "lua_ui_panels" and the asset
      // "Main.lua.bytes", while a script at the top gets the key "lua". Slashes become '_'
      // whatever the separator setting is, so "a/b/x.lua" and "a_b/x.lua" share the bundle
      // "lua_a_b".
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
        // Compares without case, because folders that differ in case, or in '/' against '_', merge
        // into one bundle and can bring in scripts with matching names.
        if (!seen.insert(Lower(asset)).second)
          throw ContentError("scripts '" + file + "' and another script map to the same asset '" + asset + "' in " + key);
        index["assets"].push_back(
            {{"name", entry}, {"type", "TextAsset"}, {"entry", entry}, {"source", scriptSourceName + "/" + file}});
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
      WarnUnknownKeys(b, {"name", "source", "dependencies", "assetPrefix"},
                      contentName + ": bundle '" + b["name"].get<std::string>() + "'", "key", warnings);
      BundleSpec spec;
      spec.name = SafeRelative(Lower(b["name"].get<std::string>()), "bundle name");
      if (!EndsWith(spec.name, bundleExtension)) spec.name += bundleExtension;
      spec.source = SafeRelative(Text(b, "source", ""), "bundle source");
      // The default prefix is the bundle name without its extension: "UI/Main" becomes
      // "ui/main.unity3d", so its "icon.png" is named "ui/main/icon.png". A prefix from
      // content.json is used exactly as written, with no slash added.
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
  // Makes the output independent of the order in content.json. It must happen before byName is
  // filled, since that map points into this vector; sorting or growing the vector later would
  // leave the pointers wrong.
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
  // Depth-first walk with three states: 0 not seen, 1 on the current path, 2 finished. For a → b →
  // a, both are marked 1 and the second arrival at a throws. The unknown-name check above has to
  // run first, because looking up a missing name here would insert a null pointer and then follow
  // it.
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
    packedFolders.push_back(dir);
    engine::ZipWriter zip;
    json assets = json::array(), scenes = json::array();
    for (const auto& file : files) {
      // A sidecar is not packed as an asset of its own. Its content goes into the index under
      // "sprite" on the entry of the file it describes, and its presence turns an image from
      // Texture2D into Sprite.
      if (EndsWith(Lower(file), kSpriteSidecar)) continue;
      std::string name = s.prefix + file;
      std::string bytes = ReadAll(dir / file);
      if (IsScene(file)) {
        CheckSceneFile(dir / file, bytes, false, result, findings);
        scenes.push_back({{"name", SceneName(file)}, {"path", name}, {"entry", name}});
        zip.Add(name, std::move(bytes));
        continue;
      }
      fs::path sidecar = dir / (file + kSpriteSidecar);
      bool hasSprite = fs::exists(sidecar);
      std::string type = AssetType(file, hasSprite);
      if (type == "GameObject") CheckSceneFile(dir / file, bytes, true, result, findings);
      if (type == "ScriptableObject") CheckedAssetFile(dir / file, bytes);
      json entry = {{"name", name}, {"type", type}, {"entry", name}};
      if (hasSprite) {
        auto meta = ParseJson(sidecar, ReadAll(sidecar));
        if (!meta.is_object()) throw ContentError("'" + sidecar.string() + "' is not a JSON object");
        entry["sprite"] = meta;
      }
      assets.push_back(entry);
      zip.Add(name, std::move(bytes));
    }
    // Runs before the archive is built, so a mixed bundle is not written. A folder with neither
    // kind passes and becomes an asset bundle with 0 assets.
    if (!scenes.empty() && !assets.empty())
      throw ContentError("bundle '" + s.name + "' mixes scenes and assets; a scene bundle holds scenes only");
    json index = {{"format", 1}, {"name", s.name}, {"assets", assets}};
    if (!scenes.empty()) index["scenes"] = scenes;
    zip.Add(engine::AssetBundle::kIndexEntry, index.dump(1));
    std::string bytes = zip.Build();
    // Taken from the finished archive before the bytes are moved into ship, so the manifest and
    // the file list give the same hash for a bundle.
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
    // The manifest travels as a bundle itself: an index with a single asset whose entry holds the
    // JSON. It can be built just now because it needs the hash of each asset bundle. Script
    // bundles are not listed in it.
    json index = {{"format", 1},
                  {"name", manifestName},
                  {"assets", json::array({{{"name", kManifestAssetName}, {"type", "AssetBundleManifest"}, {"entry", kManifestEntry}}})}};
    zip.Add(engine::AssetBundle::kIndexEntry, index.dump(1));
    zip.Add(kManifestEntry, manifest.dump(1));
    ship(manifestName, zip.Build());
    result.items.push_back({"manifest", std::string(kStreamingFolder) + "/" + manifestName,
                            std::to_string(specs.size()) + " bundles"});
  }

  // ---- Extra streaming files, copied as they are (by default the "streaming" folder, when
  // there is one).
  if (doc.contains("streaming") || fs::is_directory(src / kDefaultStreaming, ec)) {
    fs::path dir = src / SafeRelative(Text(doc, "streaming", kDefaultStreaming), "streaming folder");
    auto files = ListFiles(dir);
    packedFolders.push_back(dir);
    // Files keep their path relative to the streaming folder, so one that has the name of a bundle
    // or of the manifest stops the build in ship.
    for (const auto& f : files) ship(f, ReadAll(dir / f));
    result.items.push_back({"streaming files", kStreamingFolder, std::to_string(files.size()) + " files"});
  }

  // ---- The shipped file list: every file under StreamingAssets but the list, sorted by name.
  {
    if (shipped.count(fileListName)) throw ContentError("a shipped file uses the file list's name '" + fileListName + "'");
    std::string list;
    bool first = true;
    for (const auto& [name, bytes] : shipped) {
      // These two characters separate the fields and the lines of the list, so a name holding one
      // could not be read back.
      if (name.find('|') != std::string::npos || name.find('\n') != std::string::npos)
        throw ContentError("shipped file name '" + name + "' contains '|' or a line break");
      list += name + "|" + Md5Hex(bytes) + "|" + std::to_string(bytes.size());
      // The version stands on the first line alone: with version 3, the list starts with
      // "name|md5|size|3" and later lines end after the size. The manifest is always shipped, so
      // there is a first line to carry it.
      if (first) list += "|" + std::to_string(listVersion);
      list += "\n";
      first = false;
    }
    WriteAll(streaming / fileListName, list);
    result.listedFiles = shipped.size();
    result.items.push_back({"file list", std::string(kStreamingFolder) + "/" + fileListName,
                            std::to_string(shipped.size()) + " files, version " + std::to_string(listVersion)});
  }

  // ---- Resources, copied as they are (by default the "Resources" folder, when there is one).
  if (doc.contains("resources") || fs::is_directory(src / kResourcesFolder, ec)) {
    fs::path dir = src / SafeRelative(Text(doc, "resources", kResourcesFolder), "resources folder");
    auto files = ListFiles(dir);
    packedFolders.push_back(dir);
    // Written directly rather than through ship, so resources do not appear in the file list.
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
        std::string bytes = ReadAll(src / rel);
        CheckSceneFile(src / rel, bytes, false, result, findings);
        packedFiles.push_back(src / rel);
        // Drops the source folders: "levels/Main.scene.json" is written to
        // "scenes/Main.scene.json". Two scenes with the same file name in different folders would
        // therefore collide, which the next check reports.
        std::string target = std::string(kScenesFolder) + "/" + fs::path(rel).filename().string();
        if (!names.insert(target).second) throw ContentError("two build scenes named '" + target + "'");
        WriteAll(out / target, bytes);
        // Keeps the order of content.json, unlike the sorted bundles, because the position in the
        // list has a meaning: the player starts with a first scene.
        list["scenes"].push_back(target);
      }
    }
    WriteAll(out / kSceneList, list.dump(1) + "\n");
    result.items.push_back({"scene list", kSceneList, std::to_string(list["scenes"].size()) + " scenes"});
    if (list["scenes"].empty()) warnings.push_back(contentName + ": \"scenes\" lists no scene: the player has no first scene to load");
  }

  // Waits until here because consoles can turn up in bundles as well as in build scenes, while the
  // info file can arrive with the streaming files packed in between.
  if (!shipped.count(kBuildInfoFile))
    for (const auto& file : findings.consoleFiles)
      warnings.push_back(file + ": holds a " + kConsoleType + " but the streaming files have no '" + kBuildInfoFile +
                         "': the console's info page cannot read it and logs an error at every start (see docs/content.md)");
  // Needs the complete lists of packed folders and scene files; called earlier, it would warn
  // about folders that a later stage packs.
  WarnUnpackedFolders(src, packedFolders, packedFiles, warnings);
  return result;
}
}  // namespace

}  // namespace shell::contentpack
