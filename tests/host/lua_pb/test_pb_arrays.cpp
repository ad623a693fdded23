// Long arrays: runs of numbers are moved by Lua loops while the JIT is on and one value at a time
// while it is off; the bytes, the tables and the errors must be the same either way.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/lua_pb/pb_test_util.h"

using pbtest::Lua;
using pbtest::Protoc;

namespace {

// `arrays`: 300 values per field (more than one run of the loops), mostly plain numbers with, at
// scattered places, the values the loops leave to the codec: "#" and numeric strings, numbers
// beyond 2^53, unnamed enum numbers, numbers standing for booleans.
const char* kArrays = R"(
A = ".shelltest.Arrays"
local n = 300
local function fill(f, count)
  local t = {}
  for i = 1, count or n do t[i] = f(i) end
  return t
end
local function int(i, lo, hi)
  if i % 97 == 0 then return "#" .. tostring(hi) end
  if i % 89 == 0 then return tostring(lo) end
  if i % 83 == 0 then return lo end
  return (i * 7919) % 20000 - 10000
end
arrays = {
  p_double = fill(function(i) return i % 61 == 0 and -0.0 or i * 0.25 - 30 end),
  p_float = fill(function(i) return i % 59 == 0 and "1.5" or i * 0.5 end),
  p_int64 = fill(function(i) return i % 53 == 0 and (i % 2 == 0 and "#9007199254740993" or -2^53) or int(i, -2^31, 12345678901) end),
  p_uint64 = fill(function(i) return i % 53 == 0 and "#18446744073709551615" or i * 1000003 end),
  p_int32 = fill(function(i) return int(i, -2147483648, 2147483647) end),
  p_fixed64 = fill(function(i) return i % 71 == 0 and "#18446744073709550592" or i end),
  p_fixed32 = fill(function(i) return i % 71 == 0 and 4294967295 or i * 13 end),
  p_bool = fill(function(i) if i % 67 == 0 then return 1 elseif i % 73 == 0 then return 0 end return i % 3 == 0 end),
  p_uint32 = fill(function(i) return i % 79 == 0 and -1 or int(i, 0, 4294967295) end),
  p_enum = fill(function(i) local k = i % 5; return k == 0 and "DARK" or k == 1 and 2 or k == 2 and "GREEN" or k == 3 and 7 or "#1" end),
  p_sfixed32 = fill(function(i) return int(i, -2147483648, 2147483647) end),
  p_sfixed64 = fill(function(i) return i % 53 == 0 and "#-9223372036854775808" or -i end),
  p_sint32 = fill(function(i) return int(i, -2147483648, 2147483647) end),
  p_sint64 = fill(function(i) return i % 53 == 0 and "#9223372036854775807" or int(i, -2^53, -1) end),
  u_int32 = fill(function(i) return int(i, -1, 2147483647) end),
  u_double = fill(function(i) return i / 8 end),
  u_enum = fill(function(i) return i % 2 == 0 and "BLUE" or 0 end),
  u_bool = fill(function(i) return i % 2 == 0 end),
  nodes = fill(function(i)
    local kids = i % 50 == 0 and fill(function(k) return {id = k, values = {k, -k, "#" .. k}} end, 20) or nil
    return {id = i % 11 == 0 and "#" .. i or i, name = i % 3 == 0 and i or "n" .. i, kids = kids,
            values = i % 25 == 0 and fill(function(k) return i * k end, 40) or {i}}
  end),
  rows = fill(function(i)  -- every field of a 16-field type, 64 messages
    return {f_double = i / 4, f_float = i, f_int32 = -i, f_int64 = "#-" .. i, f_uint32 = i, f_uint64 = i,
            f_sint32 = -i, f_sint64 = i, f_fixed32 = i, f_fixed64 = i, f_sfixed32 = -i, f_sfixed64 = -i,
            f_bool = i % 2 == 0, f_string = "s" .. i, f_bytes = i % 3 == 0 and i or nil, f_enum = i % 2 == 0 and "BLUE" or nil}
  end, 64),
}
)";

