// The checked-in Lua API reference is what the binder registers in the player today.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/apps/run_program.h"

namespace fs = std::filesystem;

namespace {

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
  for (int n = 1;; ++n) {
    bool ga = static_cast<bool>(std::getline(x, la)), gb = static_cast<bool>(std::getline(y, lb));
    if (!ga && !gb) return "the texts differ only in their line ends";
    if (!ga) la = "(end of file)";
    if (!gb) lb = "(end of file)";
    if (!ga || !gb || la != lb)
      return "line " + std::to_string(n) + ":\n  checked in: " + la + "\n  registered: " + lb;
  }
}

TEST(LuaApiReference, CheckedInReferenceMatchesTheRegistrations) {
  const fs::path out = fs::temp_directory_path() / ("lua_api_" + std::to_string(::getpid()) + ".md");
  const std::string cmd = std::string(LUA_API_DOC_BIN) + " " + out.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const std::string registered = ReadAll(out);
  fs::remove(out);
  ASSERT_NE(registered.find("## Module `engine`"), std::string::npos) << registered.substr(0, 2000);
  const std::string checkedIn = ReadAll(fs::path(SHELL_SOURCE_DIR) / "docs" / "lua-api.md");
  EXPECT_TRUE(checkedIn == registered)
      << "docs/lua-api.md is out of date; regenerate it with: cmake --build --preset dev --target lua-api-reference\n"
      << FirstDifference(checkedIn, registered);
}

}  // namespace

TEST(LuaApiReference, CommandLine) {
  using apps_test::ExpectCommandCases;
  ExpectCommandCases(LUA_API_DOC_BIN, {
                                          {{"--help"}, 0, "Writes the reference of the Lua API"},
                                          {{"-h"}, 0, "Writes the reference of the Lua API"},
                                          {{"--version"}, 0, std::string("lua-api-doc ") + SHELL_VERSION},
                                          {{}, 2, "FILE is required"},
                                          {{"--bogus", "x"}, 2, "The following argument was not expected: --bogus"},
                                          {{"a", "b"}, 2, "The following argument was not expected: b"},
                                      });
}
