/*
 * Checks the in-memory model of an Xcode project from the bottom up: ordered containers, the
 * records that wrap a dictionary, and the table that finds the comment for an identifier. The
 * helpers build shared dictionaries and lists; a record keeps using the dictionary it was given,
 * so tests change it through the record and read the result from their own pointer. The table is
 * built last, from a root dictionary whose objects entry maps identifiers to records or plain
 * dictionaries. Misuse is expected to throw XcodeProjectError, while a lookup that finds nothing
 * gives an empty result.
 */
#include <gtest/gtest.h>

#include <set>

#include "src/tools/xcodeproj/object_table.h"
#include "src/tools/xcodeproj/project_records.h"
#include "src/tools/xcodeproj/record_containers.h"

using namespace shell::xcodeproj;

namespace {
// Entries keep the order in which they are written. A key written twice throws, because Add
// refuses duplicates.
DictPtr Dict(std::initializer_list<std::pair<const char*, Value>> entries) {
  auto d = std::make_shared<RecordDictionary>();
  for (const auto& [k, v] : entries) d->Add(k, v);
  return d;
}
// Gives a Value real text to hold; from a bare const char* the variant's conversion rules would
// choose the alternative.
std::string S(const char* s) { return s; }
// Keeps order and duplicates, and Texts({}) gives an empty list; tests below depend on both.
ListPtr Texts(std::initializer_list<const char*> items) {
  auto l = std::make_shared<RecordList>();
  for (auto i : items) l->Append(std::string(i));
  return l;
}
// Works only on a list whose elements are all text, since both conversions are dereferenced
// without a check.
std::vector<std::string> ListTexts(const Value& v) {
  std::vector<std::string> out;
  for (const auto& x : *AsList(v)) out.push_back(*AsText(x));
  return out;
}
}  // namespace

TEST(RecordContainers, OrderCaseAndErrors) {
  RecordDictionary d;
  d.Add("b", int32_t{1});
  d.Add("a", int32_t{2});
  // Keys are case-sensitive, so "A" is accepted beside "a", while the second "a" below is refused.
  d.Add("A", int32_t{3});
  EXPECT_THROW(d.Add("a", int32_t{9}), XcodeProjectError);
  EXPECT_THROW(d.Get("missing"), XcodeProjectError);
  std::vector<std::string> keys;
  for (const auto& [k, v] : d) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "A"}));
  SortedRecordDictionary sorted;
  sorted.Merge(d);
  keys.clear();
  for (const auto& [k, v] : sorted) keys.push_back(k);
  // Sorted by character code, where upper case comes first: A is 65, a is 97, b is 98.
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "a", "b"}));
  // Merge follows the rule of Add: a key that is already there is an error and is not overwritten.
  EXPECT_THROW(sorted.Merge(d), XcodeProjectError);
  d.Remove("b");
  // Set creates a key that is not there yet; it needs no Add before it.
  d.Set("c", int32_t{4});
  EXPECT_EQ(std::get<int32_t>(d.Get("c")), 4);
  EXPECT_EQ(d.entries().front().first, "a");

  RecordList list;
  list.Append(S("x"));
  list.Append(S("y"));
  list.Append(S("x"));
  // Removes the first equal element only, so x, y, x becomes y, x.
  list.Remove(S("x"));
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(*AsText(list.At(0)), "y");
  EXPECT_EQ(*AsText(list.At(1)), "x");
}

TEST(ProjectRecords, IdentifiersAreVersionFourDigits) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string id = XcodeProjectObject::GenerateObjectId();
    ASSERT_TRUE(IsObjectIdentifier(id)) << id;
    // Places 4 and 8 are where the version and variant digits fall in the last 24 of a UUID's 32
    // digits: 12 - 8 = 4 and 16 - 8 = 8. The variant's two top bits are 10, which leaves the
    // digits 8, 9, A and B.
    EXPECT_EQ(id[4], '4');
    EXPECT_NE(std::string("89AB").find(id[8]), std::string::npos);
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
  // The seed is state shared by all records: the same seed repeats the same identifiers, and
  // identifiers generated later in this process continue from it.
  XcodeProjectObject::SeedObjectIds(7);
  std::string a = XcodeProjectObject::GenerateObjectId();
  XcodeProjectObject::SeedObjectIds(7);
  EXPECT_EQ(a, XcodeProjectObject::GenerateObjectId());
  // Lower-case digits are refused, and so is a text of 23 characters on the next line.
  EXPECT_FALSE(IsObjectIdentifier("0123456789abcdef01234567"));
  EXPECT_FALSE(IsObjectIdentifier("0123456789ABCDEF0123456"));
  // Every character at every place: only 0-9 and A-F make an identifier.
  for (size_t at = 0; at < 24; ++at) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop. With 24 places this makes 6144 texts, including ones with a zero byte inside, which
    // std::string keeps at full length.
    for (int c = 0; c < 256; ++c) {
      std::string id = "0123456789ABCDEF01234567";
      id[at] = static_cast<char>(c);
      const bool digit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
      ASSERT_EQ(IsObjectIdentifier(id), digit) << "character " << c << " at " << at;
    }
  }
}

