// Round trips against protoc, the reference encoder/decoder.
#include <gtest/gtest.h>

#include "tests/host/lua_pb/pb_test_util.h"

using pbtest::Lua;
using pbtest::Protoc;

namespace {

// A Player that touches every field kind; 64-bit values beyond 2^53 travel as "#" strings.
const char* kPlayerTable = R"(
player = {
  uid = "#18446744073709551615", name = "Ayla", level = 42, kind = "KIND_BOSS",
  scores = {1, -2, 2147483647},
  items = {{id = 1, count = 3, name = "sword"}, {id = 2}},
  stats = {atk = 10, hp = -5},
  bag = {["#-9223372036854775808"] = {id = 9, name = "bag"}, ["#9007199254740993"] = {count = 1}},
  title = "champion",
  main = {id = 7},
  maybe = 0,
  ratio = 0.25, online = true, blob = "\0\1\255", extra = {f_enum = "DARK"},
  friends = {{name = "Bo", friends = {{level = 3}}}},
  kinds = {[4294967295] = "KIND_HERO"},
  delta = "#-9007199254740993", stamp = "#9007199254740993",
}
)";

// What pb.decode gives for that Player under int64_as_string with defaults off.
const char* kPlayerDecoded = R"(
expected = {
  uid = "#18446744073709551615", name = "Ayla", level = 42, kind = "KIND_BOSS",
  scores = {1, -2, 2147483647},
  items = {{id = 1, count = 3, name = "sword"}, {id = 2}},
  stats = {atk = 10, hp = -5},
  bag = {["#-9223372036854775808"] = {id = 9, name = "bag"}, ["#9007199254740993"] = {count = 1}},
  title = "champion",
  main = {id = 7},
  maybe = 0,
  ratio = 0.25, online = true, blob = "\0\1\255", extra = {f_enum = "DARK"},
  friends = {{name = "Bo", friends = {{level = 3}}}},
  kinds = {[4294967295] = "KIND_HERO"},
  delta = "#-9007199254740993", stamp = "#9007199254740993",
}
)";

