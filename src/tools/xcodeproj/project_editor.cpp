/*
 * Opens an Xcode project bundle, edits its objects in memory and writes the project file back.
 * Open decodes the file into one dictionary and keeps its objects, project and main group at hand.
 * The adding methods work on views, typed collections of one object kind that are built from the
 * objects on first use, so new records live in the views at first. RebuildObjects gathers the
 * views, the project and the remaining objects into a new, sorted objects dictionary; it runs at
 * the end of ApplyMod and before a save or encode of the open project. Open therefore has to come
 * first, and an edit shows in the objects dictionary only after a rebuild.
 */
#include "src/tools/xcodeproj/project_editor.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>

#include "host/engine/core/log.h"
#include "host/engine/platform/application.h"
#include "src/tools/xcodeproj/names.h"
#include "src/tools/xcodeproj/object_table.h"
#include "src/tools/xcodeproj/plist_codec.h"
#include "src/tools/xcodeproj/project_mods.h"
#include "src/tools/xcodeproj/text_files.h"
#include "src/tools/xcodeproj/text_hash.h"

namespace shell::xcodeproj {

using engine::Debug;
namespace fs = std::filesystem;

namespace {

// The size test comes first because the subtraction after it would wrap around for a text shorter
// than the suffix.
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// At least one character is left, so the file system root "/" survives, while "a/b//" becomes
// "a/b".
std::string TrimTrailingSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Trailing slashes go first, otherwise "Libs/Foo/" would give an empty name instead of "Foo". The
// root "/" does give an empty name.
std::string LastSegment(const std::string& path) {
  std::string p = TrimTrailingSlashes(path);
  auto slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Sorted listings keep the output reproducible whatever order the file system returns.
std::vector<fs::path> ListFolder(const fs::path& folder, bool directories) {
  std::vector<fs::path> out;
  std::error_code ec;
  // Errors end the listing instead of throwing, so a folder that cannot be read yields an empty
  // list. The type tests follow links: a link to a folder is listed as a folder, and an entry that
  // is neither a folder nor a regular file, such as a broken link, is listed in neither mode.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    bool isDir = it->is_directory(e2);
    if (directories ? isDir : (!isDir && it->is_regular_file(e2))) out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The path of `absolute` relative to `base`, with parent-folder segments where it lies outside.
std::string RelativeTo(const std::string& absolute, const std::string& base) {
  // The work is done on the texts alone, without asking the disk, so links are not resolved.
  // "/p/Data/a.m" against "/p/Out" gives "../Data/a.m". When one path is absolute and the other is
  // not, the relation comes out empty and the normalized first path is returned instead.
  fs::path a = fs::path(TrimTrailingSlashes(absolute)).lexically_normal();
  fs::path b = fs::path(TrimTrailingSlashes(base)).lexically_normal();
  std::string rel = a.lexically_relative(b).generic_string();
  return rel.empty() ? a.generic_string() : rel;
}

}  // namespace

XcodeProjectEditor::XcodeProjectEditor() : dataPath_(engine::Application::dataPath()) {}

// Delegates to the default constructor so that dataPath_ is set before Open, which needs it for a
// relative folder.
XcodeProjectEditor::XcodeProjectEditor(const std::string& path) : XcodeProjectEditor() { Open(path); }

XcodeProjectEditor::~XcodeProjectEditor() = default;

// Takes either the bundle itself or a folder that holds one. A path that is not a folder, or a
// folder without a bundle, is only logged and changes no member; a project file whose content does
// not have the needed form raises XcodeProjectError.
void XcodeProjectEditor::Open(const std::string& rawPath) {
  std::string path = TrimTrailingSlashes(rawPath);
  std::error_code ec;
  if (!fs::is_directory(path, ec)) {
    Debug::LogWarning("Xcode project: not a folder: " + path);
    return;
  }
  if (EndsWith(path, names::kProjectBundleSuffix)) {
    Debug::Log("Xcode project: opening bundle " + path);
    projectRootFolder_ = fs::path(path).parent_path().string();
    bundlePath_ = path;
  } else {
    Debug::Log("Xcode project: looking for a bundle in " + path);
    std::vector<fs::path> bundles;
    for (const auto& sub : ListFolder(path, true))
      if (EndsWith(sub.filename().string(), names::kProjectBundleSuffix)) bundles.push_back(sub);
    if (bundles.empty()) {
      Debug::LogWarning("Xcode project: no project bundle in " + path);
      return;
    }
    projectRootFolder_ = path;
    // For a relative folder the root is made absolute from the data path, after every occurrence
    // of the strip text is cut out of it. The search starts again from the front after each cut,
    // so an occurrence formed by joining the two ends is cut as well.
    if (!fs::path(path).is_absolute()) {
      std::string data = dataPath_;
      for (size_t pos; (pos = data.find(names::kDataFolderStrip)) != std::string::npos;)
        data.erase(pos, std::char_traits<char>::length(names::kDataFolderStrip));
      projectRootFolder_ = JoinPath(data, path);
    }
    // The listing is sorted, so with several bundles in the folder the first by path is taken, the
    // same one on every run.
    bundlePath_ = bundles.front().string();
  }
  projectFile_ = (fs::path(bundlePath_) / names::kProjectFileName).string();
  ReleasableTextFile file(projectFile_);
  XcodeProjectCodec codec;
  root_ = codec.Decode(file);
  // Kept as the size hint for encoding, since the text written later is likely to be about as long
  // as the one read.
  fileSize_ = file.text().size();
  if (!root_) throw XcodeProjectError("Xcode project: cannot decode the project file in " + path);
  const Value* objects = root_->Find(names::kObjectsKey);
  if (!objects) {
    Debug::Log("Xcode project: no objects in the project file; entries: " + std::to_string(root_->Count()));
    return;
  }
  objects_ = AsDict(*objects);
  if (!objects_) throw XcodeProjectError("Xcode project: the objects entry is not a dictionary");
  modified_ = false;
  const Text* rootId = AsText(root_->Get(names::kRootObjectKey));
  if (!rootId) throw XcodeProjectError("Xcode project: the root object entry is not a text");
  rootObjectId_ = *rootId;
  if (rootObjectId_.empty()) {
    Debug::LogWarning("Xcode project: the root object identifier is empty");
    return;
  }
  // The project object is kept apart from the views: it gets its own record here, OtherObjects
  // passes over it, and RebuildObjects puts it back by itself.
  DictPtr projectDict = AsDict(objects_->Get(rootObjectId_));
  if (!projectDict) throw XcodeProjectError("Xcode project: the root object is not a dictionary");
  auto project = std::make_shared<ProjectRecord>(rootObjectId_, projectDict);
  const Text mainGroupId = project->MainGroupId();
  DictPtr mainGroup = AsDict(objects_->Get(mainGroupId));
  if (!mainGroup) throw XcodeProjectError("Xcode project: the main group is not a dictionary");
  // The root group shares the stored main group's child list.
  if (!mainGroup->ContainsKey(names::kChildrenKey)) mainGroup->Add(names::kChildrenKey, std::make_shared<RecordList>());
  // The child list was added to the dictionary before this record is made, so a main group that
  // came without one has a list to share too.
  rootGroup_ = std::make_shared<GroupRecord>(mainGroupId.view(), mainGroup);
  // Set only after every check above has passed, so an Open that throws on the way does not set
  // it.
  projectRecord_ = project;
}

namespace {
// Stands in for the objects when none are loaded. It lives to the end of the program, so it stays
// valid for however long a view may refer to it.
const RecordDictionary* gEmptyObjects() {
  static RecordDictionary empty;
  return &empty;
}
}  // namespace

// Each getter builds its view on the first call, from the objects as they are at that moment, and
// returns the same view afterwards. Records added to it therefore stay, but it does not follow a
// later change of objects_; take a view only once Open has set the objects.
#define SHELL_XCODE_VIEW_GETTER(Type, Getter, member)             \
  Type& XcodeProjectEditor::Getter() {                            \
    if (!member) member.emplace(objects_ ? *objects_ : *gEmptyObjects()); \
    return *member;                                               \
  }

// A kind with a view is also named in the lists of OtherObjects, RebuildObjects and
// TakeViewsInOneWalk. A new kind has to be added to all of them: left out of the first, its
// objects would be gathered as other objects too; left out of the second, they would be lost in a
// rebuild.
SHELL_XCODE_VIEW_GETTER(SortedTypedSectionDictionary<BuildFileRecord>, BuildFiles, buildFiles_)
SHELL_XCODE_VIEW_GETTER(SortedTypedSectionDictionary<GroupRecord>, Groups, groups_)
SHELL_XCODE_VIEW_GETTER(SortedTypedSectionDictionary<FileReferenceRecord>, FileReferences, fileReferences_)
SHELL_XCODE_VIEW_GETTER(TypedSectionDictionary<OtherRecordA>, OtherRecordsA, otherRecordsA_)
SHELL_XCODE_VIEW_GETTER(TypedSectionDictionary<LinkPhaseRecord>, LinkPhases, linkPhases_)
SHELL_XCODE_VIEW_GETTER(TypedSectionDictionary<ResourcePhaseRecord>, ResourcePhases, resourcePhases_)
SHELL_XCODE_VIEW_GETTER(TypedSectionDictionary<OtherPhaseRecordA>, OtherPhasesA, otherPhasesA_)
SHELL_XCODE_VIEW_GETTER(TypedSectionDictionary<CompilePhaseRecord>, CompilePhases, compilePhases_)
SHELL_XCODE_VIEW_GETTER(TypedSectionDictionary<OtherPhaseRecordB>, OtherPhasesB, otherPhasesB_)
SHELL_XCODE_VIEW_GETTER(TypedSectionDictionary<BuildConfigurationRecord>, BuildConfigurations, buildConfigurations_)
SHELL_XCODE_VIEW_GETTER(SortedTypedSectionDictionary<OtherRecordB>, OtherRecordsB, otherRecordsB_)
#undef SHELL_XCODE_VIEW_GETTER

std::vector<std::pair<Text, RecordPtr>>& XcodeProjectEditor::OtherObjects() {
  if (otherObjects_) return *otherObjects_;
  otherObjects_.emplace();
  if (!objects_) return *otherObjects_;
  static const char* const kModelled[] = {
      BuildFileRecord::kKindName,   GroupRecord::kKindName,       FileReferenceRecord::kKindName,
      OtherRecordA::kKindName,      LinkPhaseRecord::kKindName,   ResourcePhaseRecord::kKindName,
      OtherPhaseRecordA::kKindName, CompilePhaseRecord::kKindName, OtherPhaseRecordB::kKindName,
      BuildConfigurationRecord::kKindName, OtherRecordB::kKindName};
  for (const auto& [id, value] : *objects_) {
    // RebuildObjects adds the project from its own record, so listing it here would write it
    // twice.
    if (id == rootObjectId_.view()) continue;
    // After a rebuild the values are records instead of dictionaries. A generic record is one this
    // method made earlier for a kind without a view; records of the other types belong to the
    // views.
    if (RecordPtr r = AsRecord(value)) {
      if (dynamic_cast<GenericRecord*>(r.get())) otherObjects_->emplace_back(id, r);
      continue;
    }
    DictPtr dict = AsDict(value);
    if (!dict) throw XcodeProjectError("Xcode project: object " + id + " is not a dictionary");
    const Value* kind = dict->Find(names::kKindKey);
    const Text* kindText = kind ? AsText(*kind) : nullptr;
    if (!kindText) throw XcodeProjectError("Xcode project: object " + id + " has no kind");
    bool modelled = false;
    for (const char* k : kModelled) modelled = modelled || *kindText == k;
    if (modelled) continue;
    otherObjects_->emplace_back(id, std::make_shared<GenericRecord>(id.view(), dict, AdoptFields{}));
  }
  return *otherObjects_;
}

// Gives a new record an identifier that nothing else uses, drawing a new one until it is free.
// Call it before the record is added to a view or to a parent, because the identifier may change
// here.
template <class T>
void XcodeProjectEditor::Register(const std::shared_ptr<T>& record) {
  auto taken = [&](const Text& id) {
    // The loaded objects alone are not enough: a record made since then sits in a view and reaches
    // objects_ only with the next rebuild, so identifiers handed out by this editor are remembered
    // in newIds_.
    return newIds_.count(id.str()) || (objects_ && objects_->ContainsKey(id.view())) || id == rootObjectId_;
  };
  while (taken(record->Id())) record->RenewId();
  newIds_.insert(record->Id().str());
}

// Looks in objects_ and not in the views, so a record made by AddFile or GetGroup is found only
// after RebuildObjects.
const Value& XcodeProjectEditor::GetObject(const std::string& id) const {
  if (!objects_) throw XcodeProjectError("Xcode project: no objects");
  return objects_->Get(id);
}

// The result tells the cases apart: an empty dictionary when there is no path or no such file,
// null when a file of that name is already in the project or its category has no phase here, else
// a dictionary with the new file reference. In the case of the unknown category the reference has
// already been added and stays. Build files are not part of the result.
DictPtr XcodeProjectEditor::AddFile(const std::optional<std::string>& filePathIn, std::shared_ptr<GroupRecord> parent,
                                    const std::string& location, bool createBuildFiles, bool weak) {
  if (!filePathIn) {
    Debug::LogError("Xcode project: AddFile without a path");
    return std::make_shared<RecordDictionary>();
  }
  const std::string sdk = SourceTreeLocation(SourceTreeKind::SDKROOT);
  const std::string projectRoot = SourceTreeLocation(SourceTreeKind::SOURCE_ROOT);
  std::string filePath = TrimTrailingSlashes(*filePathIn);
  std::string absolute;
  // A relative path under the SDK location leaves `absolute` empty: such an item belongs to the
  // SDK and not to the data folder, which is also why the test for existence below leaves that
  // location out.
  if (!filePath.empty() && filePath[0] == '/')
    absolute = filePath;
  else if (location != sdk)
    absolute = JoinPath(dataPath_, filePath);
  std::error_code ec;
  if (location != sdk && !fs::exists(absolute, ec)) {
    Debug::LogWarning("Xcode project: no such file, skipped: " + filePath);
    return std::make_shared<RecordDictionary>();
  }
  if (location == projectRoot) {
    // RelativeTo cannot relate an absolute path to a relative root and would hand back the
    // absolute one, which would then be stored in the project and hold on one machine only.
    if (!fs::path(projectRootFolder_).is_absolute())
      throw XcodeProjectError("Xcode project: the project root folder is not absolute: " + projectRootFolder_);
    // The project stores paths as seen from its root: with the data path "/p/Data" and the root
    // "/p/Out", "Libs/a.m" becomes "../Data/Libs/a.m".
    filePath = RelativeTo(absolute, projectRootFolder_);
  }
  if (!parent) parent = rootGroup_;
  if (!parent) throw XcodeProjectError("Xcode project: no project is open");
  const std::string fileName = LastSegment(filePath);
  // A file counts as present when its last path segment equals the name of a reference, or the
  // last segment of its path where it has no name. Folders are not compared: with "a/icon.png" in
  // the project, "b/icon.png" is not added.
  for (const auto& [id, ref] : FileReferences()) {
    std::optional<std::string> name;
    if (auto n = ref->Name())
      name = n->str();
    else if (auto p = ref->Path())
      name = LastSegment(p->str());
    if (name && *name == fileName) {
      Debug::Log("Xcode project: already in the project: " + filePath);
      return nullptr;
    }
  }
  auto kind = SourceTreeFromName(location);
  if (!kind) throw XcodeProjectError("Xcode project: unknown location " + location);
  auto ref = std::make_shared<FileReferenceRecord>(filePath, *kind);
  // Registered first, so that the parent's child list and the view take the final identifier.
  Register(ref);
  parent->AddChild(ref.get());
  FileReferences().Add(ref);
  auto result = std::make_shared<RecordDictionary>();
  result->Add(ref->Id(), RecordPtr(ref));
  modified_ = true;
  // A file without a category, or one added with createBuildFiles off, ends up in its group but in
  // no build phase.
  const auto& category = ref->BuildPhaseCategory();
  if (!category || !createBuildFiles) return result;
  // Every phase of the kind gets a build file of its own, all pointing to the one reference: with
  // two targets that each have a compile phase, one source file makes two build files. The lambda
  // is generic because each phase kind has its own view type.
  auto addToPhases = [&](auto& view) {
    for (const auto& [id, phase] : view) {
      auto buildFile = std::make_shared<BuildFileRecord>(*ref, weak);
      Register(buildFile);
      BuildFiles().Add(buildFile);
      phase->AddBuildFile(*buildFile);
    }
  };
  if (*category == LinkPhaseRecord::kKindName) {
    addToPhases(LinkPhases());
    // A linked item from the project's own tree also needs its folder among the search paths. For
    // "../Data/Libs/libx.a" that is the project root reference followed by "/../Data/Libs". SDK
    // items are left out by the location test.
    if (!absolute.empty() && location == projectRoot) {
      std::string folder = fs::path(filePath).parent_path().generic_string();
      std::string searchPath = folder.empty() ? std::string(names::kProjectRootReference)
                                              : std::string(names::kProjectRootReference) + "/" + folder;
      // A regular file is taken as a library; anything else that exists here is a folder, as a
      // framework is, and goes to the framework search paths.
      if (fs::is_regular_file(absolute, ec))
        AddLibrarySearchPaths(searchPath);
      else
        AddFrameworkSearchPaths(searchPath);
    }
  } else if (*category == ResourcePhaseRecord::kKindName) {
    addToPhases(ResourcePhases());
  } else if (*category == CompilePhaseRecord::kKindName) {
    addToPhases(CompilePhases());
  } else if (*category == OtherPhaseRecordA::kKindName) {
    addToPhases(OtherPhasesA());
  } else if (*category == OtherPhaseRecordB::kKindName) {
    addToPhases(OtherPhasesB());
  } else {
    Debug::LogWarning("Xcode project: no build phase for category " + *category);
    return nullptr;
  }
  return result;
}

// Mirrors a folder as a group: subfolders first, each becoming a group below this one when
// `recursive` is set, then the files. False is returned only when the path is not a folder; files
// that AddFile skips do not change the result.
bool XcodeProjectEditor::AddFolder(const std::string& folderPathIn, std::shared_ptr<GroupRecord> parent,
                                   const std::vector<std::string>* exclusions, bool recursive, bool createBuildFiles) {
  std::string folderPath = TrimTrailingSlashes(folderPathIn);
  std::error_code ec;
  if (!fs::is_directory(folderPath, ec)) return false;
  std::vector<std::string> excl = exclusions ? *exclusions : std::vector<std::string>{};
  if (!parent) parent = rootGroup_;
  if (!parent) throw XcodeProjectError("Xcode project: no project is open");
  // An existing group of that name under the parent is used again, so adding the same folder twice
  // does not make a second group.
  auto group = GetGroup(LastSegment(folderPath), {}, parent);
  const std::string projectRoot = SourceTreeLocation(SourceTreeKind::SOURCE_ROOT);
  // A folder reached again through a link is not walked a second time.
  static thread_local std::vector<fs::path> walking;
  // Links are resolved here, so that one folder reached by two routes compares equal.
  fs::path canonical = fs::weakly_canonical(folderPath, ec);
  // The list holds only the folders still being walked above this call. A link back to one of them
  // stops here, while a folder linked twice side by side is walked both times.
  if (std::find(walking.begin(), walking.end(), canonical) != walking.end()) {
    Debug::LogWarning("Xcode project: folder loop, not walked again: " + folderPath);
    return true;
  }
  walking.push_back(canonical);
  // The guard takes the folder off the list on every way out, exceptions included. The list
  // outlives the call, so an entry left behind would make later calls on this thread skip the
  // folder as a loop.
  struct Pop {
    ~Pop() { walking.pop_back(); }
  } pop;
  for (const auto& sub : ListFolder(folderPath, true)) {
    std::string subPath = sub.string();
    Debug::Log("Xcode project: folder " + subPath);
    // A resource bundle is a folder on disk but one item to Xcode, so it is added like a file,
    // even when `recursive` is off, and its contents are not walked.
    if (EndsWith(subPath, names::kResourceBundleSuffix)) {
      Debug::LogWarning("Xcode project: bundle added as one item: " + subPath);
      AddFile(subPath, group, projectRoot, createBuildFiles, false);
    } else if (recursive) {
      Debug::Log("Xcode project: adding subfolder");
      AddFolder(subPath, group, &excl, recursive, createBuildFiles);
    }
  }
  std::optional<std::regex> exclusion;
  // Without exclusions no pattern is made at all, since prefix and suffix with nothing between
  // them could match files nobody named. The entries are put in as they are, so regular expression
  // characters in them keep their special meaning.
  if (!excl.empty()) {
    std::string pattern = names::kExclusionPrefix;
    for (size_t i = 0; i < excl.size(); ++i) pattern += (i ? names::kExclusionSeparator : "") + excl[i];
    pattern += names::kExclusionSuffix;
    try {
      exclusion.emplace(pattern);
    } catch (const std::regex_error& e) {
      throw XcodeProjectError("Xcode project: bad exclusion pattern " + pattern + ": " + e.what());
    }
  }
  for (const auto& file : ListFolder(folderPath, false)) {
    std::string filePath = file.string();
    // The pattern is searched for in the whole path, not just the file name. Only regular files
    // are tested: subfolders are still entered and get their groups, and resource bundles are
    // added, whatever the exclusions say.
    if (exclusion && std::regex_search(filePath, *exclusion)) continue;
    AddFile(filePath, group, projectRoot, createBuildFiles, false);
  }
  modified_ = true;
  return true;
}

// Finds a group by name among the children of `parent`, or makes it there. An empty name gives
// null, which AddFile and AddFolder take to mean the root group.
std::shared_ptr<GroupRecord> XcodeProjectEditor::GetGroup(const std::string& name, const std::string& path,
                                                          std::shared_ptr<GroupRecord> parent) {
  if (name.empty()) return nullptr;
  if (!parent) parent = rootGroup_;
  if (!parent) throw XcodeProjectError("Xcode project: no project is open");
  for (const auto& [id, group] : Groups()) {
    auto groupName = group->Name();
    // A group without a name is known by its path instead.
    bool match = (!groupName || groupName->empty()) ? group->Path() == name : *groupName == name;
    // The parent has to hold the group as well, because groups of equal name may stand in
    // different places of the tree.
    if (match && parent->HasChild(id.view())) return group;
  }
  auto group = std::make_shared<GroupRecord>(name, path, SourceTreeLocation(SourceTreeKind::SOURCE_ROOT));
  Register(group);
  Groups().Add(group);
  parent->AddChild(group.get());
  modified_ = true;
  return group;
}

// Runs one member function of the configuration record over every build configuration in the
// project. What the operation returns is not looked at, so the project counts as modified even if
// every value was already there.
void XcodeProjectEditor::ApplyToConfigurations(bool (BuildConfigurationRecord::*op)(const RecordList&),
                                               const RecordList& values) {
  for (const auto& [id, config] : BuildConfigurations()) ((*config).*op)(values);
  modified_ = true;
}

bool XcodeProjectEditor::AddSearchPaths(const RecordList& paths) {
  Debug::Log("Xcode project: adding search paths " + paths.DebugText());
  ApplyToConfigurations(&BuildConfigurationRecord::AddSearchPaths, paths);
  return true;
}

bool XcodeProjectEditor::AddLibrarySearchPaths(const RecordList& paths) {
  Debug::Log("Xcode project: adding library search paths " + paths.DebugText());
  ApplyToConfigurations(&BuildConfigurationRecord::AddLibrarySearchPaths, paths);
  return true;
}

bool XcodeProjectEditor::AddFrameworkSearchPaths(const RecordList& paths) {
  ApplyToConfigurations(&BuildConfigurationRecord::AddFrameworkSearchPaths, paths);
  return true;
}

bool XcodeProjectEditor::AddFlagsA(const RecordList& flags) {
  bool (BuildConfigurationRecord::*op)(const RecordList&) = &BuildConfigurationRecord::AddFlagsA;
  ApplyToConfigurations(op, flags);
  return true;
}

bool XcodeProjectEditor::AddFlagsB(const RecordList& flags) {
  bool (BuildConfigurationRecord::*op)(const RecordList&) = &BuildConfigurationRecord::AddFlagsB;
  ApplyToConfigurations(op, flags);
  return true;
}

bool XcodeProjectEditor::AddSettingValue(const std::string& key, const std::string& value,
                                         const std::string& configurationName) {
  Debug::Log("Xcode project: setting value " + key + " | " + value + " | " + configurationName);
  for (const auto& [id, config] : BuildConfigurations()) {
    auto name = config->Name();
    if (!name) throw XcodeProjectError("Xcode project: build configuration without a name: " + id);
    // A configuration with the fixed name gets the value whatever name the caller gives.
    if (*name == configurationName || *name == names::kFixedConfigurationName) {
      config->AddSettingValue(key, value);
      modified_ = true;
    }
  }
  return modified_;
}

void XcodeProjectEditor::ApplyMod(const std::string& specFilePath) { ApplyMod(ProjectModSpec(specFilePath)); }

// Reads and checks the whole spec, makes the groups, adds SDK items, files and folders, then
// search paths and flags. The rebuild comes last because it carries the new records from the views
// into the objects dictionary.
void XcodeProjectEditor::ApplyMod(const ProjectModSpec& spec) {
  if (!IsOpened()) throw XcodeProjectError("Xcode project: no project is open");
  Debug::Log("Xcode project: applying mod " + spec.DebugText());
  // A list the spec leaves out counts as empty; an item that is not a text raises an error naming
  // the spec and the list.
  auto texts = [&](const JsonListPtr& list, const char* what) {
    std::vector<std::string> out;
    if (!list) return out;
    for (const JsonValue& v : *list) {
      auto t = std::get_if<std::string>(&v);
      if (!t) throw XcodeProjectError("Mod spec " + spec.Name() + ": an item of " + what + " is not a text");
      out.push_back(*t);
    }
    return out;
  };
  // Every entry is read (and checked) before anything changes.
  const std::string groupName = spec.Group();
  const auto libs = texts(spec.Libs(), names::kSpecLibsKey);
  const auto frameworks = texts(spec.Frameworks(), names::kSpecFrameworksKey);
  const auto files = texts(spec.Files(), names::kSpecFilesKey);
  const auto folders = texts(spec.Folders(), names::kSpecFoldersKey);
  const auto excludes = texts(spec.Excludes(), names::kSpecExcludesKey);
  const auto headerPaths = texts(spec.HeaderPaths(), names::kSpecHeaderPathsKey);
  const auto compilerFlags = texts(spec.CompilerFlags(), names::kSpecCompilerFlagsKey);
  const auto linkerFlags = texts(spec.LinkerFlags(), names::kSpecLinkerFlagsKey);

  // With an empty group name in the spec this is null, and its files and folders then land in the
  // root group.
  std::shared_ptr<GroupRecord> specGroup = GetGroup(groupName, {}, rootGroup_);
  std::shared_ptr<GroupRecord> sdkGroup = GetGroup(names::kSdkGroupName, {}, rootGroup_);
  const std::string sdk = SourceTreeLocation(SourceTreeKind::SDKROOT);
  const std::string projectRoot = SourceTreeLocation(SourceTreeKind::SOURCE_ROOT);

  Debug::Log("Xcode project: adding SDK libraries");
  for (const auto& item : libs) {
    // An item may carry a mark after a colon: "libx.dylib:weak" is added as "libx.dylib" and
    // linked weakly. Only the presence of the colon counts, not the text after it; without a colon
    // the whole item is the name.
    std::string path = JoinPath(names::kSdkLibsFolder, item.substr(0, item.find(':')));
    Debug::Log("Xcode project: SDK item " + path);
    AddFile(path, sdkGroup, sdk, true, item.find(':') != std::string::npos);
  }
  Debug::Log("Xcode project: adding SDK frameworks");
  for (const auto& item : frameworks) {
    std::string path = JoinPath(names::kSdkFrameworksFolder, item.substr(0, item.find(':')));
    AddFile(path, sdkGroup, sdk, true, item.find(':') != std::string::npos);
  }
  Debug::Log("Xcode project: adding files");
  for (const auto& item : files) AddFile(JoinPath(spec.Folder(), item), specGroup, projectRoot, true, false);
  Debug::Log("Xcode project: adding folders");
  for (const auto& item : folders) {
    std::string path = JoinPath(spec.Folder(), item);
    Debug::Log("Xcode project: folder " + path);
    // A missing folder only gives a warning, so the rest of the spec is still applied.
    if (!AddFolder(path, specGroup, &excludes, true, true))
      Debug::LogWarning("Xcode project: modification file " + spec.Name() + ": no such folder, skipped: " + path);
  }
  Debug::Log("Xcode project: adding search paths");
  for (const auto& item : headerPaths) {
    // A path with the marker is used as written; joining it to the spec's folder would change its
    // meaning.
    if (item.find(names::kSearchPathKeepMarker) != std::string::npos) {
      Debug::Log("Xcode project: search path kept as it is: " + item);
      AddSearchPaths(item);
    } else {
      AddSearchPaths(JoinPath(spec.Folder(), item));
    }
  }
  Debug::Log("Xcode project: adding compiler flags");
  for (const auto& flag : compilerFlags) AddFlagsA(flag);
  Debug::Log("Xcode project: adding linker flags");
  for (const auto& flag : linkerFlags) AddFlagsB(flag);
  RebuildObjects();
}

namespace {

// Identifier order of two identifiers (24 characters each) as three words each.
inline bool IdentifierBefore(std::string_view a, std::string_view b) {
  // Both texts must have at least 24 characters; the caller tests them with IsObjectIdentifier
  // first. Equal identifiers give false, so a repeated one counts as out of order there.
  for (size_t i = 0; i < 24; i += 8) {
    uint64_t x, y;
    // Copied instead of read through a word pointer, because the characters may start at any
    // address.
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) {
      // On a little-endian machine the first character lands in the lowest byte of the word.
      // Swapping the bytes makes it the highest, so that comparing numbers orders like comparing
      // characters: words that begin "AB" and "BA" compare as 0x4142... and 0x4241..., in the
      // right order.
      if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(x) < __builtin_bswap64(y);
      return x < y;
    }
  }
  return false;
}

}  // namespace

// Tells whether a rebuild would leave the objects as they are, in one pass and without making
// records. False is no error; it only sends the caller on to the full rebuild, which reports what
// is really wrong.
bool XcodeProjectEditor::ObjectsAlreadyInOrder() {
  if (!objects_ || !projectRecord_ || !NoViewTaken()) return false;
  // The order the rebuild makes: by kind name (the project's own run before other objects of its
  // kind), then by identifier. Anything a rebuild would change or refuse is left to it.
  std::string_view lastKind, lastId;
  bool lastRoot = false;
  long rootAt = -1;
  const auto& entries = objects_->entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& [id, value] = entries[i];
    const DictPtr* dict = std::get_if<DictPtr>(&value);
    // Values that are records, as a rebuild leaves them, fail this test too.
    if (!dict || !*dict || !IsObjectIdentifier(id.view())) return false;
    const std::string_view kindText = ObjectKindOf(**dict);
    if (kindText.empty()) return false;
    const bool root = SameText(id.view(), rootObjectId_.view());
    if (root) {
      if (kindText != names::kProjectKind) return false;
      rootAt = static_cast<long>(i);
    }
    // The project is ordered under the section name that RebuildObjects gives its run, not under
    // its own kind text.
    const std::string_view kind = root ? std::string_view(names::kPlainDictionarySection) : kindText;
    if (i) {
      const int order = SameText(kind, lastKind) ? 0 : kind.compare(lastKind);
      if (order < 0) return false;
      if (order == 0) {
        // Within a kind the project must come first, so meeting it after another object of that
        // kind is out of order. The object right after the project may have any identifier, since
        // it begins a run of its own; from there on identifiers must strictly rise.
        if (root || (!lastRoot && !IdentifierBefore(lastId, id.view()))) return false;
      }
    }
    lastKind = kind;
    lastId = id.view();
    lastRoot = root;
  }
  if (rootAt < 0) return false;
  // The project is written from its record, as a rebuild does.
  Value* project = objects_->Find(rootObjectId_.view());
  if (!project) return false;
  // Only the value is replaced, so the order just checked still holds.
  if (AsDict(*project) != projectRecord_->DataPtr()) *project = projectRecord_->DataPtr();
  return true;
}

void XcodeProjectEditor::RebuildObjects() {
  if (!IsOpened()) throw XcodeProjectError("Xcode project: no project is open");
  // A file as Xcode wrote it, with no view taken (nothing edited through one), stays as it is:
  // its objects are already in the order below, and making a record of each would change nothing.
  if (ObjectsAlreadyInOrder()) return;
  // Every view and the unmodelled objects are taken from the current objects first.
  TakeViewsInOneWalk();
  // The walk above does nothing if a view was already taken or the objects hold records. These
  // calls build whatever is still missing, because the runs below dereference every view, and it
  // must happen before objects_ is replaced.
  BuildFiles(); OtherPhasesB(); FileReferences(); LinkPhases(); Groups(); OtherRecordsA();
  ResourcePhases(); OtherPhasesA(); CompilePhases(); BuildConfigurations(); OtherRecordsB();
  auto& others = OtherObjects();

  // Objects are written as Xcode writes them: by kind name, and within a kind by identifier.
  // For a file Xcode saved this is the order of the views; objects a merge left out of order
  // come back sorted.
  // Runs of one kind each, sorted by identifier; the runs in kind-name order. The runs are put in
  // order first and their entries then made in place, once each.
  struct Run {
    // `fill` appends the entries later, once the runs are in order; `size` is known at once, so
    // that room for all entries can be reserved. The functions refer to the views and lists, which
    // have to stay in place until the runs have been filled.
    std::string_view kind;
    std::function<void(RecordDictionary::Entries&)> fill;
    size_t size;
  };
  std::vector<Run> runs;
  auto take = [&](const char* kind, const auto& view) {
    runs.push_back(Run{kind, [&view](RecordDictionary::Entries& out) {
                         for (const auto& [id, record] : view) out.emplace_back(id, RecordPtr(record));
                       },
                       view.size()});
  };
  take(BuildFileRecord::kKindName, *buildFiles_);
  take(OtherPhaseRecordB::kKindName, *otherPhasesB_);
  take(FileReferenceRecord::kKindName, *fileReferences_);
  take(LinkPhaseRecord::kKindName, *linkPhases_);
  take(GroupRecord::kKindName, *groups_);
  take(OtherRecordA::kKindName, *otherRecordsA_);
  take(ResourcePhaseRecord::kKindName, *resourcePhases_);
  take(OtherPhaseRecordA::kKindName, *otherPhasesA_);
  take(CompilePhaseRecord::kKindName, *compilePhases_);
  take(BuildConfigurationRecord::kKindName, *buildConfigurations_);
  take(OtherRecordB::kKindName, *otherRecordsB_);
  // Added before the other objects, so that the stable sort below keeps the project ahead of a run
  // with the same kind name. ObjectsAlreadyInOrder expects the same order.
  runs.push_back(Run{names::kPlainDictionarySection, [&](RecordDictionary::Entries& out) {
                       out.emplace_back(rootObjectId_, projectRecord_->DataPtr());  // the project as its own dictionary
                     },
                     1});
  // The other objects by kind, in the order of their kinds' first objects.
  std::map<std::string_view, size_t> otherRuns;
  std::vector<std::vector<size_t>> otherMembers;
  // Positions are gathered per kind: other objects of the kinds X, Y, X give the lists {0, 2} and
  // {1}.
  for (size_t i = 0; i < others.size(); ++i) {
    auto [it, fresh] = otherRuns.emplace(others[i].second->KindName().view(), otherMembers.size());
    if (fresh) otherMembers.emplace_back();
    otherMembers[it->second].push_back(i);
  }
  std::vector<std::string_view> otherKinds(otherMembers.size());
  for (const auto& [kind, at] : otherRuns) otherKinds[at] = kind;
  for (size_t r = 0; r < otherMembers.size(); ++r) {
    // The run's function keeps a reference to this list, so otherMembers must not grow from here
    // on.
    const std::vector<size_t>& members = otherMembers[r];
    runs.push_back(Run{otherKinds[r], [&others, &members](RecordDictionary::Entries& out) {
                         for (size_t i : members) out.emplace_back(others[i].first, others[i].second);
                       },
                       members.size()});
  }
  std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.kind < b.kind; });
  auto byId = [](const RecordDictionary::Entry& a, const RecordDictionary::Entry& b) { return a.first < b.first; };
  size_t total = 0;
  for (const auto& run : runs) total += run.size;
  RecordDictionary::Entries entries;
  entries.reserve(total);
  for (const auto& run : runs) {
    const size_t from = entries.size();
    run.fill(entries);
    const auto begin = entries.begin() + static_cast<long>(from);
    // Each run is sorted by itself, since sorting across runs would mix the kinds. The test first
    // saves the sort in the usual case of a run already in order.
    if (!std::is_sorted(begin, entries.end(), byId)) std::sort(begin, entries.end(), byId);
  }
  auto dict = std::make_shared<RecordDictionary>(std::move(entries));
  // The root dictionary and objects_ must point to the same dictionary, so both are set here;
  // otherwise lookups through the two would differ.
  objects_ = dict;
  root_->Set(names::kObjectsKey, dict);
}

