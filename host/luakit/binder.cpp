// The binding kit's classes and modules: class records and their boxes, metatables, the kit's
// state (its helper chunks and 64-bit integer makers), pushing objects, and building classes and
// modules. Errors are in binder_errors.cpp, references and values in binder_values.cpp.
#include "host/luakit/binder.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <typeindex>
#include <unordered_map>

#include "host/luakit/delegate.h"

namespace luakit {
namespace detail {

namespace {
// The address of each char, not its value, is the registry key: it is pushed as light userdata, so
// it cannot clash with string keys or with the integers from luaL_ref. Class metatables are keyed
// the same way, by the address of their ClassInfo.
char kCoreKey;
char kObjectsKey;
char kI64NewKey;
char kU64NewKey;
char kI64KindKey;
char kMakersKey;  // table {index, newindex, sindex, snewindex, call}
char kCallThreadKey;

std::unordered_map<std::type_index, const ClassInfo*>& DynamicClasses() {
  static std::unordered_map<std::type_index, const ClassInfo*> m;
  return m;
}
std::vector<ClassInfo*>& EngineClasses() {
  static std::vector<ClassInfo*> v;
  return v;
}
// Remembers which bound class PushEngineObject picked for a C++ type. A null entry means the
// search ran and found no class. NoteEngineClass empties the map, since a new class may be a
// better match.
std::unordered_map<std::type_index, const ClassInfo*>& EngineResolved() {
  static std::unordered_map<std::type_index, const ClassInfo*> m;
  return m;
}
// References into an unordered_map survive later insertions. EndClass relies on this: it holds the
// hooks of one class while looking up those of its base, which may add an entry.
std::unordered_map<const ClassInfo*, ClassHooks>& Hooks() {
  static std::unordered_map<const ClassInfo*, ClassHooks> m;
  return m;
}

void PushRegistry(lua_State* L, const void* key) {
  lua_pushlightuserdata(L, const_cast<void*>(key));
  lua_rawget(L, LUA_REGISTRYINDEX);
}

int BoxGc(lua_State* L) {
  Box* b = ToBox(L, 1);
  if (!b) return 0;
  // The pointer is cleared once used, so a second run of the finaliser on this box cannot destroy
  // the held shared_ptr twice.
  if (b->destroy) {
    b->destroy(b);
    b->destroy = nullptr;
  }
  // Mirrors the count taken in NewBox, which leaves out Value and Internal boxes too. The two
  // conditions have to change together or boundObjects drifts.
  if (b->kind != BoxKind::Value && b->kind != BoxKind::Internal)
    if (StateCore* c = CoreOf(L); c && c->boundObjects > 0) --c->boundObjects;
  b->ptr = nullptr;
  return 0;
}

// Two different boxes can stand for one object, so equality compares the objects' addresses. The
// class's own equals hook decides only when both objects are alive and have the same class; two
// boxes whose objects are gone compare equal.
int BoxEq(lua_State* L) {
  Box* a = ToBox(L, 1);
  Box* b = ToBox(L, 2);
  if (!a || !b) {
    lua_pushboolean(L, 0);
    return 1;
  }
  void* pa = BoxObject(a);
  void* pb = BoxObject(b);
  bool eq;
  if (pa && pb && a->cls == b->cls && HooksOf(a->cls).equals)
    eq = HooksOf(a->cls).equals(pa, pb);
  else
    eq = pa == pb;
  lua_pushboolean(L, eq);
  return 1;
}

// Engine objects use their own ToString, other classes their toString hook, and the rest give the
// class name and address. An exception must not cross into Lua, so its message becomes the result
// instead.
int BoxToString(lua_State* L) {
  Box* b = ToBox(L, 1);
  if (!b) {
    lua_pushstring(L, "?");
    return 1;
  }
  void* p = BoxObject(b);
  if (!p) {
    lua_pushstring(L, "null");
    return 1;
  }
  try {
    if (b->kind == BoxKind::Engine) {
      std::string s = b->slot->object->ToString();
      lua_pushlstring(L, s.data(), s.size());
      return 1;
    }
    if (auto f = HooksOf(b->cls).toString) {
      std::string s = f(p);
      lua_pushlstring(L, s.data(), s.size());
      return 1;
    }
  } catch (const std::exception& e) {
    lua_pushstring(L, e.what());
    return 1;
  }
  lua_pushfstring(L, "%s: %p", b->cls->name(), p);
  return 1;
}

// The shared_ptr was built by placement new inside the userdata block. Lua frees that memory
// itself, so only the destructor is run here.
void DestroySlot(Box* b) {
  using P = std::shared_ptr<engine::detail::ObjectSlot>;
  static_cast<P*>(b->storage())->~P();
}
void DestroyShared(Box* b) {
  using P = std::shared_ptr<void>;
  static_cast<P*>(b->storage())->~P();
}

// Leaves the new table on the stack as well as in the metatable's field, so that BeginClass can
// take a reference to it. mtIdx and baseMt must be absolute indices because the pushes here move
// the top; a baseMt of 0 means no base.
void NewTableWithBase(lua_State* L, int mtIdx, const char* field, int baseMt) {
  // New table; when the base metatable has `field`, chains to it with __index.
  lua_newtable(L);
  if (baseMt) {
    lua_getfield(L, baseMt, field);
    if (!lua_isnil(L, -1)) {
      lua_createtable(L, 0, 1);
      // Puts the small metatable under the base's table, which then becomes its __index. A look-up
      // that misses in the derived table thus goes on to the base, level by level.
      lua_insert(L, -2);
      lua_setfield(L, -2, "__index");
      lua_setmetatable(L, -2);
    } else {
      lua_pop(L, 1);
    }
  }
  lua_pushvalue(L, -1);
  lua_setfield(L, mtIdx, field);
}

void SetBasicMeta(lua_State* L, int mt, const ClassInfo* cls) {
  lua_pushstring(L, cls->name());
  lua_setfield(L, mt, "__name");
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
  lua_setfield(L, mt, "__class");
  // The finaliser is installed only for classes whose hook asks for it, so the hook has to be set
  // before the metatable is built. PushDependent adds it afterwards for the one case where the
  // need shows up late.
  if (HooksOf(cls).gc) {
    lua_pushcfunction(L, &BoxGc);
    lua_setfield(L, mt, "__gc");
  }
  lua_pushcfunction(L, &BoxEq);
  lua_setfield(L, mt, "__eq");
  lua_pushcfunction(L, &BoxToString);
  lua_setfield(L, mt, "__tostring");
}

// Each maker returns a closure over a class's tables. Methods win over getters of the same name,
// and inheritance comes from the tables' own __index chains. Level 2 in the errors blames the
// script line that made the assignment. The constructor is read with rawget, so a derived class
// without its own "New" does not construct its base by mistake.
const char kMakersLua[] = R"LUA(
local rawget, rawset, error, tostring = rawget, rawset, error, tostring
local function index(M, G)
  return function(self, k)
    local m = M[k]
    if m ~= nil then return m end
    local g = G[k]
    if g ~= nil then return g(self) end
    return nil
  end
end
local function newindex(S, name)
  return function(self, k, v)
    local s = S[k]
    if s ~= nil then return s(self, v) end
    error("cannot set '" .. tostring(k) .. "' on " .. name .. " (no such writable member)", 2)
  end
end
local function sindex(SG, base)
  return function(t, k)
    local g = SG[k]
    if g ~= nil then return g() end
    if base ~= nil then return base[k] end
    return nil
  end
end
local function snewindex(SS, SG, name)
  return function(t, k, v)
    local s = SS[k]
    if s ~= nil then return s(v) end
    if SG[k] ~= nil then error("cannot set read-only '" .. tostring(k) .. "' of " .. name, 2) end
    rawset(t, k, v)
  end
end
local function call(t, ...)
  local new = rawget(t, "New")
  if new == nil then error("this type has no constructor", 2) end
  return new(...)
end
return { index = index, newindex = newindex, sindex = sindex, snewindex = snewindex, call = call }
)LUA";

// Yields three functions: makers of a zero int64_t and a zero uint64_t, which PushBoxed64 then
// overwrites, and a test giving 1 for signed, 2 for unsigned and 0 for anything else.
const char kInt64Lua[] = R"LUA(
local ffi = require("ffi")
local i64, u64 = ffi.typeof("int64_t"), ffi.typeof("uint64_t")
local istype = ffi.istype
return function() return i64() end, function() return u64() end,
  function(v) if istype(i64, v) then return 1 elseif istype(u64, v) then return 2 end return 0 end
)LUA";

const char kRunningLua[] = R"LUA(
return function(callThread)
  local running = coroutine.running
  coroutine.running = function()
    local co, main = running()
    if co == callThread then return nil end
    return co, main
  end
end
)LUA";

