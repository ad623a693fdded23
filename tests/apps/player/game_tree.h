#pragma once
// A content source tree copied to a temporary folder, edited there, packed with contentpack and
// run with the player, for the player's tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/apps/run_program.h"

namespace apps_test {

class GameTree {
 public:
  // Copies `source` (a content source tree) to a fresh folder named after the running test.
  explicit GameTree(const std::filesystem::path& source, const std::string& tag = "") {
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() / ("game_tree_" + std::to_string(::getpid()) + "_" + info->name() + tag);
    fs::remove_all(root_);
    fs::create_directories(root_);
    fs::copy(source, src(), fs::copy_options::recursive);
  }
  ~GameTree() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  GameTree(const GameTree&) = delete;
  GameTree& operator=(const GameTree&) = delete;

  std::filesystem::path src() const { return root_ / "src"; }
  std::filesystem::path app() const { return root_ / "app"; }
  std::filesystem::path data() const { return root_ / "data"; }

  // Replaces the first `from` in a file of the tree (which must hold it).
  void Replace(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = ReadWhole(src() / file);
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << file << " holds no \"" << from << "\"";
    text.replace(at, from.size(), to);
    Write(file, text);
  }
  void Write(const std::string& file, const std::string& text) {
    std::filesystem::create_directories((src() / file).parent_path());
    std::ofstream(src() / file, std::ios::binary | std::ios::trunc) << text;
  }
  void Remove(const std::string& file) { std::filesystem::remove_all(src() / file); }

  ProgramRun Pack() { return RunProgram(CONTENTPACK_BIN, {src().string(), app().string()}); }
  // Packs (which must succeed) and runs the player on a simulated clock with `args` after the
  // folders.
  ProgramRun PackAndRun(const std::vector<std::string>& args, const RunOptions& options = {}) {
    ProgramRun pack = Pack();
    EXPECT_EQ(pack.exitCode, 0) << pack.All();
    return Run(args, options);
  }
  ProgramRun Run(const std::vector<std::string>& args, const RunOptions& options = {}) {
    std::vector<std::string> all = {"--app", app().string(), "--data", data().string()};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(PLAYER_BIN, all, options);
  }

 private:
  std::filesystem::path root_;
};

inline std::filesystem::path MinimalGame() { return std::filesystem::path(SAMPLE_DIR) / "minimal"; }

// The lines appear in `text` in this order.
inline ::testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& lines) {
  std::size_t at = 0;
  for (const auto& l : lines) {
    auto found = text.find(l, at);
    if (found == std::string::npos) return ::testing::AssertionFailure() << "missing, in order: \"" << l << "\"\n" << text;
    at = found + l.size();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace apps_test
