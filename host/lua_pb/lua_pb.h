#pragma once
// The "pb" Lua module: protobuf schemas (serialized FileDescriptorSets), encode and decode
// between Lua tables and the protobuf wire format.
//
//   lua_pushcfunction(L, luaopen_pb); lua_call(L, 0, 1);   // module table; also package.loaded.pb
//
// Lua interface (type names are fully qualified with a leading dot, ".pkg.Msg"):
//   pb.load(data) -> true, offset | false, offset     pb.loadfile(path)     pb.clear([type])
//   pb.encode(type, table) -> string                  pb.decode(type[, data[, table]]) -> table
//   pb.types() / pb.type(type)                        pb.fields(type) / pb.field(type, name|number)
//   pb.enum(type, name|number)                        pb.defaults(type[, table|nil])
//   pb.option(name)                                   pb.tohex(s) / pb.fromhex(s)

struct lua_State;

extern "C" int luaopen_pb(lua_State* L);