// A missing argument counts as nil. A value that is not a box, such as a number or a plain table,
// gives false; a box gives true only when its object is gone.
int IsNullFn(lua_State* L) {
  if (lua_isnoneornil(L, 1)) {
    lua_pushboolean(L, 1);
    return 1;
  }
  Box* b = ToBox(L, 1);
  lua_pushboolean(L, b && !BoxObject(b));
  return 1;
}

// On success the chunk's nresults values stay on the stack for the caller. On failure the message
// is copied before the pop, as Lua may free the string once it is off the stack.
void RunHelperChunk(lua_State* L, const char* code, const char* name, int nresults) {
  if (luaL_loadbuffer(L, code, std::strlen(code), name) != 0 || lua_pcall(L, 0, nresults, 0) != 0) {
    std::string msg = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    throw LuaError("luakit: helper chunk failed: " + msg);
  }
}

}  // namespace

std::string DemangleType(const std::type_info& t) {
  int status = 0;
  // The demangler returns a malloc'ed buffer, hence the free below. If it fails, the raw type name
  // is used.
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string s = (status == 0 && d) ? d : t.name();
  std::free(d);
  return s;
}

ClassInfo NewClassInfo(const std::type_info& t) {
  ClassInfo c;
  c.cppName = DemangleType(t);
  return c;
}

