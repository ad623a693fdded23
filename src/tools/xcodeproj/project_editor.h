#pragma once
// Opens an exported Xcode project, adds files, folders, groups, search paths, flags and build
// settings through typed views over its objects, and writes the project file back.

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "src/tools/xcodeproj/project_records.h"
#include "src/tools/xcodeproj/record_containers.h"

namespace shell::xcodeproj {

class ProjectModSpec;

// Identifier -> record of kind T, iterated in insertion order.
template <class T>
class TypedSectionDictionary {
 public:
  using Entry = std::pair<Text, std::shared_ptr<T>>;
  TypedSectionDictionary() = default;
  explicit TypedSectionDictionary(const RecordDictionary& objects) {
    for (const auto& [id, value] : objects) Consider(id, value);
  }
  explicit TypedSectionDictionary(const SortedRecordDictionary& objects) {
    for (const auto& [id, value] : objects) Consider(id, value);
  }
  // Only the objects at the given positions (in rising order), those of this kind.
  TypedSectionDictionary(const RecordDictionary& objects, const std::vector<uint32_t>& positions) {
    entries_.reserve(positions.size());
    for (uint32_t p : positions) Consider(objects.entries()[p].first, objects.entries()[p].second);
  }
  void Add(const std::shared_ptr<T>& record) { Put(record->Id(), record); }
  template <class Map>
  void Append(const Map& map) {
    for (const auto& [id, record] : map) Put(id, record);
  }
  std::shared_ptr<T> Find(std::string_view id) const {
    long i = Locate(id);
    return i < 0 ? nullptr : entries_[static_cast<size_t>(i)].second;
  }
  size_t size() const { return entries_.size(); }
  typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  // The record for one entry of an objects dictionary: null when it is of another kind.
  static std::shared_ptr<T> Parse(const Text& id, const Value& value);

 private:
  void Consider(const Text& id, const Value& value) {
    if (auto record = Parse(id, value)) Put(id, record);
  }
  long Locate(std::string_view id) const {
    if (entries_.size() < 16) {
      for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].first.view() == id) return static_cast<long>(i);
      return -1;
    }
    if (index_.size() != entries_.size()) {
      index_.clear();
      for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first.view(), i);
    }
    auto it = index_.find(id);
    return it == index_.end() ? -1 : static_cast<long>(it->second);
  }
  void Put(const Text& id, const std::shared_ptr<T>& record) {
    if (Locate(id.view()) >= 0) throw XcodeProjectError("duplicate identifier " + id + " among " + T::kKindName);
    entries_.emplace_back(id, record);
    if (!index_.empty()) index_.emplace(entries_.back().first.view(), entries_.size() - 1);
  }
  std::vector<Entry> entries_;
  // Texts keep their characters in place, so views of the keys stay valid.
  mutable std::unordered_map<std::string_view, size_t> index_;
};

// The same map iterated in ascending identifier order (a sorted flat table).
template <class T>
class SortedTypedSectionDictionary {
 public:
  using Entry = std::pair<Text, std::shared_ptr<T>>;
  SortedTypedSectionDictionary() = default;
  explicit SortedTypedSectionDictionary(const RecordDictionary& objects) {
    for (const auto& [id, value] : objects)
      if (auto record = TypedSectionDictionary<T>::Parse(id, value)) entries_.emplace_back(id, std::move(record));
    Settle();
  }
  // Only the objects at the given positions (in rising order), those of this kind.
  SortedTypedSectionDictionary(const RecordDictionary& objects, const std::vector<uint32_t>& positions) {
    entries_.reserve(positions.size());
    for (uint32_t p : positions) {
      const auto& [id, value] = objects.entries()[p];
      if (auto record = TypedSectionDictionary<T>::Parse(id, value)) entries_.emplace_back(id, std::move(record));
    }
    Settle();
  }
  void Add(const std::shared_ptr<T>& record) { Put(record->Id(), record); }
  template <class Map>
  void Append(const Map& map) {
    for (const auto& [id, record] : map) Put(id, record);
  }
  std::shared_ptr<T> Find(std::string_view id) const {
    auto it = LowerBound(id);
    return it != entries_.end() && it->first.view() == id ? it->second : nullptr;
  }
  size_t size() const { return entries_.size(); }
  typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  typename std::vector<Entry>::const_iterator LowerBound(std::string_view id) const {
    return std::lower_bound(entries_.begin(), entries_.end(), id,
                            [](const Entry& e, std::string_view k) { return e.first.view() < k; });
  }
  void Put(const Text& id, const std::shared_ptr<T>& record) {
    auto it = LowerBound(id.view());
    if (it != entries_.end() && it->first.view() == id.view())
      throw XcodeProjectError("duplicate identifier " + id + " among " + T::kKindName);
    entries_.emplace(it, id, record);
  }
  // Sorts the entries read; an error on an identifier given twice.
  void Settle() {
    auto less = [](const Entry& a, const Entry& b) { return a.first.view() < b.first.view(); };
    if (!std::is_sorted(entries_.begin(), entries_.end(), less)) std::sort(entries_.begin(), entries_.end(), less);
    for (size_t i = 1; i < entries_.size(); ++i)
      if (entries_[i - 1].first == entries_[i].first)
        throw XcodeProjectError("duplicate identifier " + entries_[i].first + " among " + T::kKindName);
  }
  std::vector<Entry> entries_;
};

