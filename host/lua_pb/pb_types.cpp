// Error raising shared by the parts of the "pb" module.
#include "host/lua_pb/pb_types.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace lua_pb::detail {

// The text is cut at 511 characters, and lua_pushstring copies it before lua_error jumps out of
// this frame.
[[noreturn]] void Fail(lua_State* L, const char* fmt, ...) {
  char msg[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(msg, sizeof msg, fmt, ap);
  va_end(ap);
  lua_pushstring(L, msg);
  lua_error(L);
  std::abort();  // not reached
}

[[noreturn]] void FailField(lua_State* L, const char* op, const Type* t, const Field* f, const char* fmt, ...) {
  // A full detail of 383 characters leaves 128 for the operation and names in front before Fail
  // cuts the end.
  char detail[384];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(detail, sizeof detail, fmt, ap);
  va_end(ap);
  if (f)
    Fail(L, "%s %s.%s: %s", op, t->name.c_str(), f->name.c_str(), detail);
  Fail(L, "%s %s: %s", op, t->name.c_str(), detail);
}

}  // namespace lua_pb::detail