// Creates default hooks for a class seen for the first time, so callers never need to check for a
// missing entry.
ClassHooks& HooksOf(const ClassInfo* c) { return Hooks()[c]; }

void NoteEngineClass(ClassInfo* cls) {
  auto& v = EngineClasses();
  if (std::find(v.begin(), v.end(), cls) == v.end()) v.push_back(cls);
  EngineResolved().clear();
}
const ClassInfo* FindDynamicClass(const std::type_info& t) {
  auto& m = DynamicClasses();
  auto it = m.find(t);
  return it == m.end() ? nullptr : it->second;
}
void RegisterDynamicClass(const std::type_info& t, const ClassInfo* cls) { DynamicClasses()[t] = cls; }

// Gives null in a state where InstallKit has not run, because lua_touserdata returns null for nil.
StateCore* CoreOf(lua_State* L) {
  PushRegistry(L, &kCoreKey);
  auto* c = static_cast<StateCore*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return c;
}

// Must run before any class is bound in the state: BeginClass and EndClass fetch the maker
// functions stored here. The traceback reference is taken before the call thread is set up, which
// puts that handler in its first slot.
void InstallKit(lua_State* L, StateCore* core) {
  lua_pushlightuserdata(L, &kCoreKey);
  lua_pushlightuserdata(L, core);
  lua_rawset(L, LUA_REGISTRYINDEX);

  lua_pushlightuserdata(L, &kObjectsKey);
  lua_newtable(L);
  lua_createtable(L, 0, 1);
  // Weak values let the object cache find a box that is still in use without keeping it alive.
  lua_pushstring(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);

  RunHelperChunk(L, kMakersLua, "=luakit.makers", 1);
  lua_pushlightuserdata(L, &kMakersKey);
  lua_insert(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);

  RunHelperChunk(L, kInt64Lua, "=luakit.int64", 3);
  const void* keys[] = {&kI64NewKey, &kU64NewKey, &kI64KindKey};
  // The three results lie on the stack in order, with the kind test on top, so they are stored
  // from last to first. Each insert moves the key below its value, the order lua_rawset expects.
  for (int i = 2; i >= 0; --i) {
    lua_pushlightuserdata(L, const_cast<void*>(keys[i]));
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }

  lua_pushcfunction(L, &IsNullFn);
  lua_setglobal(L, "IsNull");
  NoteText(ApiKind::Function, "_G", nullptr, "IsNull", "(any) -> boolean",
           {"Tells whether a value is nil, a destroyed engine object, or a null object reference.",
            {"value: any value", "-> true for nil and for objects that are gone"}});
  lua_pushcfunction(L, &TracebackHandler);
  core->tracebackRef = luaL_ref(L, LUA_REGISTRYINDEX);

  // The call thread: its first slot keeps the handler for the state's life.
  lua_State* T = lua_newthread(L);
  // The registry entry keeps the thread from being collected; the raw pointer in core->callL is
  // invisible to the collector.
  lua_pushlightuserdata(L, &kCallThreadKey);
  lua_insert(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_rawgeti(T, LUA_REGISTRYINDEX, core->tracebackRef);
  core->callL = T;
  core->callDepth = 0;
  // Scripts see the call thread as the main thread (coroutine.running() gives nil there), so
  // the coroutine helpers and scripts tell "inside a coroutine" apart as before.
  RunHelperChunk(L, kRunningLua, "=luakit.running", 1);
  // lua_pushthread puts the thread on its own stack, so it has to be moved over to L to serve as
  // the argument.
  lua_pushthread(T);
  lua_xmove(T, L, 1);
  lua_call(L, 1, 0);
}


// Returns the handler's absolute index, as lua_pcall wants for its error function. The caller has
// to take the handler off the stack again.
int PushCallHandler(lua_State* L, StateCore* core) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, core->tracebackRef);
  return lua_gettop(L);
}

