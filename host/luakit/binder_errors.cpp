// The binding kit's errors: the type and argument errors of bound functions, the reads that
// fail, the error that crosses a bound function until its handler reports it, the traceback
// handler and the protected call.
#include "host/luakit/binder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace luakit {
namespace detail {

// Checks for a Box first, because lua_typename would give only "userdata" for a bound object. A
// Box whose object is gone still has a class, but is reported as destroyed instead.
const char* TypeNameAt(lua_State* L, int idx) {
  if (Box* b = ToBox(L, idx)) return BoxObject(b) ? b->cls->name() : "destroyed object";
  return lua_typename(L, lua_type(L, idx));
}

namespace {
const char* BoundName(lua_State* L) {
  // Bound functions carry their name in upvalue 1 and a method flag in upvalue 2, so the helpers
  // here work only while such a function is the running one.
  const char* n = lua_tostring(L, lua_upvalueindex(1));
  return n ? n : "?";
}
bool BoundIsMethod(lua_State* L) { return lua_toboolean(L, lua_upvalueindex(2)) != 0; }
}  // namespace

void ArgError(lua_State* L, int idx, const char* expected) {
  // Read before anything is pushed, since a negative idx counts from the top and would then mean
  // another slot. The next line makes idx absolute for the same reason: with three values on the
  // stack, -1 becomes 3.
  const char* got = TypeNameAt(L, idx);
  if (idx < 0) idx = lua_gettop(L) + idx + 1;
  luaL_where(L, 1);
  // Self sits in slot 1 of a method, so it gets its own wording and later slots are numbered one
  // lower: slot 3 is reported as argument #2, as the script wrote it after the colon.
  if (BoundIsMethod(L) && idx == 1)
    lua_pushfstring(L, "bad self to '%s' (%s expected, got %s)", BoundName(L), expected, got);
  else
    lua_pushfstring(L, "bad argument #%d to '%s' (%s expected, got %s)", BoundIsMethod(L) ? idx - 1 : idx,
                    BoundName(L), expected, got);
  lua_concat(L, 2);
  lua_error(L);
  // Not reached, because lua_error does not return.
  std::abort();
}

// Same numbering as ArgError, but with the whole reason given by the caller, such as the text
// IntegerProblem builds.
void RaiseArgText(lua_State* L, int idx, const std::string& text) {
  if (idx < 0) idx = lua_gettop(L) + idx + 1;
  luaL_where(L, 1);
  if (BoundIsMethod(L) && idx == 1)
    lua_pushfstring(L, "bad self to '%s' (%s)", BoundName(L), text.c_str());
  else
    lua_pushfstring(L, "bad argument #%d to '%s' (%s)", BoundIsMethod(L) ? idx - 1 : idx, BoundName(L),
                    text.c_str());
  lua_concat(L, 2);
  lua_error(L);
  std::abort();
}

namespace {
std::string NumberText(double d) {
  // Handled by hand because printf spells NaN and infinity differently between C libraries.
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14g", d);
  return buf;
}
}  // namespace

std::string IntegerProblem(lua_State* L, int idx, IntStatus s, std::int64_t low, std::uint64_t high,
                           const char* expected) {
  std::string got;
  const int t = lua_type(L, idx);
  if (s == IntStatus::WrongType) {
    got = TypeNameAt(L, idx);
  } else if (t == kLuaTypeCData) {
    // Long enough for 20 characters of a 64-bit value, its suffix and the terminator.
    char buf[40];
    const void* p = lua_topointer(L, idx);
    if (Int64Kind(L, idx) == 1) {
      std::int64_t v;
      // Copies the eight payload bytes out of the cdata. Going through lua_tonumber would lose
      // digits above 2^53, and the message must show the exact value.
      std::memcpy(&v, p, 8);
      std::snprintf(buf, sizeof buf, "%lldLL", static_cast<long long>(v));
    } else {
      std::uint64_t v;
      std::memcpy(&v, p, 8);
      std::snprintf(buf, sizeof buf, "%lluULL", static_cast<unsigned long long>(v));
    }
    got = buf;
  } else {
    got = NumberText(lua_tonumber(L, idx));
  }
  switch (s) {
    case IntStatus::WrongType:
      return std::string(expected) + " expected, got " + got;
    case IntStatus::NotIntegral:
      return "integer expected, got " + got;
    // The remaining failure is a whole number outside the range, so the message quotes both
    // bounds, for example "integer in [0, 255] expected, got 300".
    default:
      return "integer in [" + std::to_string(low) + ", " + std::to_string(high) + "] expected, got " + got;
  }
}

void ThrowReadText(const char* what, const std::string& text) {
  // A null what leaves out the prefix and its colon.
  throw LuaError(what ? std::string(what) + ": " + text : text);
}

void DestroyedError(lua_State* L, int idx, const Box* b) {
  luaL_where(L, 1);
  lua_pushfstring(L, "attempt to use a destroyed %s (in '%s'); the object is null", b->cls->name(),
                  BoundName(L));
  lua_concat(L, 2);
  lua_error(L);
  std::abort();
}

void RaiseError(lua_State* L, const char* message) {
  luaL_where(L, 1);
  lua_pushstring(L, message);
  lua_concat(L, 2);
  lua_error(L);
  std::abort();
}

void RaiseCppError(lua_State* L, const char* what) { RaiseError(L, what); }

namespace {
// Holds the text between a Store call and RaisePendingError. Being thread_local, it keeps errors
// on different threads apart.
thread_local std::string t_pendingError;
thread_local bool t_pendingIsLua = false;
// The last Lua error that crossed a bound function, until a handler reports it.
thread_local std::string t_carriedMessage;
// Empty means that no traceback is being carried, which is what TracebackHandler tests first.
thread_local std::string t_carriedTraceback;
}
void StorePendingError(const char* what) {
  t_pendingError = what ? what : "C++ exception";
  t_pendingIsLua = false;
}
// Keeps the message twice: the pending copy is used up by RaisePendingError, while the carried
// copy stays so that TracebackHandler can recognise the same error further up.
void StorePendingLuaError(const char* what, const std::string& traceback) {
  t_pendingError = what ? what : "Lua error";
  t_pendingIsLua = true;
  t_carriedMessage = t_pendingError;
  t_carriedTraceback = traceback;
}
void RaisePendingError(lua_State* L) {
  // A Lua error is raised again without luaL_where. A new position prefix would change the text,
  // and TracebackHandler would no longer match it with t_carriedMessage.
  if (t_pendingIsLua) {
    t_pendingIsLua = false;
    lua_pushlstring(L, t_pendingError.data(), t_pendingError.size());
    // Lua has its own copy by now, so the buffer is released before lua_error leaves the function.
    std::string().swap(t_pendingError);
    lua_error(L);
    std::abort();
  }
  luaL_where(L, 1);
  lua_pushlstring(L, t_pendingError.data(), t_pendingError.size());
  std::string().swap(t_pendingError);
  lua_concat(L, 2);
  lua_error(L);
  std::abort();
}

void NoOverloadError(lua_State* L) {
  std::string types;
  int n = lua_gettop(L);
  // Skips self for methods, so obj:f(5, "x") lists "number, string". A call without arguments
  // gives "()".
  for (int i = BoundIsMethod(L) ? 2 : 1; i <= n; ++i) {
    if (!types.empty()) types += ", ";
    types += TypeNameAt(L, i);
  }
  luaL_where(L, 1);
  lua_pushfstring(L, "no overload of '%s' takes (%s)", BoundName(L), types.c_str());
  lua_concat(L, 2);
  lua_error(L);
  std::abort();
}

// Message handler for lua_pcall: it runs before the stack unwinds, so the failing frames can still
// be listed. The error object is in slot 1 and the returned string replaces it.
int TracebackHandler(lua_State* L) {
  if (lua_type(L, 1) == LUA_TSTRING && !t_carriedTraceback.empty()) {
    size_t n = 0;
    const char* s = lua_tolstring(L, 1, &n);
    if (std::string_view(s, n) == t_carriedMessage) {  // raised further down, with its traceback
      std::string all = t_carriedMessage + "\n" + t_carriedTraceback;
      // Cleared once reported, so that a later error with the same text gets its own traceback.
      t_carriedMessage.clear();
      t_carriedTraceback.clear();
      lua_pushlstring(L, all.data(), all.size());
      return 1;
    }
  }
  if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER) {
    // Works on a copy, since lua_tostring below converts a number in place.
    lua_pushvalue(L, 1);
  } else if (!luaL_callmeta(L, 1, "__tostring")) {
    lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
  }
  const char* msg = lua_tostring(L, -1);
  // Level 1 leaves out the handler's own frame.
  luaL_traceback(L, L, msg, 1);
  // A call on the call thread made from a function running on the main thread: the main
  // thread's frames belong to the traceback too.
  StateCore* c = CoreOf(L);
  lua_Debug ar;
  // lua_getstack returns 0 when no function is active on the main state, and then there is nothing
  // to add.
  if (c && c->L && c->L != L && lua_getstack(c->L, 0, &ar)) {
    luaL_traceback(L, c->L, nullptr, 0);
    size_t n = 0;
    const char* main = lua_tolstring(L, -1, &n);
    std::string_view lines(main, n);
    // Cuts up to but not including the newline, so the remaining frames join directly onto the
    // first traceback.
    if (auto nl = lines.find('\n'); nl != std::string_view::npos) lines.remove_prefix(nl);  // its header
    lua_pushlstring(L, lines.data(), lines.size());
    // Removed only after the push, because lines points into this string.
    lua_remove(L, -2);
    lua_concat(L, 2);
  }
  return 1;
}

