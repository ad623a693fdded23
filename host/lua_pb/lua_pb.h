#pragma once
// The "pb" Lua module: protobuf schemas (serialized FileDescriptorSets), encode and decode
// between Lua tables and the protobuf wire format.
//
//   lua_pushcfunction(L, luaopen_pb); lua_call(L, 0, 1);   // module table; also package.loaded.pb
//
// Lua interface (type names are fully qualified with a leading dot, ".pkg.Msg"; the dot may be
// left out):
//   pb.load(data) -> true, #data | false, offset   FileDescriptorSets, several may be concatenated.
//       A refused set changes nothing; offset is where its bad part starts. A file whose imports
//       are not loaded yet waits for them (its types appear once they are). Loading a file again
//       with the same contents is a no-op; with other contents it replaces the old one.
//   pb.loadfile(path)                               the same from a file
//   pb.clear([type])                                forget every type, or one
//   pb.encode(type, table) -> string
//   pb.decode(type[, data[, table]]) -> table       into `table` when given (arrays are appended
//       to, sub-messages merged); without data: a table of the type's defaults
//   pb.types() -> iterator of name, basename, kind  kind: "message", "enum" or "map"
//   pb.type(type) -> name, basename, kind | nil
//   pb.fields(type) / pb.field(type, name|number) -> name, number, type, default, label
//       [, oneof name, oneof index (0-based)]; label "optional", "repeated" or "packed"; type is
//       the scalar's name or the full type name; default is the schema's text or nil.
//       For enums: name, number of each value.
//   pb.enum(type, name|number) -> number | name | nil
//   pb.defaults(type) -> table; pb.defaults(type, table|nil) sets or clears the type's defaults
//       table (returns the one in effect before)
//   pb.option(name)                                 see below
//   pb.tohex(s) -> "0A 03 ..."; pb.fromhex(s)       (whitespace ignored)
//
// Options: enum_as_name (default) / enum_as_value; int64_as_number (default: 64-bit values up to
// 2^53 in magnitude are numbers, larger ones, which a number cannot hold exactly, the decimal "#"
// text of int64_as_string) / int64_as_string ("#123") / int64_as_hexstring ("#0x7B", negative
// signed values "#-0x7B"); every function accepts "#" strings wherever an integer goes, so in
// every mode encoding what decoding gave writes the value decoded.
// auto_default_values (default: proto3 messages get defaults, others none) / use_default_values /
// use_default_metatable / no_default_values; no_encode_default_values (default: proto3 fields
// without presence are not written when zero) / encode_default_values; no_decode_default_array /
// decode_default_array (missing repeated and map fields decode to {}); no_decode_default_message /
// decode_default_message (missing message fields decode to a table, holding the scalar defaults
// when defaults are in use);
// no_encode_order / encode_order (fields in number order, map entries sorted by key).
//
// Values: 32-bit integers accept [-2^31, 2^32) and keep the low 32 bits; 64-bit ones accept
// [-2^63, 2^64); non-integral numbers, wrong types and unknown enum names raise errors naming the
// type and field. Decode errors (truncated or malformed bytes) name the type and field too.
// Without encode_order, fields of message types with up to 16 fields are written in number
// order, those of larger types and map entries in the table's order.

struct lua_State;

extern "C" int luaopen_pb(lua_State* L);