void PushMetatable(lua_State* L, const ClassInfo* cls) {
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_isnil(L, -1)) return;
  lua_pop(L, 1);
  // Not bound in this state: a bare metatable so the value still passes through Lua.
  lua_newtable(L);
  int mt = lua_gettop(L);
  SetBasicMeta(L, mt, cls);
  // Stored under the same key BeginClass uses, so later pushes reuse it until the class is bound.
  // It has no "__methods" field, which is how BeginClass and ReopenClass tell it from a real
  // binding.
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
  lua_pushvalue(L, mt);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

// Leaves the box on the stack with `extra` bytes behind it for an owner. destroy stays null until
// the caller has constructed that owner, so a collection in between finds nothing to destroy.
Box* NewBox(lua_State* L, const ClassInfo* cls, BoxKind kind, std::size_t extra) {
  auto* b = static_cast<Box*>(lua_newuserdata(L, sizeof(Box) + extra));
  b->magic = kBoxMagic;
  b->kind = kind;
  b->cls = cls;
  b->ptr = nullptr;
  b->slot = nullptr;
  b->destroy = nullptr;
  PushMetatable(L, cls);
  lua_setmetatable(L, -2);
  if (kind != BoxKind::Value && kind != BoxKind::Internal && HooksOf(cls).gc)
    if (StateCore* c = CoreOf(L)) ++c->boundObjects;
  return b;
}

void PushBorrowed(lua_State* L, void* p, const ClassInfo* cls) {
  Box* b = NewBox(L, cls, BoxKind::Borrowed, 0);
  b->ptr = p;
}