// protoc turns player.txt into bytes, and pb.decode must read them as the table in kPlayerDecoded.
// The text file has to describe the same Player as that table, so a value changed in one needs the
// same change in the other.
TEST(PbPeer, ProtocEncodedPlayerDecodes) {
  std::string bytes;
  ASSERT_EQ(Protoc("--encode=shelltest.v3.Player game.proto", pbtest::ReadFile(std::string(SHELL_TEST_DIR) + "/player.txt"), &bytes), 0);
  Lua lua;
  lua.SetString("bytes", bytes);
  EXPECT_EQ(lua.Run(kPlayerDecoded), "");
  // Both options must be set before the decode, as the expected table depends on them: uid is a
  // "#" string, and items[2] holds id alone, without entries for count and name. maybe = 0 is
  // expected all the same, so a zero that was sent has to be kept.
  EXPECT_EQ(lua.Run(R"(
    pb.option("int64_as_string"); pb.option("no_default_values")
    same(pb.decode(".shelltest.v3.Player", bytes), expected)
  )"), "");
}

TEST(PbPeer, EncodedPlayerDecodesWithProtocAndBack) {
  Lua lua;
  ASSERT_EQ(lua.Run(kPlayerTable), "");
  ASSERT_EQ(lua.Run("bytes = pb.encode('.shelltest.v3.Player', player)"), "");
  std::string text;
  ASSERT_EQ(Protoc("--decode=shelltest.v3.Player game.proto", lua.GetString("bytes"), &text), 0);
  // The lines are searched for anywhere in the text, so the order of map entries doesn't matter.
  // Leading spaces carry the nesting: the friends block indented by two is the friend of a friend.
  // protoc prints unprintable bytes in octal, so 0, 1 and 255 become \000, \001 and \377.
  for (const char* line : {"uid: 18446744073709551615", "kind: KIND_BOSS", "scores: -2", "key: -9223372036854775808",
                           "key: 9007199254740993", "title: \"champion\"", "maybe: 0", "ratio: 0.25", "  f_enum: DARK",
                           "blob: \"\\000\\001\\377\"", "key: 4294967295", "delta: -9007199254740993",
                           "stamp: 9007199254740993", "  friends {\n    level: 3\n  }"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // And back: protoc's own bytes of that text decode to the table we started from.
  std::string again;
  ASSERT_EQ(Protoc("--encode=shelltest.v3.Player game.proto", text, &again), 0);
  lua.SetString("again", again);
  EXPECT_EQ(lua.Run(kPlayerDecoded), "");
  EXPECT_EQ(lua.Run(R"(
    pb.option("int64_as_string"); pb.option("no_default_values")
    same(pb.decode(".shelltest.v3.Player", again), expected)
  )"), "");
}

// One side is encoded from player.txt and the other from kPlayerTable, so equal bytes need equal
// values in both as well as the same order.
TEST(PbPeer, EncodeOrderMatchesProtocBytes) {
  // protoc writes fields in number order and map entries in text order (sorted here), the
  // same bytes encode_order must give.
  std::string bytes;
  ASSERT_EQ(Protoc("--encode=shelltest.v3.Player game.proto", pbtest::ReadFile(std::string(SHELL_TEST_DIR) + "/player.txt"), &bytes), 0);
  Lua lua;
  ASSERT_EQ(lua.Run(kPlayerTable), "");
  ASSERT_EQ(lua.Run("pb.option('encode_order'); ours = pb.encode('.shelltest.v3.Player', player)"), "");
  EXPECT_EQ(lua.GetString("ours"), bytes);
}

TEST(PbPeer, EveryScalarTypeAtItsLimits) {
  struct Case {
    const char* lua;   // field = value in a .shelltest.Scalars table
    const char* text;  // protoc's line
  };
  // C++ turns '\\0' into Lua's '\0', one zero byte, which protoc prints as \000. false and '' must
  // still give a line, so a set field may not be dropped for being empty. 0xFFFFFFFFFFFFFFFF is
  // 2^64 - 1, and 9007199254740992 is 2^53 given as a plain number, which a double holds exactly.
  const Case cases[] = {
      {"f_double = -1.5e300", "f_double: -1.5e+300"},
      {"f_float = 0.5", "f_float: 0.5"},
      {"f_int32 = -2147483648", "f_int32: -2147483648"},
      {"f_int64 = '#-9223372036854775808'", "f_int64: -9223372036854775808"},
      {"f_uint32 = 4294967295", "f_uint32: 4294967295"},
      {"f_uint64 = '#0xFFFFFFFFFFFFFFFF'", "f_uint64: 18446744073709551615"},
      {"f_sint32 = -2147483648", "f_sint32: -2147483648"},
      {"f_sint64 = '#9223372036854775807'", "f_sint64: 9223372036854775807"},
      {"f_fixed32 = 4294967295", "f_fixed32: 4294967295"},
      {"f_fixed64 = '#18446744073709551615'", "f_fixed64: 18446744073709551615"},
      {"f_sfixed32 = -2147483648", "f_sfixed32: -2147483648"},
      {"f_sfixed64 = '#-9223372036854775807'", "f_sfixed64: -9223372036854775807"},
      {"f_bool = false", "f_bool: false"},
      {"f_string = ''", "f_string: \"\""},
      {"f_bytes = '\\0'", "f_bytes: \"\\000\""},
      {"f_enum = 'DARK'", "f_enum: DARK"},
      {"f_int64 = 9007199254740992", "f_int64: 9007199254740992"},
      {"f_int32 = -1", "f_int32: -1"},
  };
  Lua lua;
  // Set once for the shared state and in force for each case; the globals value, bytes and back
  // are overwritten on each pass.
  lua.Run("pb.option('int64_as_string')");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lua);
    ASSERT_EQ(lua.Run(std::string("value = {") + c.lua + "}; bytes = pb.encode('.shelltest.Scalars', value)"), "");
    std::string text;
    ASSERT_EQ(Protoc("--decode=shelltest.Scalars game.proto", lua.GetString("bytes"), &text), 0);
    // The whole text is compared, so an extra field fails the case just as a wrong value does.
    EXPECT_EQ(text, std::string(c.text) + "\n");
    // protoc's bytes of the line decode back to the same value (64-bit ones as "#" strings).
    std::string back;
    ASSERT_EQ(Protoc("--encode=shelltest.Scalars game.proto", text, &back), 0);
    lua.SetString("back", back);
    // next(value) fetches the case's one key and value. Two inputs come back in another form: the
    // hexadecimal f_uint64 in decimal, and the plain number 2^53 in f_int64 as a "#" string.
    // next(got, next(got)) asks for the key after the first, and nil means there is none.
    EXPECT_EQ(lua.Run(R"(
      local got = pb.decode('.shelltest.Scalars', back)
      local k, v = next(value)
      local want = v
      if k == 'f_uint64' then want = '#18446744073709551615' end
      if k == 'f_int64' and type(v) == 'number' then want = '#9007199254740992' end
      same(got[k], want, k)
      check(next(got, next(got)) == nil, 'one field only')
    )"), "");
  }
}

TEST(PbPeer, Proto2ListsPackedAndGroups) {
  Lua lua;
  ASSERT_EQ(lua.Run(R"(
    lists = {plain = {1, 2, 3}, packed64 = {-1, "#-9223372036854775808", 5}, names = {"a", "", "c"},
             items = {{f_int32 = 1}, {f_string = "x"}}, colors = {"RED", "DARK", 1}, ds = {0.5, -0.0},
             f32 = {4294967295, 0}}
    bytes = pb.encode('.shelltest.Lists2', lists)
    d2 = pb.encode('.shelltest.Defaults2', {req = 0, i = 42, grp = {gx = 5}})
  )"), "");
  std::string text;
  ASSERT_EQ(Protoc("--decode=shelltest.Lists2 game.proto", lua.GetString("bytes"), &text), 0);
  EXPECT_NE(text.find("packed64: -9223372036854775808"), std::string::npos) << text;
  EXPECT_NE(text.find("colors: GREEN"), std::string::npos) << text;
  EXPECT_NE(text.find("f32: 4294967295"), std::string::npos) << text;
  std::string back;
  ASSERT_EQ(Protoc("--encode=shelltest.Lists2 game.proto", text, &back), 0);
  lua.SetString("back", back);
  // Mixed input comes back in one form: packed64 was given as -1, a "#" string and 5 and returns
  // as three "#" strings, and the color 1 returns as GREEN. Lua's == finds -0.0 equal to 0, so the
  // sign is tested by dividing: 1 / -0.0 is negative infinity.
  EXPECT_EQ(lua.Run(R"(
    pb.option('int64_as_string')
    local got = pb.decode('.shelltest.Lists2', back)
    same(got, {plain = {1, 2, 3}, packed64 = {"#-1", "#-9223372036854775808", "#5"}, names = {"a", "", "c"},
               items = {{f_int32 = 1}, {f_string = "x"}}, colors = {"RED", "DARK", "GREEN"}, ds = {0.5, -0.0},
               f32 = {4294967295, 0}})
    check(1 / got.ds[2] < 0, 'negative zero kept')
  )"), "");
  // Proto2: explicitly set fields are written even when they equal the default; groups work.
  std::string d2;
  ASSERT_EQ(Protoc("--decode=shelltest.Defaults2 game.proto", lua.GetString("d2"), &d2), 0);
  // The order counts here too: i, req, then the group. protoc heads the group with Grp, while the
  // Lua tables use the key grp.
  EXPECT_EQ(d2, "i: 42\nreq: 0\nGrp {\n  gx: 5\n}\n");
  std::string d2back;
  ASSERT_EQ(Protoc("--encode=shelltest.Defaults2 game.proto", d2, &d2back), 0);
  lua.SetString("d2back", d2back);
  EXPECT_EQ(lua.Run("same(pb.decode('.shelltest.Defaults2', d2back), {i = 42, req = 0, grp = {gx = 5}})"), "");
}

}  // namespace
