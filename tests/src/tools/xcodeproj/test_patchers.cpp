/*
 * Runs two text editors over small files in temporary directories and compares the whole resulting
 * file, so a stray byte order mark or line end fails a case. TextLineEditor is given a directory,
 * works on the lines of its Info.plist in memory and writes them back on Save. SourceTextPatcher
 * is given a file, and each call that changes something has written it by the time it returns.
 * Both tests run a table of cases first and then the error cases, which expect XcodeProjectError.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "src/tools/xcodeproj/record_containers.h"
#include "src/tools/xcodeproj/text_patchers.h"

using namespace shell::xcodeproj;
using xcodeproj_test::ReadFile;
using xcodeproj_test::TempDir;
using xcodeproj_test::WriteFile;

namespace {
// The UTF-8 byte order mark. It is joined to the text with + because a hex escape takes in every
// hex digit that follows: written in one literal, the a of "a\n" would become part of the last
// escape.
const std::string kBom = "\xEF\xBB\xBF";
}

TEST(TextLineEditor, BeforeAndAfter) {
  struct Case {
    const char* name;
    std::string before;
    std::function<void(TextLineEditor&)> edit;
    std::string after;
  };
  // Saved text has LF line ends, a final newline and no byte order mark, even where the edit
  // itself did nothing, as with the single line "a". In the consecutive markers case m1 turns the
  // line m2 into "new" before m2 is looked at, so m2 no longer counts as a marker and "old"
  // survives.
  const Case cases[] = {
      {"insert into two lines", "a\nb\n", [](TextLineEditor& e) { e.InsertBeforeLastTwo("x"); }, "x\na\nb\n"},
      {"insert into one line", "a", [](TextLineEditor& e) { e.InsertBeforeLastTwo("x"); }, "a\n"},
      {"insert into plist, CRLF and BOM", kBom + "<plist>\r\n<dict>\r\n</dict>\r\n</plist>\r\n",
       [](TextLineEditor& e) { e.InsertBeforeLastTwo("<key/>"); }, "<plist>\n<dict>\n<key/>\n</dict>\n</plist>\n"},
      {"replace after consecutive markers", "m1\nm2\nold\nkeep\n",
       [](TextLineEditor& e) { e.ReplaceLineAfter("m", "new"); }, "m1\nnew\nold\nkeep\n"},
      {"no marker", "a\r\nb", [](TextLineEditor& e) { e.ReplaceLineAfter("zz", "q"); }, "a\nb\n"},
      {"old mac line ends", "a\rb\r", [](TextLineEditor& e) { e.InsertBeforeLastTwo("x"); }, "x\na\nb\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir.path / "Info.plist", c.before);
    TextLineEditor editor(dir.path.string());
    // An ASSERT and not an EXPECT, so that no edit or Save runs on an editor that failed to load.
    ASSERT_TRUE(editor.Loaded()) << c.name;
    c.edit(editor);
    editor.Save();
    EXPECT_EQ(ReadFile(dir.path / "Info.plist"), c.after) << c.name;
  }
  TempDir dir;
  WriteFile(dir.path / "Info.plist", "a\nmarker\n");
  TextLineEditor last(dir.path.string());
  // The marker stands in the last line, so there is no following line to replace. That is an
  // error, while a marker found nowhere changes nothing.
  EXPECT_THROW(last.ReplaceLineAfter("marker", "x"), XcodeProjectError);
  // A replacement that holds the marker replaces the following lines too, up to the last one.
  WriteFile(dir.path / "Info.plist", "m\nx\ny\n");
  TextLineEditor cascade(dir.path.string());
  EXPECT_THROW(cascade.ReplaceLineAfter("m", "m2"), XcodeProjectError);
  // The first m turns x into m2, which holds m and so turns y into m2; that last line has no
  // successor, hence the throw. The replacements made before it stay in the editor's lines.
  EXPECT_EQ(cascade.Lines(), (std::vector<std::string>{"m", "m2", "m2"}));
  TextLineEditor missing((dir.path / "nowhere").string());
  // A directory that does not exist makes the constructor report through Loaded, not throw.
  EXPECT_FALSE(missing.Loaded());
  EXPECT_TRUE(missing.Lines().empty());
}

TEST(SourceTextPatcher, BeforeAndAfter) {
  struct Case {
    const char* name;
    std::string before;
    // True calls InsertBelowMarker, false ReplaceMarker.
    bool insert;
    std::string marker, text;
    std::string after;
    bool changed;
  };
  // Inserted text is followed by a blank line. It goes below the marker's line only when a line
  // feed comes straight after the marker; with other text, a carriage return or the end of the
  // file there, it goes above that line. The inserted line ends are LF in a CRLF file too, and the
  // file's own line ends are kept.
  const Case cases[] = {
      {"marker at line end", "a\n// HOOK\nb\n", true, "// HOOK", "x();", "a\n// HOOK\nx();\n\nb\n", true},
      {"marker mid line", "a\nf(); // HOOK here\nb\n", true, "// HOOK", "x();", "a\nx();\n\nf(); // HOOK here\nb\n",
       true},
      {"CRLF file", "a\r\n// HOOK\r\nb\r\n", true, "// HOOK", "x();", "a\r\nx();\n\n// HOOK\r\nb\r\n", true},
      {"BOM dropped", kBom + "a\n// HOOK\n", true, "// HOOK", "x", "a\n// HOOK\nx\n\n", true},
      {"marker ends the text", "a\n// HOOK", true, "// HOOK", "x", "a\nx\n\n// HOOK", true},
      {"replace every occurrence", kBom + "A-B-A", false, "A", "zz", "zz-B-zz", true},
      {"missing marker", "abc\n", false, "Q", "zz", "abc\n", false},
      {"missing marker on insert", "abc\n", true, "Q", "zz", "abc\n", false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    auto file = dir.path / "src.mm";
    WriteFile(file, c.before);
    SourceTextPatcher patcher(file.string());
    // The result tells whether the marker was found. There is no save step: the file is read back
    // right after this call.
    bool changed = c.insert ? patcher.InsertBelowMarker(c.marker, c.text) : patcher.ReplaceMarker(c.marker, c.text);
    EXPECT_EQ(changed, c.changed) << c.name;
    EXPECT_EQ(ReadFile(file), c.after) << c.name;
  }
  TempDir dir;
  WriteFile(dir.path / "one.mm", "// HOOK on the first line");
  SourceTextPatcher first((dir.path / "one.mm").string());
  // Text follows the marker, so the insertion would go above its line, but no line end comes
  // before the first line. The call throws, and the file keeps its content.
  EXPECT_THROW(first.InsertBelowMarker("HOOK", "x"), XcodeProjectError);
  EXPECT_EQ(ReadFile(dir.path / "one.mm"), "// HOOK on the first line");
  SourceTextPatcher missing((dir.path / "none.mm").string());
  // The constructor accepts a path with no file behind it; the error comes with the first edit.
  EXPECT_THROW(missing.ReplaceMarker("a", "b"), XcodeProjectError);
}