// Pushes a pointer into another object's memory, such as a struct field. The box shares the
// owner's slot, so the slot outlives the owner's box. An owner that is itself Dependent works too,
// since both kinds keep the slot pointer at the start of their storage. Other owners give a plain
// borrowed box, which keeps nothing alive.
void PushDependent(lua_State* L, void* p, const ClassInfo* cls, int ownerIdx) {
  Box* owner = ToBox(L, ownerIdx);
  if (!owner || !owner->slot || (owner->kind != BoxKind::Engine && owner->kind != BoxKind::Dependent)) {
    PushBorrowed(L, p, cls);
    return;
  }
  using P = std::shared_ptr<engine::detail::ObjectSlot>;
  const P& slot = *static_cast<const P*>(owner->storage());
  if (ClassHooks& hooks = HooksOf(cls); !hooks.gc) {
    // A value type handed out by reference (from code that did not see its ValueTraits): the box
    // holds its owner's slot, so the class's boxes get the finaliser that releases it.
    hooks.gc = true;
    PushMetatable(L, cls);
    lua_pushcfunction(L, &BoxGc);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
  }
  Box* b = NewBox(L, cls, BoxKind::Dependent, sizeof(P));
  auto* sp = new (b->storage()) P(slot);
  b->slot = sp->get();
  b->ptr = p;
  b->destroy = &DestroySlot;
}

// `owner` controls the lifetime while `p` is the address Lua works with, already adjusted to
// `cls`. The two may differ, for example for a base subobject.
void PushSharedBox(lua_State* L, std::shared_ptr<void> owner, void* p, const ClassInfo* cls) {
  Box* b = NewBox(L, cls, BoxKind::Shared, sizeof(std::shared_ptr<void>));
  new (b->storage()) std::shared_ptr<void>(std::move(owner));
  b->ptr = p;
  b->destroy = &DestroyShared;
}
const std::shared_ptr<void>* SharedOwner(const Box* b) {
  return b->kind == BoxKind::Shared
             ? static_cast<const std::shared_ptr<void>*>(const_cast<Box*>(b)->storage())
             : nullptr;
}

// Matches only the exact dynamic type. An unregistered subclass falls back to the static class,
// with the pointer that belongs to it; each pointer must stay paired with its own class.
void PushPolymorphic(lua_State* L, void* staticPtr, const ClassInfo* staticCls, const std::type_info& dyn,
                     void* mostDerived) {
  if (const ClassInfo* c = FindDynamicClass(dyn); c && c != staticCls)
    PushBorrowed(L, mostDerived, c);
  else
    PushBorrowed(L, staticPtr, staticCls);
}

void PushEngineObject(lua_State* L, engine::Object* obj, const ClassInfo* staticCls, void* staticPtr) {
  if (obj->destroyed()) {
    lua_pushnil(L);
    return;
  }
  PushRegistry(L, &kObjectsKey);
  const bool haveCache = lua_istable(L, -1);
  if (haveCache) {
    lua_pushlightuserdata(L, obj);
    lua_rawget(L, -2);
    Box* b = ToBox(L, -1);
    // Memory can be reused: a new object may sit at the address of a dead one whose box is still
    // cached. Comparing the slots as well tells them apart. A hit returns the same userdata, so an
    // object keeps its identity as a table key.
    if (b && b->slot == obj->slot().get() && b->slot->object == obj) {
      lua_remove(L, -2);
      return;
    }
    lua_pop(L, 1);
  }
  // Most derived bound class of the object.
  const ClassInfo* cls = staticCls;
  void* p = staticPtr;
  const std::type_info& dyn = typeid(*obj);
  auto& resolved = EngineResolved();
  auto it = resolved.find(dyn);
  const ClassInfo* best = nullptr;
  if (it != resolved.end()) {
    best = it->second;
  } else {
    // fromObject is both test and cast: null means the object is not of that class. Among the
    // classes that match, the one with the greatest depth wins, and the first noted wins a tie.
    for (ClassInfo* c : EngineClasses())
      if ((!best || c->depth > best->depth) && c->fromObject(obj)) best = c;
    resolved.emplace(dyn, best);
  }
  // A match shallower than the static class would hide members the caller already knows about, so
  // the static class is kept then.
  if (best && best->depth >= staticCls->depth) {
    cls = best;
    p = best->fromObject(obj);
  }
  Box* b = NewBox(L, cls, BoxKind::Engine, sizeof(std::shared_ptr<engine::detail::ObjectSlot>));
  auto* sp = new (b->storage()) std::shared_ptr<engine::detail::ObjectSlot>(obj->slot());
  b->slot = sp->get();
  b->ptr = p;
  b->destroy = &DestroySlot;
  if (haveCache) {
    // The stack is cache, box, key, box copy, which puts the cache at -4. The remove afterwards
    // leaves just the box.
    lua_pushlightuserdata(L, obj);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
  } else {
    lua_remove(L, -2);
  }
}

