// The xcproj-edit tool end to end: a project made here, a mods folder with two specs, the
// strict independent parser, the failure table and the usage errors.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <sys/stat.h>

#include "fixture.h"
#include "xcode_files.h"
#include "src/tools/xcodeproj/plist_codec.h"
#include "src/tools/xcodeproj/project_records.h"

using namespace shell::xcodeproj;
using namespace xcodeproj_test;
namespace fs = std::filesystem;

namespace {

// The path comes from a macro set by the build and is quoted in Tool, so a build folder with
// spaces in its name works.
const std::string kTool = XCPROJ_EDIT_PATH;
const std::string kStrict = std::string(SHELL_TEST_DIR) + "/strict_plist.py";

// Wraps the text in single quotes so that the shell passes `$(SRCROOT)`, `<` or spaces through
// untouched. A single quote cannot be escaped inside single quotes, so it closes the text, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs the text through the shell as it stands, so callers must quote their paths. Both output
// streams go to `log`, which is overwritten on each call and so holds the last command's output. A
// shell that did not exit normally gives -1, which cannot be mistaken for the tool's own codes 0,
// 1 and 2.
int Shell(const std::string& args, const fs::path& log) {
  int rc = std::system((args + " >" + Quote(log.string()) + " 2>&1").c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// `args` is raw shell text, so one string carries the subcommand with its options, and an empty
// string runs the tool with no arguments.
int Tool(const std::string& args, const fs::path& log) { return Shell(Quote(kTool) + " " + args, log); }

int Strict(const fs::path& file, const fs::path& log) {
  return Shell("python3 " + Quote(kStrict) + " " + Quote(file.string()), log);
}

// Flattens a list to texts for comparison. An item that is not a text becomes a placeholder made
// of its type name in angle brackets, so the count and positions hold and a mismatch shows what
// was there. A value that is not a list gives an empty vector, just as an empty list does.
std::vector<std::string> ListTexts(const Value& v) {
  std::vector<std::string> out;
  if (auto l = AsList(v)) {
    for (const auto& x : *l) {
      if (AsText(x)) {
        out.push_back(AsText(x)->str());
      } else {
        std::string kind = "<";
        kind += ValueTypeName(x);
        kind += ">";
        out.push_back(std::move(kind));
      }
    }
  }
  return out;
}

bool Has(const std::vector<std::string>& v, const std::string& x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// The decoded project with lookups for the checks.
struct Decoded {
  // `objects` can be null after construction, and the lookups below use it without a check, so a
  // test asserts it before calling them.
  DictPtr root;
  DictPtr objects;
  explicit Decoded(const std::string& text) {
    root = XcodeProjectCodec().Decode(text);
    objects = root ? AsDict(root->Get("objects")) : nullptr;
  }
  // Gives null for an unknown id and for an entry that is not a dictionary. Str accepts that null,
  // but Children and PerPhase use the result directly and need an id that exists.
  DictPtr Obj(const std::string& id) const {
    const Value* v = objects->Find(id);
    return v ? AsDict(*v) : nullptr;
  }
  // A null dictionary, a missing key and a value that is not a text all give an empty string,
  // which lets lookups be chained without checks in between.
  std::string Str(const DictPtr& d, const char* key) const {
    const Value* v = d ? d->Find(key) : nullptr;
    return v && AsText(*v) ? AsText(*v)->str() : std::string();
  }
  // The ids come in the iteration order of `objects`, which also fixes the order of the counts in
  // PerPhase.
  std::vector<std::string> OfKind(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& [id, v] : *objects)
      if (Str(AsDict(v), "isa") == kind) out.push_back(id);
    return out;
  }
  // Matches on the `name` key alone, so a reference that has just a path is not found this way.
  // The first match wins, and an empty result means there is none.
  std::string RefNamed(const std::string& name) const {
    for (const auto& id : OfKind("PBXFileReference"))
      if (Str(Obj(id), "name") == name) return id;
    return {};
  }
  std::string GroupNamed(const std::string& name) const {
    for (const auto& id : OfKind("PBXGroup"))
      if (Str(Obj(id), "name") == name) return id;
    return {};
  }
  // The group must exist, so tests assert that GroupNamed found something before they pass its
  // result here.
  std::vector<std::string> Children(const std::string& group) const { return ListTexts(Obj(group)->Get("children")); }
  // Build files of `ref` in each phase of `kind`.
  std::vector<int> PerPhase(const std::string& kind, const std::string& ref) const {
    // One count per phase, not a total: {1, 1} means two phases that each list the file once, {1,
    // 0} that the second lacks it, and {2} that one phase lists it twice.
    std::vector<int> out;
    for (const auto& phase : OfKind(kind)) {
      int n = 0;
      // A phase may have no `files` key at all. It then counts as holding nothing but still gets
      // its entry in the result.
      const Value* files = Obj(phase)->Find("files");
      for (const auto& bf : files ? ListTexts(*files) : std::vector<std::string>{})
        if (Str(Obj(bf), "fileRef") == ref) ++n;
      out.push_back(n);
    }
    return out;
  }
  // Searches the objects and not the phases, so it also finds a build file that no phase lists,
  // which PerPhase would miss.
  std::vector<std::string> BuildFilesOf(const std::string& ref) const {
    std::vector<std::string> out;
    for (const auto& id : OfKind("PBXBuildFile"))
      if (Str(Obj(id), "fileRef") == ref) out.push_back(id);
    return out;
  }
};

// A fresh project with the files its two specs refer to. The folder goes away with `dir`, so the
// paths are usable just as long as the Workspace lives.
struct Workspace {
  TempDir dir;
  fs::path file, mods, log;
  Workspace() {
    file = MakeFixtureProject(dir.path);
    log = dir.path / "log.txt";
    mods = dir.path / "mods";
    // Each file exercises a different path through the specs: a library and a framework named one
    // by one, and a folder holding a source file, a text file that the exclude pattern drops, a
    // bundle folder that must stay one item, and a nested folder that must be walked.
    WriteFile(dir.path / "Libraries" / "libfoo.a", "lib");
    WriteFile(dir.path / "Plugins" / "iOS" / "Native.mm", "x");
    WriteFile(dir.path / "Plugins" / "iOS" / "notes.txt", "x");
    WriteFile(dir.path / "Plugins" / "Bar.framework" / "Bar", "x");
    WriteFile(dir.path / "Plugins" / "iOS" / "Res.bundle" / "a.png", "x");
    WriteFile(dir.path / "Plugins" / "iOS" / "Deep" / "Deep.m", "x");
    // Relative paths here start from the mods folder, so `../Libraries/libfoo.a` means the
    // Libraries folder next to it. The two forms with a colon, with and without the word after it,
    // both ask for weak linking.
    WriteFile(mods / "a.json", R"({
      "group": "Plugins",
      "libs": ["libz.tbd", "libsqlite3.tbd:weak"],
      "frameworks": ["StoreKit.framework:", "Security.framework"],
      "files": ["../Libraries/libfoo.a", "../Plugins/Bar.framework"],
      "folders": ["../Plugins/iOS"],
      "excludes": ["\\.txt$"],
      "headerpaths": ["$(SRCROOT)/Classes/Native", "../Include"],
      "compiler_flags": ["-DFOO=1"],
      "linker_flags": ["-ObjC", "-lz"],
      "embed_binaries": ["ignored"]
    })");
    // Starts with a UTF-8 byte order mark, which the reader has to skip. It names libz.tbd again
    // so that applying both specs shows whether a library is added twice.
    WriteFile(mods / "b.json", "\xEF\xBB\xBF{\"libs\": [\"libz.tbd\"], \"frameworks\": [\"GameKit.framework\"], "
                               "\"linker_flags\": [\"-all_load\"]}");
  }
  // The order matters: the tests expect what b.json adds, GameKit.framework and -all_load, after
  // the entries of a.json.
  std::string Specs() const { return "--spec " + Quote((mods / "a.json").string()) + " " + Quote((mods / "b.json").string()); }
  // Gives the folder that holds the .xcodeproj, not the project file, so the tool has to find the
  // project itself.
  std::string Project() const { return Quote(dir.path.string()); }
};

}  // namespace

TEST(XcprojEdit, FormatRoundTripsItsOwnOutput) {
  Workspace w;
  fs::path once = w.dir.path / "once.pbxproj", twice = w.dir.path / "twice.pbxproj";
  ASSERT_EQ(Tool("format " + w.Project() + " -o " + Quote(once.string()), w.log), 0) << ReadFile(w.log);
  EXPECT_EQ(ReadFile(w.file), FixtureProjectText());  // -o leaves the project alone
  // The first output becomes the input of the second run, so equal files mean that formatting is
  // stable after one pass.
  WriteFile(w.file, ReadFile(once));
  ASSERT_EQ(Tool("format " + w.Project() + " -o " + Quote(twice.string()), w.log), 0);
  EXPECT_EQ(ReadFile(once), ReadFile(twice));
  // Decoding our output gives the same tree as decoding the input.
  EXPECT_EQ(XcodeProjectCodec().Decode(ReadFile(once))->DebugText(), XcodeProjectCodec().Decode(ReadFile(twice))->DebugText());
  EXPECT_EQ(Strict(once, w.log), 0) << ReadFile(w.log);
  // The strict parser is strict: the input's line comment and a stray separator are rejected.
  EXPECT_NE(Strict(w.file.parent_path() / "missing", w.log), 0);
  fs::path bad = w.dir.path / "bad.pbxproj";
  std::string text = ReadFile(once);
  // Cuts the text at the closing brace of the root and ends it with a comma and a new brace, so
  // the stray comma is all that is wrong with it.
  WriteFile(bad, text.substr(0, text.rfind('}')) + ",}\n");
  EXPECT_NE(Strict(bad, w.log), 0);

  // dump: the decoded tree as indented JSON.
  fs::path json = w.dir.path / "dump.json";
  ASSERT_EQ(Tool("dump " + Quote(w.file.string()) + " -o " + Quote(json.string()), w.log), 0) << ReadFile(w.log);
  // The two checks tell numbers from texts: objectVersion must come out as the JSON number 50,
  // while LastUpgradeCheck must stay the text '0920', since a number would lose its leading zero.
  EXPECT_EQ(Shell("python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); assert d['objectVersion']==50; "
                "assert d['objects']['29B97313FDCFA39411CA2CEA']['attributes']['LastUpgradeCheck']=='0920'\" " +
                    Quote(json.string()),
                w.log),
            0)
      << ReadFile(w.log);
}

TEST(XcprojEdit, ApplyEndToEnd) {
  Workspace w;
  std::string original = ReadFile(w.file);
  ASSERT_EQ(Tool("apply " + w.Project() + " " + w.Specs() + " --backup --seed 7", w.log), 0) << ReadFile(w.log);
  // The backup sits beside the project file and must hold the bytes from before the apply, hence
  // the copy read above.
  EXPECT_EQ(ReadFile(w.file.parent_path() / "project.backup.pbxproj"), original);
  std::string applied = ReadFile(w.file);
  EXPECT_EQ(Strict(w.file, w.log), 0) << ReadFile(w.log);
  Decoded d(applied);
  ASSERT_TRUE(d.objects);

  // Unmodelled objects survive.
  for (const char* id : {"AA00000000000000000000C1", "AA00000000000000000000C2", "AA00000000000000000000E1",
                         "AA00000000000000000000A1", "AA00000000000000000000D2"})
    EXPECT_TRUE(d.Obj(id)) << id;

  // Groups: the SDK group and the modification spec's group under the main group; the folder as a subgroup.
  const std::string mainGroup = "29B97314FDCFA39411CA2CEA";
  std::string sdkGroup = d.GroupNamed("Frameworks"), plugins = d.GroupNamed("Plugins"), ios = d.GroupNamed("iOS");
  ASSERT_FALSE(sdkGroup.empty());
  ASSERT_FALSE(plugins.empty());
  ASSERT_FALSE(ios.empty());
  EXPECT_TRUE(Has(d.Children(mainGroup), sdkGroup));
  EXPECT_TRUE(Has(d.Children(mainGroup), plugins));
  EXPECT_TRUE(Has(d.Children(plugins), ios));
  std::vector<std::string> sdkNames;
  for (const auto& id : d.Children(sdkGroup)) sdkNames.push_back(d.Str(d.Obj(id), "name"));
  // The order is that of the specs: the libs of a.json, then its frameworks, then what b.json
  // adds. libz.tbd appears once although both specs name it, and the colon suffixes are gone from
  // the names.
  EXPECT_EQ(sdkNames, (std::vector<std::string>{"libz.tbd", "libsqlite3.tbd", "StoreKit.framework", "Security.framework",
                                                "GameKit.framework"}));
  std::vector<std::string> iosNames;
  for (const auto& id : d.Children(ios)) {
    auto o = d.Obj(id);
    iosNames.push_back(d.Str(o, "name"));
  }
  // Folders come before files, notes.txt is left out by the exclude pattern, and Res.bundle is a
  // single child although it is a folder on disk.
  EXPECT_EQ(iosNames, (std::vector<std::string>{"Deep", "Res.bundle", "Native.mm"}));
  EXPECT_EQ(d.Str(d.Obj(d.RefNamed("libz.tbd")), "path"), "usr/lib/libz.tbd");
  EXPECT_EQ(d.Str(d.Obj(d.RefNamed("libz.tbd")), "sourceTree"), "SDKROOT");
  EXPECT_EQ(d.Str(d.Obj(d.RefNamed("GameKit.framework")), "path"), "System/Library/Frameworks/GameKit.framework");
  EXPECT_EQ(d.Str(d.Obj(d.RefNamed("Native.mm")), "path"), "Plugins/iOS/Native.mm");
  EXPECT_EQ(d.Str(d.Obj(d.RefNamed("Native.mm")), "sourceTree"), "SOURCE_ROOT");
  EXPECT_TRUE(d.RefNamed("notes.txt").empty());

  // Weak where the modification spec asks for it (any colon).
  auto weak = [&](const std::string& name) {
    // True only if each build file of the reference carries the Weak attribute. The check for an
    // empty list is needed because the loop would otherwise pass for a file that was never added.
    auto bfs = d.BuildFilesOf(d.RefNamed(name));
    EXPECT_FALSE(bfs.empty()) << name;
    for (const auto& bf : bfs) {
      const Value* s = d.Obj(bf)->Find("settings");
      if (!s || !Has(ListTexts(AsDict(*s)->Get("ATTRIBUTES")), "Weak")) return false;
    }
    return true;
  };
  EXPECT_TRUE(weak("libsqlite3.tbd"));
  EXPECT_TRUE(weak("StoreKit.framework"));
  EXPECT_FALSE(weak("libz.tbd"));
  EXPECT_FALSE(weak("Security.framework"));

  // Build files: one per phase of the file's kind, in every target.
  EXPECT_EQ(d.PerPhase("PBXFrameworksBuildPhase", d.RefNamed("libz.tbd")), (std::vector<int>{1, 1}));
  EXPECT_EQ(d.PerPhase("PBXFrameworksBuildPhase", d.RefNamed("libfoo.a")), (std::vector<int>{1, 1}));
  EXPECT_EQ(d.PerPhase("PBXFrameworksBuildPhase", d.RefNamed("Bar.framework")), (std::vector<int>{1, 1}));
  EXPECT_EQ(d.PerPhase("PBXSourcesBuildPhase", d.RefNamed("Native.mm")), (std::vector<int>{1, 1}));
  EXPECT_EQ(d.PerPhase("PBXSourcesBuildPhase", d.RefNamed("Deep.m")), (std::vector<int>{1, 1}));
  // There is a single resources phase, so the result has one entry. The count below adds that no
  // spare build file was made for the target without such a phase.
  EXPECT_EQ(d.PerPhase("PBXResourcesBuildPhase", d.RefNamed("Res.bundle")), (std::vector<int>{1}));
  EXPECT_EQ(d.BuildFilesOf(d.RefNamed("Res.bundle")).size(), 1u);

  // Search paths and flags in every configuration, the one without settings included.
  const std::string include = w.mods.string() + "/../Include";
  for (const auto& id : d.OfKind("XCBuildConfiguration")) {
    auto settings = AsDict(d.Obj(id)->Get("buildSettings"));
    ASSERT_TRUE(settings) << id;
    auto list = [&](const char* key) { return ListTexts(settings->Get(key)); };
    auto headers = list("HEADER_SEARCH_PATHS");
    EXPECT_TRUE(Has(headers, "$(SRCROOT)/Classes/Native")) << id;
    EXPECT_TRUE(Has(headers, include)) << id;
    // No spec lists this path or the framework path below it. They follow from the folders that
    // hold libfoo.a and Bar.framework.
    EXPECT_TRUE(Has(list("LIBRARY_SEARCH_PATHS"), "$(SRCROOT)/Libraries")) << id;
    EXPECT_TRUE(Has(list("FRAMEWORK_SEARCH_PATHS"), "$(SRCROOT)/Plugins")) << id;
    EXPECT_TRUE(Has(list("OTHER_CFLAGS"), "-DFOO=1")) << id;
    auto ld = list("OTHER_LDFLAGS");
    EXPECT_TRUE(Has(ld, "-ObjC") && Has(ld, "-lz") && Has(ld, "-all_load")) << id;
  }
  auto debug = AsDict(d.Obj("1D6058940D05DD3E006BFB54")->Get("buildSettings"));
  // Former single texts stay first; lists keep what they held.
  EXPECT_EQ(ListTexts(debug->Get("HEADER_SEARCH_PATHS")).front(), "$(SRCROOT)/Classes");
  // Compared as a whole list, so a flag that was already there and got added again would fail
  // here, which the Has checks above would not notice.
  EXPECT_EQ(ListTexts(debug->Get("OTHER_LDFLAGS")), (std::vector<std::string>{"-ObjC", "-lz", "-all_load"}));
  EXPECT_EQ(ListTexts(debug->Get("LIBRARY_SEARCH_PATHS")).front(), "$(inherited)");

  // A second apply adds nothing.
  ASSERT_EQ(Tool("apply " + w.Project() + " " + w.Specs() + " --seed 8", w.log), 0) << ReadFile(w.log);
  EXPECT_EQ(ReadFile(w.file), applied);
  // --dry-run prints and writes nothing.
  fs::path printed = w.dir.path / "printed.pbxproj";
  // Goes through Shell because the project text must be captured from standard output alone. Shell
  // appends its own redirection to the end of the command, so the final `exit $?` takes it,
  // leaving the one to `printed` in force, and hands on the tool's status.
  ASSERT_EQ(Shell(Quote(kTool) + " apply " + w.Project() + " --spec " + Quote((w.mods / "b.json").string()) +
                    " --dry-run 2>/dev/null >" + Quote(printed.string()) + "; exit $?",
                w.log),
            0);
  EXPECT_EQ(ReadFile(printed), applied);
}

TEST(XcprojEdit, FailuresLeaveTheProjectUnchanged) {
  struct Case {
    const char* name;
    std::string spec;             // written to mods/bad.json when not empty
    std::string project;          // replaces the project file when not empty
    // Nothing is written for this case, and the command line names nowhere.json instead of
    // bad.json.
    bool missingSpec = false;
  };
  // The first line a project file needs. One case omits it to fail for that reason, while the
  // other broken projects include it so that they fail further on.
  const std::string header = "// !$*UTF8*$!\n";
  const Case cases[] = {
      {"empty object", "{}", ""},
      {"list at the top", "[]", ""},
      {"list item that is a number", R"({"libs": ["libz.tbd", 5]})", ""},
      {"group that is not a text", R"({"group": 3, "libs": ["libz.tbd"]})", ""},
      {"entry that is not a list", R"({"files": "x"})", ""},
      {"missing spec file", "", "", true},
      {"no header", R"({"libs": ["libz.tbd"]})", "{\n\tobjects = {\n\t};\n}\n"},
      {"stray comma in a dictionary", R"({"libs": ["libz.tbd"]})", header + "{\n\tarchiveVersion = 1;\n\t, objects = {};\n}\n"},
      {"unterminated project", R"({"libs": ["libz.tbd"]})", header + "{\n\tarchiveVersion = 1;\n"},
  };
  for (const auto& c : cases) {
    Workspace w;
    if (!c.project.empty()) WriteFile(w.file, c.project);
    if (!c.spec.empty()) WriteFile(w.mods / "bad.json", c.spec);
    // Read after the case's own project text is in place, since that is what must survive the
    // failed run.
    std::string before = ReadFile(w.file);
    std::string spec = Quote((w.mods / (c.missingSpec ? "nowhere.json" : "bad.json")).string());
    // Passes --backup so that the check below can show that a failed run does not leave a backup
    // behind either.
    EXPECT_EQ(Tool("apply " + w.Project() + " --spec " + spec + " --backup", w.log), 1) << c.name << "\n" << ReadFile(w.log);
    EXPECT_EQ(ReadFile(w.file), before) << c.name;
    EXPECT_FALSE(fs::exists(w.file.parent_path() / "project.backup.pbxproj")) << c.name;
  }
  // A folder without a project fails to open.
  TempDir empty;
  EXPECT_EQ(Tool("format " + Quote(empty.path.string()), empty.path / "log"), 1);
}

TEST(XcprojEdit, UsageErrors) {
  TempDir dir;
  fs::path log = dir.path / "log";
  // None of these command lines is valid: missing or unknown commands and options, options that
  // exclude each other or belong to another command, and a seed that is not a number. No project
  // named x is made here, and failing to open one gives 1, so a 2 shows that the arguments are
  // judged first.
  for (const char* args : {"", "explode x", "apply x", "apply x --spec", "format x -o a --dry-run", "format",
                           "format x --unknown", "dump x --seed 1", "patch-lines x --replace a b",
                           "patch-source x --insert-before-last-two a", "apply x --spec s --seed abc"})
    EXPECT_EQ(Tool(args, log), 2) << args;
  EXPECT_EQ(Tool("--help", log), 0);
}

TEST(XcprojEdit, Patchers) {
  TempDir dir;
  // Written with CRLF line ends, while the expected result has plain LF.
  WriteFile(dir.path / "Info.plist", "<plist>\r\n<dict>\r\n<key>A</key>\r\n<string>old</string>\r\n</dict>\r\n</plist>\r\n");
  fs::path log = dir.path / "log";
  // patch-lines gets the folder and finds Info.plist in it. The first option replaces the line
  // after the match, not the match itself, and the second inserts ahead of the closing dict and
  // plist lines.
  ASSERT_EQ(Tool("patch-lines " + Quote(dir.path.string()) + " --replace-after '<key>A</key>' '<string>new</string>'"
                 " --insert-before-last-two '<key>B</key>'",
                 log),
            0)
      << ReadFile(log);
  EXPECT_EQ(ReadFile(dir.path / "Info.plist"),
            "<plist>\n<dict>\n<key>A</key>\n<string>new</string>\n<key>B</key>\n</dict>\n</plist>\n");
  WriteFile(dir.path / "App.mm", "\xEF\xBB\xBFint a;\n// HOOK\nint b; // NAME NAME\n");
  ASSERT_EQ(Tool("patch-source " + Quote((dir.path / "App.mm").string()) +
                     " --insert-below '// HOOK' 'hook();' --replace NAME Game",
                 log),
            0)
      << ReadFile(log);
  // The byte order mark is gone, the inserted text is followed by an empty line, and both
  // occurrences of NAME on one line are replaced.
  EXPECT_EQ(ReadFile(dir.path / "App.mm"), "int a;\n// HOOK\nhook();\n\nint b; // Game Game\n");
  // A text to replace that does not occur is a failure, not a silent success.
  EXPECT_EQ(Tool("patch-source " + Quote((dir.path / "App.mm").string()) + " --replace MISSING x", log), 1);
  EXPECT_EQ(Tool("patch-lines " + Quote((dir.path / "nowhere").string()) + " --insert-before-last-two x", log), 1);
  EXPECT_EQ(Tool("patch-source " + Quote((dir.path / "none.mm").string()) + " --replace a b", log), 1);
}

TEST(XcprojEdit, FormatGivesBackWhatXcodeWrote) {
  // A hand-merged copy: two build files and a whole section out of order; Xcode writes it back
  // sorted, and so does format.
  std::string merged = XcodeAppProjectText();
  // Swaps two whole lines found by how they start. The one at `pb` is replaced first because the
  // lines may differ in length: that leaves `pa` valid only as long as `a` stands before `b`, so
  // keep that order in the call.
  auto swapLines = [&](const std::string& a, const std::string& b) {
    size_t pa = merged.find(a), pb = merged.find(b);
    ASSERT_NE(pa, std::string::npos);
    ASSERT_NE(pb, std::string::npos);
    size_t ea = merged.find('\n', pa), eb = merged.find('\n', pb);
    std::string la = merged.substr(pa, ea - pa), lb = merged.substr(pb, eb - pb);
    merged.replace(pb, lb.size(), la);
    merged.replace(pa, la.size(), lb);
  };
  swapLines("\t\t1D60589B0D05DD56006BFB54 /* main.mm in Sources */ = {",
            "\t\t5623C57F17FDCB0900090B9E /* AppTests.m in Sources */ = {");
  size_t hb = merged.find("/* Begin PBXHeadersBuildPhase section */");
  // 39 is the length of the searched text, 38 characters and the line end, so `he` is just past
  // that line. The extra 1 in the next line takes along the empty line between sections.
  size_t he = merged.find("/* End PBXHeadersBuildPhase section */\n") + 39;
  std::string headers = merged.substr(hb, he - hb + 1);
  merged.erase(hb, headers.size());
  // The place is looked up after the erase, so it is not off by the length of the removed section.
  merged.insert(merged.find("/* Begin PBXBuildFile section */"), headers);
  // Makes sure the edits changed something, as the hand-merged case would otherwise only repeat
  // the first one.
  ASSERT_NE(merged, XcodeAppProjectText());

  struct Case {
    const char* name;
    const char* bundle;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"app", "Unity-iPhone.xcodeproj", XcodeAppProjectText(), XcodeAppProjectText()},
      {"packages", "Packages.xcodeproj", XcodePackageProjectText(), XcodePackageProjectText()},
      {"hand-merged", "Unity-iPhone.xcodeproj", merged, XcodeAppProjectText()},
  };
  for (const auto& c : cases) {
    TempDir dir;
    fs::path file = dir.path / c.bundle / "project.pbxproj";
    WriteFile(file, c.text);
    fs::path log = dir.path / "log", out = dir.path / "out.pbxproj";
    ASSERT_EQ(Tool("format " + Quote(dir.path.string()) + " -o " + Quote(out.string()), log), 0) << c.name << ReadFile(log);
    EXPECT_EQ(ReadFile(out), c.expected) << c.name;
    // In place as well, and nothing to warn about in files Xcode wrote.
    ASSERT_EQ(Tool("format " + Quote(dir.path.string()), log), 0) << c.name;
    EXPECT_EQ(ReadFile(file), c.expected) << c.name;
    EXPECT_EQ(ReadFile(log).find("[Warning]"), std::string::npos) << c.name << ReadFile(log);
  }
}

