// The bulk loops of the "pb" module (see pb_bulk.h).
#include "host/lua_pb/pb_bulk.h"

#include <cstdlib>

namespace lua_pb::detail {

namespace {

// Given the buffer's address, returns the readers and writers (by BulkKind), the field fetcher
// and jit.status.
// Every access is raw, as the codec's own.
constexpr const char kBulkLua[] = R"LUA(
local mem, MAX_FIELDS = ...
local ffi, jit = require("ffi"), require("jit")
local buf = ffi.cast("double*", mem)
local rawget, rawset, type, setmetatable = rawget, rawset, type, setmetatable
local unpack = unpack
assert(rawget and rawset and type and setmetatable and unpack and jit.status and loadstring and table.concat)
local function read_numbers(t, i, j)
  for k = i, j do
    local v = rawget(t, k)
    if type(v) ~= "number" then return k end
    buf[k - i] = v
  end
  return j + 1
end
local function read_bools(t, i, j)
  for k = i, j do
    local v = rawget(t, k)
    if v == true then buf[k - i] = 1 elseif v == false then buf[k - i] = 0 else return k end
  end
  return j + 1
end
local function read_enums(t, i, j, names)
  for k = i, j do
    local v = rawget(t, k)
    if type(v) == "string" then v = rawget(names, v) end
    if type(v) ~= "number" then return k end
    buf[k - i] = v
  end
  return j + 1
end
local function write_numbers(t, at, n)
  for k = 0, n - 1 do rawset(t, at + 1 + k, buf[k]) end
end
local function write_bools(t, at, n)
  for k = 0, n - 1 do rawset(t, at + 1 + k, buf[k] ~= 0) end
end
local function write_enums(t, at, n, names)
  for k = 0, n - 1 do rawset(t, at + 1 + k, rawget(names, buf[k])) end
end
-- The field values (in the order of `names`) of the messages t[i..j], while they are tables,
-- returned at once: fields[nf] for types of nf fields, each one loop written out for its nf.
-- `out` only passes the values on: its values are weak.
local out = setmetatable({}, {__mode = "v"})
local fields = {}
for nf = 1, MAX_FIELDS do
  local keys, gets = {}, {}
  for f = 1, nf do
    keys[f] = "k" .. f
    gets[f] = "out[m + " .. f .. "] = rawget(v, k" .. f .. ")"
  end
  local src = "local rawget, type, unpack, out = ...\n" ..
              "return function(t, i, j, names)\n" ..
              "  local " .. table.concat(keys, ", ") .. " = unpack(names, 1, " .. nf .. ")\n" ..
              "  local m = 0\n" ..
              "  for e = i, j do\n" ..
              "    local v = rawget(t, e)\n" ..
              "    if type(v) ~= \"table\" then break end\n" ..
              "    " .. table.concat(gets, "; ") .. "\n" ..
              "    m = m + " .. nf .. "\n" ..
              "  end\n" ..
              "  return unpack(out, 1, m)\n" ..
              "end\n"
  fields[nf] = assert(loadstring(src, "=pb.fields"))(rawget, type, unpack, out)
end
return read_numbers, read_bools, read_enums, write_numbers, write_bools, write_enums, fields, jit.status
)LUA";

}  // namespace

