#pragma once
// Typed records over the objects of a project file. A record keeps every field in its field
// dictionary, in the decoded file's own form, so writing a record means writing that dictionary.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/tools/xcodeproj/names.h"
#include "src/tools/xcodeproj/record_containers.h"

namespace shell::xcodeproj {

enum class SourceTreeKind : int {
  ABSOLUTE = 0,
  GROUP = 1,
  BUILT_PRODUCTS_DIR = 2,
  DEVELOPER_DIR = 3,
  SDKROOT = 4,
  SOURCE_ROOT = 5,
};
// The member name of a kind ("SDKROOT") and its location text ("<group>").
const char* SourceTreeMemberName(SourceTreeKind kind);
const char* SourceTreeLocation(SourceTreeKind kind);
// The member of that name; none when the text names no member.
std::optional<SourceTreeKind> SourceTreeFromName(std::string_view name);

// Selects the parsed-record constructor that shares the decoded dictionary.
struct AdoptFields {};

class XcodeProjectObject {
 public:
  virtual ~XcodeProjectObject() = default;

  const Text& KindName() const { return kindName_; }
  // The identifier; an empty one is replaced by a new one first.
  const Text& Id();
  RecordDictionary& Data();
  const DictPtr& DataPtr();

  void Add(const std::string& key, Value value);
  void Remove(std::string_view key);
  bool ContainsKey(std::string_view key);
  std::string DebugText() const;

  // Replaces the identifier by a new one (the editor uses it to keep identifiers unique).
  void RenewId() { id_ = GenerateObjectId(); }

  static bool IsValidObjectId(std::string_view text) { return IsObjectIdentifier(text); }
  // 24 upper-case hex digits: the last 24 digits of a random version-4 GUID.
  static Text GenerateObjectId();
  // Makes the identifiers that follow reproducible.
  static void SeedObjectIds(uint64_t seed);

 protected:
  // A new record: empty fields, the kind name under the kind key, a new identifier.
  explicit XcodeProjectObject(Text kindName);
  // A new record that takes the identifier when it is valid.
  XcodeProjectObject(Text kindName, std::string_view id);
  // A parsed record: fields copied from `dict` (nested values shared).
  XcodeProjectObject(Text kindName, std::string_view id, const DictPtr& dict);
  // A parsed record that takes `dict` itself as its field dictionary when the dictionary is of
  // its kind (what the editor's views do: the record and the decoded object are one).
  XcodeProjectObject(Text kindName, std::string_view id, const DictPtr& dict, AdoptFields);

  Text kindName_;
  Text id_;
  DictPtr data_;
};

// An object of a kind the editor has no typed view for; it is carried through unchanged.
class GenericRecord : public XcodeProjectObject {
 public:
  GenericRecord(std::string_view id, const DictPtr& dict);
  GenericRecord(std::string_view id, const DictPtr& dict, AdoptFields);
};

class FileReferenceRecord;

class BuildFileRecord : public XcodeProjectObject {
 public:
  static constexpr const char* kKindName = names::kBuildFileKind;
  BuildFileRecord(std::string_view id, const DictPtr& dict) : XcodeProjectObject(kKindName, id, dict) {}
  BuildFileRecord(std::string_view id, const DictPtr& dict, AdoptFields a) : XcodeProjectObject(kKindName, id, dict, a) {}
  BuildFileRecord(FileReferenceRecord& fileRef, bool weak);

  const Text& FileReferenceId();
  void SetWeakLink(bool weak);
  bool AddCompilerFlag(const std::string& flag);
};

class BuildPhaseRecord : public XcodeProjectObject {
 public:
  ListPtr Files();
  bool AddBuildFile(BuildFileRecord& buildFile);
  void RemoveBuildFile(std::string_view id);
  bool HasBuildFile(std::string_view id);

