// Modification-file loader: any file content gives a spec or XcodeProjectError; every query of
// a spec answers or raises XcodeProjectError.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "src/tools/xcodeproj/project_mods.h"

using namespace shell::xcodeproj;

namespace {
// Each input overwrites one file on disk, which is then loaded as a ProjectModSpec and walked
// through its queries. XcodeProjectError, from the load or from a query, is the one exception
// caught; another type leaves the fuzz entry point uncaught and ends the run.
const std::string& SpecPath() {
  static const std::string path = [] {
    // The process id keeps fuzz processes running side by side from overwriting each other's file.
    auto dir = std::filesystem::temp_directory_path() / ("fuzz_project_mods." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / "mods.projmods").string();
  }();
  return path;
}

void Walk(const ProjectModSpec& spec) {
  (void)spec.Group();
  for (auto list : {spec.Libs(), spec.Frameworks(), spec.HeaderPaths(), spec.Files(), spec.Folders(), spec.Excludes(),
                    spec.CompilerFlags(), spec.LinkerFlags(), spec.EmbedBinaries()}) {
    if (!list) continue;
    for (const JsonValue& item : *list) {
      // Items that are not text are passed over.
      if (const auto* text = std::get_if<std::string>(&item)) {
        ProjectModEntry entry(*text);
        (void)JoinPath(spec.Folder(), entry.Path());
      }
    }
  }
  (void)spec.DebugText();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    // The inner block closes the stream, flushing it, before the spec opens the same path.
    std::ofstream out(SpecPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    ProjectModSpec spec(SpecPath());
    Walk(spec);
  } catch (const XcodeProjectError&) {
  }
  return 0;
}
