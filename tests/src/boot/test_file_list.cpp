/*
 * Checks the parsing of `|`-separated content lists and the questions asked of them: whether the
 * local copy is current, whether folders are missing and how large they are. The first group works
 * on a scratch folder that SetUp fills with two files and a matching `files.txt`, which several
 * tests overwrite; the line tests need no disk. Fields run name, MD5, size, with a list version
 * after the size on the first line.
 */
#include "src/boot/file_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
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
  // Binary mode keeps CR and LF bytes as given, and the temporary stream closes at the end of the
  // statement, so the next read sees the whole text.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root + name, std::ios::binary) << text;
  }
  std::string root;
};

// The versions on the first lines decide before content: remote 4 against local 5 is current
// whatever follows, while remote 6 still passes when the content matches. Lines are compared by
// position, so two swapped entries are not current, and neither is a remote list whose first line
// lacks the version.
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

// A local list saved with CRLF line ends reads as the same lines and still counts as current
// against the remote bytes it was stored from (split on line feeds only).
TEST_F(FileListTest, CrlfLocalListIsCurrent) {
  const std::string text = "lua/a.lua|aaaa|1|5\r\nlua/b.lua|bbbb|1\r\n";
  Write("files.txt", text);
  auto lines = ReadLines(root + "files.txt");
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"lua/a.lua|aaaa|1|5", "lua/b.lua|bbbb|1"}));
  Write("crlf.txt", "a|x|1|1\r\nb|y|2\r\n");
  EXPECT_EQ(ReadLines(root + "crlf.txt")->size(), 2u);
  // SplitLines keeps the CR, so the version field here is "5\r" and has to be trimmed for the
  // lists to agree.
  EXPECT_TRUE(FileListQueries::IsLocalListCurrent(root, "files.txt", SplitLines(text)));
}