namespace {
// 2^53 = 9007199254740992. Up to here a double holds each integer exactly; 9007199254740993 would
// round, so it is boxed as a 64-bit cdata.
constexpr std::int64_t kExact = std::int64_t(1) << 53;
void PushBoxed64(lua_State* L, const void* key, const void* bits) {
  PushRegistry(L, key);
  if (!lua_isfunction(L, -1)) {  // not a kit state: best effort
    lua_pop(L, 1);
    std::int64_t v;
    std::memcpy(&v, bits, 8);
    lua_pushnumber(L, static_cast<lua_Number>(v));
    return;
  }
  lua_call(L, 0, 1);
  // lua_topointer gives the address of the cdata's payload, and the eight bytes are written over
  // its zero. Signed and unsigned share this copy because the key already chose the type.
  std::memcpy(const_cast<void*>(lua_topointer(L, -1)), bits, 8);
}
}  // namespace

void PushInt64(lua_State* L, std::int64_t v) {
  if (v >= -kExact && v <= kExact)
    lua_pushnumber(L, static_cast<lua_Number>(v));
  else
    PushBoxed64(L, &kI64NewKey, &v);
}
void PushUInt64(lua_State* L, std::uint64_t v) {
  if (v <= static_cast<std::uint64_t>(kExact))
    lua_pushnumber(L, static_cast<lua_Number>(v));
  else
    PushBoxed64(L, &kU64NewKey, &v);
}
int Int64Kind(lua_State* L, int idx) {
  if (lua_type(L, idx) != kLuaTypeCData) return 0;
  // Made absolute before anything is pushed: with three values on the stack, -1 becomes 3 and
  // still names the same value after PushRegistry.
  if (idx < 0) idx = lua_gettop(L) + idx + 1;
  PushRegistry(L, &kI64KindKey);
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    return 0;
  }
  lua_pushvalue(L, idx);
  lua_call(L, 1, 1);
  int k = static_cast<int>(lua_tointeger(L, -1));
  lua_pop(L, 1);
  return k;
}

// Expects `extra` values on top of the stack and slides the name and the method flag beneath them.
// The closure's upvalues are then 1 = name, 2 = method flag, and 3 onwards the extras in their old
// order.
void PushBound(lua_State* L, lua_CFunction f, const std::string& name, bool method, int extra) {
  lua_pushlstring(L, name.data(), name.size());
  lua_insert(L, -(extra + 1));
  lua_pushboolean(L, method);
  lua_insert(L, -(extra + 1));
  lua_pushcclosure(L, f, extra + 2);
}

// Takes the value from the top of the stack and pops it; the table is given by its registry
// reference.
void SetInTable(lua_State* L, int tableRef, const char* key) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
  lua_insert(L, -2);
  lua_setfield(L, -2, key);
  lua_pop(L, 1);
}

std::string NextEventClassName() {
  static int n = 0;
  return "Event" + std::to_string(++n);
}

