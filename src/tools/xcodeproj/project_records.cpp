/*
 * Creates, reads and edits the objects of an Xcode project file as records laid over field
 * dictionaries. A record starts new, as a copy of a decoded dictionary, or directly on that
 * dictionary, and its methods then read and change the fields through Data(). Records point to one
 * another by identifier text, so a build phase lists build file identifiers and a build file holds
 * the identifier of its file reference. Containers handed out by Files(), Children() and
 * ListSetting() are the stored ones, so appending to them edits the record. New identifiers come
 * from one process-wide random engine behind a mutex.
 */
#include "src/tools/xcodeproj/project_records.h"

#include <mutex>
#include <random>

#include "host/engine/core/log.h"

namespace shell::xcodeproj {

using engine::Debug;

namespace {

// Pairs the enum member's name with the text that the project file stores for that location.
struct SourceTreeEntry {
  const char* member;
  const char* location;
};
// Indexed by the numeric value of SourceTreeKind, so the rows must stay in the order of the enum:
// GROUP is 1 and finds "<group>" in row 1.
constexpr SourceTreeEntry kSourceTrees[6] = {
    {"ABSOLUTE", "<absolute>"},
    {"GROUP", "<group>"},
    {"BUILT_PRODUCTS_DIR", "BUILT_PRODUCTS_DIR"},
    {"DEVELOPER_DIR", "DEVELOPER_DIR"},
    {"SDKROOT", "SDKROOT"},
    {"SOURCE_ROOT", "SOURCE_ROOT"},
};

// Ties a file extension to its Xcode file type and to the build phase that takes such files.
struct ExtensionEntry {
  const char* extension;
  const char* fileType;
  const char* category;  // a phase kind name, or null
};
// Extensions carry their dot and are compared exactly. A null category marks files that belong to
// no build phase, such as headers.
constexpr ExtensionEntry kExtensions[23] = {
    {".framework", "wrapper.framework", names::kFrameworksPhaseKind},
    {".a", "archive.ar", names::kFrameworksPhaseKind},
    {".dylib", "compiled.mach-o.dylib", names::kFrameworksPhaseKind},
    {".tbd", "sourcecode.text-based-dylib-definition", names::kFrameworksPhaseKind},
    {".m", "sourcecode.c.objc", names::kSourcesPhaseKind},
    {".mm", "sourcecode.cpp.objcpp", names::kSourcesPhaseKind},
    {".c", "sourcecode.c.c", names::kSourcesPhaseKind},
    {".cpp", "sourcecode.cpp.cpp", names::kSourcesPhaseKind},
    {".swift", "sourcecode.swift", names::kSourcesPhaseKind},
    {".bundle", "wrapper.plug-in", names::kResourcesPhaseKind},
    {".png", "image.png", names::kResourcesPhaseKind},
    {".jpg", "image.jpeg", names::kResourcesPhaseKind},
    {".xib", "file.xib", names::kResourcesPhaseKind},
    {".storyboard", "file.storyboard", names::kResourcesPhaseKind},
    {".plist", "text.plist.xml", names::kResourcesPhaseKind},
    {".strings", "text.plist.strings", names::kResourcesPhaseKind},
    {".json", "text.json", names::kResourcesPhaseKind},
    {".xcassets", "folder.assetcatalog", names::kResourcesPhaseKind},
    {".ttf", "file", names::kResourcesPhaseKind},
    {".h", "sourcecode.c.h", nullptr},
    {".pch", "sourcecode.c.h", nullptr},
    {".xcodeproj", "wrapper.pb-project", nullptr},
    {".txt", "text", nullptr},
};

// A linear walk with a case-sensitive comparison: ".png" is found, ".PNG" and "png" are not. The
// result points into the static table and stays valid for the whole run.
const ExtensionEntry* FindExtension(std::string_view ext) {
  for (const auto& e : kExtensions)
    if (ext == e.extension) return &e;
  return nullptr;
}

// Guards every use of the engine below, both drawing and seeding, since records may be created on
// several threads.
std::mutex gIdMutex;
std::mt19937_64& IdEngine() {
  // Two draws of random_device fill the low and the high half of the 64-bit seed. The engine is
  // built on first use and then lives until the program ends.
  static std::mt19937_64 engine{std::random_device{}() ^ (uint64_t(std::random_device{}()) << 32)};
  return engine;
}

// The text after the last slash: "Libs/libz.a" gives "libz.a", a path without a slash is returned
// whole, and one that ends in a slash gives an empty name.
std::string FileNamePart(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Gives none both for a missing field and for one that holds something other than text, so callers
// cannot tell the two apart. Required fields are read with Get() instead, which throws.
std::optional<Text> TextField(RecordDictionary& d, const char* key) {
  if (auto v = d.Find(key))
    if (auto t = AsText(*v)) return *t;
  return std::nullopt;
}

}  // namespace

const char* SourceTreeMemberName(SourceTreeKind kind) { return kSourceTrees[static_cast<int>(kind)].member; }
const char* SourceTreeLocation(SourceTreeKind kind) { return kSourceTrees[static_cast<int>(kind)].location; }
// Matches the member name, not the stored location: "GROUP" gives a kind, "<group>" gives none.
std::optional<SourceTreeKind> SourceTreeFromName(std::string_view name) {
  // The bound must follow the number of rows in kSourceTrees, and the row number is cast straight
  // to the enum.
  for (int i = 0; i < 6; ++i)
    if (name == kSourceTrees[i].member) return static_cast<SourceTreeKind>(i);
  return std::nullopt;
}

// ---- XcodeProjectObject ----

namespace {
// `s` as a view into the buffer `within` refers to when its characters lie there (no copy: a
// decoded record's identifier and kind share the file's text); a copy of its own otherwise.
Text SharedOrOwned(std::string_view s, const Text& within) {
  TextBuffer* b = within.buffer();
  if (b && !s.empty()) {
    // The addresses are compared as integers because ordering pointers into unrelated blocks has
    // no defined result.
    auto base = reinterpret_cast<uintptr_t>(b->data());
    auto at = reinterpret_cast<uintptr_t>(s.data());
    // The whole of `s` must lie inside the buffer. With a base of 1000 and a size of 500, 24
    // characters at 1100 end at 1124 and become a view at offset 100; at 1490 they would end at
    // 1514 and are copied.
    if (at >= base && at + s.size() <= base + b->size()) return Text::View(b, at - base, s.size());
  }
  return Text(s);
}
}  // namespace

// Writes the kind into the dictionary first, so it leads the fields of a new record. Derived
// constructors add their own fields afterwards.
XcodeProjectObject::XcodeProjectObject(Text kindName)
    : kindName_(std::move(kindName)), data_(std::make_shared<RecordDictionary>()) {
  data_->Add(names::kKindKey, kindName_);
  id_ = GenerateObjectId();
}

XcodeProjectObject::XcodeProjectObject(Text kindName, std::string_view id)
    : kindName_(std::move(kindName)), data_(std::make_shared<RecordDictionary>()) {
  data_->Add(names::kKindKey, kindName_);
  // An invalid identifier is replaced silently by a generated one, so the record's identifier can
  // differ from the one passed in.
  id_ = IsValidObjectId(id) ? Text(id) : GenerateObjectId();
}

// Runs the identifier constructor first, which gives this record a dictionary of its own. Adding
// or removing top-level fields later therefore leaves `dict` unchanged.
XcodeProjectObject::XcodeProjectObject(Text kindName, std::string_view id, const DictPtr& dict)
    : XcodeProjectObject(std::move(kindName), id) {
  if (!dict) throw XcodeProjectError("a " + kindName_ + " record needs a dictionary");
  const Value* kind = dict->Find(names::kKindKey);
  const Text* kindText = kind ? AsText(*kind) : nullptr;
  // A wrong or missing kind is only logged. Construction goes on and kindName_ keeps the kind the
  // caller asked for.
  if (!kindText || *kindText != kindName_)
    Debug::LogError("Xcode project: object " + std::string(id) + " is not of kind " + kindName_);
  data_->Reserve(dict->Count());
  // Set() is needed here, because the kind key is already present and Add() would throw on it. The
  // value from `dict` replaces the one written before, in the same position.
  for (const auto& [k, v] : *dict) data_->Set(k, v);
}

// Takes over the dictionary itself when its kind matches, so edits through this record show up at
// once in the decoded object and in anything else that holds it.
XcodeProjectObject::XcodeProjectObject(Text kindName, std::string_view id, const DictPtr& dict, AdoptFields)
    : kindName_(std::move(kindName)) {
  if (!dict) throw XcodeProjectError("a " + kindName_ + " record needs a dictionary");
  const Value* kind = dict->Find(names::kKindKey);
  const Text* kindText = kind ? AsText(*kind) : nullptr;
  if (kindText && *kindText == kindName_) {
    data_ = dict;
    // Takes the decoded text in place of the caller's equal one, so that the name refers to the
    // same characters as the dictionary.
    kindName_ = *kindText;
    // The kind text serves as the anchor: if the identifier's characters lie in the same buffer,
    // the record refers to them there rather than copying.
    id_ = IsValidObjectId(id) ? SharedOrOwned(id, *kindText) : GenerateObjectId();
    return;
  }
  // Not of this kind: built as a copy, as the plain parsed-record constructor does.
  Debug::LogError("Xcode project: object " + std::string(id) + " is not of kind " + kindName_);
  data_ = std::make_shared<RecordDictionary>();
  data_->Add(names::kKindKey, kindName_);
  id_ = IsValidObjectId(id) ? Text(id) : GenerateObjectId();
  for (const auto& [k, v] : *dict) data_->Set(k, v);
}

// Not const, because an empty identifier is filled in on the first call. Later calls then return
// that same identifier until RenewId() changes it.
const Text& XcodeProjectObject::Id() {
  if (id_.empty()) id_ = GenerateObjectId();
  return id_;
}

RecordDictionary& XcodeProjectObject::Data() {
  if (!data_) data_ = std::make_shared<RecordDictionary>();
  return *data_;
}

// Calls Data() first so that the pointer handed out is never null.
const DictPtr& XcodeProjectObject::DataPtr() {
  Data();
  return data_;
}

// Throws if the key is already there; use Data().Set() to overwrite a field.
void XcodeProjectObject::Add(const std::string& key, Value value) { Data().Add(key, std::move(value)); }
void XcodeProjectObject::Remove(std::string_view key) { Data().Remove(key); }
bool XcodeProjectObject::ContainsKey(std::string_view key) { return Data().ContainsKey(key); }

// Stays const by not calling Data(): a record without a dictionary prints "{ }" instead of getting
// one.
std::string XcodeProjectObject::DebugText() const {
  return "<" + kindName_ + " " + id_.str() + " " + (data_ ? data_->DebugText() : std::string("{ }")) + ">";
}

// Draws 128 random bits, stamps the version and variant bits of a GUID, and writes them as hex
// without the first 8 digits.
Text XcodeProjectObject::GenerateObjectId() {
  uint64_t hi, lo;
  {
    // Both halves are drawn under one lock, so a seeded sequence is always consumed in pairs, even
    // with several threads. The formatting below needs no lock.
    std::lock_guard<std::mutex> lock(gIdMutex);
    hi = IdEngine()();
    lo = IdEngine()();
  }
  // Version 4 in the 13th digit, variant 10xx in the 17th digit of the GUID.
  hi = (hi & ~0x000000000000F000ull) | 0x0000000000004000ull;
  // Clears the top two bits and sets them to 10, so this digit is 8, 9, A or B.
  lo = (lo & ~0xC000000000000000ull) | 0x8000000000000000ull;
  static const char* kHex = "0123456789ABCDEF";
  char digits[32];
  // Takes the highest four bits first: i = 0 shifts by 60, i = 15 shifts by 0.
  for (int i = 0; i < 16; ++i) digits[i] = kHex[(hi >> (60 - 4 * i)) & 0xF];
  for (int i = 0; i < 16; ++i) digits[16 + i] = kHex[(lo >> (60 - 4 * i)) & 0xF];
  // Skipping 8 of the 32 digits moves the version digit from index 12 to index 4 and the variant
  // digit from 16 to 8, so a generated identifier has a 4 as its fifth character.
  return Text(std::string_view(digits + 8, 24));
}

// Restarts the shared sequence for the whole process. Seeding twice with the same value yields the
// same identifiers again, so it must not be done while identifiers from the first run are still in
// use.
void XcodeProjectObject::SeedObjectIds(uint64_t seed) {
  std::lock_guard<std::mutex> lock(gIdMutex);
  IdEngine().seed(seed);
}

namespace {
// Reads the kind from the dictionary itself, so a generic record with a text kind always passes
// the kind check of the base class. A null dictionary gives an empty kind here, and the base
// constructor then throws.
Text KindOf(const DictPtr& dict) {
  const Value* kind = dict ? dict->Find(names::kKindKey) : nullptr;
  const Text* text = kind ? AsText(*kind) : nullptr;
  return text ? *text : Text();
}
}  // namespace

GenericRecord::GenericRecord(std::string_view id, const DictPtr& dict) : XcodeProjectObject(KindOf(dict), id, dict) {}
GenericRecord::GenericRecord(std::string_view id, const DictPtr& dict, AdoptFields a)
    : XcodeProjectObject(KindOf(dict), id, dict, a) {}

// ---- BuildFileRecord ----

BuildFileRecord::BuildFileRecord(FileReferenceRecord& fileRef, bool weak) : XcodeProjectObject(kKindName) {
  // Stores the identifier, not the record. If the file reference gets a new identifier later, this
  // field does not follow.
  Add(names::kFileRefKey, fileRef.Id());
  SetWeakLink(weak);
}

// Throws when the field is missing, through Get(), and also when it is not text. The reference
// returned points into the dictionary and lasts only as long as the field is left in place.
const Text& BuildFileRecord::FileReferenceId() {
  const Value& v = Data().Get(names::kFileRefKey);
  const Text* t = AsText(v);
  if (!t) throw XcodeProjectError("build file " + Id() + " has a file reference that is not a text");
  return *t;
}

void BuildFileRecord::SetWeakLink(bool weak) {
  const Value* settingsValue = Data().Find(names::kSettingsKey);
  DictPtr settings = settingsValue ? AsDict(*settingsValue) : nullptr;
  if (!settings) {
    // A strong link is expressed by the absence of the weak attribute, so nothing is created for
    // it.
    if (!weak) return;
    settings = std::make_shared<RecordDictionary>();
    settings->Add(names::kAttributesKey, std::make_shared<RecordList>(Value(Text(names::kWeakAttribute))));
    Data().AddInKeyOrder(names::kSettingsKey, settings);
    return;
  }
  const Value* attrsValue = settings->Find(names::kAttributesKey);
  ListPtr attrs = attrsValue ? AsList(*attrsValue) : nullptr;
  if (!attrs) {
    if (weak) {
      auto list = std::make_shared<RecordList>(Value(Text(names::kWeakAttribute)));
      // An attributes field that exists but is not a list is overwritten in place, since
      // AddInKeyOrder() throws on a key that is already there.
      if (Value* old = settings->Find(names::kAttributesKey))
        *old = list;
      else
        settings->AddInKeyOrder(names::kAttributesKey, list);
    }
    return;
  }
  if (weak)
    attrs->Append(Text(names::kWeakAttribute));
  else
    attrs->Remove(Text(names::kWeakAttribute));
}

// Keeps the flags as one text separated by blanks. Returns false when the flag is already one of
// the parts, true when the text was changed.
bool BuildFileRecord::AddCompilerFlag(const std::string& flag) {
  const Value* settingsValue = Data().Find(names::kSettingsKey);
  DictPtr settings = settingsValue ? AsDict(*settingsValue) : nullptr;
  if (!settings) {
    settings = std::make_shared<RecordDictionary>();
    // Settings of another type are replaced by the new dictionary, and their old value is lost.
    if (Value* old = Data().Find(names::kSettingsKey))
      *old = settings;
    else
      Data().AddInKeyOrder(names::kSettingsKey, settings);
  }
  const Value* flagsValue = settings->Find(names::kCompilerFlagsKey);
  const Text* flags = flagsValue ? AsText(*flagsValue) : nullptr;
  if (!flags) {
    if (Value* old = settings->Find(names::kCompilerFlagsKey))
      *old = Text(flag);
    else
      settings->AddInKeyOrder(names::kCompilerFlagsKey, Text(flag));
    return true;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    // Splits at each single blank. "-O2 -w" gives the parts "-O2" and "-w", so adding "-w" changes
    // nothing, while "-g" is appended.
    size_t blank = flags->find(' ', start);
    parts.push_back(std::string(flags->substr(start, blank == std::string::npos ? std::string::npos : blank - start)));
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  // Whole parts are compared rather than searching the text, so "-O" is not mistaken for present
  // in "-O2".
  for (const auto& p : parts)
    if (p == flag) return false;
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) joined += (i ? names::kBlank : "") + parts[i];
  joined += names::kBlank + flag;
  // `flags` points at the value replaced here, so the new text has to be complete before this call
  // and `flags` must not be used after it.
  settings->Set(names::kCompilerFlagsKey, Text(std::move(joined)));
  return true;
}

// ---- BuildPhaseRecord ----

ListPtr BuildPhaseRecord::Files() {
  // A missing list is created and stored, so the list returned is part of the record in either
  // case. A field of another type throws rather than being overwritten.
  if (const Value* v = Data().Find(names::kFilesKey)) {
    if (auto l = AsList(*v)) return l;
    throw XcodeProjectError("build phase " + Id() + " has a file list that is not a list");
  }
  auto list = std::make_shared<RecordList>();
  Data().AddInKeyOrder(names::kFilesKey, list);
  return list;
}

// Appends without looking for the identifier first; callers that want it listed once ask
// HasBuildFile() before.
bool BuildPhaseRecord::AddBuildFile(BuildFileRecord& buildFile) {
  Files()->Append(buildFile.Id());
  return true;
}

// Takes out the first matching entry; an identifier that is not listed is ignored.
void BuildPhaseRecord::RemoveBuildFile(std::string_view id) { Files()->Remove(Text(id)); }

bool BuildPhaseRecord::HasBuildFile(std::string_view id) {
  // Fetched before the identifier is checked, so even a query with an invalid identifier creates a
  // missing list or throws on a field of the wrong type.
  auto files = Files();
  if (!IsValidObjectId(id)) return false;
  return files->Contains(Text(id));
}

// ---- FileReferenceRecord ----

FileReferenceRecord::FileReferenceRecord(const std::string& path, SourceTreeKind kind) : XcodeProjectObject(kKindName) {
  Add(names::kPathKey, path);
  Add(names::kNameKey, FileNamePart(path));
  // A leading slash overrides the caller's kind: "/usr/lib/libz.dylib" is stored as "<absolute>",
  // with the name "libz.dylib", whatever `kind` says.
  bool rooted = !path.empty() && path[0] == '/';
  Add(names::kSourceTreeKey, Text(SourceTreeLocation(rooted ? SourceTreeKind::ABSOLUTE : kind)));
  // Reads the path field back from the dictionary, so it has to run after the path was added.
  GuessFileType();
  // A new object's keys stand in the order the project file keeps them.
  Data().SortKeys();
}

std::optional<Text> FileReferenceRecord::Name() { return TextField(Data(), names::kNameKey); }
std::optional<Text> FileReferenceRecord::Path() { return TextField(Data(), names::kPathKey); }

// Drops both type fields before guessing, so an explicit type set earlier does not survive. With
// an unknown extension the record ends up with no type field.
void FileReferenceRecord::GuessFileType() {
  Remove(names::kExplicitFileTypeKey);
  Remove(names::kLastKnownFileTypeKey);
  const Text* path = AsText(Data().Get(names::kPathKey));
  if (!path) throw XcodeProjectError("file reference " + Id() + " has a path that is not a text");
  std::string name = FileNamePart(path->str());
  // Looks in the file name, not the whole path, so a dot in a folder does not count:
  // "Foo.framework/Foo" has no extension. With several dots the last one decides, so "a.b.mm"
  // gives ".mm".
  auto dot = name.find_last_of('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  const ExtensionEntry* e = FindExtension(ext);
  if (!e) {
    Debug::LogWarning("Xcode project: unknown file extension '" + ext + "', no file type given");
    return;
  }
  Data().AddInKeyOrder(names::kLastKnownFileTypeKey, Text(e->fileType));
  // Null for types that belong to no phase; BuildPhaseCategory() then gives none.
  category_ = e->category;
}

// Removes both fields first, so the explicit type never stands beside a guessed one. The build
// phase category is left as it was.
void FileReferenceRecord::SetFileType(const std::string& type) {
  Remove(names::kExplicitFileTypeKey);
  Remove(names::kLastKnownFileTypeKey);
  Data().AddInKeyOrder(names::kExplicitFileTypeKey, Text(type));
}

const char* FileReferenceRecord::FileTypeFor(std::string_view extension) {
  auto e = FindExtension(extension);
  return e ? e->fileType : nullptr;
}

// Null has two meanings here: an unknown extension, or a known one without a build phase such as
// ".h". FileTypeFor() tells them apart.
const char* FileReferenceRecord::CategoryFor(std::string_view extension) {
  auto e = FindExtension(extension);
  return e ? e->category : nullptr;
}

// ---- GroupRecord ----

GroupRecord::GroupRecord(const std::string& name, const std::string& path, const std::string& location)
    : XcodeProjectObject(kKindName) {
  Add(names::kChildrenKey, std::make_shared<RecordList>());
  Add(names::kNameKey, name);
  // `location` is used only together with a path. A group without a path gets "<group>" and the
  // argument is ignored.
  if (!path.empty()) {
    Add(names::kPathKey, path);
    Add(names::kSourceTreeKey, location);
  } else {
    Add(names::kSourceTreeKey, Text(SourceTreeLocation(SourceTreeKind::GROUP)));
  }
  Data().SortKeys();
}

// Works as Files() does: a missing list is created and stored, and a field of another type throws.
ListPtr GroupRecord::Children() {
  if (const Value* v = Data().Find(names::kChildrenKey)) {
    if (auto l = AsList(*v)) return l;
    throw XcodeProjectError("group " + Id() + " has children that are not a list");
  }
  auto list = std::make_shared<RecordList>();
  Data().AddInKeyOrder(names::kChildrenKey, list);
  return list;
}

std::optional<std::string> GroupRecord::AddChild(XcodeProjectObject* record) {
  if (!record) return std::nullopt;
  // The check uses the C++ type, so a GenericRecord is refused even if its kind text names a group
  // or a file reference.
  if (!dynamic_cast<FileReferenceRecord*>(record) && !dynamic_cast<GroupRecord*>(record)) return std::nullopt;
  Children()->Append(record->Id());
  return record->Id();
}

void GroupRecord::RemoveChild(std::string_view id) {
  // An invalid identifier returns before Children() is called, so it neither creates the list nor
  // throws. Otherwise the first matching entry is removed.
  if (IsValidObjectId(id)) Children()->Remove(Text(id));
}

bool GroupRecord::HasChild(std::string_view id) {
  auto children = Children();
  if (!IsValidObjectId(id)) return false;
  return children->Contains(Text(id));
}

std::optional<Text> GroupRecord::Name() { return TextField(Data(), names::kNameKey); }
std::optional<Text> GroupRecord::Path() { return TextField(Data(), names::kPathKey); }

// Unlike Name() and Path(), a missing location throws, as does one that is not text.
std::string GroupRecord::SourceTree() {
  const Text* t = AsText(Data().Get(names::kSourceTreeKey));
  if (!t) throw XcodeProjectError("group " + Id() + " has a location that is not a text");
  return t->str();
}

// ---- ProjectRecord ----

ProjectRecord::ProjectRecord(std::string_view id, const DictPtr& dict) : XcodeProjectObject(kKindName, id, dict) {}

const Text& ProjectRecord::MainGroupId() {
  const Text* t = AsText(Data().Get(names::kMainGroupKey));
  if (!t) throw XcodeProjectError("the project's main group is not a text");
  return *t;
}

// ---- BuildConfigurationRecord ----

std::optional<Text> BuildConfigurationRecord::Name() { return TextField(Data(), names::kNameKey); }

// The reference points into the record's own fields, so whatever the caller changes is part of the
// configuration at once.
RecordDictionary& BuildConfigurationRecord::Settings() {
  if (const Value* v = Data().Find(names::kBuildSettingsKey)) {
    if (auto d = AsDict(*v)) return *d;
    throw XcodeProjectError("build configuration " + Id() + " has build settings that are not a dictionary");
  }
  auto d = std::make_shared<RecordDictionary>();
  Data().AddInKeyOrder(names::kBuildSettingsKey, d);
  return *d;
}

// The setting as a list: a former single text becomes its first element when `keepText`.
ListPtr BuildConfigurationRecord::ListSetting(const std::string& setting, bool keepText) {
  RecordDictionary& settings = Settings();
  if (Value* v = settings.Find(setting)) {
    // An existing list is returned itself, not copied, so appending to it changes the setting.
    if (auto l = AsList(*v)) return l;
    if (auto t = AsText(*v)) {
      // Built before the value is overwritten, because `t` points into it. With `keepText`, a
      // setting "A" becomes the list ("A"); without, the list starts empty.
      auto list = keepText ? std::make_shared<RecordList>(Value(*t)) : std::make_shared<RecordList>();
      *v = list;
      return list;
    }
    throw XcodeProjectError("build setting " + setting + " is neither a text nor a list");
  }
  auto list = std::make_shared<RecordList>();
  settings.AddInKeyOrder(setting, list);
  return list;
}

// Returns true if at least one text was new. A value that is not text throws, and the values
// handled before it remain in the setting.
bool BuildConfigurationRecord::AddToListSetting(const RecordList& texts, const std::string& setting, bool quoteAll) {
  bool added = false;
  bool quote = quoteAll;
  const std::string quoteText = names::kQuote, quoteEnd = names::kQuoteEnd, escape = names::kQuoteEscape;
  for (const Value& v : texts) {
    const Text* t = AsText(v);
    if (!t) throw XcodeProjectError("a value for " + setting + " is not a text");
    // Fetched inside the loop, so an empty `texts` neither creates the setting nor turns a single
    // text into a list.
    ListPtr list = ListSetting(setting, true);
    std::string text = t->str();
    if (text.find(' ') != std::string::npos) quote = true;
    if (quote) {
      // A text that already ends with the closing mark is not wrapped again. Every closing mark in
      // it becomes the escape text and the quote goes in front: a, mark, b, mark turns into quote,
      // a, escape, b, escape.
      if (text.size() >= quoteEnd.size() && text.compare(text.size() - quoteEnd.size(), quoteEnd.size(), quoteEnd) == 0) {
        std::string replaced;
        size_t pos = 0;
        while (true) {
          size_t hit = text.find(quoteEnd, pos);
          if (hit == std::string::npos) break;
          replaced += text.substr(pos, hit - pos) + escape;
          pos = hit + quoteEnd.size();
        }
        replaced += text.substr(pos);
        text = quoteText + replaced;
      } else {
        text = quoteText + text + quoteText;
      }
    }
    // The comparison comes after quoting, so it is made against the form that the list stores, and
    // a quoted text added again is recognised.
    if (list->Contains(Text(text))) continue;
    list->Append(Text(std::move(text)));
    added = true;
  }
  return added;
}

bool BuildConfigurationRecord::AddToListSetting(const std::string& text, const std::string& setting) {
  // Wraps the text in a list of one and uses the general form, so a blank in it leads to quoting
  // here too.
  return AddToListSetting(RecordList(Value(Text(text))), setting, false);
}

bool BuildConfigurationRecord::AddSearchPaths(const RecordList& paths) {
  return AddToListSetting(paths, names::kHeaderSearchPaths, false);
}

bool BuildConfigurationRecord::AddLibrarySearchPaths(const RecordList& paths) {
  Debug::Log("Xcode project: library search paths " + paths.DebugText());
  return AddToListSetting(paths, names::kLibrarySearchPaths, false);
}

bool BuildConfigurationRecord::AddFrameworkSearchPaths(const RecordList& paths) {
  return AddToListSetting(paths, names::kFrameworkSearchPaths, false);
}

// Stores flags exactly as given, with no quoting, which is the difference from AddToListSetting().
// Flags already present are skipped, including repeats within `flags`.
bool BuildConfigurationRecord::AddFlags(const RecordList& flags, const std::string& setting) {
  bool added = false;
  for (const Value& v : flags) {
    const Text* t = AsText(v);
    if (!t) throw XcodeProjectError("a value for " + setting + " is not a text");
    ListPtr list = ListSetting(setting, true);
    if (list->Contains(*t)) continue;
    list->Append(*t);
    added = true;
  }
  return added;
}

bool BuildConfigurationRecord::AddFlagsA(const RecordList& flags) { return AddFlags(flags, names::kOtherCFlags); }
bool BuildConfigurationRecord::AddFlagsA(const std::string& flag) { return AddFlagsA(RecordList(Value(Text(flag)))); }
bool BuildConfigurationRecord::AddFlagsB(const RecordList& flags) { return AddFlags(flags, names::kOtherLdFlags); }
bool BuildConfigurationRecord::AddFlagsB(const std::string& flag) { return AddFlagsB(RecordList(Value(Text(flag)))); }

// Returns false when the list already holds the text. Even then, a setting that was a single text
// has been turned into a list.
bool BuildConfigurationRecord::AddSettingValue(const std::string& setting, const std::string& text) {
  Debug::Log("Xcode project: setting value " + setting + " " + text);
  // Has to be asked before Settings() is called below, since that call creates the missing
  // dictionary.
  if (!Data().ContainsKey(names::kBuildSettingsKey)) Debug::Log("Xcode project: adding build settings to " + Id());
  if (!Settings().ContainsKey(setting)) Debug::Log("Xcode project: adding build setting " + setting);
  // A former single text stays as the first element of the list.
  ListPtr list = ListSetting(setting, true);
  if (list->Contains(Text(text))) return false;
  Debug::Log("Xcode project: setting " + setting + " gets " + text);
  list->Append(Text(text));
  return true;
}

}  // namespace shell::xcodeproj
