// contentpack: builds the app folder that the player runs from a content source tree.
//
//   contentpack SOURCE_DIR OUT_DIR
//
// The source tree's layout, content.json and the output are described in docs/content.md.
// Prints one line per built item on stdout and every warning on stderr.
// Exit code 0 on success (warnings included); 1 with the message on stderr when the tree cannot
// be packed or holds a file the player cannot load; 2 for a usage error.

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "apps/contentpack/contentpack.h"
#include "src/app/shell_types.h"

int main(int argc, char** argv) {
  CLI::App app{"Packs a content source tree (holding content.json) into the app folder that the player runs.\n"
               "The format is described in docs/content.md.",
               "contentpack"};
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", std::string("contentpack ") + SHELL_VERSION, "Print the version and exit");
  std::string source, out;
  app.add_option("SOURCE_DIR", source, "The content source tree")->required()->type_name("");
  app.add_option("OUT_DIR", out, "The app folder to write (only what the packer makes is replaced)")->required()->type_name("");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  try {
    shell::RegisterShellTypes();  // the types the player knows, to check scenes and prefabs by
    auto result = shell::contentpack::Build(source, out);
    for (const auto& w : result.warnings) std::cerr << "contentpack: warning: " << w << "\n";
    for (const auto& e : result.errors) std::cerr << "contentpack: error: " << e << "\n";
    std::cout << result.Describe();
    if (!result.errors.empty()) {
      std::cerr << "contentpack: " << result.errors.size() << (result.errors.size() == 1 ? " file" : " files")
                << " the player cannot load\n";
      return 1;
    }
    std::cout << "built " << result.items.size() << " items into " << out << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "contentpack: " << e.what() << "\n";
    return 1;
  }
}
