// contentpack on small source trees: keys that are absent take their defaults; unknown keys,
// misspelled scene and prefab fields and folders that nothing packs are warned about by name;
// JSON errors give the file, line and column.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/apps/run_program.h"

namespace fs = std::filesystem;
using namespace apps_test;

namespace {

// The smallest scene the cases expect to pack without a warning, so any warning in a tree that
// uses it comes from another file.
const char* kScene = R"({"name": "Boot", "objects": [{"name": "Boot", "components": [{"type": "BootBehaviour"}]}]})";
// Has a child and a correctly spelled component field, so the checks go below the root and still
// find nothing to warn about.
const char* kPrefab = R"({"name": "Panel", "components": [{"type": "RectTransform"}],
  "children": [{"name": "Ok", "components": [{"type": "Image"}, {"type": "Button", "interactable": false}]}]})";

// A source tree on disk for one run: the constructor writes the files under src, Pack sends its
// output to app beside it, and the destructor deletes both.
struct Tree {
  fs::path root;
  explicit Tree(const std::map<std::string, std::string>& files) {
    // The process id separates test processes and the counter separates trees within one: process
    // 4711 makes contentpack_tree_4711_0, then contentpack_tree_4711_1.
    root = fs::temp_directory_path() / ("contentpack_tree_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // A killed run can leave a directory behind and its process id can come round again; old files
    // would add warnings of their own.
    fs::remove_all(root);
    for (const auto& [name, text] : files) {
      // Names may hold folders: "bundles/ui/Panel.prefab" needs src/bundles/ui, while
      // "content.json" needs just src. A folder that exists already is no error.
      fs::create_directories((root / "src" / name).parent_path());
      // Binary mode keeps line ends as given. The temporary stream closes at the end of the
      // statement, so the file is complete before the packer starts.
      std::ofstream(root / "src" / name, std::ios::binary) << text;
    }
  }
  ~Tree() { fs::remove_all(root); }
  ProgramRun Pack() const { return RunProgram(CONTENTPACK_BIN, {(root / "src").string(), (root / "app").string()}); }
  std::string Src(const std::string& rel) const { return (root / "src" / rel).string(); }
  static inline int counter = 0;
};

// Splits at line feeds; a final one adds no empty line, but blank lines inside the text are kept.
// "a\nb\n" gives {"a", "b"}, and empty text gives no lines, which is what a run without warnings
// must match.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    out.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    // Text without a final line feed: the rest has just been added as the last line.
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  return out;
}

}  // namespace

