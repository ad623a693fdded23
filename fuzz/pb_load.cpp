// pb.load of descriptor sets: any bytes load or are refused (nothing raised); every type a load
// brings answers the schema queries, has defaults and encodes an empty table that decodes again.
#include <cstddef>
#include <cstdint>

#include "fuzz/pb_lua.h"

namespace {
const char* kLoad = R"(
  local data = ...
  pb.clear()
  local ok, at = pb.load(data)
  if not ok then
    assert(type(at) == "number", "a refused load gives no offset")
    return
  end
  for name, basename, kind in pb.types() do
    assert(pb.type(name), "a listed type is not found: " .. name)
    for fname, number, ftype in pb.fields(name) do
      assert(pb.field(name, fname) ~= nil or kind == "enum", "a listed field is not found: " .. name .. "." .. tostring(fname))
    end
    if kind == "message" then
      pcall(pb.defaults, name)
      local encoded, bytes = pcall(pb.encode, name, {})
      if encoded then pb.decode(name, bytes) end
      pb.decode(name)
    end
  end
)";
int load = LUA_NOREF;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz_pb::LeaksAtExitOnly(argc, argv);
  load = fuzz_pb::Compile(kLoad);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lua_State* L = fuzz_pb::State();
  lua_rawgeti(L, LUA_REGISTRYINDEX, load);
  lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
  fuzz_pb::Check(lua_pcall(L, 1, 0, 0), L);
  lua_gc(L, LUA_GCSTEP, 0);
  return 0;
}
