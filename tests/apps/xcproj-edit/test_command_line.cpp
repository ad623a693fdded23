// xcproj-edit's command line: help on the program and its commands, version, usage errors (2),
// an operation error (1) and a good run (0).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/apps/run_program.h"

namespace fs = std::filesystem;
using namespace apps_test;

// Runs the built program as a child and compares exit code and output text. The whole case list
// lives in one test because every row shares the same small folder tree.
TEST(XcprojEditCommandLine, Cases) {
  // The process id keeps runs that go on at the same time out of each other's folders; the removal
  // below clears what an aborted run with a reused id may have left.
  const fs::path dir = fs::temp_directory_path() / ("xcproj_cli_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Game.xcodeproj");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the program reads the file.
  std::ofstream(dir / "Game.xcodeproj" / "project.pbxproj")
      << "// !$*UTF8*$!\n{\n\tarchiveVersion = 1;\n\tobjectVersion = 50;\n\tobjects = {\n\t};\n}\n";
  // A folder without a .xcodeproj in it: the arguments are well formed, so the run gets past the
  // usage checks and fails with 1, not 2.
  fs::create_directories(dir / "empty");
  const std::string project = dir.string();
  // Each row holds the arguments, the exit code and a text to expect. PROJECT is given as the
  // folder around Game.xcodeproj, so the good dump run also covers finding the bundle inside it.
  ExpectCommandCases(XCPROJ_EDIT_BIN,
                     {
                         {{"--help"}, 0, "Edits an exported Xcode project"},
                         {{"apply", "--help"}, 0, "Apply modification specs to a project"},
                         {{"patch-source", "--help"}, 0, "Patch a source file at marker texts"},
                         {{"--version"}, 0, std::string("xcproj-edit ") + SHELL_VERSION},
                         {{}, 2, "A subcommand is required"},
                         {{"explode", project}, 2, "unknown command \"explode\""},
                         {{"format", project, "--bogus"}, 2, "The following argument was not expected: --bogus"},
                         {{"apply", project, "--spec"}, 2, "--spec: 1 required FILE missing"},
                         {{"apply", project}, 2, "--spec is required"},
                         {{"format"}, 2, "PROJECT is required"},
                         {{"apply", project, "--spec", "s.json", "--seed", "abc"}, 2, "--seed: needs a whole number"},
                         {{"format", project, "-o", "a", "--dry-run"}, 2, "--output excludes --dry-run"},
                         {{"dump", project, "--seed", "1"}, 2, "The following arguments were not expected"},
                         {{"patch-lines", project, "--replace-after", "a"}, 2, "--replace-after: At least 2 required"},
                         {{"patch-source", project, "--insert-before-last-two", "a"}, 2, "The following arguments were not expected"},
                         {{"format", (dir / "empty").string()}, 1, ""},
                         {{"dump", project}, 0, "{"},
                     });
  // The operation error names the cause on stderr.
  ProgramRun failed = RunProgram(XCPROJ_EDIT_BIN, {"format", (dir / "empty").string()});
  EXPECT_NE(failed.err.find("no project bundle in"), std::string::npos) << failed.All();
  // EXPECT_NE does not leave the test, so the folder is removed even when the check above fails.
  fs::remove_all(dir);
}