void ThrowCallError(lua_State* L, int top) {
  size_t n = 0;
  const char* s = lua_tolstring(L, -1, &n);
  // Copied before lua_settop, which may leave the Lua string open to collection. An error object
  // that is neither string nor number has no text here.
  std::string all = s ? std::string(s, n) : std::string("(unknown Lua error)");
  lua_settop(L, top);
  std::string msg = all, tb;
  auto pos = all.find("\nstack traceback:");
  if (pos != std::string::npos) {
    msg = all.substr(0, pos);
    // Skips the newline: "boom\nstack traceback:\n..." splits into "boom" and "stack
    // traceback:\n...".
    tb = all.substr(pos + 1);
  }
  throw LuaError(msg, tb);
}

// Expects the function and then its nargs arguments on top of the stack. Returns the number of
// results, which replace them, or throws LuaError with the stack cut back to below the function.
int ProtectedCall(lua_State* L, int nargs, int nresults) {
  // The function's own slot: with top 3 and two arguments it is 1. The handler is inserted there,
  // moving the function to 2, and the results later start at 2 until the handler is removed.
  int base = lua_gettop(L) - nargs;
  lua_pushcfunction(L, &TracebackHandler);
  lua_insert(L, base);
  CppCallScope scope(CoreOf(L));
  if (lua_pcall(L, nargs, nresults, base) != 0) ThrowCallError(L, base - 1);
  lua_remove(L, base);
  return lua_gettop(L) - (base - 1);
}

// Throws a C++ exception rather than a Lua error, unlike ArgError, so it needs no bound function
// to be running.
void ThrowReadError(lua_State* L, int idx, const char* what, const char* expected) {
  throw LuaError(std::string(what) + ": " + expected + " expected, got " + TypeNameAt(L, idx));
}
void ThrowDestroyedRead(const char* what) { throw LuaError(std::string(what) + ": the object has been destroyed"); }

void ThrowDeadRef(const char* what) {
  throw LuaError(std::string(what) + ": the reference is empty or its Lua state is gone");
}

}  // namespace detail
}  // namespace luakit