// Names the file system cannot take (a component over 255 bytes, a path over 4096) count as
// missing; no query throws.
TEST_F(FileListTest, OverLongNamesAreMissingNotFatal) {
  const std::string longPart(300, 'n');
  std::string longPath;
  // 30 parts of 201 bytes plus one make 6031: each part is within 255 bytes, so only the whole
  // path is too long.
  for (int i = 0; i < 30; ++i) longPath += std::string(200, 'p') + "/";
  longPath += "f";
  for (const std::string& name : {longPart, "lua/" + longPart, longPath}) {
    SCOPED_TRACE(name.size());
    Write("files.txt", "lua/a.lua|aaaa|1|5\n" + name + "|bbbb|1\n");
    std::vector<std::string> remote = {"lua/a.lua|aaaa|1|5", name + "|bbbb|1"};
    // Starts at the opposite of the expected answer, so a call that sets nothing cannot pass.
    bool current = true;
    EXPECT_NO_THROW(current = FileListQueries::IsLocalListCurrent(root, "files.txt", remote));
    EXPECT_FALSE(current);
    bool missing = false;
    EXPECT_NO_THROW(missing = FileListQueries::IsAnyFolderMissing(root, "lua|" + name));
    EXPECT_TRUE(missing);
    // The size comes from the list line, not from the disk, so the unusable name still counts its
    // 1.
    EXPECT_DOUBLE_EQ(FileListQueries::GetFoldersSize(root, "files.txt", name), 1.0);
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
  // The listed sizes differ from the real file sizes, and the empty last line must be skipped.
  // `lua|lua/` gives 10 + 5 = 15.
  Write("files.txt", "lua/a.lua|aaaa|10|1\nlua2/x|x|5\nui/p|p|7\n\n");
  EXPECT_FALSE(FileListQueries::IsAnyFolderMissing(root, "lua|ui"));
  EXPECT_TRUE(FileListQueries::IsAnyFolderMissing(root, "lua|nothere"));
  EXPECT_FALSE(FileListQueries::IsAnyFolderMissing(root, ""));
  // "lua" also matches "lua2" by leading characters; a file counts once however many prefixes match.
  EXPECT_DOUBLE_EQ(FileListQueries::GetFoldersSize(root, "files.txt", "lua|lua/"), 15.0);
  EXPECT_DOUBLE_EQ(FileListQueries::GetFoldersSize(root, "files.txt", "ui"), 7.0);
  fs::remove(root + "files.txt");
  // Without a list there is no size to report, so this throws where IsLocalListCurrent answers
  // false.
  EXPECT_THROW(FileListQueries::GetFoldersSize(root, "files.txt", "ui"), std::runtime_error);
}

// The sizes GetFoldersSize adds follow the line parser's size rule, and a sum that does not fit
// in 64 bits is an error, never a wrapped figure.
TEST_F(FileListTest, FolderSizeRefusals) {
  // The largest signed 64-bit value; one byte more from a second file already overflows the sum.
  const std::string max = "9223372036854775807";
  struct Case {
    const char* what;
    std::string list;
    double size;  // < 0: the call fails
  } cases[] = {
      {"not a number", "a.txt|m|1|1\nui/p|p|seven\n", -1},
      {"negative", "a.txt|m|1|1\nui/p|p|-7\n", -1},
      {"sign then sign", "a.txt|m|1|1\nui/p|p|+-5\n", -1},
      {"too few fields", "a.txt|m|1|1\nui/p|p\n", -1},
      {"two sizes past 64 bits", "ui/a|m|" + max + "|1\nui/b|m|1\n", -1},
      {"the largest size alone", "ui/a|m|" + max + "|1\n", 9223372036854775807.0},
      {"a bad line outside the folders is not read", "a.txt|m|1|1\nother|p|-7\nui/p|p| 7 \r\n", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("files.txt", c.list);
    if (c.size < 0) {
      EXPECT_THROW(FileListQueries::GetFoldersSize(root, "files.txt", "ui"), std::runtime_error);
    } else {
      // A double cannot hold the largest size exactly; both sides round to the same value, so the
      // comparison holds.
      EXPECT_DOUBLE_EQ(FileListQueries::GetFoldersSize(root, "files.txt", "ui"), c.size);
    }
  }
}

// One optional sign and surrounding blanks or a CR are allowed: "+-5", "+ 5" and "4 2" all fail.
// Both ends of the 64-bit range parse, and one past the top gives no value instead of wrapping.
TEST(FileListLineTest, IntegerAndSizeParsing) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"42", 42},
      {" 42 \r", 42},
      {"+42", 42},
      {"-42", -42},
      {"0", 0},
      {"-0", 0},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"+-5", std::nullopt},
      {"-+5", std::nullopt},
      {"--5", std::nullopt},
      {"++5", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"4 2", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"+ 5", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseInt64(c.text), c.value);
    // A size is the same number with negatives refused: "-42" parses but is no size, while "-0" is
    // 0 and passes.
    const bool sizeOk = c.value && *c.value >= 0;
    EXPECT_EQ(ParseSize(c.text), sizeOk ? c.value : std::nullopt);
  }
}

// `first` marks the line that must carry the version. Names have to stay below the content root:
// "a/../../x" goes into `a`, back out and then one level above, so it is refused, as are absolute
// paths, drive letters, URLs and empty path parts.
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
      {"a|md5|-1|1", true, false},           // negative size
      {"a|md5|+-5", false, false},
      {"a|md5|1|+-5", true, false},          // version not a number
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
  EXPECT_EQ(ParseFileListLine("a|md5|-1|1", true).error.rfind("bad size", 0), 0u);
}

