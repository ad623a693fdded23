// The binding kit's values: the delegate factory, references to Lua values and the LuaValue
// variant read from and pushed to the stack.
#include "host/luakit/binder.h"

#include "host/luakit/delegate.h"

namespace luakit {

namespace {
// The chunk takes the delegate's dotted name and returns its constructor. With one argument the
// function comes back unchanged; with a target, Delegate(obj, fn) returns a closure, and calling
// that with (1, 2) runs fn(obj, 1, 2). Error level 2 puts the blame on the script line that called
// the constructor.
const char kDelegateLua[] = R"LUA(
local name = ...
local type, error = type, error
return function(a, b)
  if b == nil then
    if type(a) ~= "function" then error("bad argument #1 to '" .. name .. "' (function expected, got " .. type(a) .. ")", 2) end
    return a
  end
  if type(b) ~= "function" then error("bad argument #2 to '" .. name .. "' (function expected, got " .. type(b) .. ")", 2) end
  return function(...) return b(a, ...) end
end
)LUA";
}  // namespace

void DelegateFactory::PushConstructor(lua_State* L, const std::string& name) {
  // The size leaves out the literal's terminating zero. The "=" makes Lua show the chunk name as
  // it stands. If loading fails, the message is already on top for lua_error.
  if (luaL_loadbuffer(L, kDelegateLua, sizeof kDelegateLua - 1, "=luakit.delegate") != 0) lua_error(L);
  lua_pushlstring(L, name.data(), name.size());
  // Leaves the constructor on top of the stack, where the caller stores it in a table or a global.
  lua_call(L, 1, 1);
}

void DelegateFactory::Init(lua_State* L) {
  Module m(L, "luakit");
  PushConstructor(L, "luakit.Delegate");
  detail::SetInTable(L, m.tableRef(), "Delegate");
  // The entry is recorded only while a catalog is current; the binding itself does not depend on
  // it.
  if (ApiCatalog* c = ApiCatalog::Current()) {
    ApiEntry e = detail::ApiEntryOf(ApiKind::Delegate, "luakit", nullptr, "Delegate");
    e.overloads.push_back(ApiSignature{{}, nullptr, "any function"});
    e.doc = ApiDoc::From("Wraps a Lua function (or a target and a method called as target:fn(...)) as a delegate the engine can call.");
    c->Add(std::move(e));
  }
}

namespace detail {
RefHandle::~RefHandle() {
  // These two values stand for no registry slot, so there is nothing to free.
  if (ref == LUA_NOREF || ref == LUA_REFNIL) return;
  if (std::this_thread::get_id() == core->mainThread) {
    // A null L means the state is gone, and its registry with it.
    if (core->L) luaL_unref(core->L, LUA_REGISTRYINDEX, ref);
  } else {
    // Another thread must not touch the Lua state, so the slot number is only queued, under the
    // lock.
    std::lock_guard<std::mutex> lock(core->mutex);
    if (core->L) core->pending.push_back(ref);
  }
}
}  // namespace detail

LuaRef LuaRef::FromStack(lua_State* L, int idx) {
  LuaRef r;
  // Nil, or a slot past the top, gives an empty reference and takes no registry slot.
  if (lua_isnoneornil(L, idx)) return r;
  detail::StateCore* core = detail::CoreOf(L);
  if (!core) return r;
  // luaL_ref pops the value it stores, so a copy is pushed and the caller's stack stays as it was.
  lua_pushvalue(L, idx);
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  r.h_ = std::make_shared<detail::RefHandle>(core->shared_from_this(), ref);
  r.core_ = core;
  r.ref_ = ref;
  return r;
}

// An empty reference, or one whose state is gone, reports nil.
int LuaRef::type() const {
  lua_State* L = state();
  if (!L) return LUA_TNIL;
  Push(L);
  int t = lua_type(L, -1);
  lua_pop(L, 1);
  return t;
}

bool operator==(const LuaRef& a, const LuaRef& b) {
  lua_State* L = a.state();
  // Without a live state on both sides nothing can be compared, so two references are equal only
  // if neither is valid.
  if (!L || !b.state()) return !a.valid() && !b.valid();
  if (a.h_ == b.h_) return true;
  if (a.core_ != b.core_) return false;
  a.Push(L);
  b.Push(L);
  // Two references made separately from one table hold different slots but still compare equal
  // here. The comparison is raw, so __eq is not run.
  bool eq = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return eq;
}

// Stack layout: traceback handler at top + 1, function at top + 2, then the arguments. After the
// call the results start at top + 2: with top 0 and two results they are in slots 2 and 3.
std::vector<LuaValue> LuaFunctionRef::CallV(const std::vector<LuaValue>& args) const {
  lua_State* L = detail::LiveState(*this, "call of a Lua function");
  const int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, core_->tracebackRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  for (const auto& a : args) a.Push(L);
  detail::CppCallScope scope(core_);
  if (lua_pcall(L, static_cast<int>(args.size()), LUA_MULTRET, top + 1) != 0) detail::ThrowCallError(L, top);
  std::vector<LuaValue> out;
  int n = lua_gettop(L);
  out.reserve(n - top - 1);
  // Each result is taken over before lua_settop drops it together with the handler.
  for (int i = top + 2; i <= n; ++i) out.push_back(LuaValue::FromStack(L, i));
  lua_settop(L, top);
  return out;
}