// Returns registry references to the class's tables, to be filled with members and then handed to
// EndClass, which sets the instance __index and __newindex and releases the references.
ClassTables BeginClass(lua_State* L, int moduleRef, const std::string& modulePath, const std::string& name,
                       ClassInfo* info) {
  StackGuard guard(L);
  info->luaName = modulePath + "." + name;
  info->registered = true;
  // A root class has depth 0, its child 1, and so on. PushEngineObject compares these to find the
  // most derived class.
  info->depth = info->base ? info->base->depth + 1 : 0;
  int baseMt = 0;
  if (info->base) {
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(info->base));
    lua_rawget(L, LUA_REGISTRYINDEX);
    // A base never bound in this state has no metatable at all: no field look-up on nil.
    bool bound = lua_istable(L, -1);
    if (bound) {
      lua_getfield(L, -1, "__methods");
      bound = !lua_isnil(L, -1);
      lua_pop(L, 1);
    }
    if (!bound) {
      // Undone before the throw so that ReopenClass does not take the class for a bound one.
      info->registered = false;
      lua_pop(L, 1);
      throw std::logic_error("luakit: base class " + std::string(info->base->name()) + " of " + info->luaName +
                             " must be bound first");
    }
    baseMt = lua_gettop(L);
  }
  ClassTables t;
  lua_newtable(L);
  int mt = lua_gettop(L);
  SetBasicMeta(L, mt, info);
  NewTableWithBase(L, mt, "__methods", baseMt);
  t.methods = luaL_ref(L, LUA_REGISTRYINDEX);
  NewTableWithBase(L, mt, "__getters", baseMt);
  t.getters = luaL_ref(L, LUA_REGISTRYINDEX);
  NewTableWithBase(L, mt, "__setters", baseMt);
  t.setters = luaL_ref(L, LUA_REGISTRYINDEX);
  NewTableWithBase(L, mt, "__sgetters", baseMt);
  t.sgetters = luaL_ref(L, LUA_REGISTRYINDEX);
  NewTableWithBase(L, mt, "__ssetters", baseMt);
  t.ssetters = luaL_ref(L, LUA_REGISTRYINDEX);

  // Class table with statics; its metatable serves static properties and construction.
  lua_newtable(L);
  int ct = lua_gettop(L);
  // Lets a derived class find its base's statics and lets ReopenClass find the class table again.
  lua_pushvalue(L, ct);
  lua_setfield(L, mt, "__classtable");
  lua_createtable(L, 0, 3);
  int ctm = lua_gettop(L);
  PushRegistry(L, &kMakersKey);
  int makers = lua_gettop(L);
  lua_getfield(L, makers, "sindex");
  lua_rawgeti(L, LUA_REGISTRYINDEX, t.sgetters);
  if (baseMt)
    lua_getfield(L, baseMt, "__classtable");
  else
    lua_pushnil(L);
  lua_call(L, 2, 1);
  lua_setfield(L, ctm, "__index");
  lua_getfield(L, makers, "snewindex");
  lua_rawgeti(L, LUA_REGISTRYINDEX, t.ssetters);
  lua_rawgeti(L, LUA_REGISTRYINDEX, t.sgetters);
  lua_pushstring(L, info->name());
  lua_call(L, 3, 1);
  lua_setfield(L, ctm, "__newindex");
  lua_getfield(L, makers, "call");
  lua_setfield(L, ctm, "__call");
  lua_pop(L, 1);  // makers
  lua_setmetatable(L, ct);
  lua_pushvalue(L, ct);
  t.cls = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_rawgeti(L, LUA_REGISTRYINDEX, moduleRef);
  lua_insert(L, -2);
  lua_setfield(L, -2, name.c_str());
  lua_pop(L, 1);  // module

  lua_pushlightuserdata(L, info);
  lua_pushvalue(L, mt);
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_pushvalue(L, mt);
  t.mt = luaL_ref(L, LUA_REGISTRYINDEX);
  // Drops everything pushed here, including the base metatable when there is one: on an empty
  // stack baseMt is 1 and mt is 2, so the top returns to 0.
  lua_settop(L, mt - 1 - (baseMt ? 1 : 0));
  return t;
}

