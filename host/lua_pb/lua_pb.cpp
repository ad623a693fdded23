// The "pb" Lua module: its functions and luaopen_pb. The schema registry is in pb_schema, the
// codec in pb_encode and pb_decode, what they share in pb_types.h.
#include "host/lua_pb/lua_pb.h"

#include <luajit-2.1/lua.hpp>

#include <cstdint>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <utility>

#include "host/lua_pb/pb_bulk.h"
#include "host/lua_pb/pb_decode.h"
#include "host/lua_pb/pb_encode.h"
#include "host/lua_pb/pb_schema.h"
#include "host/lua_pb/pb_types.h"

namespace lua_pb::detail {

namespace {

// Registry field that holds the State userdata. The entry keeps the State from being collected and
// lets a second luaopen_pb on the same Lua state find it, so types loaded earlier are still there.
constexpr const char* kStateKey = "lua_pb.state";

// Reads upvalue 1 of the running C closure, so it works only in functions pushed with the State
// userdata as their first upvalue. luaopen_pb does this for the module functions, and l_types and
// l_fields pass the upvalue on to their iterators.
State* GetState(lua_State* L) { return static_cast<State*>(lua_touserdata(L, lua_upvalueindex(1))); }

// ---------------------------------------------------------------------------------------------
// Lua functions

Type* CheckType(lua_State* L, State* S, int arg, const char* op) {
  // lua_type is used because lua_isstring would also accept a number as a type name.
  if (lua_type(L, arg) != LUA_TSTRING)
    Fail(L, "%s: type name expected, got %s", op, luaL_typename(L, arg));
  Type* t = FindType(L, S, arg);
  if (!t) Fail(L, "%s: unknown type '%s'", op, lua_tostring(L, arg));
  return t;
}

// Refuses enums and nothing else, so a map entry type passes as a message type here.
Type* CheckMessageType(lua_State* L, State* S, int arg, const char* op) {
  Type* t = CheckType(L, S, arg, op);
  if (t->kind == Type::Enum) Fail(L, "%s %s: not a message type", op, t->name.c_str());
  return t;
}

int l_load(lua_State* L) {
  ReleaseDead(L, GetState(L));
  size_t n;
  const char* s = luaL_checklstring(L, 1, &n);
  return LoadBytes(L, GetState(L), s, n);
}

int l_loadfile(lua_State* L) {
  const char* path = luaL_checkstring(L, 1);
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(L, "loadfile: cannot open '%s'", path);
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string data = ss.str();
  // The bytes move into a Lua string that stays on the stack, so the pointer taken from it below
  // remains valid for as long as LoadBytes reads it.
  lua_pushlstring(L, data.data(), data.size());
  data.clear();
  size_t n;
  const char* s = lua_tolstring(L, -1, &n);
  return LoadBytes(L, GetState(L), s, n);
}

int l_clear(lua_State* L) {
  State* S = GetState(L);
  CheckNotLoading(L, S);
  ReleaseDead(L, S);
  Loading loading(S);
  // A missing argument and an explicit nil both mean every type. Live and already retired types go
  // through Retire while the containers still hold them, before those are emptied.
  if (lua_isnoneornil(L, 1)) {
    for (auto& kv : S->types) Retire(L, S, kv.second);
    for (auto& t : S->retired) Retire(L, S, t);
    S->types.clear();
    S->retired.clear();
    S->files.clear();
    S->cleared.clear();
    S->pool.reset();
    RefillIndex(L, S);
    return 0;
  }
  Type* t = FindType(L, S, 1);
  // Clearing an unknown type does nothing, where CheckType would raise an error.
  if (!t) return 0;
  auto it = S->types.find(t->name);
  S->cleared.insert(t->name);
  // The defaults table and the metatable built on it are released together, and userDefaults is
  // reset because the table it described is gone.
  Unref(L, it->second->defaultsRef);
  Unref(L, it->second->metaRef);
  it->second->userDefaults = false;
  S->retired.push_back(std::move(it->second));  // other types may still refer to it
  // The erase comes after the move: by now the map entry holds an empty pointer, and the Type
  // itself lives on in retired.
  S->types.erase(it);
  RefillIndex(L, S);
  return 0;
}

int l_encode(lua_State* L) {
  State* S = GetState(L);
  ReleaseDead(L, S);
  Busy busy(S);
  Type* t = CheckMessageType(L, S, 1, "encode");
  if (lua_type(L, 2) != LUA_TTABLE) Fail(L, "encode %s: table expected, got %s", t->name.c_str(), luaL_typename(L, 2));
  // Drops surplus arguments so that the message table is the top of the stack when Encode starts.
  lua_settop(L, 2);
  Encode(L, S, t, 2);
  return 1;
}

int l_decode(lua_State* L) {
  State* S = GetState(L);
  ReleaseDead(L, S);
  Busy busy(S);
  Type* t = CheckMessageType(L, S, 1, "decode");
  // Without data the result is a new table filled from the type's defaults, whatever default mode
  // is set. CopyDefaults copies the entries, so adding or replacing fields in the result leaves
  // the shared defaults table as it was.
  if (lua_isnoneornil(L, 2)) {
    lua_newtable(L);
    CopyDefaults(L, S, t);
    return 1;
  }
  size_t n;
  const char* s = luaL_checklstring(L, 2, &n);
  // Tells the decoder whether the target starts empty. With a caller's table, ApplyDefaults must
  // look up a field the wire lacked before giving it a default, or it would overwrite a value
  // already there.
  bool fresh = lua_isnoneornil(L, 3);
  if (!fresh) {
    luaL_checktype(L, 3, LUA_TTABLE);
    // DecodeMessage requires its target to be the top of the stack. Both branches therefore end
    // with the table at index 3 and nothing above it.
    lua_settop(L, 3);
  } else {
    lua_settop(L, 2);
    lua_createtable(L, 0, static_cast<int>(t->fields.size()));
  }
  Decode(L, S, t, s, n, 3, fresh);
  lua_settop(L, 3);
  return 1;
}

const char* KindName(const Type* t) {
  return t->kind == Type::Enum ? "enum" : t->kind == Type::Map ? "map" : "message";
}

// A name that is unknown, or an argument that is not a string, gives no results and no error, so
// scripts can use this to test whether a type exists.
int l_type(lua_State* L) {
  State* S = GetState(L);
  Busy busy(S);
  Type* t = lua_type(L, 1) == LUA_TSTRING ? FindType(L, S, 1) : nullptr;
  if (!t) return 0;
  lua_pushstring(L, t->name.c_str());
  lua_pushstring(L, t->basename.c_str());
  lua_pushstring(L, KindName(t));
  return 3;
}

// Steps through the types in the map's key order, keeping the last name returned in upvalue 2 (nil
// before the first step). Looking up the first name after it on each call, instead of keeping an
// iterator, lets the walk go on when a load or clear changes the map between steps, even if the
// last type returned has gone.
int TypesNext(lua_State* L) {
  State* S = GetState(L);
  Busy busy(S);
  auto it = S->types.begin();
  if (!lua_isnil(L, lua_upvalueindex(2))) it = S->types.upper_bound(lua_tostring(L, lua_upvalueindex(2)));
  if (it == S->types.end()) return 0;
  const Type* t = it->second.get();  // stays valid while busy, unlike the iterator
  lua_pushstring(L, t->name.c_str());
  // One copy of the name becomes the saved position, the other is the first result.
  lua_pushvalue(L, -1);
  lua_replace(L, lua_upvalueindex(2));
  lua_pushstring(L, t->basename.c_str());
  lua_pushstring(L, KindName(t));
  return 3;
}

int l_types(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushnil(L);
  lua_pushcclosure(L, TypesNext, 2);
  return 1;
}

// Returns how many values it pushed, which the callers return as their own result count: 5, or 7
// for a member of a oneof. The oneof index is 0-based, so 0 is a real oneof and a negative index
// means none.
int PushFieldInfo(lua_State* L, State* S, const Type* t, const Field& f) {
  (void)S;
  (void)t;
  lua_pushstring(L, f.name.c_str());
  lua_pushnumber(L, f.number);
  if (f.sub)
    lua_pushstring(L, f.sub->name.c_str());
  else
    lua_pushstring(L, ScalarName(f.type));
  // The test keeps a declared but empty default, pushed as "", apart from no declared default,
  // pushed as nil.
  if (f.hasDeclaredDefault)
    lua_pushlstring(L, f.declaredDefault.data(), f.declaredDefault.size());
  else
    lua_pushnil(L);
  lua_pushstring(L, f.repeated ? (f.packed ? "packed" : "repeated") : "optional");
  if (f.oneofIndex < 0) return 5;
  lua_pushstring(L, f.oneofName.c_str());
  lua_pushnumber(L, f.oneofIndex);
  return 7;
}

// Holds the type's name in upvalue 2 and the 0-based position of the next item in upvalue 3. The
// type is looked up again on each step, so no Type pointer is kept between calls, and a type that
// can no longer be found ends the loop. With three fields the position runs 0, 1, 2, and 3 returns
// nothing.
int FieldsNext(lua_State* L) {
  State* S = GetState(L);
  Busy busy(S);
  Type* t = FindType(L, S, lua_upvalueindex(2));
  int i = static_cast<int>(lua_tonumber(L, lua_upvalueindex(3)));
  if (!t) return 0;
  if (t->kind == Type::Enum) {  // enum values: name, number
    if (i >= static_cast<int>(t->values.size())) return 0;
    lua_pushnumber(L, i + 1);
    lua_replace(L, lua_upvalueindex(3));
    lua_pushstring(L, t->values[i].first.c_str());
    lua_pushnumber(L, t->values[i].second);
    return 2;
  }
  if (i >= static_cast<int>(t->fields.size())) return 0;
  lua_pushnumber(L, i + 1);
  lua_replace(L, lua_upvalueindex(3));
  return PushFieldInfo(L, S, t, t->fields[i]);
}

int l_fields(lua_State* L) {
  State* S = GetState(L);
  Busy busy(S);
  Type* t = CheckType(L, S, 1, "fields");
  lua_pushvalue(L, lua_upvalueindex(1));
  // Saves the type's own full name, not the caller's spelling of it, for the lookups FieldsNext
  // makes. An unknown type has already raised its error above, before the loop begins.
  lua_pushstring(L, t->name.c_str());
  lua_pushnumber(L, 0);
  lua_pushcclosure(L, FieldsNext, 3);
  return 1;
}

int l_field(lua_State* L) {
  State* S = GetState(L);
  Busy busy(S);
  Type* t = CheckType(L, S, 1, "field");
  if (t->kind == Type::Enum) {  // an enum value: name, number
    for (const auto& v : t->values) {
      // The first match wins, so a number shared by several enum names gives the one that comes
      // first in values. The comparison is made in doubles, so 1.5 matches nothing. A string such
      // as "1" is compared as a name, not as a number.
      if (lua_type(L, 2) == LUA_TNUMBER ? v.second == lua_tonumber(L, 2) : v.first == luaL_checkstring(L, 2)) {
        lua_pushstring(L, v.first.c_str());
        lua_pushnumber(L, v.second);
        return 2;
      }
    }
    return 0;
  }
  const Field* f = nullptr;
  if (lua_type(L, 2) == LUA_TNUMBER)
    f = t->ByNumber(static_cast<int32_t>(lua_tonumber(L, 2)));
  else
    f = t->ByName(luaL_checkstring(L, 2));
  if (!f) return 0;
  return PushFieldInfo(L, S, t, *f);
}

int l_enum(lua_State* L) {
  State* S = GetState(L);
  Busy busy(S);
  Type* t = CheckType(L, S, 1, "enum");
  if (t->kind != Type::Enum) Fail(L, "enum %s: not an enum type", t->name.c_str());
  // This one table answers both directions: a number key gives the name and a name key gives the
  // number. A key it lacks gives nil.
  lua_rawgeti(L, LUA_REGISTRYINDEX, t->namesRef);
  int lt = lua_type(L, 2);
  if (lt == LUA_TNUMBER) {
    lua_rawgeti(L, -1, static_cast<int>(lua_tonumber(L, 2)));
  } else if (lt == LUA_TSTRING) {
    size_t n;
    const char* s = lua_tolstring(L, 2, &n);
    uint64_t v;
    if (ParseHashNumber(s, n, &v)) {
      // Enum numbers are 32-bit, so the low half of the parsed value is taken as signed: 2^64 - 1
      // becomes -1.
      lua_rawgeti(L, -1, static_cast<int32_t>(static_cast<uint32_t>(v)));
    } else {
      lua_pushvalue(L, 2);
      lua_rawget(L, -2);
    }
  } else {
    Fail(L, "enum %s: name or number expected, got %s", t->name.c_str(), luaL_typename(L, 2));
  }
  return 1;
}

int l_defaults(lua_State* L) {
  State* S = GetState(L);
  Busy busy(S);
  Type* t = CheckMessageType(L, S, 1, "defaults");
  // The argument count separates reading from clearing: defaults(type) only reads, while
  // defaults(type, nil) has two arguments and goes on to drop the table.
  if (lua_gettop(L) < 2) {
    GetDefaults(L, S, t);
    // Once a script holds the generated table it may change it. The flag makes ApplyDefaults read
    // values from the table from now on instead of pushing them straight from the schema.
    t->exposed = true;
    return 1;
  }
  if (!lua_isnil(L, 2)) luaL_checktype(L, 2, LUA_TTABLE);
  // Returns the table in effect before the call.
  GetDefaults(L, S, t);
  Unref(L, t->defaultsRef);
  // The cached metatable has the old defaults table as its __index, so it has to go too; GetMeta
  // builds another when one is next needed.
  Unref(L, t->metaRef);
  t->userDefaults = false;
  if (lua_istable(L, 2)) {
    lua_pushvalue(L, 2);
    t->defaultsRef = luaL_ref(L, LUA_REGISTRYINDEX);
    t->userDefaults = true;
  }
  return 1;
}

int l_option(lua_State* L) {
  State* S = GetState(L);
  std::string name = luaL_checkstring(L, 1);
  Options& o = S->opt;
  Options before = o;
  if (name == "enum_as_name") o.enumAsName = true;
  else if (name == "enum_as_value") o.enumAsName = false;
  else if (name == "int64_as_number") o.int64 = kAsNumber;
  else if (name == "int64_as_string") o.int64 = kAsString;
  else if (name == "int64_as_hexstring") o.int64 = kAsHex;
  else if (name == "auto_default_values") o.defaults = kAutoDefaults;
  else if (name == "use_default_values") o.defaults = kUseDefaults;
  else if (name == "use_default_metatable") o.defaults = kMetatableDefaults;
  else if (name == "no_default_values") o.defaults = kNoDefaults;
  else if (name == "encode_default_values") o.encodeDefaults = true;
  else if (name == "no_encode_default_values") o.encodeDefaults = false;
  else if (name == "decode_default_array") o.decodeDefaultArray = true;
  else if (name == "no_decode_default_array") o.decodeDefaultArray = false;
  else if (name == "decode_default_message") o.decodeDefaultMessage = true;
  else if (name == "no_decode_default_message") o.decodeDefaultMessage = false;
  else if (name == "encode_order") o.encodeOrder = true;
  else if (name == "no_encode_order") o.encodeOrder = false;
  else Fail(L, "option: unknown option '%s'", name.c_str());
  // Generated defaults store enum and 64-bit values in the form these two options chose when the
  // table was built, so a real change makes them stale. Setting an option to the value it already
  // has keeps them.
  if (before.enumAsName != o.enumAsName || before.int64 != o.int64) DropGeneratedDefaults(L, S);
  return 0;
}

int l_tohex(lua_State* L) {
  size_t n;
  const char* s = luaL_checklstring(L, 1, &n);
  static const char digits[] = "0123456789ABCDEF";
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (size_t i = 0; i < n; ++i) {
    if (i) luaL_addchar(&b, ' ');
    // Without the unsigned cast, a byte of 0x80 or more could be negative and index outside
    // digits. Byte 0x7B gives digits[7] and digits[11], "7B".
    unsigned char c = static_cast<unsigned char>(s[i]);
    luaL_addchar(&b, digits[c >> 4]);
    luaL_addchar(&b, digits[c & 15]);
  }
  luaL_pushresult(&b);
  return 1;
}

int l_fromhex(lua_State* L) {
  size_t n;
  const char* s = luaL_checklstring(L, 1, &n);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  // The first digit of a pair waiting for its second, or -1 when none is waiting. For "7B", high
  // becomes 7, then 7 << 4 | 11 gives byte 123. Whitespace leaves it alone, so "7 B" gives the
  // same byte.
  int high = -1;
  for (size_t i = 0; i < n; ++i) {
    char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    else Fail(L, "fromhex: invalid character at position %d", static_cast<int>(i + 1));
    if (high < 0) {
      high = d;
    } else {
      luaL_addchar(&b, static_cast<char>(high << 4 | d));
      high = -1;
    }
  }
  if (high >= 0) Fail(L, "fromhex: odd number of hex digits");
  luaL_pushresult(&b);
  return 1;
}

// Lua owns the userdata's memory, so the finalizer runs the destructor and frees nothing itself.
// It is a plain C function without upvalues and takes the State from its argument, not through
// GetState.
int StateGc(lua_State* L) {
  static_cast<State*>(lua_touserdata(L, 1))->~State();
  return 0;
}

}  // namespace

}  // namespace lua_pb::detail

