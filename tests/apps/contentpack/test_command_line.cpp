// contentpack's command line: help, version, usage errors (2), a tree that cannot be packed (1)
// and a good run (0).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/apps/run_program.h"

namespace fs = std::filesystem;
using namespace apps_test;

TEST(ContentpackCommandLine, Cases) {
  // The process id keeps test processes running at the same time out of each other's output.
  const fs::path out = fs::temp_directory_path() / ("contentpack_cli_" + std::to_string(::getpid()));
  const std::string source = std::string(FIXTURES_DIR) + "/boot";
  // Each row gives the arguments, the exit code and a text to expect. The good run comes last, so
  // its output is what the check below finds.
  ExpectCommandCases(CONTENTPACK_BIN,
                     {
                         {{"--help"}, 0, "Packs a content source tree"},
                         {{"--version"}, 0, std::string("contentpack ") + SHELL_VERSION},
                         {{source, out.string(), "--bogus"}, 2, "The following argument was not expected: --bogus"},
                         {{source}, 2, "OUT_DIR is required"},
                         {{source, out.string(), "extra"}, 2, "The following argument was not expected: extra"},
                         {{"/nonexistent/tree", out.string()}, 1, "contentpack: cannot read '/nonexistent/tree/content.json'"},
                         {{source, out.string()}, 0, "script bundle: StreamingAssets/luabundles/lua.unity3d (1 script)"},
                     });
  // The printed text alone would not prove that files reached the directory. EXPECT does not end
  // the test, so the cleanup still runs after a failure here.
  EXPECT_TRUE(fs::exists(out / "scenes.json"));
  fs::remove_all(out);
}