TEST(ProjectRecords, ParsedRecordsShareNestedValues) {
  auto children = Texts({});
  auto dict = Dict({{"isa", S("PBXGroup")}, {"children", children}, {"name", S("G")}});
  // A text that is no identifier is not an error here; the record takes a newly generated one
  // instead.
  GroupRecord group("not-an-identifier", dict);
  EXPECT_TRUE(IsObjectIdentifier(group.Id()));
  EXPECT_NE(group.Id(), "not-an-identifier");
  // Compares the pointers, not the contents: the record holds the very list the test made, so a
  // change made through one shows in the other.
  EXPECT_EQ(AsList(group.Data().Get("children")), children);
  // A dictionary of another kind still makes a record, keeping its own kind text.
  GroupRecord odd("AAAAAAAAAAAAAAAAAAAAAAAA", Dict({{"isa", S("PBXVariantGroup")}}));
  EXPECT_EQ(*AsText(odd.Data().Get("isa")), "PBXVariantGroup");
  EXPECT_THROW(GroupRecord("AAAAAAAAAAAAAAAAAAAAAAAA", nullptr), XcodeProjectError);
}

TEST(ProjectRecords, FileReferencesGroupsAndPhases) {
  // The leading slash decides: the source tree becomes "<absolute>" although SOURCE_ROOT was asked
  // for.
  FileReferenceRecord rooted("/abs/lib/libfoo.a", SourceTreeKind::SOURCE_ROOT);
  EXPECT_EQ(*AsText(rooted.Data().Get("sourceTree")), "<absolute>");
  EXPECT_EQ(*rooted.Name(), "libfoo.a");
  EXPECT_EQ(*AsText(rooted.Data().Get("lastKnownFileType")), "archive.ar");
  EXPECT_EQ(*rooted.BuildPhaseCategory(), "PBXFrameworksBuildPhase");
  // One path has no extension, the other an unknown one. Both get neither a file type nor a build
  // phase.
  for (const char* path : {"Makefile", "notes.unknown"}) {
    FileReferenceRecord plain(path, SourceTreeKind::GROUP);
    EXPECT_FALSE(plain.ContainsKey("lastKnownFileType")) << path;
    EXPECT_FALSE(plain.BuildPhaseCategory()) << path;
  }
  FileReferenceRecord header("Classes/App.h", SourceTreeKind::GROUP);
  EXPECT_EQ(*AsText(header.Data().Get("lastKnownFileType")), "sourcecode.c.h");
  // A known file type does not imply a build phase: a header has the one without the other.
  EXPECT_FALSE(header.BuildPhaseCategory());
  // A record carries either the guessed or the explicit type, so setting the explicit one removes
  // lastKnownFileType.
  header.SetFileType("text");
  EXPECT_FALSE(header.ContainsKey("lastKnownFileType"));
  EXPECT_EQ(*AsText(header.Data().Get("explicitFileType")), "text");

  // An empty path leaves out the path key, and the group then falls back to "<group>" whatever
  // source tree was passed.
  GroupRecord noPath("G", "", "SOURCE_ROOT");
  EXPECT_FALSE(noPath.ContainsKey("path"));
  EXPECT_EQ(noPath.SourceTree(), "<group>");
  GroupRecord withPath("G", "some/where", "SOURCE_ROOT");
  EXPECT_EQ(withPath.SourceTree(), "SOURCE_ROOT");

  BuildFileRecord build(rooted, false);
  // A build file may not be a child of a group. It is refused with an empty result, as null is,
  // while an accepted child gives back its identifier.
  EXPECT_FALSE(noPath.AddChild(&build));
  EXPECT_FALSE(noPath.AddChild(nullptr));
  EXPECT_EQ(*noPath.AddChild(&rooted), rooted.Id());
  EXPECT_TRUE(noPath.HasChild(rooted.Id()));
  EXPECT_FALSE(noPath.HasChild("short"));
  noPath.RemoveChild(rooted.Id());
  EXPECT_FALSE(noPath.HasChild(rooted.Id()));

  CompilePhaseRecord phase("AAAAAAAAAAAAAAAAAAAAAAAA", Dict({{"isa", S("PBXSourcesBuildPhase")}}));
  EXPECT_FALSE(phase.HasBuildFile("nope"));
  EXPECT_TRUE(phase.ContainsKey("files"));  // the lookup added an empty list
  phase.AddBuildFile(build);
  // A phase does not filter duplicates, so the same build file is now listed twice. A caller that
  // wants it once has to ask HasBuildFile first.
  phase.AddBuildFile(build);
  EXPECT_EQ(phase.Files()->Count(), 2u);
  EXPECT_TRUE(phase.HasBuildFile(build.Id()));
}