// results() gathers bytes, decoded tables and error messages in one table. It runs with the JIT
// on, then again in the same state after jit.off(), and the two tables are compared whole. It ends
// with int64_as_number, enum_as_name and no_encode_order set, so the encode that opens the second
// pass is again made without encode_order; a leftover option would make the passes differ for a
// reason unrelated to the JIT.
TEST(PbArrays, SameBytesTablesAndErrorsWithTheJitOnOrOff) {
  Lua lua;
  // A and arrays are globals of this state and the next chunk reads them, so an error here has to
  // stop the test.
  ASSERT_EQ(lua.Run(kArrays), "");
  // The checks after same() follow from the formulas in kArrays: p_int64[106] is an even multiple
  // of 53 and holds 2^53 + 1, and nodes[25].values[40] is 25 * 40 = 1000. Appending to three given
  // p_int32 values gives 303, with the first decoded one at index 4. Re-encoding the
  // int64_as_number table must give the ordered bytes back, so numbers beyond 2^53 may not be
  // rounded there. Twenty joined NaN messages merge into 60 doubles and 40 floats.
  EXPECT_EQ(lua.Run(R"(
    local function results()
      local r = {}
      r.bytes = pb.encode(A, arrays)
      -- A has too many fields to be written in number order without encode_order: bytes of
      -- different tables are compared in that order
      pb.option("encode_order")
      r.ordered = pb.encode(A, arrays)
      for _, mode in ipairs({"int64_as_number", "int64_as_string", "int64_as_hexstring"}) do
        pb.option(mode)
        r[mode] = pb.decode(A, r.bytes)
        r[mode .. " again"] = pb.encode(A, r[mode])
      end
      pb.option("int64_as_number")
      pb.option("enum_as_value")
      r.values = pb.decode(A, r.bytes)
      pb.option("enum_as_name")
      r.appended = pb.decode(A, r.bytes, {p_int32 = {1, 2, 3}, p_enum = {"RED"}, u_bool = {true}})
      -- NaNs (compared as bytes: a NaN equals nothing)
      local nan = pb.encode(A, {p_double = {0/0, 1, -(0/0)}, p_float = {0/0, 2}})
      r.nan = pb.encode(A, pb.decode(A, string.rep(nan, 20)))
      pb.option("no_encode_order")
      -- errors: the message, index included, must not depend on the way taken
      local bad = {
        {"p_int32", 200, nil}, {"p_sint64", 150, 1.5}, {"p_enum", 140, "NOPE"}, {"p_bool", 130, {}},
        {"p_uint32", 170, 2^32}, {"p_double", 250, "x"}, {"u_int32", 290, 0.5}, {"p_fixed64", 129, 2^64},
        {"nodes", 180, nil}, {"nodes", 150, 5}, {"nodes", 120, {id = 1.5}}, {"nodes", 100, {kids = {{}, "x"}}},
        {"rows", 37, {f_enum = "NOPE"}},
      }
      r.errors = {}
      for i, b in ipairs(bad) do
        local src = {}
        for k = 1, 300 do src[k] = arrays[b[1]][k] end
        src[b[2]] = b[3]
        local t = {unpack(src, 1, 300)}  -- sized for 300: its length stays 300 with a hole
        local ok, err = pcall(pb.encode, A, {[b[1]] = t})
        check(not ok, "case " .. i .. " encoded")
        r.errors[i] = err
      end
      return r
    end
    check(jit.status(), "the JIT is on")
    local on = results()
    jit.off()
    local off = results()
    jit.on()
    same(on, off)
    -- what was written is what was asked
    same(on.int64_as_string.p_int64[106], "#9007199254740993")
    local names, values = on.int64_as_number.p_enum, on.values.p_enum
    check(names[1] == "BLUE" and names[3] == 7 and names[4] == "GREEN" and names[5] == "DARK")
    check(values[1] == 2 and values[3] == 7 and values[4] == 1 and values[5] == -1)
    check(on.int64_as_number.p_bool[67] == true and on.int64_as_number.p_bool[73] == false)
    check(#on.appended.p_int32 == 303 and on.appended.p_int32[4] == arrays.p_int32[1])
    check(#on.appended.p_enum == 301 and on.appended.p_enum[1] == "RED" and #on.appended.u_bool == 301)
    check(1 / on.int64_as_number.p_double[61] < 0, "negative zero kept")
    check(on["int64_as_number again"] == on.ordered)
    check(string.find(on.errors[1], "nil at array index 200", 1, true), on.errors[1])
    check(string.find(on.errors[2], "p_sint64", 1, true), on.errors[2])
    check(string.find(on.errors[9], "nil at array index 180", 1, true), on.errors[9])
    check(string.find(on.errors[11], ".shelltest.Node.id", 1, true), on.errors[11])
    local nodes = on.int64_as_number.nodes
    check(#nodes == 300 and nodes[11].id == 11 and nodes[3].name == "3" and #nodes[50].kids == 20)
    same(nodes[100].kids[20], {id = 20, values = {20, -20, 20}})
    check(#nodes[25].values == 40 and nodes[25].values[40] == 1000)
    local row = on.int64_as_number.rows[60]
    check(row.f_int64 == -60 and row.f_bytes == "60" and row.f_enum == "BLUE" and row.f_string == "s60")
  )"), "");
}

// The arrays go from Lua to bytes, to protoc's text, to protoc's bytes and back into Lua, where
// encoding the decoded table must give the first bytes again. Both encodes need encode_order; it
// is set before the first and stays on in this state for the second.
TEST(PbArrays, LongArraysMatchProtoc) {
  Lua lua;
  ASSERT_EQ(lua.Run(kArrays), "");
  // protoc keeps enum numbers without a name (closed proto2 enums) apart, as unknown fields
  ASSERT_EQ(lua.Run(R"(
    for i, v in ipairs(arrays.p_enum) do if v == 7 then arrays.p_enum[i] = 1 end end
    pb.option("encode_order")  -- the bytes of two tables are compared below
    bytes = pb.encode(A, arrays)
  )"), "");
  std::string text;
  ASSERT_EQ(Protoc("--decode=shelltest.Arrays all_types.proto", lua.GetString("bytes"), &text), 0);
  auto count = [&](const std::string& key) {
    int n = 0;
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) ++n;
    return n;
  };
  // The leading newline ties a match to the start of a line, so indented fields of nested messages
  // don't count. The first line of the text has no newline before it; when it starts with the
  // field, the rfind test adds 1, as in 299 + 1 = 300. For p_enum, leaving the sevens in would
  // hide the 60 indices where i % 5 is 3 and give 240.
  for (const char* field : {"p_double: ", "p_int64: ", "p_bool: ", "p_enum: ", "p_sint64: ", "u_int32: ", "u_enum: "})
    EXPECT_EQ(count(std::string("\n") + field) + (text.rfind(field, 0) == 0), 300) << field;
  // The closing newline keeps a longer number with the same first digits from matching. Among the
  // values, -2147483648 stands at index 83 of p_int32 as a number and at 89 as a string.
  for (const char* line : {"p_int64: 9007199254740993\n", "p_int32: -2147483648\n", "p_uint32: 4294967295\n",
                           "p_fixed64: 18446744073709550592\n", "p_enum: DARK\n", "p_float: 1.5\n",
                           "p_sint64: 9223372036854775807\n", "p_sfixed64: -9223372036854775808\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  std::string back;
  ASSERT_EQ(Protoc("--encode=shelltest.Arrays all_types.proto", text, &back), 0);
  lua.SetString("back", back);
  // Index 97 shows how int64_as_string treats the two widths: both inputs were "#" strings, but
  // the 32-bit one comes back as a number and the 64-bit one stays a string. Equal bytes also mean
  // that the negative zeros in p_double survived the trip through text.
  EXPECT_EQ(lua.Run(R"(
    pb.option("int64_as_string")
    local got = pb.decode(A, back)
    check(pb.encode(A, got) == bytes)
    same(got.p_int32[97], 2147483647)
    same(got.p_int64[97], "#12345678901")
    same(got.p_enum[4], "GREEN")
  )"), "");
}

// The expected table is decoded before the proxies exist, so their finalizers can't have disturbed
// it. Each of the 40 rounds drops 50 proxies, then decodes into given empty tables, where a
// collector step may call finalizers in the middle of the work.
TEST(PbArrays, DecodeFromAFinalizerDuringADecode) {
  // Arrays decoded into a given table grow as values are stored, so the collector may run
  // finalizers that decode long arrays too; neither result may be disturbed.
  Lua lua;
  ASSERT_EQ(lua.Run(kArrays), "");
  // newproxy(true) gives each proxy a metatable of its own, on which __gc can be set. A pause of
  // 100 makes the collector start a new cycle without waiting for memory to grow, so finalizers
  // get more chances to fall inside a decode. They count mismatches in wrong rather than raise an
  // error from within the collector, and the test fails if nested shows that none ran.
  EXPECT_EQ(lua.Run(R"(
    local bytes = pb.encode(A, {p_int32 = arrays.p_int32, p_double = arrays.p_double, p_enum = arrays.p_enum,
                                p_int64 = arrays.p_int64, p_sint32 = arrays.p_sint32, p_bool = arrays.p_bool})
    local expected = pb.decode(A, bytes)
    local nested, wrong = 0, 0
    collectgarbage("setpause", 100)
    for round = 1, 40 do
      for k = 1, 50 do
        local u = newproxy(true)
        getmetatable(u).__gc = function()
          nested = nested + 1
          local inner = pb.decode(A, bytes, {p_sint32 = {}})
          if #inner.p_sint32 ~= 300 or inner.p_sint32[300] ~= expected.p_sint32[300] then wrong = wrong + 1 end
        end
      end
      local got = pb.decode(A, bytes, {p_int32 = {}, p_double = {}})
      same(got, expected, "round " .. round)
    end
    check(nested > 0 and wrong == 0)
  )"), "");
}

}  // namespace
