#include "src/boot/file_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace shell {
namespace {

namespace fs = std::filesystem;

class FileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (fs::temp_directory_path() / ("filelist_" + std::to_string(::getpid()))).string() + "/";
    fs::remove_all(root);
    fs::create_directories(root + "lua");
    Write("lua/a.lua", "a");
    Write("lua/b.lua", "b");
    Write("files.txt", "lua/a.lua|aaaa|1|5\nlua/b.lua|bbbb|1\n");
  }
  void TearDown() override { fs::remove_all(root); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root + name, std::ios::binary) << text;
  }
  std::string root;
};

TEST_F(FileListTest, IsLocalListCurrentTable) {
  struct Case {
    const char* what;
    std::vector<std::string> remote;
    bool current;
  } cases[] = {
      {"same lists", {"lua/a.lua|aaaa|1|5", "lua/b.lua|bbbb|1"}, true},
      {"one md5 changed", {"lua/a.lua|aaaa|1|5", "lua/b.lua|BBBB|1"}, false},
      {"line moved", {"lua/b.lua|bbbb|1|5", "lua/a.lua|aaaa|1"}, false},
      {"lower remote version wins over differences", {"lua/a.lua|zzzz|1|4", "x|y|1"}, true},
      {"higher remote version, same content", {"lua/a.lua|aaaa|1|6", "lua/b.lua|bbbb|1"}, true},
      {"line appended remotely", {"lua/a.lua|aaaa|1|5", "lua/b.lua|bbbb|1", "lua/c.lua|cccc|1"}, false},
      {"remote shorter", {"lua/a.lua|aaaa|1|5"}, false},
      {"first line without version", {"lua/a.lua|aaaa|1", "lua/b.lua|bbbb|1"}, false},
      {"trailing empty remote line", {"lua/a.lua|aaaa|1|5", "lua/b.lua|bbbb|1", ""}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileListQueries::IsLocalListCurrent(root, "files.txt", c.remote), c.current) << c.what;
  }
}

TEST_F(FileListTest, MissingLocalFileOrListIsNotCurrent) {
  std::vector<std::string> same = {"lua/a.lua|aaaa|1|5", "lua/b.lua|bbbb|1"};
  fs::remove(root + "lua/b.lua");
  EXPECT_FALSE(FileListQueries::IsLocalListCurrent(root, "files.txt", same));
  fs::remove(root + "files.txt");
  EXPECT_FALSE(FileListQueries::IsLocalListCurrent(root, "files.txt", same));
}

TEST_F(FileListTest, FoldersMissingAndSize) {
  fs::create_directories(root + "ui");
  Write("files.txt", "lua/a.lua|aaaa|10|1\nlua2/x|x|5\nui/p|p|7\n\n");
  EXPECT_FALSE(FileListQueries::IsAnyFolderMissing(root, "lua|ui"));
  EXPECT_TRUE(FileListQueries::IsAnyFolderMissing(root, "lua|nothere"));
  EXPECT_FALSE(FileListQueries::IsAnyFolderMissing(root, ""));
  // "lua" also matches "lua2" by leading characters; a file counts once however many prefixes match.
  EXPECT_DOUBLE_EQ(FileListQueries::GetFoldersSize(root, "files.txt", "lua|lua/"), 15.0);
  EXPECT_DOUBLE_EQ(FileListQueries::GetFoldersSize(root, "files.txt", "ui"), 7.0);
  Write("files.txt", "ui/p|p|seven|1\n");
  EXPECT_THROW(FileListQueries::GetFoldersSize(root, "files.txt", "ui"), std::runtime_error);
  fs::remove(root + "files.txt");
  EXPECT_THROW(FileListQueries::GetFoldersSize(root, "files.txt", "ui"), std::runtime_error);
}

TEST(FileListLineTest, ParsingAndRefusals) {
  struct Case {
    const char* line;
    bool first;
    bool ok;
  } cases[] = {
      {"a/b.txt|0123|42|7", true, true},
      {"a/b.txt|0123| 42 \r", false, true},
      {"a/b.txt|0123|42", true, false},      // first line needs the version
      {"a/b.txt|0123", false, false},        // too few fields
      {"a/b.txt|0123|big", false, false},    // size not a number
      {"/etc/passwd|0123|1", false, false},  // absolute
      {"../x|0123|1", false, false},         // climbs out
      {"a/../../x|0123|1", false, false},
      {"C:/x|0123|1", false, false},
      {"http://h/x|0123|1", false, false},
      {"a//b|0123|1", false, false},
  };
  for (const auto& c : cases) {
    auto parsed = ParseFileListLine(c.line, c.first);
    EXPECT_EQ(parsed.entry.has_value(), c.ok) << c.line << " " << parsed.error;
    if (!c.ok) {
      EXPECT_FALSE(parsed.error.empty());
    }
  }
  auto p = ParseFileListLine("a/b.txt|0123| 42 \r", false);
  EXPECT_EQ(p.entry->size, 42);
}

TEST(FileListLineTest, LineSplitting) {
  EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitLines("a\r\nb"), (std::vector<std::string>{"a\r", "b"}));
  EXPECT_TRUE(FileListQueries::StartsWithAny({"x", ""}, "abc"));
  EXPECT_FALSE(FileListQueries::StartsWithAny({"x", "y"}, "abc"));
  EXPECT_FALSE(FileListQueries::StartsWithAny({}, "abc"));
}

}  // namespace
}  // namespace shell