 protected:
  using XcodeProjectObject::XcodeProjectObject;
};

#define SHELL_XCODE_PHASE_KIND(Class, Kind)                                                     \
  class Class : public BuildPhaseRecord {                                                       \
   public:                                                                                      \
    static constexpr const char* kKindName = Kind;                                              \
    Class() : BuildPhaseRecord(kKindName) {}                                                    \
    Class(std::string_view id, const DictPtr& dict) : BuildPhaseRecord(kKindName, id, dict) {} \
    Class(std::string_view id, const DictPtr& dict, AdoptFields a) : BuildPhaseRecord(kKindName, id, dict, a) {} \
  };
SHELL_XCODE_PHASE_KIND(LinkPhaseRecord, names::kFrameworksPhaseKind)
SHELL_XCODE_PHASE_KIND(ResourcePhaseRecord, names::kResourcesPhaseKind)
SHELL_XCODE_PHASE_KIND(CompilePhaseRecord, names::kSourcesPhaseKind)
SHELL_XCODE_PHASE_KIND(OtherPhaseRecordA, names::kShellScriptPhaseKind)
SHELL_XCODE_PHASE_KIND(OtherPhaseRecordB, names::kCopyFilesPhaseKind)
#undef SHELL_XCODE_PHASE_KIND

class FileReferenceRecord : public XcodeProjectObject {
 public:
  static constexpr const char* kKindName = names::kFileReferenceKind;
  FileReferenceRecord(std::string_view id, const DictPtr& dict) : XcodeProjectObject(kKindName, id, dict) {}
  FileReferenceRecord(std::string_view id, const DictPtr& dict, AdoptFields a)
      : XcodeProjectObject(kKindName, id, dict, a) {}
  FileReferenceRecord(const std::string& path, SourceTreeKind kind);

  std::optional<Text> Name();
  std::optional<Text> Path();
  void GuessFileType();
  void SetFileType(const std::string& type);
  // The phase kind name that the extension table gives this file; none for parsed records.
  std::optional<std::string> BuildPhaseCategory() const {
    return category_ ? std::optional<std::string>(category_) : std::nullopt;
  }

  // The file type and category that the extension tables give (an extension with its dot).
  static const char* FileTypeFor(std::string_view extension);
  static const char* CategoryFor(std::string_view extension);

 private:
  const char* category_ = nullptr;  // a kind name of the extension table
};

class GroupRecord : public XcodeProjectObject {
 public:
  static constexpr const char* kKindName = names::kGroupKind;
  GroupRecord(std::string_view id, const DictPtr& dict) : XcodeProjectObject(kKindName, id, dict) {}
  GroupRecord(std::string_view id, const DictPtr& dict, AdoptFields a) : XcodeProjectObject(kKindName, id, dict, a) {}
  GroupRecord(const std::string& name, const std::string& path, const std::string& location);

  ListPtr Children();
  // Appends a file reference or group; none for any other record.
  std::optional<std::string> AddChild(XcodeProjectObject* record);
  void RemoveChild(std::string_view id);
  bool HasChild(std::string_view id);
  std::optional<Text> Name();
  std::optional<Text> Path();
  std::string SourceTree();
};

class ProjectRecord : public XcodeProjectObject {
 public:
  static constexpr const char* kKindName = names::kProjectKind;
  ProjectRecord(std::string_view id, const DictPtr& dict);
  const Text& MainGroupId();
};

class BuildConfigurationRecord : public XcodeProjectObject {
 public:
  static constexpr const char* kKindName = names::kBuildConfigurationKind;
  BuildConfigurationRecord(std::string_view id, const DictPtr& dict) : XcodeProjectObject(kKindName, id, dict) {}
  BuildConfigurationRecord(std::string_view id, const DictPtr& dict, AdoptFields a)
      : XcodeProjectObject(kKindName, id, dict, a) {}

  std::optional<Text> Name();
  bool AddToListSetting(const RecordList& texts, const std::string& setting, bool quoteAll);
  bool AddToListSetting(const std::string& text, const std::string& setting);
  bool AddSearchPaths(const RecordList& paths);
  bool AddLibrarySearchPaths(const RecordList& paths);
  bool AddFrameworkSearchPaths(const RecordList& paths);
  bool AddFlagsA(const RecordList& flags);
  bool AddFlagsA(const std::string& flag);
  bool AddFlagsB(const RecordList& flags);
  bool AddFlagsB(const std::string& flag);
  bool AddSettingValue(const std::string& setting, const std::string& text);

 private:
  RecordDictionary& Settings();
  bool AddFlags(const RecordList& flags, const std::string& setting);
  ListPtr ListSetting(const std::string& setting, bool keepText);
};

#define SHELL_XCODE_OTHER_KIND(Class, Kind)                                                         \
  class Class : public XcodeProjectObject {                                                         \
   public:                                                                                          \
    static constexpr const char* kKindName = Kind;                                                  \
    Class(std::string_view id, const DictPtr& dict) : XcodeProjectObject(kKindName, id, dict) {} \
    Class(std::string_view id, const DictPtr& dict, AdoptFields a) : XcodeProjectObject(kKindName, id, dict, a) {} \
  };
SHELL_XCODE_OTHER_KIND(OtherRecordA, names::kNativeTargetKind)
SHELL_XCODE_OTHER_KIND(OtherRecordB, names::kConfigurationListKind)
#undef SHELL_XCODE_OTHER_KIND

}  // namespace shell::xcodeproj