TEST(ContentpackWarnings, Cases) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    // Warning lines after "contentpack: warning: ", in order; `{src}` stands for the tree.
    std::vector<std::string> warnings;
    // Left empty, the output check is skipped.
    std::string packedItem;  // a line the packer prints when it must have packed something
    // Error lines after "contentpack: error: " (files the player cannot load: exit 1).
    std::vector<std::string> errors = {};
  };
  // The base tree names no scripts in content.json, so the rows built on it also rely on the
  // default scripts folder.
  const std::map<std::string, std::string> good = {{"content.json", R"({"scenes": ["scenes/Boot.json"]})"},
                                                   {"scenes/Boot.json", kScene},
                                                   {"scripts/main.lua", "Main = {}\n"}};
  // Returns the base tree with the given files laid over it: a new name is added, while a name
  // such as "content.json" replaces the base text and leaves the other files alone.
  auto with = [&](std::map<std::string, std::string> more) {
    auto all = good;
    for (auto& [k, v] : more) all[k] = v;
    return all;
  };
  // The whole error output is compared, so a row also checks what must stay silent: the .git
  // folder in the last row gets no warning. One mistake can cause two warnings: with the key
  // misspelled 'bundle', nothing names the bundles folder, so it is reported as well.
  const Case cases[] = {
      {"a clean tree, scripts by default", good, {}, "script bundle: StreamingAssets/luabundles/lua.unity3d (1 script)"},
      {"Resources and streaming by default",
       with({{"Resources/a.txt", "a"}, {"streaming/data/b.bin", "b"}}), {}, "resources: Resources (1 files)"},
      {"an unknown key",
       with({{"content.json", R"({"scenes": ["scenes/Boot.json"], "bundle": [{"name": "ui", "source": "bundles/ui"}]})"},
             {"bundles/ui/Panel.prefab", kPrefab}}),
       {"{src}/content.json: unknown key 'bundle' (did you mean 'bundles'?)",
        "folder '{src}/bundles/' is not packed: no scripts, bundles, resources, streaming or scenes entry of content.json names it"},
       ""},
      {"unknown keys of scripts and of a bundle",
       with({{"content.json", R"({"scenes": ["scenes/Boot.json"], "scripts": {"sufix": ".txt"},
              "bundles": [{"name": "ui", "source": "bundles/ui", "dependancies": []}]})"},
             {"bundles/ui/Panel.prefab", kPrefab}}),
       {"{src}/content.json: scripts: unknown key 'sufix' (did you mean 'suffix'?)",
        "{src}/content.json: bundle 'ui': unknown key 'dependancies' (did you mean 'dependencies'?)"},
       "bundle: StreamingAssets/ui.unity3d (1 assets)"},
      {"misspelled fields in a prefab",
       with({{"content.json", R"({"scenes": ["scenes/Boot.json"], "bundles": [{"name": "ui", "source": "bundles/ui"}]})"},
             {"bundles/ui/Panel.prefab",
              R"({"name": "Panel", "componets": [], "children": [{"name": "Ok", "components": [{"type": "Button", "interactible": false}, {"type": "Imag"}]}]})"}}),
       {"{src}/bundles/ui/Panel.prefab: /componets: unknown game object key 'componets' (did you mean 'components'?)",
        "{src}/bundles/ui/Panel.prefab: /children/0/components/0/interactible: unknown field of Button 'interactible' (did you mean 'interactable'?)"},
       "",
       {"{src}/bundles/ui/Panel.prefab: /children/0/components/1/type: unknown component type 'Imag' (did you mean 'Image'?); the player cannot load this file"}},
      {"a console without the build information its info page reads",
       with({{"scenes/Boot.json",
              R"({"name": "Boot", "objects": [{"name": "Boot", "components": [{"type": "BootBehaviour"}]},
                  {"name": "Console", "components": [{"type": "LogConsoleScaler"}, {"type": "LogConsole"}]}]})"}}),
       {"{src}/scenes/Boot.json: holds a LogConsole but the streaming files have no 'build_info.txt': the console's info page cannot read it and logs an error at every start (see docs/content.md)"},
       "scene list: scenes.json (1 scenes)"},
      {"a console with its build information",
       with({{"scenes/Boot.json",
              R"({"name": "Boot", "objects": [{"name": "Boot", "components": [{"type": "BootBehaviour"}, {"type": "LogConsole"}]}]})"},
             {"streaming/build_info.txt", "build 7"}}),
       {},
       "streaming files: StreamingAssets (1 files)"},
      {"a misspelled field in a build scene",
       with({{"scenes/Boot.json",
              R"({"name": "Boot", "object": [], "objects": [{"name": "Boot", "components": [{"type": "BootBehaviour", "debugSeting": 1, "enabled": true}]}]})"}}),
       {"{src}/scenes/Boot.json: /object: unknown key 'object' (did you mean 'objects'?)",
        "{src}/scenes/Boot.json: /objects/0/components/0/debugSeting: unknown field of BootBehaviour 'debugSeting' (did you mean 'debugSetting'?)"},
       ""},
      {"no scripts anywhere",
       {{"content.json", R"({"scenes": ["scenes/Boot.json"]})"}, {"scenes/Boot.json", kScene}},
       {"{src}/content.json: no \"scripts\" entry and no 'scripts/' folder: the app has no scripts (the player needs scripts/main.lua)"},
       ""},
      {"no scenes, and folders that nothing packs",
       {{"content.json", "{}"}, {"scripts/main.lua", "Main = {}\n"}, {"art/raw/hero.psd", "x"}, {"scenes/Boot.json", kScene},
        {".git/HEAD", "x"}},
       {"{src}/content.json: \"scenes\" lists no scene: the player has no first scene to load",
        "folder '{src}/art/' is not packed: no scripts, bundles, resources, streaming or scenes entry of content.json names it",
        "folder '{src}/scenes/' is not packed: no scripts, bundles, resources, streaming or scenes entry of content.json names it"},
       ""},
  };
  for (const auto& c : cases) {
    Tree tree(c.files);
    ProgramRun r = tree.Pack();
    // Warnings alone leave the exit code at 0; a row with errors expects 1.
    EXPECT_EQ(r.exitCode, c.errors.empty() ? 0 : 1) << c.name << "\n" << r.All();
    std::vector<std::string> want;
    auto add = [&](const char* kind, std::string line) {
      // Puts the real path in for each 5-character "{src}", so "{src}/content.json" becomes
      // "/tmp/contentpack_tree_4711_0/src/content.json". The loop ends because the path put in
      // does not hold the placeholder.
      for (std::size_t at; (at = line.find("{src}")) != std::string::npos;) line.replace(at, 5, (tree.root / "src").string());
      want.push_back(std::string("contentpack: ") + kind + line);
    };
    for (const auto& w : c.warnings) add("warning: ", w);
    for (const auto& e : c.errors) add("error: ", e);
    // Errors are followed by a closing count with no "error: " before it: one error gives
    // "contentpack: 1 file the player cannot load", two would give "2 files".
    if (!c.errors.empty()) add("", c.errors.size() == 1 ? "1 file the player cannot load" : std::to_string(c.errors.size()) + " files the player cannot load");
    // Exact match in order: warnings, errors, then the count. A missing, extra or swapped line
    // fails the row.
    EXPECT_EQ(Lines(r.err), want) << c.name;
    if (*c.packedItem.c_str()) {
      EXPECT_NE(r.out.find(c.packedItem), std::string::npos) << c.name << "\n" << r.out;
    }
  }
}