TEST(ProjectRecords, BuildFileWeakLinkAndCompilerFlags) {
  FileReferenceRecord ref("usr/lib/libz.tbd", SourceTreeKind::SDKROOT);
  BuildFileRecord weak(ref, true);
  EXPECT_EQ(ListTexts(AsDict(weak.Data().Get("settings"))->Get("ATTRIBUTES")), std::vector<std::string>{"Weak"});
  weak.SetWeakLink(false);
  // Clearing the weak link takes out the Weak entry but leaves settings and an empty ATTRIBUTES
  // list behind, whereas a build file made without it has no settings at all.
  EXPECT_TRUE(ListTexts(AsDict(weak.Data().Get("settings"))->Get("ATTRIBUTES")).empty());
  BuildFileRecord strong(ref, false);
  EXPECT_FALSE(strong.ContainsKey("settings"));
  EXPECT_EQ(strong.FileReferenceId(), ref.Id());

  // The first flag also creates the settings dictionary, which this build file did not have.
  EXPECT_TRUE(strong.AddCompilerFlag("-fno-objc-arc"));
  EXPECT_TRUE(strong.AddCompilerFlag("-w"));
  EXPECT_FALSE(strong.AddCompilerFlag("-fno-objc-arc"));
  // The flags are kept in one text with a blank between them, not in a list, and the refused
  // duplicate has left no trace.
  EXPECT_EQ(*AsText(AsDict(strong.Data().Get("settings"))->Get("COMPILER_FLAGS")), "-fno-objc-arc -w");
}

TEST(ProjectRecords, BuildSettingLists) {
  // The test keeps this pointer because the configuration edits the same dictionary; the results
  // below are read straight from it.
  auto settings = Dict({{"HEADER_SEARCH_PATHS", S("$(SRCROOT)/Classes")}, {"OTHER_LDFLAGS", S("-ObjC")},
                        {"GCC", S("DEBUG=1")}});
  BuildConfigurationRecord config("AAAAAAAAAAAAAAAAAAAAAAAA",
                                  Dict({{"isa", S("XCBuildConfiguration")}, {"buildSettings", settings}, {"name", S("Debug")}}));
  // A single text becomes the first element; a text with a blank and every later one are quoted.
  auto paths = Texts({"plain", "with space", "after", "plain"});
  // "plain" goes in bare, "with space" is quoted, and from there on quoting stays on. The second
  // "plain" is therefore stored with quotes, differs from the first and is not dropped as a
  // duplicate.
  EXPECT_TRUE(config.AddSearchPaths(*paths));
  // Each escaped group in these literals is two stored characters, a backslash and a quote.
  EXPECT_EQ(ListTexts(settings->Get("HEADER_SEARCH_PATHS")),
            (std::vector<std::string>{"$(SRCROOT)/Classes", "plain", "\\\"with space\\\"", "\\\"after\\\"",
                                      "\\\"plain\\\""}));
  // Quoting starts afresh with each call, so "plain" is compared bare and found.
  EXPECT_FALSE(config.AddSearchPaths(*Texts({"plain"})));
  EXPECT_TRUE(config.AddLibrarySearchPaths(*Texts({"ends quoted\\\""})));
  // The text already ended in an escaped quote, so an opening one is added in front and the
  // closing one is not doubled.
  EXPECT_EQ(ListTexts(settings->Get("LIBRARY_SEARCH_PATHS")), std::vector<std::string>{"\\\"ends quoted\\\""});

  EXPECT_TRUE(config.AddFlagsB("-lz"));
  // The single text "-ObjC" had become the first list element with the previous call, so it is
  // found as a duplicate.
  EXPECT_FALSE(config.AddFlagsB("-ObjC"));
  EXPECT_EQ(ListTexts(settings->Get("OTHER_LDFLAGS")), (std::vector<std::string>{"-ObjC", "-lz"}));
  EXPECT_TRUE(config.AddFlagsA("-DX=1 -DY"));
  // A text with a blank is neither split nor quoted here, unlike a search path.
  EXPECT_EQ(ListTexts(settings->Get("OTHER_CFLAGS")), std::vector<std::string>{"-DX=1 -DY"});

  // The former single text is kept as the first element.
  EXPECT_TRUE(config.AddSettingValue("GCC", "NDEBUG"));
  EXPECT_FALSE(config.AddSettingValue("GCC", "NDEBUG"));
  EXPECT_EQ(ListTexts(settings->Get("GCC")), (std::vector<std::string>{"DEBUG=1", "NDEBUG"}));
  // A setting that does not exist yet is created as a list, even for one value.
  EXPECT_TRUE(config.AddSettingValue("NEW", "v"));
  EXPECT_EQ(ListTexts(settings->Get("NEW")), std::vector<std::string>{"v"});

  settings->Set("BAD", int32_t{3});
  // Only a text or a list can take another value; a number is refused and not converted.
  EXPECT_THROW(config.AddSettingValue("BAD", "x"), XcodeProjectError);
  RecordList notText(Value(int32_t{1}));
  EXPECT_THROW(config.AddFlagsA(notText), XcodeProjectError);
}

