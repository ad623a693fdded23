// Every type the engine and the shell define is known by name in the player: a prefab that holds
// one of each packs without a warning and opens, and a script adds one of each by name. The
// player registers its types explicitly at start-up, so none depends on the linker keeping a
// file: a type missing from the start-up registration is missing here.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/engine/core/type_registry.h"
#include "src/app/shell_types.h"
#include "tests/apps/player/game_tree.h"

namespace fs = std::filesystem;
using namespace apps_test;

namespace {

// The C++ types that the sources of host/ and src/ register (the class named at each
// registration site; one-letter names are local aliases of a type registered under its own).
std::set<std::string> RegisteredInSources() {
  const std::regex site(R"((?:ENGINE_REGISTER_(?:COMPONENT|TYPE)\(\s*|\b(?:Register|Type)<)(\w+)\s*,)");
  std::set<std::string> out;
  for (const char* dir : {"host", "src"}) {
    for (const auto& f : fs::recursive_directory_iterator(fs::path(SHELL_SOURCE_DIR) / dir)) {
      if (f.path().extension() != ".cpp") continue;
      std::ifstream in(f.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      for (std::sregex_iterator it(s.begin(), s.end(), site), end; it != end; ++it)
        if ((*it)[1].length() > 1) out.insert((*it)[1].str());
    }
  }
  return out;
}

std::string Demangled(const char* mangled) {
  int status = 0;
  char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string s = status == 0 && d ? d : mangled;
  std::free(d);
  return s;
}

std::string LastPart(const std::string& cppName) {
  auto at = cppName.rfind("::");
  return at == std::string::npos ? cppName : cppName.substr(at + 2);
}

}  // namespace

TEST(Types, EveryTypeIsKnownByNameInThePlayerFromAPrefabAndFromLua) {
  // What the player registers at start-up, by C++ type and by name.
  shell::RegisterShellTypes();
  std::set<std::string> cppTypes;
  std::vector<std::string> components;  // concrete component types, by name
  for (const engine::TypeInfo* t : engine::TypeRegistry::Instance().All()) {
    cppTypes.insert(LastPart(Demangled(t->type.name())));
    if (t->create) components.push_back(t->name);
  }
  for (const std::string& type : RegisteredInSources())
    EXPECT_TRUE(cppTypes.count(type)) << type << " is registered in its file but not at the player's start-up";
  std::sort(components.begin(), components.end());
  ASSERT_GT(components.size(), 100u);
  for (const char* name : {"Light", "Animator", "NetService", "LuaLooper", "ClipSampler", "LightFadeOut"})
    EXPECT_TRUE(std::count(components.begin(), components.end(), name)) << name;

  GameTree game(MinimalGame());
  std::string prefab = R"({"name": "EveryType", "layer": 5, "components": [{"type": "RectTransform"}], "children": [)";
  std::string names = "{";
  for (std::size_t i = 0; i < components.size(); ++i) {
    prefab += std::string(i ? "," : "") + R"({"name": ")" + components[i] + R"(", "active": false, "components": [{"type": ")" +
              components[i] + R"("}]})";
    names += std::string(i ? ", " : "") + "\"" + components[i] + "\"";
  }
  prefab += "]}";
  names += "}";
  game.Write("bundles/hello/EveryType.prefab", prefab);
  game.Replace("scripts/main.lua", "function Main.Start()", R"(function Main.Start()
  local names, missing = )" + names + R"(, 0
  for _, name in ipairs(names) do
    local go = engine.GameObject("by-name " .. name)
    go:SetActive(false)
    if go:AddComponent(name) == nil then missing = missing + 1; say("from Lua: no %s", name) end
  end
  say("from Lua: %d of %d types", #names - missing, #names)
  S.GetLaunchManager():CheckShippedFiles(function(done, text, ok)
    if not done then return end
    S.GetPanelHost():OpenPanel("ui/hello/EveryType", function(panel)
      local found = 0
      for _, name in ipairs(names) do
        local child = panel.transform:Find(name)
        if child and child.gameObject:GetComponent(name) ~= nil then found = found + 1 else say("from the prefab: no %s", name) end
      end
      say("from the prefab: %d of %d types", found, #names)
      U.Quit(0)
    end, false, nil)
  end)
end
function Main.Unused())");
  ProgramRun pack = game.Pack();
  ASSERT_EQ(pack.exitCode, 0) << pack.All();
  EXPECT_EQ(pack.err.find("unknown component type"), std::string::npos) << pack.err;
  RunOptions merged;
  merged.mergeOutput = true;
  ProgramRun r = game.Run({"--fixed-step", "0.02", "--frames", "600", "--allow-errors"}, merged);
  const std::string n = std::to_string(components.size());
  EXPECT_NE(r.out.find("[minimal] from Lua: " + n + " of " + n + " types"), std::string::npos) << r.All();
  EXPECT_NE(r.out.find("[minimal] from the prefab: " + n + " of " + n + " types"), std::string::npos) << r.All();
}