// Sorts all objects by kind in one pass and makes every view from the positions found, where the
// getters would each go through the objects by themselves. The checks come before the first view
// is made, so a false return or an error leaves no view taken.
bool XcodeProjectEditor::TakeViewsInOneWalk() {
  if (!objects_ || !NoViewTaken()) return false;
  // The kinds in the order of the views below; the last list holds the others.
  static const char* const kKinds[] = {
      BuildFileRecord::kKindName,     OtherPhaseRecordB::kKindName,  FileReferenceRecord::kKindName,
      LinkPhaseRecord::kKindName,     GroupRecord::kKindName,        OtherRecordA::kKindName,
      ResourcePhaseRecord::kKindName, OtherPhaseRecordA::kKindName,  CompilePhaseRecord::kKindName,
      BuildConfigurationRecord::kKindName, OtherRecordB::kKindName};
  constexpr size_t kOthers = std::size(kKinds);
  std::vector<uint32_t> positions[kOthers + 1];
  const auto& entries = objects_->entries();
  for (uint32_t i = 0; i < entries.size(); ++i) {
    const auto& [id, value] = entries[i];
    // Records (after a rebuild) are sorted out by the views themselves.
    if (std::holds_alternative<RecordPtr>(value)) return false;
    // The views' own errors, for the first object they would stop at.
    DictPtr dict = AsDict(value);
    if (!dict) throw XcodeProjectError("object " + id + " is not a dictionary");
    const Value* kind = dict->Find(names::kKindKey);
    const Text* kindText = kind ? AsText(*kind) : nullptr;
    if (!kindText) throw XcodeProjectError("object " + id + " has no kind");
    // A kind that is not in the list ends at kOthers, the index of the last position list.
    size_t k = 0;
    while (k < kOthers && *kindText != kKinds[k]) ++k;
    positions[k].push_back(i);
  }
  const RecordDictionary& objects = *objects_;
  // The position numbers follow the order of kKinds; a change there has to be made here as well,
  // or a view would receive objects of another kind.
  buildFiles_.emplace(objects, positions[0]);
  otherPhasesB_.emplace(objects, positions[1]);
  fileReferences_.emplace(objects, positions[2]);
  linkPhases_.emplace(objects, positions[3]);
  groups_.emplace(objects, positions[4]);
  otherRecordsA_.emplace(objects, positions[5]);
  resourcePhases_.emplace(objects, positions[6]);
  otherPhasesA_.emplace(objects, positions[7]);
  compilePhases_.emplace(objects, positions[8]);
  buildConfigurations_.emplace(objects, positions[9]);
  otherRecordsB_.emplace(objects, positions[10]);
  otherObjects_.emplace();
  for (uint32_t p : positions[kOthers]) {
    const auto& [id, value] = entries[p];
    // As in OtherObjects, the project is left to its own record.
    if (id == rootObjectId_.view()) continue;
    otherObjects_->emplace_back(id, std::make_shared<GenericRecord>(id.view(), AsDict(value), AdoptFields{}));
  }
  return true;
}