// Adds every (identifier, record) of a view to a record dictionary, in the view's order.
template <class View>
void AppendView(RecordDictionary& dict, const View& view) {
  for (const auto& [id, record] : view) dict.Add(id, RecordPtr(record));
}

class XcodeProjectEditor {
 public:
  XcodeProjectEditor();
  // Opens a project bundle, or the first one inside a folder. Raises XcodeProjectError when the
  // project file cannot be read or decoded; logs and stays unopened for a missing folder/bundle.
  explicit XcodeProjectEditor(const std::string& path);
  ~XcodeProjectEditor();

  bool IsOpened() const { return projectRecord_ != nullptr; }
  std::shared_ptr<ProjectRecord> Project() const { return projectRecord_; }
  std::shared_ptr<GroupRecord> RootGroup() const { return rootGroup_; }
  const std::string& ProjectRootFolder() const { return projectRootFolder_; }
  void SetProjectRootFolder(std::string folder) { projectRootFolder_ = std::move(folder); }
  const std::string& ProjectBundlePath() const { return bundlePath_; }
  void SetProjectBundlePath(std::string path) { bundlePath_ = std::move(path); }
  const std::string& ProjectFilePath() const { return projectFile_; }
  bool Modified() const { return modified_; }

  SortedTypedSectionDictionary<BuildFileRecord>& BuildFiles();
  SortedTypedSectionDictionary<GroupRecord>& Groups();
  SortedTypedSectionDictionary<FileReferenceRecord>& FileReferences();
  TypedSectionDictionary<OtherRecordA>& OtherRecordsA();
  TypedSectionDictionary<LinkPhaseRecord>& LinkPhases();
  TypedSectionDictionary<ResourcePhaseRecord>& ResourcePhases();
  TypedSectionDictionary<OtherPhaseRecordA>& OtherPhasesA();
  TypedSectionDictionary<CompilePhaseRecord>& CompilePhases();
  TypedSectionDictionary<OtherPhaseRecordB>& OtherPhasesB();
  TypedSectionDictionary<BuildConfigurationRecord>& BuildConfigurations();
  SortedTypedSectionDictionary<OtherRecordB>& OtherRecordsB();

  const Value& GetObject(const std::string& id) const;

  // The new file reference under its identifier; an empty dictionary when nothing was added;
  // null when the file is already in the project or its category names no phase.
  DictPtr AddFile(const std::optional<std::string>& filePath, std::shared_ptr<GroupRecord> parent,
                  const std::string& location, bool createBuildFiles = true, bool weak = false);
  bool AddFolder(const std::string& folderPath, std::shared_ptr<GroupRecord> parent,
                 const std::vector<std::string>* exclusions, bool recursive = true, bool createBuildFiles = true);
  std::shared_ptr<GroupRecord> GetGroup(const std::string& name, const std::string& path = {},
                                        std::shared_ptr<GroupRecord> parent = nullptr);

  bool AddSearchPaths(const RecordList& paths);
  bool AddSearchPaths(const std::string& path) { return AddSearchPaths(RecordList(Value(path))); }
  bool AddLibrarySearchPaths(const RecordList& paths);
  bool AddLibrarySearchPaths(const std::string& path) { return AddLibrarySearchPaths(RecordList(Value(path))); }
  bool AddFrameworkSearchPaths(const RecordList& paths);
  bool AddFrameworkSearchPaths(const std::string& path) { return AddFrameworkSearchPaths(RecordList(Value(path))); }
  bool AddFlagsA(const RecordList& flags);
  bool AddFlagsA(const std::string& flag) { return AddFlagsA(RecordList(Value(flag))); }
  bool AddFlagsB(const RecordList& flags);
  bool AddFlagsB(const std::string& flag) { return AddFlagsB(RecordList(Value(flag))); }
  bool AddSettingValue(const std::string& key, const std::string& value, const std::string& configurationName);

  void ApplyMod(const std::string& specFilePath);
  void ApplyMod(const ProjectModSpec& spec);

