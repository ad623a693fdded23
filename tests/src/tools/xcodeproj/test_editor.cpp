/*
 * Tests that open, change and save Xcode project files in temporary folders through an editor,
 * with a smaller test for the JSON mod specifications and their entries. Most tests build a
 * fixture project on disk, open an editor on it, add files, folders, groups or settings, then look
 * at the editor's views or at the saved text. Data runs from the project text into records, which
 * the views show by identifier, and back into text on Save. A build phase lists build files, a
 * build file points to a file reference, and groups list references and other groups. Identifier
 * generation is seeded globally, so the test that relies on it seeds it itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "src/tools/xcodeproj/project_mods.h"
#include "src/tools/xcodeproj/plist_codec.h"
#include "src/tools/xcodeproj/project_editor.h"

using namespace shell::xcodeproj;
using namespace xcodeproj_test;
namespace fs = std::filesystem;

namespace {

// Keeps the temporary folder alive as long as the test needs the file in it. Each Open gives a
// separate editor that reads the file as it is on disk then, so a second editor sees only what the
// first has saved.
struct Project {
  TempDir dir;
  fs::path file;
  Project() { file = MakeFixtureProject(dir.path); }
  std::unique_ptr<XcodeProjectEditor> Open() const {
    auto e = std::make_unique<XcodeProjectEditor>(dir.path.string());
    e->SetDataPath(dir.path.string());
    return e;
  }
};

// Expects a list that holds text items only, because both conversions are dereferenced without a
// check.
std::vector<std::string> ListTexts(const Value& v) {
  std::vector<std::string> out;
  for (const auto& x : *AsList(v)) out.push_back(*AsText(x));
  return out;
}

// Follows phase to build file to file reference and counts the build files that end at refId. A
// library added to a project with two link phases gives 2. Identifiers with no build file behind
// them are passed over.
template <class View>
size_t BuildFilesFor(XcodeProjectEditor& e, View& phases, const std::string& refId) {
  size_t n = 0;
  for (const auto& [pid, phase] : phases)
    for (const auto& id : ListTexts(phase->Data().Get("files")))
      if (auto bf = e.BuildFiles().Find(id); bf && bf->FileReferenceId() == refId) ++n;
  return n;
}

// Takes the result of AddFile, which should hold just the new reference. It uses EXPECT and not
// ASSERT because ASSERT macros cannot be used in a function that returns a value. A null or empty
// dictionary is reported and gives an empty identifier, so the test runs on.
std::string OnlyId(const DictPtr& d) {
  EXPECT_TRUE(d);
  EXPECT_EQ(d ? d->Count() : 0, 1u);
  return d && d->Count() ? d->entries().front().first.str() : std::string();
}

}  // namespace

TEST(XcodeProjectEditor, OpensAndSavesWithoutLosingAnything) {
  Project p;
  auto e = p.Open();
  ASSERT_TRUE(e->IsOpened());
  // The fixture has two link and two compile phases, and the counts of 2 in the file-adding tests
  // come from these.
  EXPECT_EQ(e->LinkPhases().size(), 2u);
  EXPECT_EQ(e->CompilePhases().size(), 2u);
  EXPECT_EQ(e->BuildConfigurations().size(), 4u);
  EXPECT_EQ(e->OtherRecordsA().size(), 2u);
  // Views were taken above, so this save writes objects rebuilt from records, and the checks below
  // show what that rebuild keeps.
  e->Save();
  std::string first = ReadFile(p.file);
  // Unmodelled kinds, the file's own object version and every object survive.
  for (const char* kept : {"objectVersion = 50;", "isa = PBXContainerItemProxy;", "isa = PBXTargetDependency;",
                           "isa = PBXVariantGroup;", "isa = PBXHeadersBuildPhase;", "LastUpgradeCheck = 0920;",
                           "BIG_NUMBER = 12345678901;", "\"VERSION=\\\\\\\"1.0\\\\\\\"\","})
    EXPECT_NE(first.find(kept), std::string::npos) << kept;
  // The search above covers chosen texts; comparing the number of objects also catches the loss of
  // one that is not named there.
  DictPtr original = XcodeProjectCodec().Decode(FixtureProjectText());
  DictPtr saved = XcodeProjectCodec().Decode(first);
  ASSERT_TRUE(saved);
  EXPECT_EQ(AsDict(saved->Get("objects"))->Count(), AsDict(original->Get("objects"))->Count());
  // A second editor over our output writes the same bytes, and so does a second save.
  auto again = p.Open();
  // No view is taken on this editor, so it saves without a rebuild and must still match the
  // rebuilt text byte for byte.
  again->Save();
  EXPECT_EQ(ReadFile(p.file), first);
  again->Save();
  EXPECT_EQ(ReadFile(p.file), first);
}

TEST(XcodeProjectEditor, OpeningFailures) {
  TempDir dir;
  // A folder or bundle that is not there leaves the editor unopened instead of throwing, so
  // callers have to ask IsOpened.
  EXPECT_FALSE(XcodeProjectEditor((dir.path / "missing").string()).IsOpened());
  EXPECT_FALSE(XcodeProjectEditor(dir.path.string()).IsOpened());  // no bundle
  // This text has an objects dictionary but lacks the UTF8 header comment that the other texts
  // here begin with. The constructor throws for it, while a headed text without objects only
  // leaves the editor unopened.
  WriteFile(dir.path / "A.xcodeproj" / "project.pbxproj", "{ objects = {}; }");
  EXPECT_THROW(XcodeProjectEditor(dir.path.string()), XcodeProjectError);
  WriteFile(dir.path / "A.xcodeproj" / "project.pbxproj", "// !$*UTF8*$!\n{ archiveVersion = 1; }\n");
  EXPECT_FALSE(XcodeProjectEditor(dir.path.string()).IsOpened());  // no objects
  // The first bundle of a folder is used; a bundle path works as well.
  TempDir two;
  WriteFile(two.path / "B.xcodeproj" / "project.pbxproj", "// !$*UTF8*$!\n{ x = 1; }\n");
  MakeFixtureProject(two.path);
  // The three leading bytes are a UTF-8 byte order mark, which must not keep the project from
  // opening.
  WriteFile(two.path / "Unity-iPhone.xcodeproj" / "project.pbxproj", "\xEF\xBB\xBF" + FixtureProjectText());
  XcodeProjectEditor byBundle((two.path / "Unity-iPhone.xcodeproj").string());
  EXPECT_TRUE(byBundle.IsOpened());
  // Given a bundle, the editor takes the folder around it as the project root, the same root it
  // would have if given that folder.
  EXPECT_EQ(byBundle.ProjectRootFolder(), two.path.string());
  // The editor does not go on to the next bundle when the first one proves unusable.
  EXPECT_FALSE(XcodeProjectEditor(two.path.string()).IsOpened());  // B comes first and has no objects
}

TEST(XcodeProjectEditor, AddFileCases) {
  Project p;
  fs::path root = p.dir.path;
  WriteFile(root / "Libs" / "libfoo.a", "x");
  // Writing a file inside Bar.framework makes the framework a folder on disk, which AddFile below
  // has to take as one item.
  WriteFile(root / "Plugins" / "Bar.framework" / "Bar", "x");
  WriteFile(root / "libtop.a", "x");
  WriteFile(root / "My Files" / "Thing.mm", "x");
  TempDir outside;
  WriteFile(outside.path / "Outside.m", "x");
  auto e = p.Open();

  // Already referenced by name or, for a parsed reference with only a path, by its file name.
  WriteFile(root / "Other" / "main.mm", "x");
  WriteFile(root / "Other" / "Data", "x");
  WriteFile(root / "Other" / "App.h", "x");
  // AddFile has three outcomes: null for a file the project already refers to, an empty dictionary
  // when there is nothing to add, and a dictionary keyed by the new identifier. Callers must check
  // for null before they use the result.
  for (const char* dup : {"Other/main.mm", "Other/Data", "Other/App.h"})
    EXPECT_EQ(e->AddFile((root / dup).string(), nullptr, "SOURCE_ROOT"), nullptr) << dup;
  // Missing files give an empty result, a missing path too.
  EXPECT_EQ(e->AddFile((root / "nope.m").string(), nullptr, "SOURCE_ROOT")->Count(), 0u);
  EXPECT_EQ(e->AddFile(std::nullopt, nullptr, "SOURCE_ROOT")->Count(), 0u);
  // The file exists and is not yet referenced, so the location name alone causes the throw. The
  // same file is added with success further down, which it could not be if this call had left a
  // reference behind.
  EXPECT_THROW(e->AddFile((root / "libtop.a").string(), nullptr, "NOT_A_LOCATION"), XcodeProjectError);

  // A library: one build file per link phase, its folder in the library search paths.
  std::string lib = OnlyId(e->AddFile((root / "Libs" / "libfoo.a").string(), nullptr, "SOURCE_ROOT"));
  EXPECT_EQ(BuildFilesFor(*e, e->LinkPhases(), lib), 2u);
  EXPECT_EQ(*e->FileReferences().Find(lib)->Path(), "Libs/libfoo.a");
  std::string top = OnlyId(e->AddFile((root / "libtop.a").string(), nullptr, "SOURCE_ROOT"));
  std::string fw = OnlyId(e->AddFile((root / "Plugins" / "Bar.framework").string(), nullptr, "SOURCE_ROOT"));
  EXPECT_EQ(BuildFilesFor(*e, e->LinkPhases(), fw), 2u);
  for (const auto& [id, config] : e->BuildConfigurations()) {
    // The search path is the folder that holds the item, so Plugins/Bar.framework gives
    // $(SRCROOT)/Plugins. For libtop.a that folder is the root itself, written as $(SRCROOT) with
    // no slash after it. The library list may hold other entries, while the framework list must
    // hold exactly this one.
    auto settings = AsDict(config->Data().Get("buildSettings"));
    auto libs = ListTexts(settings->Get("LIBRARY_SEARCH_PATHS"));
    EXPECT_NE(std::find(libs.begin(), libs.end(), "$(SRCROOT)/Libs"), libs.end());
    EXPECT_NE(std::find(libs.begin(), libs.end(), "$(SRCROOT)"), libs.end());
    EXPECT_EQ(ListTexts(settings->Get("FRAMEWORK_SEARCH_PATHS")), std::vector<std::string>{"$(SRCROOT)/Plugins"});
  }
  // Outside the root: parent-folder segments. Spaces stay as they are.
  std::string out = OnlyId(e->AddFile((outside.path / "Outside.m").string(), nullptr, "SOURCE_ROOT"));
  // Only the start is compared, because the rest depends on where the system puts its temporary
  // folders.
  EXPECT_EQ(e->FileReferences().Find(out)->Path()->substr(0, 3), "../");
  std::string spaced = OnlyId(e->AddFile((root / "My Files" / "Thing.mm").string(), nullptr, "SOURCE_ROOT"));
  EXPECT_EQ(*e->FileReferences().Find(spaced)->Path(), "My Files/Thing.mm");
  // An Objective-C++ source goes into the compile phases, one build file for each of the two.
  EXPECT_EQ(BuildFilesFor(*e, e->CompilePhases(), spaced), 2u);
  // An SDK item need not exist and adds no search path; weak build files get the attribute.
  std::string sdk = OnlyId(e->AddFile("usr/lib/libz.tbd", nullptr, "SDKROOT", true, true));
  EXPECT_EQ(*AsText(e->FileReferences().Find(sdk)->Data().Get("sourceTree")), "SDKROOT");
  for (const auto& [id, bf] : e->BuildFiles())
    if (bf->FileReferenceId() == sdk) {
      EXPECT_EQ(ListTexts(AsDict(bf->Data().Get("settings"))->Get("ATTRIBUTES")), std::vector<std::string>{"Weak"});
    }
  EXPECT_EQ(top.size(), 24u);
  // With a null parent, the new reference becomes a child of the root group.
  EXPECT_TRUE(e->RootGroup()->HasChild(lib));

  // A relative project root cannot place project-root files.
  XcodeProjectEditor blank;
  blank.SetProjectRootFolder("relative");
  EXPECT_THROW(blank.AddFile((root / "libtop.a").string(), nullptr, "SOURCE_ROOT"), XcodeProjectError);
}

TEST(XcodeProjectEditor, AddFolderAndGroups) {
  Project p;
  fs::path src = p.dir.path / "Plugins";
  WriteFile(src / "A.m", "x");
  WriteFile(src / "skip.txt", "x");
  WriteFile(src / "Res.bundle" / "inside.png", "x");
  WriteFile(src / "Sub" / "B.m", "x");
  auto e = p.Open();
  std::vector<std::string> none;
  // The fourth argument turns recursion off.
  ASSERT_TRUE(e->AddFolder(src.string(), nullptr, &none, false, true));
  // GetGroup returns an existing group of that name, so this is the group AddFolder has just
  // filled.
  auto group = e->GetGroup("Plugins");
  auto names = [&](const std::shared_ptr<GroupRecord>& g) {
    std::vector<std::string> out;
    // A child identifier may name a file reference or a group, so each is looked up in both views,
    // and groups get a prefix to tell them apart in the expected lists.
    for (const auto& id : ListTexts(g->Data().Get("children"))) {
      if (auto r = e->FileReferences().Find(id)) out.push_back(*r->Name());
      if (auto r = e->Groups().Find(id)) out.push_back("group " + *r->Name());
    }
    return out;
  };
  // Not recursive: the bundle is one item, the subfolder is skipped; an empty exclusion list
  // excludes nothing.
  EXPECT_EQ(names(group), (std::vector<std::string>{"Res.bundle", "A.m", "skip.txt"}));
  EXPECT_FALSE(e->AddFolder((src / "none").string(), nullptr, nullptr));

  // A fresh project is needed because files of these names would count as already referenced in
  // the first one.
  Project q;
  WriteFile(q.dir.path / "Plugins" / "A.m", "x");
  WriteFile(q.dir.path / "Plugins" / "skip.txt", "x");
  WriteFile(q.dir.path / "Plugins" / "Sub" / "B.m", "x");
  auto f = q.Open();
  // Exclusions are regular expressions tried on the items: the first drops skip.txt, and the
  // second matches nothing and must do no harm.
  std::vector<std::string> excl{"\\.txt$", "nothing"};
  ASSERT_TRUE(f->AddFolder((q.dir.path / "Plugins").string(), nullptr, &excl, true, true));
  auto g = f->GetGroup("Plugins");
  std::vector<std::string> children;
  for (const auto& id : ListTexts(g->Data().Get("children"))) {
    if (auto r = f->FileReferences().Find(id)) children.push_back(*r->Name());
    if (auto r = f->Groups().Find(id)) children.push_back("group " + *r->Name());
  }
  // With recursion on, the subfolder becomes a nested group placed before the files. B.m is a
  // child of that group and so is not listed here.
  EXPECT_EQ(children, (std::vector<std::string>{"group Sub", "A.m"}));
  // A group of that name under another parent is a different group.
  auto nested = f->GetGroup("Sub", {}, f->GetGroup("Plugins"));
  auto top = f->GetGroup("Sub");
  EXPECT_NE(nested->Id(), top->Id());
  // Asking again without a parent finds the group made just before, so repeated calls do not pile
  // up groups of one name.
  EXPECT_EQ(f->GetGroup("Sub")->Id(), top->Id());
  EXPECT_EQ(f->GetGroup(""), nullptr);
  // An unclosed parenthesis is not a valid pattern, and the failure must arrive as the module's
  // own error type.
  std::vector<std::string> badPattern{"("};
  EXPECT_THROW(f->AddFolder((q.dir.path / "Plugins").string(), nullptr, &badPattern), XcodeProjectError);
}

TEST(XcodeProjectEditor, NewIdentifiersAreUniqueInTheProject) {
  // The same seed gives the same sequence. The first identifier drawn from seed 99 is planted in
  // the project, and seeding with 99 again makes the generator offer it first. The new group must
  // therefore notice that it is taken and draw another.
  XcodeProjectObject::SeedObjectIds(99);
  std::string taken = XcodeProjectObject::GenerateObjectId();
  std::string text = FixtureProjectText();
  text.replace(text.find("AA00000000000000000000B1"), 24, taken);
  TempDir dir;
  WriteFile(dir.path / "P.xcodeproj" / "project.pbxproj", text);
  XcodeProjectEditor e(dir.path.string());
  ASSERT_TRUE(e.IsOpened());
  // Called before the second seeding, so that nothing it does can use up the repeated first
  // identifier.
  e.Groups();
  XcodeProjectObject::SeedObjectIds(99);
  auto g = e.GetGroup("Fresh");
  EXPECT_TRUE(IsObjectIdentifier(g->Id()));
  EXPECT_NE(g->Id(), taken);
}

TEST(XcodeProjectEditor, EncodeFailureLeavesTheFileAlone) {
  Project p;
  std::string before = ReadFile(p.file);
  auto e = p.Open();
  // A real change comes first, so a save that got partly through would show up as a difference in
  // the file.
  e->GetGroup("Added");
  // This value has no form in the project format, so the failure comes while the text is being
  // encoded.
  e->Project()->Data().Set("broken", UnsupportedValue{"Widget"});
  auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(p.file.parent_path())) found.push_back(entry.path().filename());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(found.begin(), found.end());
    return found;
  };
  const auto namesBefore = names();
  EXPECT_THROW(e->Save(), XcodeProjectError);
  EXPECT_EQ(ReadFile(p.file), before);
  EXPECT_FALSE(fs::exists(p.file.string() + ".tmp"));
  // The new text is written into a temporary file as it is made: the failure removes it.
  EXPECT_EQ(names(), namesBefore);
}

TEST(XcodeProjectEditor, BackupAndSettingValues) {
  Project p;
  auto e = p.Open();
  // The backup is made before any change and must equal the fixture text byte for byte.
  e->BackupProjectFile();
  EXPECT_EQ(ReadFile(p.file.parent_path() / "project.backup.pbxproj"), FixtureProjectText());
  EXPECT_TRUE(e->AddSettingValue("OTHER_LDFLAGS", "-lc++", "Debug"));
  for (const auto& [id, config] : e->BuildConfigurations()) {
    // Find is used, and its result is dereferenced only after the name check, because a
    // configuration may have no settings at all.
    auto settings = config->Data().Find("buildSettings");
    if (*config->Name() != "Debug") continue;
    auto flags = ListTexts(AsDict(*settings)->Get("OTHER_LDFLAGS"));
    // The new value goes at the end of the list, after flags that are already there.
    EXPECT_EQ(flags.back(), "-lc++");
  }
  // The identifier is well formed but names no object, and the lookup throws instead of returning
  // null.
  EXPECT_THROW(e->GetObject("FFFFFFFFFFFFFFFFFFFFFFFF"), XcodeProjectError);
}

TEST(ProjectModSpec, ReadingAndEntries) {
  TempDir dir;
  auto write = [&](const char* name, const std::string& text) {
    WriteFile(dir.path / name, text);
    return (dir.path / name).string();
  };
  ProjectModSpec spec(write("good.json", "\xEF\xBB\xBF{\"group\":\"G\",\"libs\":[\"a\"]}"));
  // The name is the file name without its extension, and the byte order mark in front of the text
  // is skipped.
  EXPECT_EQ(spec.Name(), "good");
  EXPECT_EQ(spec.Folder(), dir.path.string());
  EXPECT_EQ(spec.Group(), "G");
  EXPECT_EQ(spec.Libs()->Count(), 1u);
  // A key that is absent gives null, not an empty list.
  EXPECT_EQ(spec.Folders(), nullptr);
  for (const char* bad : {"{}", "[]", "", "nonsense"}) EXPECT_THROW(ProjectModSpec(write("bad.json", bad)), XcodeProjectError) << bad;
  EXPECT_THROW(ProjectModSpec((dir.path / "missing.json").string()), XcodeProjectError);
  // Types are checked when a value is asked for, so this file loads and the accessors throw.
  ProjectModSpec wrong(write("wrong.json", "{\"group\":1,\"libs\":\"x\"}"));
  EXPECT_THROW(wrong.Group(), XcodeProjectError);
  EXPECT_THROW(wrong.Libs(), XcodeProjectError);

  // Only the suffix "weak" sets the flag. Another suffix is still cut off the path, so
  // "libz.tbd:strong" gives "libz.tbd" with the flag off.
  ProjectModEntry weak("libz.tbd:weak"), other("libz.tbd:strong"), plain("libz.tbd");
  EXPECT_TRUE(weak.Flag());
  EXPECT_FALSE(other.Flag());
  EXPECT_EQ(other.Path(), "libz.tbd");
  EXPECT_FALSE(plain.Flag());
  // An absolute second part replaces the first, and an empty first part adds no leading slash.
  EXPECT_EQ(JoinPath("/a", "/b"), "/b");
  EXPECT_EQ(JoinPath("", "b"), "b");
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
}

TEST(XcodeProjectEditor, NewObjectsInXcodeKeyOrderAndBuildFilesOnlyWhenAsked) {
  Project p;
  WriteFile(p.dir.path / "Libs" / "libbar.a", "x");
  WriteFile(p.dir.path / "Src" / "Quiet.mm", "x");
  auto e = p.Open();
  // Without build files: a reference in its group, nothing in any phase.
  size_t buildFiles = e->BuildFiles().size();
  std::string quiet = OnlyId(e->AddFile((p.dir.path / "Src" / "Quiet.mm").string(), nullptr, "SOURCE_ROOT", false));
  EXPECT_EQ(e->BuildFiles().size(), buildFiles);
  EXPECT_EQ(BuildFilesFor(*e, e->CompilePhases(), quiet), 0u);
  EXPECT_TRUE(e->RootGroup()->HasChild(quiet));
  std::string lib = OnlyId(e->AddFile((p.dir.path / "Libs" / "libbar.a").string(), nullptr, "SOURCE_ROOT", true, true));
  auto group = e->GetGroup("Fresh");
  // Returns the keys in the order they are stored, which is the order the writer uses. New objects
  // have isa first and the other keys alphabetically.
  auto keys = [](const RecordDictionary& d) {
    std::vector<std::string> out;
    for (const auto& [k, v] : d) out.push_back(k.str());
    return out;
  };
  EXPECT_EQ(keys(e->FileReferences().Find(lib)->Data()),
            (std::vector<std::string>{"isa", "lastKnownFileType", "name", "path", "sourceTree"}));
  EXPECT_EQ(keys(group->Data()), (std::vector<std::string>{"isa", "children", "name", "sourceTree"}));
  for (const auto& [id, bf] : e->BuildFiles())
    if (bf->FileReferenceId() == lib) {
      EXPECT_EQ(keys(bf->Data()), (std::vector<std::string>{"isa", "fileRef", "settings"}));
    }
  // A new setting takes its alphabetical place among the configuration's settings; a
  // configuration without settings gets them before its name.
  for (const auto& [id, config] : e->BuildConfigurations()) {
    EXPECT_EQ(keys(config->Data()), (std::vector<std::string>{"isa", "buildSettings", "name"})) << id;
  }
  auto debug = AsDict(e->BuildConfigurations().Find("C01FCF4F08A954540054247B")->Data().Get("buildSettings"));
  EXPECT_EQ(keys(*debug), (std::vector<std::string>{"LIBRARY_SEARCH_PATHS", "SDKROOT"}));
  // Written as Xcode writes such objects: on one line, keys in that order.
  e->Save();
  std::string saved = ReadFile(p.file);
  EXPECT_NE(saved.find(lib + " /* libbar.a */ = {isa = PBXFileReference; lastKnownFileType = archive.ar; name = libbar.a; "
                             "path = Libs/libbar.a; sourceTree = SOURCE_ROOT; };"),
            std::string::npos)
      << saved;
  // The test does not know the build file's own identifier, so the search starts at the comment
  // behind it. That comment joins the file name with the name of the phase.
  EXPECT_NE(saved.find(" /* libbar.a in Frameworks */ = {isa = PBXBuildFile; fileRef = " + lib +
                       " /* libbar.a */; settings = {ATTRIBUTES = (Weak, ); }; };"),
            std::string::npos);
}