// Compiles and runs the Lua chunk, then keeps its results as registry references in S. On failure
// it restores the stack, frees the buffer and leaves S->bulk null, which BulkClaim::Ask reads as
// no bulk loops; a later call then tries again.
void OpenBulk(lua_State* L, State* S) {
  if (S->bulk) return;
  int top = lua_gettop(L);
  auto* mem = static_cast<double*>(std::malloc(sizeof(double) * kBulkMax));
  if (!mem) return;
  // The size leaves out the literal's terminating NUL, which is not part of the Lua source.
  if (luaL_loadbuffer(L, kBulkLua, sizeof kBulkLua - 1, "=pb.bulk") != 0) {
    lua_settop(L, top);
    std::free(mem);
    return;
  }
  // The loops keep this raw address as a double pointer, so the buffer must neither move nor be
  // freed while they can still run.
  lua_pushlightuserdata(L, mem);
  lua_pushinteger(L, kBulkFieldsMax);
  if (lua_pcall(L, 2, 8, 0) != 0) {  // no require, ffi, jit or base library here: no bulk loops
    lua_settop(L, top);
    std::free(mem);
    return;
  }
  // luaL_ref pops the top value, so the eight results are stored last to first: jit.status, the
  // field loops, then writers and readers from index 2 down to 0. That puts each loop at its
  // BulkKind; a change to the chunk's return order or to the enum must be matched here.
  S->jitStatusRef = luaL_ref(L, LUA_REGISTRYINDEX);
  S->bulkFieldsRef = luaL_ref(L, LUA_REGISTRYINDEX);
  for (int k = 2; k >= 0; --k) S->bulkWriteRef[k] = luaL_ref(L, LUA_REGISTRYINDEX);
  for (int k = 2; k >= 0; --k) S->bulkReadRef[k] = luaL_ref(L, LUA_REGISTRYINDEX);
  // Set once the references are in place, since a non-null bulk tells Ask that they can be used.
  S->bulk = mem;
  lua_settop(L, top);
}

bool BulkClaim::Ask() {
  // bulk is tested first because jitStatusRef has no loop behind it while bulk is null. A refusal
  // at any of these tests leaves bulkBusy as it was, so another holder's claim is untouched.
  if (!S_->bulk || S_->bulkBusy || !lua_checkstack(L_, 8)) return false;
  lua_rawgeti(L_, LUA_REGISTRYINDEX, S_->jitStatusRef);
  // jit.status returns further values after its on/off flag; asking for one result keeps just the
  // flag.
  lua_call(L_, 0, 1);
  bool on = lua_toboolean(L_, -1);
  lua_pop(L_, 1);
  if (on) S_->bulkBusy = true;
  return on;
}

// idx and names must be absolute stack indices, because the function is pushed before they are
// read and would shift relative ones. With i = 1, j = 4 and a string at t[3], a number read fills
// bulk[0] and bulk[1] and returns 3.
int BulkRead(lua_State* L, State* S, int idx, int i, int j, BulkKind kind, int names) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, S->bulkReadRef[kind]);
  lua_pushvalue(L, idx);
  lua_pushinteger(L, i);
  lua_pushinteger(L, j);
  if (kind == kBulkEnums) {
    lua_pushvalue(L, names);
    lua_call(L, 4, 1);
  } else {
    lua_call(L, 3, 1);
  }
  int stop = static_cast<int>(lua_tointeger(L, -1));
  lua_pop(L, 1);
  return stop;
}

// at counts the elements already in the array: at = 5 and n = 2 store t[6] and t[7]. For enums, a
// number without a name would store nil, so the decoder's BulkValue keeps such values out of the
// buffer while names are on. Stack indices must be absolute here too.
void BulkWrite(lua_State* L, State* S, int idx, int at, int n, BulkKind kind, int names) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, S->bulkWriteRef[kind]);
  lua_pushvalue(L, idx);
  lua_pushinteger(L, at);
  lua_pushinteger(L, n);
  if (kind == kBulkEnums) {
    lua_pushvalue(L, names);
    lua_call(L, 4, 0);
  } else {
    lua_call(L, 3, 0);
  }
}

int BulkFields(lua_State* L, State* S, int idx, int i, int j, int names, int nf) {
  int base = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, S->bulkFieldsRef);
  lua_rawgeti(L, -1, nf);
  // Moves the loop for nf fields into the slot of the table it came from, so the call's results
  // start right at base + 1.
  lua_replace(L, -2);
  lua_pushvalue(L, idx);
  lua_pushinteger(L, i);
  lua_pushinteger(L, j);
  lua_pushvalue(L, names);
  lua_call(L, 4, LUA_MULTRET);
  // Absent fields come back as nils and still count, so the division is exact: six values with nf
  // = 2 mean three messages. The values stay on the stack for the caller to use and pop.
  return (lua_gettop(L) - base) / nf;
}

}  // namespace lua_pb::detail