TEST(XcodeObjectTable, CommentsAndContainers) {
  auto objects = std::make_shared<RecordDictionary>();
  auto ref = std::make_shared<FileReferenceRecord>(
      "AAAAAAAAAAAAAAAAAAAAAAA2", Dict({{"isa", S("PBXFileReference")}, {"path", S("dir/a.m")}}));
  // With neither a name nor a path there is nothing to make a comment from, so the lookup for this
  // one below is empty.
  auto nameless = std::make_shared<FileReferenceRecord>("AAAAAAAAAAAAAAAAAAAAAAA6", Dict({{"isa", S("PBXFileReference")}}));
  auto build = std::make_shared<BuildFileRecord>(
      "AAAAAAAAAAAAAAAAAAAAAAA1", Dict({{"isa", S("PBXBuildFile")}, {"fileRef", S("AAAAAAAAAAAAAAAAAAAAAAA2")}}));
  auto phase1 = std::make_shared<CompilePhaseRecord>(
      "AAAAAAAAAAAAAAAAAAAAAAA3", Dict({{"isa", S("PBXSourcesBuildPhase")}, {"files", Texts({"AAAAAAAAAAAAAAAAAAAAAAA1"})}}));
  auto phase2 = std::make_shared<ResourcePhaseRecord>(
      "AAAAAAAAAAAAAAAAAAAAAAA4",
      Dict({{"isa", S("PBXResourcesBuildPhase")}, {"files", Texts({"AAAAAAAAAAAAAAAAAAAAAAA1"})}}));
  auto group = std::make_shared<GroupRecord>(
      "AAAAAAAAAAAAAAAAAAAAAAA5", Dict({{"isa", S("PBXGroup")}, {"children", Texts({"AAAAAAAAAAAAAAAAAAAAAAA2"})}}));
  auto config = std::make_shared<BuildConfigurationRecord>(
      "AAAAAAAAAAAAAAAAAAAAAAA7", Dict({{"isa", S("XCBuildConfiguration")}, {"name", S("Release")}}));
  // A build file whose reference points back at itself must not recurse for ever.
  auto loop = std::make_shared<BuildFileRecord>(
      "AAAAAAAAAAAAAAAAAAAAAAA8", Dict({{"isa", S("PBXBuildFile")}, {"fileRef", S("AAAAAAAAAAAAAAAAAAAAAAA8")}}));
  // The list type is spelled out because the elements are pointers to different record classes,
  // from which no common type can be deduced. The order counts: phase2 comes after phase1, which
  // makes its "Resources" the container comment of the build file both list.
  for (RecordPtr r : std::initializer_list<RecordPtr>{build, ref, nameless, phase1, phase2, group, config, loop})
    objects->Add(r->Id(), r);
  // The project stays a plain dictionary, so the table has to cope with objects that are not
  // records.
  objects->Add("AAAAAAAAAAAAAAAAAAAAAAA0", Dict({{"isa", S("PBXProject")}}));
  RecordDictionary root;
  root.Add("objects", objects);
  root.Add("rootObject", S("AAAAAAAAAAAAAAAAAAAAAAA0"));
  XcodeObjectTable table(root);
  // A reference without a name is commented by the last component of its path, as Xcode does.
  EXPECT_EQ(*table.GetComment("AAAAAAAAAAAAAAAAAAAAAAA1"), "a.m");
  // Listed in two phases: the later one in the objects wins.
  EXPECT_EQ(*table.GetContainerComment("AAAAAAAAAAAAAAAAAAAAAAA1"), "Resources");
  EXPECT_FALSE(table.GetContainerComment("AAAAAAAAAAAAAAAAAAAAAAA2"));  // groups add no container comment
  EXPECT_FALSE(table.GetComment("AAAAAAAAAAAAAAAAAAAAAAA6"));
  EXPECT_EQ(*table.GetComment("AAAAAAAAAAAAAAAAAAAAAAA0"), "Project object");
  // This phase has no name, so the comment comes from its kind, PBXSourcesBuildPhase.
  EXPECT_EQ(*table.GetComment("AAAAAAAAAAAAAAAAAAAAAAA3"), "Sources");
  EXPECT_EQ(*table.GetComment("AAAAAAAAAAAAAAAAAAAAAAA7"), "Release");
  EXPECT_FALSE(table.GetComment("FFFFFFFFFFFFFFFFFFFFFFFF"));  // names no object here
  EXPECT_FALSE(table.GetComment("AAAAAAAAAAAAAAAAAAAAAAA8"));

  RecordDictionary bad;
  bad.Add("objects", S("x"));
  bad.Add("rootObject", S("y"));
  // The braces matter: with parentheses the statement would declare a new variable called bad and
  // not build a table from the dictionary.
  EXPECT_THROW(XcodeObjectTable{bad}, XcodeProjectError);
}