TEST(ContentpackWarnings, JsonErrorsGiveFileLineAndColumn) {
  struct Case {
    const char* file;
    const char* text;
    // Lines and columns both count from 1.
    const char* position;  // file:line:column
  };
  const Case cases[] = {
      {"content.json", "{\n  \"scenes\": [\"scenes/Boot.json\"],\n  \"listVersion\": 1,,\n}\n", "content.json:3:20"},
      {"scenes/Boot.json", "{\"name\": \"Boot\",\n\"objects\": [\n  {\"name\": \"Boot\" \"components\": []}\n]}\n",
       "scenes/Boot.json:3:30"},  // the end of the token that is out of place
      {"bundles/ui/Panel.prefab", "{\"name\": \"Panel\"\n", "bundles/ui/Panel.prefab:2:1"},
      {"bundles/ui/icon.png.sprite.json", "{\"rect\": [0, 0, 4, 4],}", "bundles/ui/icon.png.sprite.json:1:23"},
  };
  for (const auto& c : cases) {
    // Every JSON file starts out well formed and one is then overwritten, so the reported position
    // can only come from that file. The names in the cases must be among these, as the overwrite
    // creates no folders.
    Tree tree({{"content.json", R"({"scenes": ["scenes/Boot.json"], "bundles": [{"name": "ui", "source": "bundles/ui"}]})"},
               {"scenes/Boot.json", kScene},
               {"scripts/main.lua", "Main = {}\n"},
               {"bundles/ui/Panel.prefab", kPrefab},
               {"bundles/ui/icon.png", "not really a png"},
               {"bundles/ui/icon.png.sprite.json", R"({"rect": [0, 0, 4, 4]})"}});
    { std::ofstream(tree.Src(c.file), std::ios::binary | std::ios::trunc) << c.text; }
    ProgramRun r = tree.Pack();
    EXPECT_EQ(r.exitCode, 1) << c.file << "\n" << r.All();
    // Ends before the parser's own description, whose wording the test leaves open.
    const std::string prefix = "contentpack: " + (tree.root / "src").string() + "/" + c.position + ": malformed JSON: ";
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test: no warning may come before the error.
    EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << c.file << "\n" << r.err;
  }
}
