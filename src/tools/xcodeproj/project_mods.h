#pragma once
// A JSON modification spec: what to add to an exported project (a group, SDK items, files,
// folders with exclusions, search paths and two lists of flags).

#include <string>

#include "src/tools/xcodeproj/json_codec.h"

namespace shell::xcodeproj {

class ProjectModSpec {
 public:
  // Reads the modification spec; raises XcodeProjectError for a missing file, a top-level value that is not
  // an object, or no value / an empty object.
  explicit ProjectModSpec(const std::string& path);
  // A spec from a decoded table (name and folder as given).
  ProjectModSpec(JsonTablePtr contents, std::string name, std::string folder);

  // The group text, empty when missing; raises XcodeProjectError for a value that is not a text.
  std::string Group() const;
  // The list under the key, null when missing; raises XcodeProjectError for a non-list.
  JsonListPtr Libs() const { return ListEntry(names_libs); }
  JsonListPtr Frameworks() const { return ListEntry(names_frameworks); }
  JsonListPtr HeaderPaths() const { return ListEntry(names_headerpaths); }
  JsonListPtr Files() const { return ListEntry(names_files); }
  JsonListPtr Folders() const { return ListEntry(names_folders); }
  JsonListPtr Excludes() const { return ListEntry(names_excludes); }
  JsonListPtr CompilerFlags() const { return ListEntry(names_compilerFlags); }
  JsonListPtr LinkerFlags() const { return ListEntry(names_linkerFlags); }
  JsonListPtr EmbedBinaries() const { return ListEntry(names_embed); }

  const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& Folder() const { return folder_; }
  void SetFolder(std::string f) { folder_ = std::move(f); }
  const JsonTablePtr& Contents() const { return contents_; }
  std::string DebugText() const;

 private:
  static const char* const names_libs;
  static const char* const names_frameworks;
  static const char* const names_headerpaths;
  static const char* const names_files;
  static const char* const names_folders;
  static const char* const names_excludes;
  static const char* const names_compilerFlags;
  static const char* const names_linkerFlags;
  static const char* const names_embed;
  JsonListPtr ListEntry(const char* key) const;

  JsonTablePtr contents_;
  JsonList unread_;
  std::string name_;
  std::string folder_;
};

// One item text of the form path[:flag].
class ProjectModEntry {
 public:
  explicit ProjectModEntry(const std::string& item);
  const std::string& Path() const { return path_; }
  void SetPath(std::string p) { path_ = std::move(p); }
  bool Flag() const { return flag_; }
  void SetFlag(bool f) { flag_ = f; }

 private:
  std::string path_;
  bool flag_ = false;
};

// Joins a folder and an item by path rules: an absolute item replaces the folder, an empty
// folder leaves the item as it is.
std::string JoinPath(const std::string& folder, const std::string& item);

}  // namespace shell::xcodeproj
