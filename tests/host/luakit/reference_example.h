#pragma once
// The example the Lua reference shows for a class, taken from its registration the way the
// reference takes it: the bind function runs in a state of its own while a catalog records, so a
// test runs the very text that docs/lua-api.md prints. And a print that records its lines, for
// examples that state their result as printed output.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/luakit/api_catalog.h"
#include "host/luakit/lua_state.h"

namespace luakit::testing {

// The example of the class `name` ("shell.PacketBuffer") as `bind` registers it.
inline std::string ReferenceExample(const std::string& name, const std::function<void(lua_State*)>& bind) {
  ApiCatalog catalog;
  LuaState state;
  bind(state.L());
  for (const ApiEntry& e : catalog.entries()) {
    if (e.kind != ApiKind::Class || e.module + "." + e.name != name) continue;
    EXPECT_FALSE(e.doc.example.empty()) << name << " shows no example";
    return e.doc.example;
  }
  ADD_FAILURE() << name << " is not registered by the bind function";
  return {};
}

// Run once in a state: print appends its arguments (tostring'd, joined by spaces) as one line to
// the global `printed`; kTakePrinted returns the lines so far (joined by newlines) and clears them.
inline constexpr const char* kRecordPrints = R"(
  printed = {}
  print = function(...)
    local parts = {}
    for i = 1, select('#', ...) do parts[i] = tostring((select(i, ...))) end
    printed[#printed + 1] = table.concat(parts, ' ')
  end
)";
inline constexpr const char* kTakePrinted = "local s = table.concat(printed, '\\n') printed = {} return s";

}  // namespace luakit::testing