std::size_t LuaTableRef::Length() const {
  lua_State* L = detail::LiveState(*this, "table length");
  Push(L);
  // lua_objlen ignores __len and, as with the # operator, a table with holes has no single defined
  // length.
  std::size_t n = lua_objlen(L, -1);
  lua_pop(L, 1);
  return n;
}

// ---------------------------------------------------------------------------------------------

LuaValue LuaValue::FromStack(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL:
      return LuaValue();
    case LUA_TBOOLEAN:
      return LuaValue(lua_toboolean(L, idx) != 0);
    case LUA_TNUMBER:
      return LuaValue(static_cast<double>(lua_tonumber(L, idx)));
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, idx, &n);
      // Built with the length, so zero bytes inside the string are kept.
      return LuaValue(std::string(s, n));
    }
    case LUA_TTABLE:
      return LuaValue(LuaTableRef(LuaRef::FromStack(L, idx)));
    case LUA_TFUNCTION:
      return LuaValue(LuaFunctionRef(LuaRef::FromStack(L, idx)));
    default:
      if (int k = detail::Int64Kind(L, idx)) {
        LuaValue v;
        std::int64_t bits;
        std::memcpy(&bits, lua_topointer(L, idx), 8);
        // Signed and unsigned cdata share this one form, bit for bit: 18446744073709551615ULL is
        // held as -1.
        v.v_ = bits;
        (void)k;
        return v;
      }
      LuaValue v;
      // Userdata, threads and other cdata have no C++ form here and are kept by reference.
      v.v_ = LuaRef::FromStack(L, idx);
      return v;
  }
}

// Follows Lua's truth rule: only nil and false are false, so 0 and an empty string give true.
bool LuaValue::asBool() const {
  if (type() == Type::Nil) return false;
  if (type() == Type::Bool) return std::get<bool>(v_);
  return true;
}
// Does not parse strings: "12" gives 0. An Int64 beyond 2^53 may be rounded.
double LuaValue::asNumber() const {
  if (type() == Type::Number) return std::get<double>(v_);
  if (type() == Type::Int64) return static_cast<double>(std::get<std::int64_t>(v_));
  return 0;
}
std::int64_t LuaValue::asInt64() const {
  if (type() == Type::Int64) return std::get<std::int64_t>(v_);
  if (type() == Type::Number) {  // saturating; NaN gives 0
    double d = std::get<double>(v_);
    // Only NaN differs from itself. It must be caught before the cast, which is undefined for it.
    if (!(d == d)) return 0;
    // INT64_MAX has no exact double, so this literal is 2^63. Doubles below it fit, and the final
    // cast cuts towards zero: -2.7 gives -2.
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(d);
  }
  return 0;
}
const std::string& LuaValue::asString() const {
  // Static because the function returns a reference, which must outlive the call when the value is
  // not a string.
  static const std::string empty;
  return type() == Type::String ? std::get<std::string>(v_) : empty;
}
LuaTableRef LuaValue::table() const { return type() == Type::Table ? std::get<LuaTableRef>(v_) : LuaTableRef(); }
LuaFunctionRef LuaValue::function() const {
  return type() == Type::Function ? std::get<LuaFunctionRef>(v_) : LuaFunctionRef();
}
// Gives the three reference kinds as a plain LuaRef, which lets Push treat them alike; other types
// give an empty one.
LuaRef LuaValue::ref() const {
  switch (type()) {
    case Type::Table:
      return std::get<LuaTableRef>(v_);
    case Type::Function:
      return std::get<LuaFunctionRef>(v_);
    case Type::Other:
      return std::get<LuaRef>(v_);
    default:
      return LuaRef();
  }
}
void LuaValue::Push(lua_State* L) const {
  switch (type()) {
    case Type::Nil:
      lua_pushnil(L);
      break;
    case Type::Bool:
      lua_pushboolean(L, std::get<bool>(v_));
      break;
    case Type::Number:
      lua_pushnumber(L, std::get<double>(v_));
      break;
    case Type::Int64:
      detail::PushInt64(L, std::get<std::int64_t>(v_));
      break;
    case Type::String: {
      const auto& s = std::get<std::string>(v_);
      // Pushed with its length, matching FromStack, so embedded zero bytes survive the round trip.
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    case Type::Table:
    case Type::Function:
    case Type::Other:
      ref().Push(L);
      break;
    case Type::Native:
      // A Native value brings its own push function, so this type needs no knowledge of what it
      // holds.
      std::get<Native>(v_).push(L);
      break;
  }
}

}  // namespace luakit