// A project saved with no view taken keeps its objects where a rebuild would put them; each file
// here must come out exactly as it does from an editor that took a view first (and so rebuilt the
// objects from records), whether its objects are in Xcode's order or not.
TEST(XcodeProjectEditor, SavingWithoutAViewWritesWhatARebuildWrites) {
  // Each piece is a whole object entry with its own line end, so the cases can join the pieces in
  // any order.
  const std::string project =
      "\t\t0A0000000000000000000001 /* Project object */ = {\n\t\t\tisa = PBXProject;\n"
      "\t\t\tbuildConfigurationList = 0C0000000000000000000001;\n\t\t\tmainGroup = 0B0000000000000000000001;\n"
      "\t\t\ttargets = (\n\t\t\t);\n\t\t};\n";
  const std::string group = "\t\t0B0000000000000000000001 = {isa = PBXGroup; children = (0D0000000000000000000002, "
                            "0D0000000000000000000001); sourceTree = \"<group>\"; };\n";
  const std::string list = "\t\t0C0000000000000000000001 = {isa = XCConfigurationList; buildConfigurations = (); };\n";
  const std::string fileA = "\t\t0D0000000000000000000001 = {isa = PBXFileReference; path = a.m; sourceTree = \"<group>\"; };\n";
  const std::string fileB = "\t\t0D0000000000000000000002 = {isa = PBXFileReference; path = b.m; sourceTree = \"<group>\"; };\n";
  const std::string buildFile = "\t\t0E0000000000000000000001 = {isa = PBXBuildFile; fileRef = 0D0000000000000000000001; };\n";
  auto file = [](const std::string& objects) {
    return "// !$*UTF8*$!\n{\n\tarchiveVersion = 1;\n\tclasses = {\n\t};\n\tobjectVersion = 46;\n\tobjects = {\n" + objects +
           "\t};\n\trootObject = 0A0000000000000000000001;\n}\n";
  };
  struct Case {
    const char* what;
    std::string objects;
  };
  // The expected order is alphabetical by kind, from PBXBuildFile to XCConfigurationList, and by
  // identifier within a kind. Each case after the first breaks one assumption that would let a
  // save keep the objects as they were read.
  const Case cases[] = {
      {"Xcode's order", buildFile + fileA + fileB + group + project + list},
      {"kinds out of order", project + list + group + fileA + fileB + buildFile},
      {"identifiers out of order within a kind", buildFile + fileB + fileA + group + project + list},
      {"the project's kind key not first",
       buildFile + fileA + fileB + group +
           "\t\t0A0000000000000000000001 = {mainGroup = 0B0000000000000000000001; isa = PBXProject; "
           "buildConfigurationList = 0C0000000000000000000001; targets = (); };\n" +
           list},
      {"a second project object", buildFile + fileA + fileB + group + project +
                                      "\t\t0A0000000000000000000000 = {isa = PBXProject; targets = (); };\n" + list},
      {"an object key that is no identifier",
       buildFile + fileA + fileB + group + project + "\t\tcustom = {isa = PBXGroup; children = (); };\n" + list},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string written[2];
    // Both passes start from the same text in a new folder. Pass 0 saves at once, and in pass 1
    // taking a single view is enough to cause the rebuild.
    for (int viewFirst = 0; viewFirst < 2; ++viewFirst) {
      TempDir dir;
      const fs::path path = dir.path / "App.xcodeproj" / "project.pbxproj";
      WriteFile(path, file(c.objects));
      XcodeProjectEditor e(dir.path.string());
      ASSERT_TRUE(e.IsOpened());
      if (viewFirst) e.FileReferences();
      e.Save();
      written[viewFirst] = ReadFile(path);
    }
    EXPECT_EQ(written[0], written[1]);
    // Equal outputs could still share a wrong order, so this also requires build files to come
    // before file references.
    EXPECT_LT(written[0].find("isa = PBXBuildFile"), written[0].find("isa = PBXFileReference"));
  }
  // Objects a rebuild refuses are refused the same way without a view.
  for (const std::string& bad : {std::string("\t\t0F0000000000000000000001 = {name = x; };\n"),
                                 std::string("\t\t0F0000000000000000000001 = (a, b);\n")}) {
    TempDir dir;
    WriteFile(dir.path / "App.xcodeproj" / "project.pbxproj", file(buildFile + fileA + fileB + group + project + list + bad));
    XcodeProjectEditor e(dir.path.string());
    EXPECT_THROW(e.Save(), XcodeProjectError) << bad;
  }
}