// A whole list as an update checks it before anything on disk changes.
TEST(FileListLineTest, WholeListChecks) {
  // Names clash when one would have to be both a file and a folder, as `data` and `data/b`.
  // `a-b/c` and `a.txt` only share leading characters with `a`, so a bare prefix test would refuse
  // them wrongly. Two sizes of 4611686018427387904 (2^62) add up to 2^63, one more than a signed
  // 64-bit number holds.
  struct Case {
    const char* list;
    bool needsHeader;
    const char* error;  // the start of the refusal; null when the list is accepted
  } cases[] = {
      {"a|m|1|1\nb/c|n|2\n", true, nullptr},
      {"a|m|1|1\na-b/c|n|2\na.txt|o|1\n", true, nullptr},  // names beside "a", not under it
      {" a |m|1|1\na| m |1\n", true, nullptr},             // the same name and MD5 once trimmed
      {"", true, "no header line"},
      {"", false, nullptr},
      {"a|m|1|1\na| n|1\n", true, "a name is listed with different MD5s: a"},
      {"data|m|1|1\ndata/b|n|2\n", true, "a name is also a folder of another name: data and data/b"},
      {"x/y/z|m|1|1\nx/y|n|2\n", true, "a name is also a folder of another name: x/y and x/y/z"},
      {"a|m|9223372036854775807|1\nb|n|1\n", true, "the sizes add up to more than 64 bits hold"},
      {"a|m|4611686018427387904|1\nb|n|4611686018427387904\n", false, "the sizes add up to more than 64 bits hold"},
      {"a|m|9223372036854775807|1\na|m|9223372036854775807\n", true, nullptr},  // a repeat counts once
      {"a|m|1\n", true, "too few fields"},
      {"a|m|1|1\ndownload/b|n|2\n", true, "a name the update keeps for itself"},
  };
  for (const auto& c : cases) {
    std::vector<RemoteEntry> entries;
    std::map<std::string, std::size_t> index;
    std::string error;
    const bool ok = ParseRemoteList(SplitLines(c.list), c.needsHeader, entries, index, error);
    EXPECT_EQ(ok, c.error == nullptr) << c.list << ": " << error;
    if (c.error) {
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.list << ": " << error;
    }
  }
  std::vector<RemoteEntry> entries;
  std::map<std::string, std::size_t> index;
  std::string error;
  // " a " and "a" are one name once trimmed, so two entries remain in order of first appearance,
  // and `index` maps a name to its place there: `b` to 1.
  ASSERT_TRUE(ParseRemoteList(SplitLines(" a |m|1|1\nb|n|2\na|m|1\n"), true, entries, index, error)) << error;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "a");
  EXPECT_EQ(entries[1].name, "b");
  EXPECT_EQ(entries[1].size, 2);
  EXPECT_EQ(index.at("b"), 1u);
}

// Case is ignored and whole path parts are compared from the content root: `Download/evil.bin` is
// kept back, but `downloads/x.bin`, `download.txt` and `data/files.txt` are free for content.
TEST(FileListLineTest, NamesTheUpdateKeepsForItself) {
  struct Case {
    const char* name;
    bool reserved;
  } cases[] = {
      {"files.txt", true},          {"version.txt", true},          {"download", true},
      {"download/evil.bin", true},  {"download/a/b.lua", true},     {"Download/evil.bin", true},
      {"FILES.TXT", true},          {"data/files.txt", false},      {"data/version.txt", false},
      {"downloads/x.bin", false},   {"data/download/x.bin", false}, {"download.txt", false},
      {"files.txt.bak", false},     {"scripts/main.lua", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsReservedContentName(c.name), c.reserved) << c.name;
}

TEST(FileListLineTest, LineSplitting) {
  // An empty line in the middle is kept, but the final line feed starts no further line.
  EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitLines("a\r\nb"), (std::vector<std::string>{"a\r", "b"}));
  // An empty prefix matches any name; an empty list of prefixes matches none.
  EXPECT_TRUE(FileListQueries::StartsWithAny({"x", ""}, "abc"));
  EXPECT_FALSE(FileListQueries::StartsWithAny({"x", "y"}, "abc"));
  EXPECT_FALSE(FileListQueries::StartsWithAny({}, "abc"));
}

}  // namespace
}  // namespace shell
