// The checked-in Lua API reference is what the binder registers in the player today, and every
// export in it has a description and named parameters (but those still on the shrinking list in
// undocumented.txt).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include <set>
#include <sstream>
#include <string>

#include "host/engine/assets/scene_loader.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/text.h"
#include "host/engine/ui/ui_types.h"
#include "tests/apps/run_program.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary mode so that line ends survive and texts can be compared byte for byte. A file
// that cannot be opened gives an empty string, not an error, so callers see it as a text without
// content.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first line where the texts differ, as "line N: checked-in ... / registered ...".
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string la, lb;
  // Both texts advance together, one line a turn, so n is the same line number in each.
  for (int n = 1;; ++n) {
    bool ga = static_cast<bool>(std::getline(x, la)), gb = static_cast<bool>(std::getline(y, lb));
    // getline drops the newline, so "a\n" and "a" both read as the single line "a". Texts that run
    // out together without a mismatch can therefore differ only there, given that the caller has
    // already found them unequal.
    if (!ga && !gb) return "the texts differ only in their line ends";
    if (!ga) la = "(end of file)";
    if (!gb) lb = "(end of file)";
    // The end flags are tested as well as the text: a shorter file is then reported even if the
    // other file's line happens to read like the placeholder.
    if (!ga || !gb || la != lb)
      return "line " + std::to_string(n) + ":\n  checked in: " + la + "\n  registered: " + lb;
  }
}

// Runs lua-api-doc with `args` before its output file and returns what it wrote.
std::string RunDoc(const std::string& args) {
  // The process id keeps test processes that run at the same time from writing to one file. Calls
  // within a process can share the name because each removes its file before returning.
  const fs::path out = fs::temp_directory_path() / ("lua_api_" + std::to_string(::getpid()) + ".out");
  // The output path follows `args` directly, so a caller that passes an option must end it with a
  // space, as "--undocumented " does.
  const std::string cmd = std::string(LUA_API_DOC_BIN) + " " + args + out.string();
  // A failed run is recorded but does not stop here: if no file was written, the text comes back
  // empty and the caller's own checks go on with that.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::string text = ReadAll(out);
  fs::remove(out);
  return text;
}

// Leaves out empty lines and those starting with '#', so a list file can carry remarks and spacing
// without their being taken for export names.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') v.push_back(line);
  return v;
}

// Compares two sets in both directions: exports with a finding now, and exports excused by the
// list. Either kind of difference fails, so the list cannot keep names that have since been
// described.
TEST(LuaApiReference, EveryExportHasADescriptionAndNamedParameters) {
  // "shell.X:Method: parameter 2 has no name" -> the export "shell.X:Method".
  std::map<std::string, std::string> missing;
  for (const std::string& line : Lines(RunDoc("--undocumented "))) {
    // The key ends at the first colon followed by a space, which leaves the bare colon inside
    // "shell.X:Method" alone. An export with several findings keeps only the last line, which is
    // enough as the comparison goes by name.
    missing[line.substr(0, line.find(": "))] = line;
  }
  std::set<std::string> allowed;
  for (const std::string& line : Lines(ReadAll(fs::path(SHELL_SOURCE_DIR) / "tests/apps/lua-api-doc/undocumented.txt")))
    allowed.insert(line);
  std::string added, done;
  // Findings for exports that are not excused; the whole line is printed, so the message says what
  // is lacking.
  for (const auto& [name, line] : missing)
    if (!allowed.count(name)) added += "  " + line + "\n";
  // The reverse direction: names still excused although the tool reports nothing about them.
  for (const std::string& name : allowed)
    if (!missing.count(name)) done += "  " + name + "\n";
  EXPECT_TRUE(added.empty()) << "exports without a description or a parameter name (write them beside the "
                                "registration):\n"
                             << added;
  EXPECT_TRUE(done.empty()) << "described now; remove them from tests/apps/lua-api-doc/undocumented.txt:\n" << done;
}

TEST(LuaApiReference, CheckedInReferenceMatchesTheRegistrations) {
  const std::string registered = RunDoc("");
  // Stops early when the tool produced nothing useful, and shows the start of what it did write;
  // otherwise an empty output would be reported as an outdated reference.
  ASSERT_NE(registered.find("## Module `engine`"), std::string::npos) << registered.substr(0, 2000);
  const std::string checkedIn = ReadAll(fs::path(SHELL_SOURCE_DIR) / "docs" / "lua-api.md");
  // Compares inside EXPECT_TRUE so that a failure prints the first differing line and not both
  // whole documents.
  EXPECT_TRUE(checkedIn == registered)
      << "docs/lua-api.md is out of date; regenerate it with: cmake --build --preset dev --target lua-api-reference\n"
      << FirstDifference(checkedIn, registered);
}

// The scene file the reference shows beside the component types, loaded as it is printed: the
// title object carries its rect and its text with the values the file gives.
TEST(LuaApiReference, TheExampleSceneLoads) {
  const std::string reference = RunDoc("");
  const std::size_t section = reference.find("## Scene and prefab components");
  ASSERT_NE(section, std::string::npos);
  // The search starts at the section heading, so a JSON block earlier in the reference is not
  // picked up.
  const std::size_t open = reference.find("```json\n", section);
  ASSERT_NE(open, std::string::npos);
  // The opening fence, "```json" with its newline, is 8 characters long, so the scene starts 8
  // past `open` and runs up to the closing fence.
  const std::size_t start = open + 8, end = reference.find("```", start);
  ASSERT_NE(end, std::string::npos);
  const std::string scene = reference.substr(start, end - start);

  engine::Engine::Reset();
  // The UI types are registered before the scene is instantiated, since the checks below expect a
  // RectTransform and a Text on its object.
  engine::RegisterUiTypes();
  const nlohmann::json doc = engine::SceneLoader::Parse(scene, "reference scene");
  EXPECT_EQ(engine::SceneLoader::SceneName(doc), "Main");
  const std::vector<engine::GameObject*> roots = engine::SceneLoader::InstantiateScene(doc, "reference scene");
  // Must hold before roots[0] is used; the example is expected to have exactly one root object.
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->name(), "Title");
  auto* rect = static_cast<engine::RectTransform*>(roots[0]->GetComponent("RectTransform"));
  ASSERT_NE(rect, nullptr);
  // The rect has to be the object's own transform, not a second component beside a plain one.
  EXPECT_EQ(roots[0]->transform(), rect);
  EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(0, 120));
  EXPECT_EQ(rect->sizeDelta(), engine::Vector2(400, 60));
  auto* text = static_cast<engine::Text*>(roots[0]->GetComponent("Text"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Hello");
  EXPECT_EQ(text->fontSize(), 32);
  EXPECT_EQ(text->color(), engine::Color(1, 0.8f, 0, 1));
  engine::Engine::Reset();
}

}  // namespace

TEST(LuaApiReference, CommandLine) {
  using apps_test::ExpectCommandCases;
  // Each row holds the arguments, the expected exit code and a text to look for. Help and version
  // requests end with 0; a missing file, an unknown option and a surplus argument end with 2.
  ExpectCommandCases(LUA_API_DOC_BIN, {
                                          {{"--help"}, 0, "Writes the reference of the Lua API"},
                                          {{"-h"}, 0, "Writes the reference of the Lua API"},
                                          {{"--version"}, 0, std::string("lua-api-doc ") + SHELL_VERSION},
                                          {{}, 2, "FILE is required"},
                                          {{"--bogus", "x"}, 2, "The following argument was not expected: --bogus"},
                                          {{"a", "b"}, 2, "The following argument was not expected: b"},
                                      });
}