// Makes a new top dictionary in the order in which the file is written: archive version, classes
// and object version, then other entries in the order they were read, and last the objects and the
// root object. The rebuild comes first, so that edits held in the views are included; it also
// throws when no project is open.
DictPtr XcodeProjectEditor::BuildSaveDictionary() {
  RebuildObjects();
  auto d = std::make_shared<RecordDictionary>();
  // Takes the value the file had and uses the fallback only for an entry that is missing, so a
  // newer version number is not lowered.
  auto keep = [&](const char* key, Value fallback) {
    const Value* v = root_->Find(key);
    d->Add(key, v ? *v : std::move(fallback));
  };
  keep(names::kArchiveVersionKey, int32_t{names::kDefaultArchiveVersion});
  keep(names::kClassesKey, std::make_shared<RecordDictionary>());
  keep(names::kObjectVersionKey, int32_t{names::kDefaultObjectVersion});
  for (const auto& [k, v] : *root_) {
    if (k == names::kArchiveVersionKey || k == names::kClassesKey || k == names::kObjectVersionKey ||
        k == names::kObjectsKey || k == names::kRootObjectKey)
      continue;
    d->Add(k, v);
  }
  d->Add(names::kObjectsKey, objects_);
  d->Add(names::kRootObjectKey, rootObjectId_);
  return d;
}

