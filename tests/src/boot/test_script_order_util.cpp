/*
 * Writes small Lua scripts into a temporary folder and checks how they are listed, ordered and
 * read. A script names what must load before it in --@require(...) markers; ordering starts from
 * the sorted listing and moves required scripts forward, and reading strips the markers from the
 * text. Problems show up either as exceptions or as error logs, which the fixture counts through a
 * log callback.
 */
#include "src/boot/script_order_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/engine/core/log.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

class ScriptOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (fs::temp_directory_path() / ("scriptorder_" + std::to_string(::getpid()))).string();
    fs::remove_all(root);
    fs::create_directories(root);
    errors = 0;
    id = engine::Logger::Instance().AddThreadedCallback([this](std::string_view, std::string_view, engine::LogType t) {
      if (t == engine::LogType::Error) ++errors;
    });
  }
  // The log callback captures this, so it has to be removed before the fixture is destroyed.
  void TearDown() override {
    engine::Logger::Instance().RemoveThreadedCallback(id);
    fs::remove_all(root);
  }
  void Write(const std::string& rel, const std::string& text) {
    fs::path p = fs::path(root) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string root;
  int errors = 0;
  int id = 0;
};

TEST_F(ScriptOrderTest, ListsFilesBeforeSubfoldersSorted) {
  Write("b.lua", "");
  Write("a.lua", "");
  Write("notes.txt", "");
  Write("sub/c.lua", "");
  Write("sub/deeper/d.lua", "");
  auto list = ScriptOrderUtil::ListScripts(root);
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, (std::vector<std::string>{"a.lua", "b.lua", "sub/c.lua", "sub/deeper/d.lua"}));
  EXPECT_FALSE(ScriptOrderUtil::ListScripts(root + "/missing"));
}

// A script whose requirements cannot be met is left out while the others stay: with a.lua and
// b.lua requiring each other, the order is just c.lua and one error is logged. A requirement can
// match by file name, so c.lua finds z/c.lua.
TEST_F(ScriptOrderTest, OrderTable) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> order;
    int errorLogs;
  } cases[] = {
      {"no markers keep list order", {{"a.lua", "x"}, {"b.lua", "y"}}, {"a.lua", "b.lua"}, 0},
      {"forward dependency", {{"a.lua", "--@require(\"b.lua\")"}, {"b.lua", ""}}, {"b.lua", "a.lua"}, 0},
      {"quoted and spaced names", {{"a.lua", "--@require( \"sub/../c.lua\" )--@require(  b.lua )"}, {"b.lua", ""}, {"c.lua", ""}},
       {"b.lua", "c.lua"}, 1},
      {"nested folder names by file name", {{"a.lua", "--@require(c.lua)"}, {"z/c.lua", ""}}, {"z/c.lua", "a.lua"}, 0},
      {"cycle stops at once", {{"a.lua", "--@require(b.lua)"}, {"b.lua", "--@require(a.lua)"}, {"c.lua", ""}}, {"c.lua"}, 1},
  };
  for (const auto& c : cases) {
    fs::remove_all(root);
    fs::create_directories(root);
    for (const auto& [name, text] : c.files) Write(name, text);
    errors = 0;
    EXPECT_EQ(ScriptOrderUtil::GetLoadOrderIn(root), c.order) << c.what;
    EXPECT_EQ(errors, c.errorLogs) << c.what;
  }
}

// Requirements can go by file name alone, so two scripts called x.lua would be ambiguous and
// ordering throws.
TEST_F(ScriptOrderTest, DuplicateFileNamesFailAndMissingFolderIsAnError) {
  Write("a/x.lua", "");
  Write("b/x.lua", "");
  EXPECT_THROW(ScriptOrderUtil::GetLoadOrderIn(root), std::runtime_error);
  errors = 0;
  EXPECT_TRUE(ScriptOrderUtil::GetLoadOrderIn(root + "/none").empty());
  EXPECT_EQ(errors, 1);
}

TEST_F(ScriptOrderTest, ReadScriptBytesDropsMarkers) {
  Write("a.lua", "--@require(b.lua)\nprint(1)\n--@require(b.lua)\n--@require(c.lua)");
  EXPECT_EQ(ScriptOrderUtil::ReadScriptBytes(root + "/a.lua"), "\nprint(1)\n\n");
  EXPECT_EQ(ScriptOrderUtil::ReadDependencies(root + "/a.lua"), (std::vector<std::string>{"b.lua", "b.lua", "c.lua"}));
  // This marker is never closed: reading the script throws, while reading its dependencies returns
  // an empty list.
  Write("bad.lua", "x --@require(b.lua");
  EXPECT_THROW(ScriptOrderUtil::ReadScriptBytes(root + "/bad.lua"), std::invalid_argument);
  EXPECT_TRUE(ScriptOrderUtil::ReadDependencies(root + "/bad.lua").empty());
}

}  // namespace
}  // namespace shell
