// lua-api-doc FILE: writes the reference of the Lua API that the player's scripts see to FILE
// (docs/lua-api.md in the source tree). The list is what the binder records while the script
// host builds its Lua state exactly as the player does, so it cannot drift from the code.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <string>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/luakit/api_catalog.h"
#include "src/boot/boot_components.h"
#include "src/framework/names.h"
#include "src/scripting/script_host.h"

namespace {

constexpr const char* kTitle = "Lua API reference";
constexpr const char* kIntro =
    "Everything the player exports to a game's scripts, written by the `lua-api-doc` tool from the\n"
    "binder's own registrations; do not edit it by hand. After changing an export, regenerate it with\n"
    "`cmake --build --preset dev --target lua-api-reference`.\n"
    "\n"
    "Types: `integer` is a number that is an exact integer in the parameter's range (a boxed 64-bit\n"
    "integer also fits); `number`, `string`, `boolean`, `table`, `function` and `any` are Lua's;\n"
    "`T[]` is an array table, `table<string, T>` a table keyed by strings; `T?` also takes nil (a\n"
    "trailing one may be left out); `function(A) -> R` is a Lua function that the engine calls.\n"
    "Class names (`engine.GameObject`) are userdata of that class or of a class derived from it;\n"
    "engine objects read as null (`IsNull(o)`) once destroyed. `obj:M(...)` is a method call,\n"
    "`Class(...)` a constructor. Overloads are listed in the order they are tried.";

std::string PlayerLuaApi() {
  engine::Engine::Reset();
  shell::InstallBootPlan();
  std::string text;
  {
    luakit::ApiCatalog catalog;
    engine::GameObject* host = engine::GameObject::Create(shell::names::kHostObject);
    host->AddComponent<shell::ScriptHost>();  // its start-up builds the state with every export
    text = catalog.Markdown(kTitle, kIntro);
  }
  engine::Engine::Reset();
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes the reference of the Lua API that the player's scripts see (docs/lua-api.md in the source\n"
               "tree), from the binder's own registrations.",
               "lua-api-doc"};
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", std::string("lua-api-doc ") + SHELL_VERSION, "Print the version and exit");
  std::string file;
  app.add_option("FILE", file, "The file to write (replaced)")->required()->type_name("");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  const std::string text = PlayerLuaApi();
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "lua-api-doc: cannot write %s\n", file.c_str());
    return 1;
  }
  return 0;
}
