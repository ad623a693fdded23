// The module's Lua interface: queries, options, defaults and bad input.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.pb.h>

#include <random>

#include "host/lua_pb/lua_pb.h"
#include "tests/host/lua_pb/pb_test_util.h"

using pbtest::Lua;

namespace {

// Multiple results are packed into tables so that same can compare them. It walks both sides with
// pairs, so the nil in the place of a missing default is skipped, yet a surplus or missing result
// still fails. pb.field gives name, number, type, default and label, and for a oneof member also
// the oneof's name and index.
TEST(PbApi, TypeAndFieldQueries) {
  Lua lua;
  // A type name is found with or without its leading dot, but comes back with it. Enum values are
  // listed in the order RED, GREEN, BLUE, DARK although DARK is -1, so the listing is not sorted
  // by number. The constructor opened the module directly, so the last check shows that require
  // still finds the same table.
  EXPECT_EQ(lua.Run(R"(
    same({pb.type(".shelltest.v3.Player")}, {".shelltest.v3.Player", "Player", "message"})
    same({pb.type("shelltest.v3.Kind")}, {".shelltest.v3.Kind", "Kind", "enum"})
    same({pb.type(".shelltest.v3.Player.StatsEntry")}, {".shelltest.v3.Player.StatsEntry", "StatsEntry", "map"})
    check(pb.type(".nope") == nil)
    local seen = {}
    for name, base, kind in pb.types() do seen[name] = kind end
    check(seen[".shelltest.Scalars"] == "message" and seen[".shelltest.Color"] == "enum")
    same({pb.field(".shelltest.v3.Player", "title")}, {"title", 10, "string", nil, "optional", "reward", 0})
    same({pb.field(".shelltest.v3.Player", 5)}, {"scores", 5, "int32", nil, "packed"})
    same({pb.field(".shelltest.v3.Player", "items")}, {"items", 6, ".shelltest.v3.Item", nil, "repeated"})
    same({pb.field(".shelltest.v3.Player", "stats")}, {"stats", 7, ".shelltest.v3.Player.StatsEntry", nil, "repeated"})
    same({pb.field(".shelltest.Defaults2", "c")}, {"c", 3, ".shelltest.Color", "BLUE", "optional"})
    same({pb.field(".shelltest.Defaults2", "req")}, {"req", 7, "int32", nil, "optional"})
    check(pb.field(".shelltest.v3.Player", "nope") == nil)
    local numbers = {}
    for name, number in pb.fields(".shelltest.v3.Item") do numbers[#numbers + 1] = name .. number end
    same(numbers, {"id1", "count2", "name3"})
    check(pb.enum(".shelltest.Color", "DARK") == -1 and pb.enum(".shelltest.Color", 2) == "BLUE")
    check(pb.enum(".shelltest.Color", 99) == nil)
    same({pb.field(".shelltest.Color", "BLUE")}, {"BLUE", 2})
    same({pb.field(".shelltest.Color", -1)}, {"DARK", -1})
    local values = {}
    for name, number in pb.fields(".shelltest.Color") do values[#values + 1] = name .. number end
    same(values, {"RED0", "GREEN1", "BLUE2", "DARK-1"})
    check(require("pb") == pb)
  )"), "");
}

// Decoding into a table appends to arrays it already holds: scores {9} plus the encoded 1 and 2
// gives {9, 1, 2}. Keys the bytes do not mention, such as keep, stay as they were, and the result
// is the given table itself, not a copy.
TEST(PbApi, DecodeMergesIntoGivenTableAndGivesDefaults) {
  Lua lua;
  // Without any bytes argument pb.decode returns the defaults, for proto2 types too. The
  // handwritten map bytes start with 58, which is field 7 times 8 plus wire type 2. The first
  // entry holds 16 5 (value 5) before 10 1 a (key "a") and still gives a = 5; the second has no
  // value and gives 0; the third has no key and lands under "". In bag, key 3 without a value gets
  // an Item filled with defaults.
  EXPECT_EQ(lua.Run(R"(
    local T = ".shelltest.v3.Player"
    local t = {keep = "me", scores = {9}}
    local r = pb.decode(T, pb.encode(T, {scores = {1, 2}, main = {id = 1}}), t)
    check(r == t and t.keep == "me")
    same(t.scores, {9, 1, 2})
    -- a message field seen twice on the wire merges
    local twice = pb.encode(T, {main = {id = 5}}) .. pb.encode(T, {main = {count = 6}})
    local m = pb.decode(T, twice).main
    check(m.id == 5 and m.count == 6)
    same(pb.decode(".shelltest.v3.Item"), {id = 0, count = 0, name = ""})
    same(pb.decode(".shelltest.Defaults2"), {i = 42, s = "hello", c = "BLUE", b = true, d = 1.5,
                                             big = "#9007199254740993", req = 0})
    -- unknown fields are skipped; unknown table keys are ignored
    check(pb.decode(".shelltest.v3.Item", pb.encode(T, {uid = 5, stamp = 1, online = true})).id == 5)
    check(pb.encode(".shelltest.v3.Item", {junk = 1, [1] = 2}) == "")
    -- map entries in any order, or with the key or the value missing
    local m = pb.decode(T, "\58\5\16\5\10\1a" .. "\58\3\10\1b" .. "\58\2\16\7" .. "\66\2\8\3")
    same(m.stats, {a = 5, b = 0, [""] = 7})
    same(m.bag, {[3] = {id = 0, count = 0, name = ""}})
  )"), "");
}

// All groups run in one Lua state and the options stay set between calls, so the order of the
// lines matters: a group puts back the mode that later groups rely on. The empty default message,
// for instance, is checked while no_default_values is still in force, and becomes {x = 7} only
// once use_default_values is set.
TEST(PbApi, OptionsOneExampleEach) {
  Lua lua;
  // The uid is 2^53 + 1, the first integer a double cannot hold, so even the number mode has to
  // give it as text; in hex it is 0x20000000000001. For encode_order the two stats tables get the
  // same 20 keys in opposite order, since insertion order can change how pairs walks a table. In
  // "08 02 18 01", uid is field 1 with value 2 and level is field 3 with value 1.
  EXPECT_EQ(lua.Run(R"(
    local P, D2, L2 = ".shelltest.v3.Player", ".shelltest.Defaults2", ".shelltest.Lists2"
    local hero = pb.encode(P, {kind = "KIND_HERO", uid = "#9007199254740993"})
    -- enums
    check(pb.decode(P, hero).kind == "KIND_HERO")
    pb.option("enum_as_value"); check(pb.decode(P, hero).kind == 1)
    pb.option("enum_as_name")
    -- 64-bit integers
    check(pb.decode(P, hero).uid == "#9007199254740993")   -- beyond 2^53: exact text
    check(pb.decode(P, pb.encode(P, {uid = 12345})).uid == 12345)
    pb.option("int64_as_string"); check(pb.decode(P, hero).uid == "#9007199254740993")
    pb.option("int64_as_hexstring"); check(pb.decode(P, hero).uid == "#0x20000000000001")
    check(pb.decode(P, pb.encode(P, {delta = -1})).delta == "#-0x1")
    pb.option("int64_as_number")
    -- "#" strings are accepted wherever a number is
    check(pb.decode(".shelltest.v3.Item", pb.encode(".shelltest.v3.Item", {id = "#0x10"})).id == 16)
    check(pb.enum(".shelltest.Color", "#2") == "BLUE")
    -- default values
    local empty = ""
    check(pb.decode(P, empty).level == 0 and pb.decode(P, empty).name == "")   -- auto: proto3 gets them
    check(pb.decode(P, empty).maybe == nil and pb.decode(P, empty).title == nil)
    check(pb.decode(D2, empty).i == nil)                                        -- auto: proto2 does not
    pb.option("use_default_values")
    local d = pb.decode(D2, empty)
    check(d.i == 42 and d.s == "hello" and d.c == "BLUE" and d.b == true and rawget(d, "inner") == nil)
    pb.option("use_default_metatable")
    d = pb.decode(D2, empty)
    check(rawget(d, "i") == nil and d.i == 42 and getmetatable(d).__index == pb.defaults(D2))
    pb.option("no_default_values")
    check(pb.decode(P, empty).level == nil)
    -- default arrays and messages
    check(pb.decode(L2, empty).plain == nil)
    pb.option("decode_default_array"); same(pb.decode(L2, empty).plain, {}); same(pb.decode(P, empty).stats, {})
    pb.option("no_decode_default_array")
    check(pb.decode(D2, empty).inner == nil)
    pb.option("decode_default_message"); same(pb.decode(D2, empty).inner, {})
    pb.option("use_default_values"); same(pb.decode(D2, empty).inner, {x = 7})
    pb.option("no_decode_default_message"); pb.option("auto_default_values")
    -- encoding default values (proto3 zero values)
    check(pb.encode(P, {level = 0, name = "", online = false}) == "")
    check(pb.encode(P, {maybe = 0, gold = 0}) ~= "")   -- explicit presence is always written
    pb.option("encode_default_values")
    check(pb.tohex(pb.encode(".shelltest.v3.Item", {id = 0})) == "08 00")
    pb.option("no_encode_default_values")
    -- encode order: number order and sorted map keys, whatever the table's history
    pb.option("encode_order")
    local a = {stats = {}, name = "x", level = 1}
    for i = 1, 20 do a.stats["k" .. i] = i end
    local b = {level = 1, name = "x", stats = {}}
    for i = 20, 1, -1 do b.stats["k" .. i] = i end
    check(pb.encode(P, a) == pb.encode(P, b))
    check(pb.tohex(pb.encode(P, {level = 1, uid = 2})) == "08 02 18 01")
    pb.option("no_encode_order")
    fails(function() pb.option("fast") end, "unknown option 'fast'")
  )"), "");
}

TEST(PbApi, SixtyFourBitValuesDecodeToWhatEncodesToTheSameBytes) {
  // In the default number mode values up to 2^53 in magnitude are numbers and larger ones "#"
  // text; in every mode, encoding what decoding gave yields the bytes decoded.
  Lua lua;
  // 2^64 - 1024 lies halfway between the doubles 2^64 - 2048 and 2^64 and would round up to 2^64,
  // which does not fit in 64 bits. Likewise 2^53 + 1 would round to 2^53, so as plain numbers the
  // two bag keys would fall together and one entry would be lost. The values go in as text to keep
  // them exact before the encoder sees them.
  EXPECT_EQ(lua.Run(R"(
    local S = ".shelltest.Scalars"
    local cases = {  -- field, value as text, what the number mode gives
      {"f_uint64", "#18446744073709550592", "#18446744073709550592"},   -- 2^64 - 1024
      {"f_uint64", "#18446744073709551615", "#18446744073709551615"},
      {"f_fixed64", "#18446744073709551000", "#18446744073709551000"},
      {"f_int64", "#9223372036854775807", "#9223372036854775807"},      -- 2^63 - 1
      {"f_int64", "#-9223372036854775808", "#-9223372036854775808"},
      {"f_sint64", "#9223372036854775000", "#9223372036854775000"},
      {"f_sfixed64", "#-9007199254740993", "#-9007199254740993"},
      {"f_uint64", "#9007199254740993", "#9007199254740993"},           -- 2^53 + 1
      {"f_uint64", "#9007199254740992", 9007199254740992},               -- 2^53
      {"f_int64", "#-9007199254740992", -9007199254740992},
      {"f_sint64", "#-1", -1},
      {"f_fixed64", "#0", 0},
    }
    for i, c in ipairs(cases) do
      local bytes = pb.encode(S, {[c[1]] = c[2]})
      for _, mode in ipairs({"int64_as_number", "int64_as_string", "int64_as_hexstring"}) do
        pb.option(mode)
        local got = pb.decode(S, bytes)
        if mode == "int64_as_number" then same(got[c[1]], c[3], "case " .. i) end
        check(pb.encode(S, got) == bytes, "case " .. i .. " " .. mode)
      end
      pb.option("int64_as_number")
    end
    -- keys of a 64-bit map stay apart, arrays keep every value
    local P = ".shelltest.v3.Player"
    local bytes = pb.encode(P, {bag = {["#9007199254740992"] = {id = 1}, ["#9007199254740993"] = {id = 2}}})
    local bag = pb.decode(P, bytes).bag
    check(bag[9007199254740992].id == 1 and bag["#9007199254740993"].id == 2)
    local L2 = ".shelltest.Lists2"
    bytes = pb.encode(L2, {packed64 = {"#-9223372036854775808", "#9223372036854775807", 5}})
    same(pb.decode(L2, bytes).packed64, {"#-9223372036854775808", "#9223372036854775807", 5})
    check(pb.encode(L2, pb.decode(L2, bytes)) == bytes)
  )"), "");
}

TEST(PbApi, UnsetGroupsAreLeftOutWhatDecodingGaveEncodes) {
  // A message with a group field decoded from bytes without it: the encoder, reading the type
  // field by field, met the unset group and refused it ("table expected ... got nil").
  Lua lua;
  // The group is field 10: byte 83 (10 * 8 + 3) opens it and 84 closes it, while 88 4 inside is
  // field 11 with value 4. An empty group must decode to an empty table and an absent one to no
  // key at all; same tells them apart because it also rejects extra keys. Each case runs compiled
  // and interpreted, with both orders and both enum modes, 32 round trips in all. The last check
  // expects field 1 ahead of the group even with no_encode_order.
  EXPECT_EQ(lua.Run(R"(
    local D2 = ".shelltest.Defaults2"
    local cases = {  -- bytes, what they decode to (the bytes are what encoding it writes)
      {"", {}},
      {"\56\3", {req = 3}},
      {"\83\84", {grp = {}}},
      {"\83\88\4\84", {grp = {gx = 4}}},
    }
    for _, jitOn in ipairs({true, false}) do
      if jitOn then jit.on() else jit.off() end
      for _, order in ipairs({"encode_order", "no_encode_order"}) do
        for _, enum in ipairs({"enum_as_value", "enum_as_name"}) do
          pb.option(order); pb.option(enum)
          for i, c in ipairs(cases) do
            local what = "case " .. i .. " " .. order .. " " .. enum .. (jitOn and "" or ", interpreter")
            local t = pb.decode(D2, c[1])
            same(t, c[2], what)
            check(pb.encode(D2, t) == c[1], what)
          end
        end
      end
    end
    jit.on(); pb.option("no_encode_order"); pb.option("enum_as_name")
    check(pb.encode(D2, {grp = {gx = 4}, i = 1}) == "\8\1\83\88\4\84")
  )"), "");
}

// A table given to pb.defaults replaces the generated one as a whole and is not merged with it, so
// s is nil until passing nil brings the generated defaults back. The setter returns the table that
// was in force before. Extra keys such as extra show up in decoded messages too.
TEST(PbApi, DefaultsTableGetSetClear) {
  Lua lua;
  // The big default is read under two options because the generated table must be built anew when
  // the 64-bit mode changes. The last check works the other way round: writing to the returned
  // table must be seen by the next decode, so pb.defaults hands out the live table.
  EXPECT_EQ(lua.Run(R"(
    local D2 = ".shelltest.Defaults2"
    pb.option("use_default_values")
    local generated = pb.defaults(D2)
    check(generated.i == 42 and generated.big == "#9007199254740993")
    pb.option("int64_as_hexstring")
    check(pb.defaults(D2).big == "#0x20000000000001")   -- follows the option
    pb.option("int64_as_string")
    local old = pb.defaults(D2, {i = 1, extra = "yes"})
    check(old.i == 42)
    local d = pb.decode(D2, "")
    check(d.i == 1 and d.extra == "yes" and d.s == nil)
    pb.defaults(D2, nil)
    check(pb.decode(D2, "").i == 42)
    -- decoding into a table keeps the values it already has
    local into = pb.decode(D2, "", {i = 9})
    check(into.i == 9 and into.s == "hello")
    -- the generated table, once handed out, is the one decoding reads
    pb.defaults(D2).s = "changed"
    check(pb.decode(D2, "").s == "changed")
  )"), "");
}

TEST(PbApi, ClearAndReload) {
  Lua lua;
  lua.SetString("schema", pbtest::GameSchema());
  // Clearing one type removes it from lookup by name, but Player still encodes and decodes its
  // main field of that type, so the link between the loaded types outlives the name. Calling
  // pb.clear without a name drops the rest, after which the same set must load from nothing and
  // report its full length as consumed.
  EXPECT_EQ(lua.Run(R"(
    pb.clear(".shelltest.v3.Item")
    check(pb.type(".shelltest.v3.Item") == nil)
    fails(function() pb.encode(".shelltest.v3.Item", {}) end, "unknown type '.shelltest.v3.Item'")
    check(pb.decode(".shelltest.v3.Player", pb.encode(".shelltest.v3.Player", {main = {id = 3}})).main.id == 3)
    check(pb.load(schema) and pb.type(".shelltest.v3.Item"))   -- loading its file again brings it back
    check(pb.encode(".shelltest.v3.Item", {id = 1}) == "\8\1")
    pb.clear()
    check(pb.type(".shelltest.v3.Player") == nil)
    local ok, n = pb.load(schema .. "")
    check(ok and n == #schema and pb.type(".shelltest.v3.Item"))
    check(pb.load(schema))   -- loading the same files again is fine
  )"), "");
  std::string path = pbtest::TempDir() + "/loadfile.pb";
  pbtest::WriteFile(path, pbtest::GameSchema());
  // A state without the schema, so that finding Player proves it came from the file. A file that
  // cannot be opened raises an error, whereas pb.load answers refused data with false and an
  // offset.
  Lua fresh(false);
  fresh.SetString("path", path);
  EXPECT_EQ(fresh.Run(R"(
    check(pb.loadfile(path) and pb.type(".shelltest.v3.Player"))
    fails(function() pb.loadfile(path .. ".missing") end, "cannot open")
  )"), "");
}

TEST(PbApi, HexHelpers) {
  Lua lua(false);
  // Output is upper case with a space between bytes; input may be in either case and may leave the
  // spaces out. The bytes 171 and 255 are AB and FF. Digits that do not pair up, as in "123", are
  // an error and not padded.
  EXPECT_EQ(lua.Run(R"(
    check(pb.tohex("\0\1\171\255") == "00 01 AB FF" and pb.tohex("") == "")
    check(pb.fromhex("00 01 ab FF") == "\0\1\171\255" and pb.fromhex("0001") == "\0\1")
    fails(function() pb.fromhex("0g") end, "invalid character")
    fails(function() pb.fromhex("123") end, "odd number")
  )"), "");
}

// Serialises the files as one FileDescriptorSet. The files are a repeated field, so two such
// strings joined end to end are again a valid set holding both lists; the corrupt schema test uses
// this to place a bad file at a known offset.
std::string SetOf(const std::vector<google::protobuf::FileDescriptorProto>& files) {
  google::protobuf::FileDescriptorSet set;
  for (const auto& f : files) *set.add_file() = f;
  return set.SerializeAsString();
}

// Builds a file in package bad with one message that has one field, v = 1: an int32 when fieldType
// is empty, else a message of that type. The import is a separate argument, so a test can name a
// type without importing its file, or import a file that has not been loaded.
google::protobuf::FileDescriptorProto SimpleFile(const std::string& name, const std::string& msg,
                                                 const std::string& fieldType, const std::string& dep = "") {
  google::protobuf::FileDescriptorProto f;
  f.set_name(name);
  f.set_package("bad");
  if (!dep.empty()) f.add_dependency(dep);
  auto* m = f.add_message_type();
  m->set_name(msg);
  auto* fd = m->add_field();
  fd->set_name("v");
  fd->set_number(1);
  fd->set_label(google::protobuf::FieldDescriptorProto::LABEL_OPTIONAL);
  if (fieldType.empty()) {
    fd->set_type(google::protobuf::FieldDescriptorProto::TYPE_INT32);
  } else {
    fd->set_type(google::protobuf::FieldDescriptorProto::TYPE_MESSAGE);
    fd->set_type_name(fieldType);
  }
  return f;
}

TEST(PbApi, CorruptSchemasAreRefused) {
  std::string good = SetOf({SimpleFile("a.proto", "A", "")});
  // B names a type but lists no import, so there is nothing to wait for and the set must be
  // refused at once. The later b.proto names its import and is held back instead.
  std::string unresolved = SetOf({SimpleFile("b.proto", "B", ".bad.Missing")});
  std::string secondBroken = good + SetOf({SimpleFile("c.proto", "C", ".bad.Nope")});
  auto dup = SimpleFile("d.proto", "D", "");
  *dup.add_message_type() = dup.message_type(0);  // the same message twice
  std::string duplicate = SetOf({dup});
  std::string schema = pbtest::GameSchema();
  struct Case {
    std::string data;
    // Expected position of the refused file within the set, counted in bytes; -1 leaves it
    // unchecked, as for the schema cut in half, where it depends on the sizes of the files.
    int offset;
  };
  // The first literal is split because a hex escape takes in all hex digits that follow, and a, b
  // and c are hex digits. Its bytes are field 1 with length 5, but only three bytes come after.
  // The runaway varint has eleven bytes, one more than a 64-bit varint may use.
  const Case cases[] = {
      {"\x0a\x05" "abc", 0},                                    // length beyond the end
      {schema.substr(0, schema.size() / 2), -1},                // truncated set
      {"\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 0},      // runaway varint
      {"\x0b", 0},                                              // stray group
      {"\x0a\x03\xff\xff\xff", 0},                              // file bytes that are no FileDescriptorProto
      {unresolved, 0},                                          // a type that exists nowhere
      {secondBroken, static_cast<int>(good.size())},            // the second file is the bad one
      {duplicate, 0},
  };
  for (const Case& c : cases) {
    Lua lua(false);
    lua.SetString("data", c.data);
    // ok and offset are globals on purpose: the offset check below is a separate chunk and could
    // not see locals.
    EXPECT_EQ(lua.Run("ok, offset = pb.load(data); check(ok == false, 'refused'); check(type(offset) == 'number')"), "")
        << c.data.size() << " bytes";
    if (c.offset >= 0) {
      EXPECT_EQ(lua.Run("check(offset == " + std::to_string(c.offset) + ", 'offset ' .. offset)"), "");
    }
    // Nothing of a refused set is loaded, and a good set still loads afterwards.
    EXPECT_EQ(lua.Run("check(pb.type('.bad.A') == nil and pb.type('.bad.C') == nil)"), "");
    lua.SetString("good", good);
    EXPECT_EQ(lua.Run("check(pb.load(good) and pb.type('.bad.A'))"), "");
  }
  // A file whose import is not loaded yet waits for it instead of failing.
  Lua lua(false);
  // Loading this reports success although B does not exist yet. Loading a.proto afterwards must
  // bring in both types, and the nested round trip shows that B's field is linked to the real A.
  lua.SetString("b", SetOf({SimpleFile("b.proto", "B", ".bad.A", "a.proto")}));
  lua.SetString("a", good);
  EXPECT_EQ(lua.Run(R"(
    check(pb.load(b) and pb.type('.bad.B') == nil)
    check(pb.load(a) and pb.type('.bad.B') and pb.type('.bad.A'))
    check(pb.decode('.bad.B', pb.encode('.bad.B', {v = {v = 3}})).v.v == 3)
  )"), "");
  // A file loaded again with other contents replaces the old one, unless that breaks a file
  // that imports it.
  lua.SetString("a2", SetOf({SimpleFile("a.proto", "A2", "")}));
  // The new a.proto has A2 in place of A, but B still needs A. The load is refused and both old
  // types stay usable, so a refusal must not leave the old file half removed.
  EXPECT_EQ(lua.Run("check(pb.load(a2) == false and pb.type('.bad.A') and pb.type('.bad.B'))"), "");
  Lua other(false);
  other.SetString("a", good);
  other.SetString("a2", SetOf({SimpleFile("a.proto", "A2", "")}));
  // Nothing imports a.proto in this state, so the same replacement succeeds and A disappears
  // together with the old file.
  EXPECT_EQ(other.Run("check(pb.load(a) and pb.load(a2) and pb.type('.bad.A2') and pb.type('.bad.A') == nil)"), "");
}

TEST(PbApi, WrongValuesRaiseErrorsNamingTypeAndField) {
  Lua lua;
  // The texts are searched as plain strings, so the dots in type names match only dots. Tags are
  // field * 8 + wire type: 167 6 is 39 + 6 * 128 = 807, field 100 with wire type 7, and 250 7 is
  // 1018, field 127 with wire type 2. Errors in nested values name the inner type, as in Item.id,
  // and those in maps name the entry type. The table that holds itself in friends has to end at
  // the depth limit.
  EXPECT_EQ(lua.Run(R"(
    local P = ".shelltest.v3.Player"
    local cases = {
      {function() pb.encode(".nope.X", {}) end, "unknown type '.nope.X'"},
      {function() pb.decode(".nope.X", "") end, "unknown type '.nope.X'"},
      {function() pb.encode(".shelltest.Color", {}) end, "not a message type"},
      {function() pb.encode(P, 5) end, ".shelltest.v3.Player: table expected"},
      {function() pb.encode(P, {level = "abc"}) end, ".shelltest.v3.Player.level: integer expected"},
      {function() pb.encode(P, {level = {}}) end, ".shelltest.v3.Player.level: integer expected, got table"},
      {function() pb.encode(P, {level = 1.5}) end, ".shelltest.v3.Player.level: number 1.5 has no integer"},
      {function() pb.encode(P, {level = 2^40}) end, ".shelltest.v3.Player.level: number 1099511627776 out of 32-bit range"},
      {function() pb.encode(P, {uid = 2^70}) end, ".shelltest.v3.Player.uid: number"},
      {function() pb.encode(P, {uid = "#12x"}) end, ".shelltest.v3.Player.uid: malformed 64-bit number"},
      {function() pb.encode(P, {uid = "#-9223372036854775809"}) end, ".shelltest.v3.Player.uid: malformed"},
      {function() pb.encode(P, {name = {}}) end, ".shelltest.v3.Player.name: string expected"},
      {function() pb.encode(P, {online = "yes"}) end, ".shelltest.v3.Player.online: boolean expected"},
      {function() pb.encode(P, {ratio = true}) end, ".shelltest.v3.Player.ratio: number expected"},
      {function() pb.encode(P, {kind = "KIND_GOD"}) end, ".shelltest.v3.Player.kind: unknown value 'KIND_GOD'"},
      {function() pb.encode(P, {main = 5}) end, ".shelltest.v3.Player.main: table expected for .shelltest.v3.Item"},
      {function() pb.encode(P, {scores = 5}) end, ".shelltest.v3.Player.scores: table expected"},
      {function() pb.encode(P, {scores = {1, "x"}}) end, ".shelltest.v3.Player.scores: integer expected"},
      {function() pb.encode(P, {items = {{id = "x"}}}) end, ".shelltest.v3.Item.id: integer expected"},
      {function() pb.encode(P, {stats = {hp = "x"}}) end, ".shelltest.v3.Player.StatsEntry.value: integer expected"},
      {function() pb.encode(P, {stats = {[true] = 1}}) end, ".shelltest.v3.Player.StatsEntry.key: string expected"},
      {function() local p = {}; p.friends = {p}; pb.encode(P, p) end, "nesting too deep"},
      {function() pb.decode(P, "\255\255\255\255\255\255\255\255\255\255\255") end, "decode .shelltest.v3.Player: malformed tag"},
      {function() pb.decode(P, "\10\5ab") end, "decode .shelltest.v3.Player.uid: wire type 2 does not match"},
      {function() pb.decode(P, "\18\5ab") end, "decode .shelltest.v3.Player.name: truncated string"},
      {function() pb.decode(P, "\8") end, "decode .shelltest.v3.Player.uid: truncated value"},
      {function() pb.decode(P, "\98\1\8") end, "decode .shelltest.v3.Item.id: truncated value"},
      {function() pb.decode(P, "\167\6") end, "invalid wire type 7 for field 100"},
      {function() pb.decode(P, "\12") end, "unexpected end of group"},
      {function() pb.decode(P, "\0") end, "invalid field number 0"},
      {function() pb.decode(P, "\250\7\1") end, "truncated field 127"},
      {function() pb.decode(P, "\58\3\10\1") end, "decode .shelltest.v3.Player.stats: truncated map entry"},
      {function() pb.decode(".shelltest.Defaults2", "\83\88\1") end, "unterminated group 10"},
      {function() pb.decode(P, "ab", 5) end, "table expected"},
      {function() pb.enum(P, 1) end, "not an enum type"},
    }
    for i, c in ipairs(cases) do
      local ok, err = pcall(c[1])
      if ok then error("case " .. i .. ": no error, expected " .. c[2]) end
      if not string.find(err, c[2], 1, true) then error("case " .. i .. ": '" .. err .. "' lacks '" .. c[2] .. "'") end
    end
  )"), "");
}

TEST(PbApi, EncodeFromAFinalizerDuringAnEncode) {
  // Number-to-string conversions allocate during the outer encode, so the collector may run
  // finalizers that encode too; the outer result must not be disturbed.
  Lua lua;
  // Names are given as numbers so that each must become a string during the encode. newproxy is
  // used because plain tables have no finalizers in this Lua, and setpause 100 starts a new
  // collection cycle without waiting for memory to grow. Adding round, at most 40, changes the
  // names but not their digit count, so got must be as long as expected. The final check on nested
  // rules out a pass in which no finalizer ran.
  EXPECT_EQ(lua.Run(R"(
    local P = ".shelltest.v3.Player"
    local big = {items = {}}
    for i = 1, 300 do big.items[i] = {id = i, name = i * 1000003} end
    local expected = pb.encode(P, big)
    local nested = 0
    collectgarbage("setpause", 100)
    for round = 1, 40 do
      for k = 1, 50 do
        local u = newproxy(true)
        getmetatable(u).__gc = function()
          nested = nested + 1
          pb.encode(P, {name = "inner", items = {{id = 1, name = 7}}})
        end
      end
      for i = 1, 300 do big.items[i].name = i * 1000003 + round end
      local got = pb.encode(P, big)
      for i = 1, 300 do big.items[i].name = i * 1000003 end
      check(pb.encode(P, big) == expected, "round " .. round)
      check(#got == #expected)
    end
    check(nested > 0)
  )"), "");
}

TEST(PbApi, SchemaClearedByAFinalizerDuringADecode) {
  Lua lua;
  // The decode under way must finish with all 300 items, also inside the friend, although pb.clear
  // ran in the middle of it; the type has to be gone only for later calls. Collection times cannot
  // be fixed, so up to 50 rounds are tried and the loop stops at the first one that hit. The
  // reload uses the schema global that the constructor left set.
  EXPECT_EQ(lua.Run(R"(
    local P = ".shelltest.v3.Player"
    local items = {}
    for i = 1, 300 do items[i] = {id = i, name = "item" .. i} end
    local bytes = pb.encode(P, {items = items, friends = {{items = items}}})
    local cleared, armed = false, false  -- finalizers run before the decode starts do nothing
    for round = 1, 50 do
      for k = 1, 50 do
        local u = newproxy(true)
        getmetatable(u).__gc = function() if armed and not cleared then cleared = true; pb.clear() end end
      end
      armed = true
      local ok, got = pcall(pb.decode, P, bytes)
      armed = false
      if cleared then
        check(ok and #got.items == 300 and got.friends[1].items[300].name == "item300")
        break
      end
    end
    check(cleared, "no finalizer ran")
    check(pb.type(P) == nil)
    check(pb.load(schema) and pb.decode(P, bytes).items[2].id == 2)
  )"), "");
}

TEST(PbApi, DeepNestingIsAnErrorNotACrash) {
  // 300 nested friends: the decoder stops at its depth limit.
  std::string bytes;
  // Builds the message from the inside out: each pass puts a tag and a length in front of what
  // exists so far. The innermost friend is empty, so its length is 0.
  for (int i = 0; i < 300; ++i) {
    std::string outer;
    outer += "\x92\x01";  // field 18, length-delimited
    size_t n = bytes.size();
    // Writes the length as a varint, low seven bits first, with the high bit set on each byte but
    // the last. A body of 129 bytes gives 0x81 and then 0x01; below 128 the loop is skipped and
    // one byte is enough.
    while (n >= 0x80) {
      outer.push_back(static_cast<char>(n | 0x80));
      n >>= 7;
    }
    outer.push_back(static_cast<char>(n));
    bytes = outer + bytes;
  }
  Lua lua;
  lua.SetString("bytes", bytes);
  EXPECT_EQ(lua.Run("fails(function() pb.decode('.shelltest.v3.Player', bytes) end, 'nesting too deep')"), "");
}

TEST(PbApi, CorruptedBytesNeverCrash) {
  Lua lua;
  // ASSERT is needed here: without a good message the string would be empty and the modulo by its
  // size below would divide by zero. good is a global so that GetString can fetch it.
  ASSERT_EQ(lua.Run(R"(
    good = pb.encode(".shelltest.v3.Player", {uid = 7, name = "Ayla", scores = {1, 2, 3}, items = {{id = 1, name = "s"}},
      stats = {hp = 3}, bag = {[5] = {id = 2}}, gift = {id = 4}, friends = {{level = 2, main = {id = 1}}},
      extra = {f_double = 1, f_string = "x", f_fixed64 = 3}, kinds = {[1] = "KIND_HERO"}})
  )"), "");
  std::string good = lua.GetString("good");
  // A fixed seed and plain rng() calls give the same inputs on each run, so a failure can be
  // repeated.
  std::mt19937 rng(1234);
  std::vector<std::string> inputs;
  for (size_t n = 0; n < good.size(); ++n) inputs.push_back(good.substr(0, n));  // every truncation
  for (int i = 0; i < 2000; ++i) {                                                 // flipped bytes
    std::string s = good;
    // Up to three bytes change, since the same position may be picked twice or a byte may get its
    // old value back. Such an input can still be a valid message.
    for (int k = 0; k < 3; ++k) s[rng() % s.size()] = static_cast<char>(rng());
    inputs.push_back(s);
  }
  for (int i = 0; i < 500; ++i) {  // garbage
    std::string s(rng() % 64, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    inputs.push_back(s);
  }
  lua_State* L = lua.state();
  int errors = 0;
  for (const std::string& in : inputs) {
    lua.SetString("input", in);
    // Success is allowed, because some damaged inputs still decode; the empty prefix does, for
    // one. An error must carry the decoder's own "decode ." text, which sets it apart from a Lua
    // error raised elsewhere.
    std::string err = lua.Run("pb.decode('.shelltest.v3.Player', input)");
    if (!err.empty()) {
      ++errors;
      EXPECT_NE(err.find("decode ."), std::string::npos) << err;
    }
    // Whatever the outcome, the stack has to be empty again, else values left behind would pile up
    // over thousands of inputs.
    ASSERT_EQ(lua_gettop(L), 0);
  }
  // Guards against a decoder that accepts everything, for which the checks inside the loop would
  // never run.
  EXPECT_GT(errors, 0);
}

}  // namespace
