#pragma once
// The content packer: turns a content source tree into the app folder that the player runs.
// The source tree's layout, content.json and the output are described in docs/content.md.
// The output is deterministic: the same source gives the same bytes (sorted entries, fixed zip
// timestamps, sorted JSON keys).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace shell::contentpack {

// Bad source tree or content.json; the message names the file and the problem.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BuiltItem {
  std::string kind;     // "script bundle", "bundle", "scene bundle", "manifest", "file list", "scene list",
                        // "resources", "streaming file"
  std::string path;     // relative to the output folder
  std::string detail;   // e.g. "3 scripts", "2 assets; depends on a, b"
};

struct BuildResult {
  std::vector<BuiltItem> items;
  // Things that were packed anyway but look like mistakes (an unknown key, a misspelled field, a
  // folder that nothing packs), one line each, naming the file and the place.
  std::vector<std::string> warnings;
  // Files that were packed but that the player cannot load (a component type it does not know),
  // one line each, naming the file and the place: the build failed.
  std::vector<std::string> errors;
  std::uint64_t listedFiles = 0;  // entries of the shipped file list
  // One line per item, for people.
  std::string Describe() const;
};

// Builds from `sourceDir` (holding content.json) into `outDir`. Only the folders and files the
// packer writes are replaced in `outDir` (StreamingAssets/, Resources/, scenes/, scenes.json).
// Throws ContentError.
BuildResult Build(const std::string& sourceDir, const std::string& outDir);

// The MD5 of bytes as 32 lowercase hex digits.
std::string Md5Hex(const std::string& bytes);

}  // namespace shell::contentpack