// Returns the whole text in memory; SaveTo encodes the same dictionary piece by piece into a file.
std::string XcodeProjectEditor::EncodeProject() {
  DictPtr d = BuildSaveDictionary();
  XcodeProjectCodec codec;
  codec.SetProjectName(ProjectName());
  codec.SetSizeHint(fileSize_);
  auto text = codec.Encode(*d, true);
  if (!text) throw XcodeProjectError("Xcode project: the project cannot be encoded");
  return std::move(*text);
}

void XcodeProjectEditor::Save() { SaveTo(projectFile_); }

void XcodeProjectEditor::SaveTo(const std::string& path) {
  DictPtr d = BuildSaveDictionary();
  XcodeProjectCodec codec;
  codec.SetProjectName(ProjectName());
  codec.SetSizeHint(fileSize_);
  // Encoded straight into the new file: the whole text is never held at once.
  WriteTextFileBy(path, [&](const TextPieceWriter& put) {
    // The pieces already handed over are incomplete when encoding fails, so the callback throws
    // instead of returning as if the text were finished.
    if (!codec.EncodeTo(*d, true, put)) throw XcodeProjectError("Xcode project: the project cannot be encoded");
  });
}

// The codec uses this name in the comment of the project's configuration list.
std::string XcodeProjectEditor::ProjectName() const {
  std::string name = fs::path(bundlePath_).filename().string();
  if (EndsWith(name, names::kProjectBundleSuffix)) name.resize(name.size() - std::strlen(names::kProjectBundleSuffix));
  return name;
}

