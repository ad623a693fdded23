// The bulk loops of the "pb" module (see pb_bulk.h).
#include "host/lua_pb/pb_bulk.h"

#include <cstdlib>

namespace lua_pb::detail {

namespace {

// Given the buffer's address, returns the readers and writers (by BulkKind), the field fetcher
// and jit.status.
// Every access is raw, as the codec's own.
constexpr const char kBulkLua[] = R"LUA(
local mem = ...
local ffi, jit = require("ffi"), require("jit")
local buf = ffi.cast("double*", mem)
local rawget, rawset, type, setmetatable = rawget, rawset, type, setmetatable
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
-- returned at once. `out` only passes them on: its values are weak.
local unpack = unpack
local out = setmetatable({}, {__mode = "v"})
local function fields(t, i, j, names, nf)
  local m = 0
  for e = i, j do
    local v = rawget(t, e)
    if type(v) ~= "table" then break end
    for f = 1, nf do out[m + f] = rawget(v, rawget(names, f)) end
    m = m + nf
  end
  return unpack(out, 1, m)
end
return read_numbers, read_bools, read_enums, write_numbers, write_bools, write_enums, fields, jit.status
)LUA";

}  // namespace

void OpenBulk(lua_State* L, State* S) {
  if (S->bulk) return;
  int top = lua_gettop(L);
  auto* mem = static_cast<double*>(std::malloc(sizeof(double) * kBulkMax));
  if (!mem) return;
  if (luaL_loadbuffer(L, kBulkLua, sizeof kBulkLua - 1, "=pb.bulk") != 0) {
    lua_settop(L, top);
    std::free(mem);
    return;
  }
  lua_pushlightuserdata(L, mem);
  if (lua_pcall(L, 1, 8, 0) != 0) {  // no require, ffi or jit here: no bulk loops
    lua_settop(L, top);
    std::free(mem);
    return;
  }
  S->jitStatusRef = luaL_ref(L, LUA_REGISTRYINDEX);
  S->bulkFieldsRef = luaL_ref(L, LUA_REGISTRYINDEX);
  for (int k = 2; k >= 0; --k) S->bulkWriteRef[k] = luaL_ref(L, LUA_REGISTRYINDEX);
  for (int k = 2; k >= 0; --k) S->bulkReadRef[k] = luaL_ref(L, LUA_REGISTRYINDEX);
  S->bulk = mem;
  lua_settop(L, top);
}

bool BulkClaim::Ask() {
  if (!S_->bulk || S_->bulkBusy || !lua_checkstack(L_, 8)) return false;
  lua_rawgeti(L_, LUA_REGISTRYINDEX, S_->jitStatusRef);
  lua_call(L_, 0, 1);
  bool on = lua_toboolean(L_, -1);
  lua_pop(L_, 1);
  if (on) S_->bulkBusy = true;
  return on;
}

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
  lua_pushvalue(L, idx);
  lua_pushinteger(L, i);
  lua_pushinteger(L, j);
  lua_pushvalue(L, names);
  lua_pushinteger(L, nf);
  lua_call(L, 5, LUA_MULTRET);
  return (lua_gettop(L) - base) / nf;
}

}  // namespace lua_pb::detail
