// lua-api-doc FILE: writes the reference of the Lua API that the player's scripts see to FILE
// (docs/lua-api.md in the source tree). The list is what the binder records while the script
// host builds its Lua state exactly as the player does, with the text written beside each
// registration, so it cannot drift from the code. The component types a scene or prefab may
// hold follow, with their serialized fields and defaults, read from the engine's type registry.
// lua-api-doc --undocumented FILE: writes the exports that lack a description or a parameter
// name, one a line.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "host/luakit/api_catalog.h"
#include "src/app/boot_components.h"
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

// The serialized fields of every registered type, with the values a new object has.
std::string ComponentFields(const std::set<std::string>& luaClasses) {
  std::string out =
      "## Scene and prefab components\n\n"
      "A scene or prefab file (JSON) lists game objects; each has `\"name\"`, `\"active\"`, `\"tag\"`, `\"layer\"`,\n"
      "an optional local `\"id\"`, `\"children\"` and `\"components\"`, an array of objects whose `\"type\"` names one of\n"
      "the types below and whose other keys are that type's fields (and its bases'). A missing key keeps the default\n"
      "shown; unknown keys are ignored. A reference field holds the local id (a string) of an object or component of\n"
      "the same file, an asset `{\"asset\": \"name\"}`, or null. Vectors are `[x, y(, z)]` or `{\"x\": ..}`, colours\n"
      "`[r, g, b, a]` (alpha 1 when left out). A scene file is `{\"name\": \"Main\", \"objects\": [...]}`; a\n"
      "prefab file is one game object.\n\n"
      "```json\n"
      "{\"name\": \"Main\", \"objects\": [\n"
      "  {\"id\": \"title\", \"name\": \"Title\", \"components\": [\n"
      "    {\"type\": \"RectTransform\", \"anchoredPosition\": [0, 120], \"sizeDelta\": [400, 60]},\n"
      "    {\"type\": \"Text\", \"text\": \"Hello\", \"fontSize\": 32, \"color\": [1, 0.8, 0, 1]}\n"
      "  ]}\n"
      "]}\n"
      "```\n";
  engine::SerializeContext ctx;
  ctx.writeRef = [](const engine::Object* o) { return o ? nlohmann::json("(reference)") : nlohmann::json(); };
  std::vector<const engine::TypeInfo*> types = engine::TypeRegistry::Instance().All();
  std::sort(types.begin(), types.end(), [](auto* a, auto* b) { return a->name < b->name; });
  for (const engine::TypeInfo* t : types) {
    out += "\n### `" + t->name + "`\n\n";
    std::string line = t->create ? "Component" : t->createObject ? "Asset type (scriptable object)" : "Abstract base";
    if (t->base) line += ", derives from `" + t->base->name + "`";
    for (const std::string& lua : luaClasses)
      if (lua.size() > t->name.size() && lua.ends_with("." + t->name)) line += "; scripts see it as `" + lua + "`";
    out += line + ".\n";
    if (t->fields.empty()) {
      out += "\nNo fields of its own.\n";
      continue;
    }
    nlohmann::json defaults;
    if (t->createObject) {
      try {
        std::unique_ptr<engine::Object> o = t->createObject();
        for (const engine::FieldInfo& f : t->fields) defaults[f.name] = f.write(*o, ctx);
      } catch (const std::exception&) {
        defaults = nullptr;
      }
    }
    out += "\n";
    for (const engine::FieldInfo& f : t->fields) {
      out += "- `" + f.name + "`";
      if (defaults.is_object() && defaults.contains(f.name)) out += ": default `" + defaults[f.name].dump() + "`";
      out += "\n";
    }
  }
  return out;
}

struct Reference {
  std::string markdown;
  std::vector<std::string> undocumented;
};

Reference PlayerLuaApi() {
  engine::Engine::Reset();
  shell::InstallBootPlan();
  Reference r;
  {
    luakit::ApiCatalog catalog;
    engine::GameObject* host = engine::GameObject::Create(shell::names::kHostObject);
    host->AddComponent<shell::ScriptHost>();  // its start-up builds the state with every export
    std::set<std::string> classes;
    for (const luakit::ApiEntry& e : catalog.entries())
      if (e.kind == luakit::ApiKind::Class) classes.insert(e.cls->name());
    r.markdown = catalog.Markdown(kTitle, kIntro, ComponentFields(classes));
    r.undocumented = catalog.Undocumented();
  }
  engine::Engine::Reset();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes the reference of the Lua API that the player's scripts see (docs/lua-api.md in the source\n"
               "tree), from the binder's own registrations.",
               "lua-api-doc"};
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", std::string("lua-api-doc ") + SHELL_VERSION, "Print the version and exit");
  std::string file;
  bool undocumented = false;
  app.add_option("FILE", file, "The file to write (replaced)")->required()->type_name("");
  app.add_flag("--undocumented", undocumented,
               "Write the exports that lack a description or a parameter name instead, one a line");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  const Reference r = PlayerLuaApi();
  std::string text;
  if (undocumented) {
    for (const std::string& line : r.undocumented) text += line + "\n";
  } else {
    text = r.markdown;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "lua-api-doc: cannot write %s\n", file.c_str());
    return 1;
  }
  return 0;
}