// Copies the file as it is on disk, without the edits in memory, so it must run before Save to
// keep the former content. The old backup is deleted first because copy_file, without an option to
// overwrite, fails on an existing target.
void XcodeProjectEditor::BackupProjectFile() {
  std::string backup = (fs::path(bundlePath_) / names::kBackupFileName).string();
  DeleteFileIfExists(backup);
  std::error_code ec;
  fs::copy_file(projectFile_, backup, ec);
  if (ec) throw XcodeProjectError("Xcode project: cannot back up " + projectFile_ + ": " + ec.message());
}

// Errors are dropped and anything but a regular file is left alone. If an old backup cannot be
// removed, the copy in BackupProjectFile fails and reports it.
void XcodeProjectEditor::DeleteFileIfExists(const std::string& path) {
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) fs::remove(path, ec);
}

// Writes a dictionary just as it is given, without a rebuild, so it must already hold the objects
// and the root object's identifier. The codec gets no project name here, and the first target's
// name stands in for it in the configuration list's comment.
void XcodeProjectEditor::WriteProjectFile(const RecordDictionary& dict, const std::string& path) {
  XcodeProjectCodec codec;
  WriteTextFileBy(path, [&](const TextPieceWriter& put) {
    if (!codec.EncodeTo(dict, true, put))
      throw XcodeProjectError("Xcode project: the project cannot be encoded; " + path + " is unchanged");
  });
}

}  // namespace shell::xcodeproj