bool ReopenClass(lua_State* L, const ClassInfo* info, ClassTables& t) {
  StackGuard guard(L);
  if (!info->registered) return false;
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
  lua_rawget(L, LUA_REGISTRYINDEX);
  // ClassInfo is shared by all states, so `registered` may have been set by a binding in another
  // one. Only the registry shows whether this state has the class.
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  const int mt = lua_gettop(L);
  const char* fields[] = {"__methods", "__getters", "__setters", "__sgetters", "__ssetters", "__classtable"};
  for (const char* f : fields) {
    lua_getfield(L, mt, f);
    if (!lua_istable(L, -1)) {
      lua_settop(L, mt - 1);
      return false;
    }
    lua_pop(L, 1);
  }
  // References are taken only after all the fields have been checked, so a false return leaves
  // none behind. The caller passes them on to EndClass, as after BeginClass.
  auto take = [&](const char* f) {
    lua_getfield(L, mt, f);
    return luaL_ref(L, LUA_REGISTRYINDEX);
  };
  t.methods = take("__methods");
  t.getters = take("__getters");
  t.setters = take("__setters");
  t.sgetters = take("__sgetters");
  t.ssetters = take("__ssetters");
  t.cls = take("__classtable");
  lua_pushvalue(L, mt);
  t.mt = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pop(L, 1);
  return true;
}

void EndClass(lua_State* L, const ClassTables& t, ClassInfo* info) {
  StackGuard guard(L);
  ClassHooks& hooks = HooksOf(info);
  lua_rawgeti(L, LUA_REGISTRYINDEX, t.getters);
  lua_pushnil(L);
  // lua_next pushes a key and a value when the table has an entry, leaving three slots to drop;
  // when it is empty only the table remains. It ignores __index, so inherited getters are not seen
  // here and the base's flag is asked below.
  bool own = lua_next(L, -2) != 0;
  lua_settop(L, lua_gettop(L) - (own ? 3 : 1));
  hooks.hasGetters = own || (info->base && HooksOf(info->base).hasGetters);
  lua_rawgeti(L, LUA_REGISTRYINDEX, t.mt);
  int mt = lua_gettop(L);
  PushRegistry(L, &kMakersKey);
  int makers = lua_gettop(L);
  // Without getters the methods table itself serves as __index, which spares a Lua function call
  // on each member look-up.
  if (hooks.hasGetters) {
    lua_getfield(L, makers, "index");
    lua_rawgeti(L, LUA_REGISTRYINDEX, t.methods);
    lua_rawgeti(L, LUA_REGISTRYINDEX, t.getters);
    lua_call(L, 2, 1);
  } else {
    lua_rawgeti(L, LUA_REGISTRYINDEX, t.methods);
  }
  lua_setfield(L, mt, "__index");
  // Installed even when there are no setters, so that assigning an unknown member raises an error
  // naming the class.
  lua_getfield(L, makers, "newindex");
  lua_rawgeti(L, LUA_REGISTRYINDEX, t.setters);
  lua_pushstring(L, info->name());
  lua_call(L, 2, 1);
  lua_setfield(L, mt, "__newindex");
  lua_settop(L, mt - 1);
  // Only the registry slots are released. The tables live on through the metatable's fields and
  // the closures made above.
  for (int r : {t.mt, t.methods, t.getters, t.setters, t.cls, t.sgetters, t.ssetters})
    luaL_unref(L, LUA_REGISTRYINDEX, r);
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------

Module::Module(lua_State* L, std::string path) : L_(L), path_(std::move(path)) {
  StackGuard guard(L);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  std::size_t start = 0;
  // Walks the path from the globals: "engine.ui" finds or creates engine, then ui inside it.
  // Existing tables are reused, so several Module objects can add to one module. "_G" leads back
  // to the globals table, which holds itself under that name.
  while (start <= path_.size()) {
    std::size_t dot = path_.find('.', start);
    std::string part = path_.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    lua_getfield(L, -1, part.c_str());
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushvalue(L, -1);
      lua_setfield(L, -3, part.c_str());
    }
    // Removes the parent so that only the current table is on the stack for the next step.
    lua_remove(L, -2);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

// Frees only the reference; the module's table stays reachable through its parent. The Lua state
// must still be open at this point.
Module::~Module() { luaL_unref(L_, LUA_REGISTRYINDEX, ref_); }

}  // namespace luakit
