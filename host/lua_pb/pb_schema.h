#pragma once
// The schema registry of the "pb" module: loading FileDescriptorSets, compiling their types, the
// index of types by name, and how long compiled types live.
#include "host/lua_pb/pb_types.h"

namespace lua_pb::detail {

// Loads the FileDescriptorSets in data[0, n) and pushes true, n; or false and the offset where the
// refused set goes wrong (the schema is then unchanged).
int LoadBytes(lua_State* L, State* S, const char* data, size_t n);

// A schema change under way (loading or clearing); another one started meanwhile is refused.
struct Loading {
  State* S;
  explicit Loading(State* s) : S(s) { S->loading = true; }
  ~Loading() { S->loading = false; }
  Loading(const Loading&) = delete;
  Loading& operator=(const Loading&) = delete;
};

// Raises an error while a schema change is under way (a finalizer run in the middle of one).
void CheckNotLoading(lua_State* L, State* S);

// A call holding Type pointers: types replaced or cleared meanwhile wait until it returns.
struct Busy {
  State* S;
  explicit Busy(State* s) : S(s) { ++S->busy; }
  ~Busy() { --S->busy; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
};

// A finalizer run by the collector in the middle of a call may load or clear schemas; types the
// running call may still use are kept until no call is running.
void Retire(lua_State* L, State* S, std::unique_ptr<Type>& t);
void ReleaseDead(lua_State* L, State* S);

// Generated defaults follow the enum and 64-bit options, so they are rebuilt after a change.
void DropGeneratedDefaults(lua_State* L, State* S);

// Fills the name -> type index from S->types.
void RefillIndex(lua_State* L, State* S);

// The type named by the string at stack index arg (the leading dot may be left out), or null.
Type* FindType(lua_State* L, State* S, int arg);

}  // namespace lua_pb::detail
