#pragma once
// The decoder of the "pb" module: the protobuf wire format to Lua tables, and the defaults tables
// that decoding fills in.
#include "host/lua_pb/pb_types.h"

namespace lua_pb::detail {

// Decodes data[0, n) as a message of type t into the table at stack index ti. `fresh` says the
// table was created for this call, so it holds no fields yet.
void Decode(lua_State* L, State* S, const Type* t, const char* data, size_t n, int ti, bool fresh);

// Pushes the type's defaults table (the script's, or one generated from the schema and kept).
void GetDefaults(lua_State* L, State* S, const Type* t);

// Copies the type's defaults into the table on top of the stack.
void CopyDefaults(lua_State* L, State* S, const Type* t);

}  // namespace lua_pb::detail
