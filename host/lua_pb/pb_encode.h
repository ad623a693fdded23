#pragma once
// The encoder of the "pb" module: Lua tables to the protobuf wire format.
#include "host/lua_pb/pb_types.h"

namespace lua_pb::detail {

// Encodes the table at stack index idx as a message of type t and pushes the bytes.
void Encode(lua_State* L, State* S, const Type* t, int idx);

// Parses "#123", "#-123", "#0x7B", "#-0x7B" into a 64-bit pattern. False when malformed.
bool ParseHashNumber(const char* s, size_t n, uint64_t* out);

}  // namespace lua_pb::detail