extern "C" int luaopen_pb(lua_State* L) {
  using namespace lua_pb::detail;
  lua_getfield(L, LUA_REGISTRYINDEX, kStateKey);
  if (!lua_isuserdata(L, -1)) {
    lua_pop(L, 1);
    void* mem = lua_newuserdata(L, sizeof(State));
    // The State is constructed before the metatable with __gc is attached, so the finalizer can
    // never run on raw memory.
    new (mem) State();
    lua_newtable(L);
    lua_pushcfunction(L, StateGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_newtable(L);
    static_cast<State*>(mem)->indexRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kStateKey);
  }
  int state = lua_gettop(L);
  State* S = static_cast<State*>(lua_touserdata(L, state));
  if (S->unpackRef == LUA_NOREF) {  // the base library's, when it is open (taken once)
    lua_getfield(L, LUA_GLOBALSINDEX, "unpack");
    // A Lua function put in place of the global, or no global at all, is not taken; unpackRef then
    // stays unset and the next luaopen_pb tries again.
    if (lua_tocfunction(L, -1))
      S->unpackRef = luaL_ref(L, LUA_REGISTRYINDEX);
    else
      lua_pop(L, 1);
  }
  OpenBulk(L, S);
  lua_pushliteral(L, "pb");
  // Records whether lua_topointer gives an address for a string in this Lua, as some versions
  // return null for strings.
  static_cast<State*>(lua_touserdata(L, state))->ptrKeys = lua_topointer(L, -1) != nullptr;
  lua_pop(L, 1);
  static const luaL_Reg functions[] = {
      {"load", l_load},       {"loadfile", l_loadfile}, {"clear", l_clear},   {"encode", l_encode},
      {"decode", l_decode},   {"types", l_types},       {"type", l_type},     {"fields", l_fields},
      {"field", l_field},     {"enum", l_enum},         {"defaults", l_defaults}, {"option", l_option},
      {"tohex", l_tohex},     {"fromhex", l_fromhex},   {nullptr, nullptr}};
  lua_newtable(L);
  for (const luaL_Reg* r = functions; r->name; ++r) {
    // Upvalue 1 is what GetState reads. It also keeps the State alive while a script still holds
    // one of these functions.
    lua_pushvalue(L, state);
    lua_pushcclosure(L, r->func, 1);
    lua_setfield(L, -2, r->name);
  }
  lua_remove(L, state);
  // require "pb" finds the module too.
  lua_getfield(L, LUA_GLOBALSINDEX, "package");
  // The package library may not be open in this state, so both tables are checked before the
  // module is stored.
  if (lua_istable(L, -1)) {
    lua_getfield(L, -1, "loaded");
    if (lua_istable(L, -1)) {
      // The stack is module, package, loaded from the bottom up, so -3 is the module.
      lua_pushvalue(L, -3);
      lua_setfield(L, -2, "pb");
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return 1;
}
