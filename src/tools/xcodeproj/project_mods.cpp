/*
 * Loads a modification spec from JSON and hands out its parts on request. The path constructor
 * decodes the whole text and rejects broken, trailing or empty content before it keeps the table.
 * Value types are checked later: Group and the list getters, which go through ListEntry, look in
 * the table at each call and raise an error on a wrong type. ProjectModEntry splits a single item
 * text, and JoinPath combines paths purely as text.
 */
#include "src/tools/xcodeproj/project_mods.h"

#include <cctype>
#include <filesystem>

#include "host/engine/core/log.h"
#include "src/tools/xcodeproj/names.h"
#include "src/tools/xcodeproj/plist_codec.h"
#include "src/tools/xcodeproj/text_files.h"

namespace shell::xcodeproj {

using engine::Debug;
namespace fs = std::filesystem;

const char* const ProjectModSpec::names_libs = names::kSpecLibsKey;
const char* const ProjectModSpec::names_frameworks = names::kSpecFrameworksKey;
const char* const ProjectModSpec::names_headerpaths = names::kSpecHeaderPathsKey;
const char* const ProjectModSpec::names_files = names::kSpecFilesKey;
const char* const ProjectModSpec::names_folders = names::kSpecFoldersKey;
const char* const ProjectModSpec::names_excludes = names::kSpecExcludesKey;
const char* const ProjectModSpec::names_compilerFlags = names::kSpecCompilerFlagsKey;
const char* const ProjectModSpec::names_linkerFlags = names::kSpecLinkerFlagsKey;
const char* const ProjectModSpec::names_embed = names::kSpecEmbedKey;

namespace {
// Used just for the unknown-key warning. A key that gets a new getter must be added here too, or
// specs using it are reported as ignored.
const char* const kKnownKeys[] = {names::kSpecGroupKey,   names::kSpecLibsKey,    names::kSpecFrameworksKey,
                                  names::kSpecHeaderPathsKey, names::kSpecFilesKey, names::kSpecFoldersKey,
                                  names::kSpecExcludesKey, names::kSpecCompilerFlagsKey, names::kSpecLinkerFlagsKey,
                                  names::kSpecEmbedKey};
}  // namespace

// Adds a slash only when the folder lacks one: "sdk" and "sdk/" with "a.h" both give "sdk/a.h".
// Segments such as ".." stay as written.
std::string JoinPath(const std::string& folder, const std::string& item) {
  if (folder.empty() || (!item.empty() && item[0] == '/')) return item;
  if (item.empty()) return folder;
  if (folder.back() == '/') return folder + item;
  return folder + "/" + item;
}

// For "mods/ads.json" the name is "ads" and the folder "mods"; a bare "ads.json" leaves the folder
// empty.
ProjectModSpec::ProjectModSpec(const std::string& path) : contents_(std::make_shared<JsonTable>()) {
  if (!fs::is_regular_file(path)) Debug::LogWarning("Mod spec: no file at " + path);
  fs::path p(path);
  name_ = p.stem().string();
  folder_ = p.parent_path().string();
  const std::string file = p.filename().string();
  std::string text = ReadTextFile(path);
  JsonValue v = IndexedJsonCodec::Decode(text);
  auto at = [&](size_t index) { return " at " + XcodeProjectCodec::Position(text, index); };
  // Null passes here so that the checks below can tell a decoding failure from a text that simply
  // holds no object.
  if (!std::holds_alternative<std::nullptr_t>(v) && !std::holds_alternative<JsonTablePtr>(v))
    throw XcodeProjectError("Mod spec " + file + ": the top-level value is not an object");
  auto table = std::holds_alternative<JsonTablePtr>(v) ? std::get<JsonTablePtr>(v) : nullptr;
  // The codec keeps its failure and end positions from the last decode, so both must be read
  // before anything else is decoded.
  if (IndexedJsonCodec::FailureIndex() >= 0) {
    // Point at the fault itself, not only at the file (a failed list or text inside the
    // object leaves a null member behind; the file is broken all the same).
    throw XcodeProjectError("Mod spec " + file + ": " + IndexedJsonCodec::FailureReason() +
                            at(static_cast<size_t>(IndexedJsonCodec::FailureIndex())));
  }
  if (table) {
    // Whatever follows the object would be dropped without a word (a closing brace too many
    // ends the object early): it is an error.
    size_t end = IndexedJsonCodec::EndIndex();
    while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    if (end < text.size())
      throw XcodeProjectError("Mod spec " + file + ": unexpected '" + text[end] + "' after the end of the object" + at(end));
  }
  if (table && table->Count() > 0) {
    contents_ = table;
    for (const auto& [key, value] : *contents_) {
      bool known = false;
      for (const char* k : kKnownKeys) known = known || key == k;
      if (!known) Debug::LogWarning("Mod spec " + file + ": unknown key \"" + key + "\" is ignored");
    }
    return;
  }
  Debug::Log("Mod spec text: " + text);
  throw XcodeProjectError("Mod spec " + file + " holds no modifications");
}

// A null table becomes an empty one, so lookups can use contents_ without a check. Unlike the path
// constructor, this one accepts an empty table.
ProjectModSpec::ProjectModSpec(JsonTablePtr contents, std::string name, std::string folder)
    : contents_(contents ? std::move(contents) : std::make_shared<JsonTable>()),
      name_(std::move(name)),
      folder_(std::move(folder)) {}

std::string ProjectModSpec::Group() const {
  const JsonValue* v = contents_->Find(names::kSpecGroupKey);
  if (!v) return {};
  if (auto t = std::get_if<std::string>(v)) return *t;
  throw XcodeProjectError("Mod spec " + name_ + ": the group is not a text");
}

// A missing key gives null, but a key written with a JSON null is not a list and raises the error.
JsonListPtr ProjectModSpec::ListEntry(const char* key) const {
  const JsonValue* v = contents_->Find(key);
  if (!v) return nullptr;
  if (auto l = std::get_if<JsonListPtr>(v)) return *l;
  throw XcodeProjectError("Mod spec " + name_ + ": " + key + " is not a list");
}

std::string ProjectModSpec::DebugText() const {
  auto json = IndexedJsonCodec::Encode(contents_);
  return name_ + " (" + folder_ + ") " + (json ? *json : std::string("{}"));
}

ProjectModEntry::ProjectModEntry(const std::string& item) {
  auto colon = item.find(':');
  if (colon == std::string::npos) {
    path_ = item;
    return;
  }
  path_ = item.substr(0, colon);
  auto next = item.find(':', colon + 1);
  // In "a:b:c" the colons are at 1 and 3, so this takes one character from index 2, "b"; the rest
  // is dropped. Only an exact match sets the flag, and other words are ignored silently.
  std::string second = item.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
  flag_ = second == names::kModEntryFlagWord;
}

}  // namespace shell::xcodeproj