// Keys that are nearly identifiers (a character just outside 0-9 and A-F, in each third of the
// key) are objects of their own, never taken for the identifier they resemble.
TEST(XcodeObjectTable, NearIdentifiersAreTheirOwnObjects) {
  // Eight characters to each third: 0 to 7, 8 to 15 and 16 to 23. The loop below changes the first
  // and last place of each.
  const std::string plain = "0123456789ABCDEF01234567";
  auto objects = std::make_shared<RecordDictionary>();
  objects->Add(plain, Dict({{"isa", S("PBXGroup")}, {"name", S("plain")}}));
  std::vector<std::string> near;
  for (size_t at : {0u, 7u, 8u, 15u, 16u, 23u})
    for (char c : {'/', ':', '@', 'G', 'a', '`', '\x80'}) {
      // Starts again from the plain key, so each near key differs from it in one place. Six places
      // and seven characters give 42 keys; '/' and ':' are the neighbours of 0 and 9, '@' and 'G'
      // those of A and F, and '\x80' has the top bit set.
      std::string id = plain;
      id[at] = c;
      near.push_back(id);
      // The key is part of the name, so a lookup that ends at a wrong object shows up as a wrong
      // comment. Add would throw if two of the keys were treated as the same.
      objects->Add(id, Dict({{"isa", S("PBXGroup")}, {"name", Text("near " + id)}}));
    }
  objects->Add("AAAAAAAAAAAAAAAAAAAAAAA0", Dict({{"isa", S("PBXProject")}}));
  RecordDictionary root;
  root.Add("objects", objects);
  root.Add("rootObject", S("AAAAAAAAAAAAAAAAAAAAAAA0"));
  XcodeObjectTable table(root);
  // The 42 near keys must not have replaced or hidden the real identifier's object.
  EXPECT_EQ(*table.GetComment(plain), "plain");
  for (const std::string& id : near) {
    ASSERT_TRUE(table.Holds(id)) << id;
    EXPECT_EQ(*table.GetComment(id), "near " + id);
  }
  // This time the changed key is a well-formed identifier, with the last 7 turned into 8, but it
  // names no object.
  std::string missing = plain;
  missing[23] = '8';
  EXPECT_FALSE(table.Holds(missing));
}