  void RebuildObjects();
  // Whether the objects are a file just read, with no view taken, whose objects already stand in
  // the order a rebuild makes (then the rebuild keeps them as they are).
  bool ObjectsAlreadyInOrder();
  // Makes every view and the unmodelled objects in one walk over objects that are all plain
  // dictionaries (a file just read) when none is made yet; false when it leaves them to the
  // views one by one.
  bool TakeViewsInOneWalk();
  // Whether no view of the objects (and no list of the unmodelled ones) is made yet.
  bool NoViewTaken() const {
    return !buildFiles_ && !otherPhasesB_ && !fileReferences_ && !linkPhases_ && !groups_ && !otherRecordsA_ &&
           !resourcePhases_ && !otherPhasesA_ && !compilePhases_ && !buildConfigurations_ && !otherRecordsB_ &&
           !otherObjects_;
  }
  // The root dictionary that Save writes (rebuilds the objects first).
  DictPtr BuildSaveDictionary();
  // Encodes the project; raises XcodeProjectError when it cannot be encoded.
  std::string EncodeProject();
  // Writes the project file (or `path`); the old file stays intact when encoding or writing fails.
  void Save();
  void SaveTo(const std::string& path);
  void BackupProjectFile();

  static void DeleteFileIfExists(const std::string& path);
  // Encodes first, then replaces the file; raises XcodeProjectError on failure.
  static void WriteProjectFile(const RecordDictionary& dict, const std::string& path);

  // The engine's data folder, used for relative paths (defaults to engine::Application::dataPath()).
  const std::string& DataPath() const { return dataPath_; }
  void SetDataPath(std::string path) { dataPath_ = std::move(path); }

  // Stubs kept for callers of the original interface.
  bool ConsolidateBuildPhases() { return false; }
  void Backup() {}

 private:
  void Open(const std::string& path);
  // The bundle's name without its suffix.
  std::string ProjectName() const;
  std::vector<std::pair<Text, RecordPtr>>& OtherObjects();
  template <class T>
  void Register(const std::shared_ptr<T>& record);
  void ApplyToConfigurations(bool (BuildConfigurationRecord::*op)(const RecordList&), const RecordList& values);

  DictPtr root_;
  DictPtr objects_;
  std::shared_ptr<GroupRecord> rootGroup_;
  Text rootObjectId_;
  std::string projectRootFolder_;
  std::string projectFile_;
  std::string bundlePath_;
  std::string dataPath_;
  bool modified_ = false;

  std::optional<SortedTypedSectionDictionary<BuildFileRecord>> buildFiles_;
  std::optional<SortedTypedSectionDictionary<GroupRecord>> groups_;
  std::optional<SortedTypedSectionDictionary<FileReferenceRecord>> fileReferences_;
  std::optional<TypedSectionDictionary<OtherRecordA>> otherRecordsA_;
  std::optional<TypedSectionDictionary<LinkPhaseRecord>> linkPhases_;
  std::optional<TypedSectionDictionary<ResourcePhaseRecord>> resourcePhases_;
  std::optional<TypedSectionDictionary<OtherPhaseRecordA>> otherPhasesA_;
  std::optional<TypedSectionDictionary<CompilePhaseRecord>> compilePhases_;
  std::optional<TypedSectionDictionary<OtherPhaseRecordB>> otherPhasesB_;
  std::optional<TypedSectionDictionary<BuildConfigurationRecord>> buildConfigurations_;
  std::optional<SortedTypedSectionDictionary<OtherRecordB>> otherRecordsB_;
  // Objects of kinds without a view, in file order; they are written back unchanged.
  std::optional<std::vector<std::pair<Text, RecordPtr>>> otherObjects_;

  std::shared_ptr<ProjectRecord> projectRecord_;
  // Identifiers made by this editor (those of the file are looked up in the objects).
  std::unordered_set<std::string> newIds_;
  size_t fileSize_ = 0;
};

template <class T>
std::shared_ptr<T> TypedSectionDictionary<T>::Parse(const Text& id, const Value& value) {
  if (RecordPtr r = AsRecord(value)) {
    // After a rebuild the objects are records already: the view takes the record itself.
    if (auto typed = std::dynamic_pointer_cast<T>(r)) return typed;
    if (!r->Data().ContainsKey(names::kKindKey)) throw XcodeProjectError("object " + id + " has no kind");
    return nullptr;
  }
  DictPtr dict = AsDict(value);
  if (!dict) throw XcodeProjectError("object " + id + " is not a dictionary");
  const Value* kind = dict->Find(names::kKindKey);
  const Text* kindText = kind ? AsText(*kind) : nullptr;
  if (!kindText) throw XcodeProjectError("object " + id + " has no kind");
  if (*kindText != T::kKindName) return nullptr;
  return std::make_shared<T>(id.view(), dict, AdoptFields{});
}

}  // namespace shell::xcodeproj