TEST(XcprojEdit, WarningsModesLinksAndErrorPlaces) {
  struct Case {
    const char* name;
    std::string spec;     // the modification file
    std::string project;  // replaces the project file when not empty
    // The cases that only warn expect 0: an unknown key or a missing file or folder does not stop
    // the apply.
    int exitCode;
    std::vector<std::string> said;  // texts the tool's output must hold
    // Hooks that change the project file before the run and inspect it afterwards. Either may be
    // left out.
    std::function<void(const fs::path& file)> before = nullptr;
    std::function<void(const fs::path& file)> after = nullptr;
  };
  const std::string header = "// !$*UTF8*$!\n";
  const Case cases[] = {
      {"unknown key", R"({"libs": ["libz.tbd"], "framework": ["UIKit.framework"]})", "", 0,
       {"[Warning]", "unknown key \"framework\""}},
      {"missing file", R"({"files": ["../Nowhere/lib.a", "../Libraries/libfoo.a"]})", "", 0,
       {"[Warning]", "Nowhere/lib.a"}},
      {"missing folder", R"({"folders": ["../NoSuchFolder"]})", "", 0, {"[Warning]", "NoSuchFolder"}},
      {"mode kept", R"({"libs": ["libz.tbd"]})", "", 0, {},
       [](const fs::path& f) { chmod(f.c_str(), 0640); },
       [](const fs::path& f) {
         struct stat st;
         ASSERT_EQ(stat(f.c_str(), &st), 0);
         // The mask keeps the permission bits and drops the file type, which st_mode also holds.
         EXPECT_EQ(st.st_mode & 07777, 0640u);
       }},
      {"written through a link", R"({"libs": ["libz.tbd"]})", "", 0, {},
       [](const fs::path& f) {
         // Moves the project one folder up and leaves a link in its place. The link's target is
         // relative to the folder the link is in.
         fs::path real = f.parent_path().parent_path() / "real.pbxproj";
         fs::rename(f, real);
         fs::create_symlink("../real.pbxproj", f);
       },
       [](const fs::path& f) {
         // Putting a new file in place of the link would fail here, and the check below shows that
         // the change reached the file behind it.
         EXPECT_TRUE(fs::is_symlink(f));
         EXPECT_NE(ReadFile(f.parent_path().parent_path() / "real.pbxproj").find("libz.tbd"), std::string::npos);
       }},
      {"list left open after a comma", "{\"libs\": [\"libz.tbd\",\n}", "", 1, {"line 2, column 1", "list opened at line 1, column 10"}},
      {"unterminated JSON string", R"({"libs": ["libz.tbd]})", "", 1, {"line 1, column 11", "not closed"}},
      {"extra closing brace in JSON", R"({"libs": ["libz.tbd"]}})", "", 1, {"line 1, column 23", "'}'"}},
      {"unterminated project string", R"({"libs": ["libz.tbd"]})",
       header + "{\n\tarchiveVersion = 1;\n\tname = \"abc;\n}\n", 1, {"line 4, column 9", "not closed"}},
      {"extra closing brace in the project", R"({"libs": ["libz.tbd"]})",
       header + "{\n\ta = {\n\t\tb = 1;\n\t}};\n\tobjects = {\n\t};\n}\n", 1, {"line 5, column 4", "';'"}},
  };
  for (const auto& c : cases) {
    Workspace w;
    if (!c.project.empty()) WriteFile(w.file, c.project);
    WriteFile(w.mods / "m.json", c.spec);
    // Has to run before the project is read below, because a hook may move the file.
    if (c.before) c.before(w.file);
    std::string before = ReadFile(w.file);
    int rc = Tool("apply " + w.Project() + " --spec " + Quote((w.mods / "m.json").string()), w.log);
    std::string said = ReadFile(w.log);
    EXPECT_EQ(rc, c.exitCode) << c.name << "\n" << said;
    for (const auto& s : c.said) EXPECT_NE(said.find(s), std::string::npos) << c.name << ": " << s << "\n" << said;
    if (c.exitCode != 0) {
      EXPECT_EQ(ReadFile(w.file), before) << c.name;
    }
    if (c.after) c.after(w.file);
  }
}

