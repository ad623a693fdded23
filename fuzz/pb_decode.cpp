// pb.decode against the test schemas: the first byte picks the message type and the options, the
// rest is the message. Whatever decodes encodes, and that encoding decodes and encodes to the
// same bytes (fields in number order, so that table order does not matter).
#include <cstddef>
#include <cstdint>

#include "fuzz/pb_lua.h"

namespace {
const char* kInit = R"(
  local schema = ...
  assert(pb.load(schema), "the test schema does not load")
  local names = {}
  for name, _, kind in pb.types() do
    if kind == "message" then names[#names + 1] = name end
  end
  table.sort(names)
  return names
)";

const char* kRoundTrip = R"(
  local names, pick, data = ...
  local name = names[pick % #names + 1]
  local int64 = ({"int64_as_number", "int64_as_string", "int64_as_hexstring", "int64_as_number"})[math.floor(pick / 32) % 4 + 1]
  pb.option(int64)
  pb.option(math.floor(pick / 128) % 2 == 0 and "enum_as_name" or "enum_as_value")
  pb.option("encode_order")
  local ok, t = pcall(pb.decode, name, data)
  if not ok or type(t) ~= "table" then return end
  local bytes = pb.encode(name, t)
  local again = pb.encode(name, pb.decode(name, bytes))
  if again ~= bytes then
    error(name .. " (" .. int64 .. "): decode/encode is not stable:\n" .. pb.tohex(bytes) .. "\n" .. pb.tohex(again))
  end
)";

int names = LUA_NOREF;
int roundTrip = LUA_NOREF;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz_pb::LeaksAtExitOnly(argc, argv);
  lua_State* L = fuzz_pb::State();
  const std::string schema = fuzz_pb::ReadFile(SHELL_FUZZ_PB_SCHEMA);
  lua_rawgeti(L, LUA_REGISTRYINDEX, fuzz_pb::Compile(kInit));
  lua_pushlstring(L, schema.data(), schema.size());
  fuzz_pb::Check(lua_pcall(L, 1, 1, 0), L);
  names = luaL_ref(L, LUA_REGISTRYINDEX);
  roundTrip = fuzz_pb::Compile(kRoundTrip);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  lua_State* L = fuzz_pb::State();
  lua_rawgeti(L, LUA_REGISTRYINDEX, roundTrip);
  lua_rawgeti(L, LUA_REGISTRYINDEX, names);
  lua_pushinteger(L, data[0]);
  lua_pushlstring(L, reinterpret_cast<const char*>(data + 1), size - 1);
  fuzz_pb::Check(lua_pcall(L, 3, 0, 0), L);
  lua_gc(L, LUA_GCSTEP, 0);
  return 0;
}
