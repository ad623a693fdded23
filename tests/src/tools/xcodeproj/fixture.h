#pragma once
// A small exported project for the editor's tests, written into a temporary folder.

#include <filesystem>
#include <string>

namespace xcodeproj_test {

// The project file text: two targets, file references with and without names, a resources
// phase without a file list, shell-script, copy-files and headers phases, a container proxy and
// a target dependency, a variant group, build settings as a scalar, a list and missing, quoted
// keys, escaped values and block and line comments.
std::string FixtureProjectText();

// A fresh temporary folder (removed by the destructor).
struct TempDir {
  TempDir();
  ~TempDir();
  std::filesystem::path path;
};

// Writes `text` to `path`, creating folders.
void WriteFile(const std::filesystem::path& path, const std::string& text);
std::string ReadFile(const std::filesystem::path& path);

// Lays out <root>/Unity-iPhone.xcodeproj/project.pbxproj with the fixture text and returns the
// project file's path.
std::filesystem::path MakeFixtureProject(const std::filesystem::path& root);

}  // namespace xcodeproj_test