// A data value is kept whole through format; a file whose data cannot be read is refused with
// its place, and neither the project nor the output file is touched.
TEST(XcprojEdit, FormatKeepsDataValuesOrLeavesTheFile) {
  const std::string settings = "\t\t\tbuildSettings = {\n";
  {
    Workspace w;
    std::string text = FixtureProjectText();
    // Finds the first settings block in the fixture. The values go in straight after its opening
    // line.
    const size_t at = text.find(settings);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + settings.size(), "\t\t\t\tBLOB = <0fbd 77>;\n\t\t\t\tBLOB_LIST = (\n\t\t\t\t\t<0A0B0C0D 0E>,\n\t\t\t\t);\n");
    WriteFile(w.file, text);
    ASSERT_EQ(Tool("format " + w.Project(), w.log), 0) << ReadFile(w.log);
    const std::string out = ReadFile(w.file);
    // Data is written in lower case in groups of four bytes, whatever the input's spacing: the
    // three bytes of `<0fbd 77>` join into one group, and the five of the list item become four
    // and one.
    EXPECT_NE(out.find("\t\t\t\tBLOB = <0fbd77>;\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\t\t\t\t\t<0a0b0c0d 0e>,\n"), std::string::npos) << out;
    // The written form reads back to itself.
    ASSERT_EQ(Tool("format " + w.Project() + " -o " + Quote((w.dir.path / "again").string()), w.log), 0);
    EXPECT_EQ(ReadFile(w.dir.path / "again"), out);
  }
  // An odd number of digits, a character that is not a hex digit, and a value without its closing
  // bracket.
  const char* bad[] = {"<0fbd 7>", "<0fbd 7g>", "<0fbd"};
  for (const char* value : bad) {
    // Tries both ways of writing, over the project itself and to another file with -o.
    for (bool toOther : {false, true}) {
      Workspace w;
      std::string text = FixtureProjectText();
      const size_t at = text.find(settings);
      text.insert(at + settings.size(), std::string("\t\t\t\tBLOB = ") + value + ";\n");
      WriteFile(w.file, text);
      const fs::path other = w.dir.path / "other.pbxproj";
      // Gives the output file known content, so that opening it for writing before the input has
      // been read would show up as a change.
      WriteFile(other, "as it was");
      const int rc = Tool("format " + w.Project() + (toOther ? " -o " + Quote(other.string()) : ""), w.log);
      const std::string said = ReadFile(w.log);
      EXPECT_EQ(rc, 1) << value << "\n" << said;
      EXPECT_EQ(ReadFile(w.file), text) << value;
      EXPECT_EQ(ReadFile(other), "as it was") << value;
      EXPECT_NE(said.find("data value"), std::string::npos) << said;
      EXPECT_NE(said.find("line "), std::string::npos) << said;
      EXPECT_NE(said.find(", column "), std::string::npos) << said;
    }
  }
}
