// Integer parameters and results of every width: what a Lua number, a numeric string or a boxed
// 64-bit integer becomes, and the errors for values that have no exact integer of that type.
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "tests/host/luakit/kit_test_util.h"

using namespace luakit;
using kittest::ErrorOf;

namespace {

// Binds small C++ functions into a Lua table `t` and calls them from Lua snippets, so that each
// integer conversion shows up as text: the returned digits or the message of the raised LuaError.
// Run folds both outcomes into one string, which lets a single table of cases mix values that fit
// with values that do not. A later test goes the other way and reads Lua results and table fields
// into C++ integers, which must fail with the same wording. The last one covers optional
// parameters and overloads that depend on them.
template <class T>
std::string Show(T v) {
  // Unary plus promotes the one- and two-byte types to int, so they print as numbers and not as
  // characters: an int8_t of -128 gives "-128".
  return std::to_string(+v);
}
// The fixed underlying type sets the accepted range. 256 is refused with [0, 255], the limits of
// uint8_t, and not with the smallest and largest enumerator.
enum class Small : std::uint8_t { A = 1, B = 200 };
std::string ShowSmall(Small s) { return std::to_string(static_cast<int>(s)); }
// The two widths differ so that a failure can be pinned to one position: 70000 would fit the first
// parameter but not the second.
std::string Pair(int a, std::uint16_t b) { return std::to_string(a) + "," + std::to_string(b); }
int Sum(const std::vector<int>& v) {
  int s = 0;
  for (int x : v) s += x;
  return s;
}

// Gives the tests a bound method. Its errors count arguments after the object, so a bad `v` is #1
// although Lua passes the object first.
struct Meter {
  int total = 0;
  int Add(std::int64_t v) { return total += static_cast<int>(v); }
};

std::string Greet(const std::string& name, std::optional<std::string> title) {
  return title ? *title + " " + name : name;
}
// The default of 100 makes a missing `b` visible in the sum: 1 alone gives 101, while 1 and 2 give
// 3.
int AddOr100(int a, std::optional<int> b) { return a + b.value_or(100); }
// Bound with PickTwo under the single name "Pick". The returned text tells which of the two was
// chosen and whether the optional number arrived.
std::string PickOne(int) { return "int"; }
std::string PickTwo(const std::string&, std::optional<int> n) { return n ? "string+" + std::to_string(*n) : "string"; }

class IntegerArgsTest : public ::testing::Test {
 protected:
  // Each width needs its own Lua name because the template argument fixes the parameter type at
  // compile time. The module name "t" matters too: errors quote the full name, such as 't.U8'.
  void SetUp() override {
    Module m(state.L(), "t");
    m.Function<&Show<std::int8_t>>("I8")
        .Function<&Show<std::uint8_t>>("U8")
        .Function<&Show<std::int16_t>>("I16")
        .Function<&Show<std::uint16_t>>("U16")
        .Function<&Show<std::int32_t>>("I32")
        .Function<&Show<std::uint32_t>>("U32")
        .Function<&Show<std::int64_t>>("I64")
        .Function<&Show<std::uint64_t>>("U64")
        .Function<&ShowSmall>("E")
        .Function<&Pair>("Pair")
        .Function<&Sum>("Sum")
        .Function<&Greet>("Greet")
        .Function<&AddOr100>("AddOr100")
        .Function<&PickOne, &PickTwo>("Pick");
    m.Class<Meter>("Meter").Constructor<Ctor<>>().Method<&Meter::Add>("Add");
  }
  // The call's result, or "error: <message>".
  std::string Run(const std::string& call) {
    // `call` must be an expression, since "return " is put in front of it and the first result is
    // read. Only LuaError becomes text; another exception type would fail the test.
    try {
      return state.DoString("return " + call)[0].asString();
    } catch (const LuaError& e) {
      return std::string("error: ") + e.what();
    }
  }
  LuaState state;
};

TEST_F(IntegerArgsTest, NumbersBoxesAndStringsPerWidth) {
  const std::string i32 = "integer in [-2147483648, 2147483647] expected, got ";
  const std::string i64 = "integer in [-9223372036854775808, 9223372036854775807] expected, got ";
  const std::string u64 = "integer in [0, 18446744073709551615] expected, got ";
  // Two different refusals are told apart. A value with no integer at all (1.5, nan, inf) gets the
  // short "integer expected", while a whole number outside the type gets the range, so 1e300
  // counts as out of range. Near the 64-bit limits the doubles are chosen to be exact: 2^64 - 2048
  // is the largest double below 2^64 and must pass, and 2^64 itself must not.
  struct Case {
    const char* call;
    std::string want;  // the result, or the end of the error message after "(... "
  } cases[] = {
      {"t.I8(-128)", "-128"},
      {"t.I8(-129)", "error: integer in [-128, 127] expected, got -129"},
      {"t.U8(255)", "255"},
      {"t.U8(256)", "error: integer in [0, 255] expected, got 256"},
      {"t.U8(-1)", "error: integer in [0, 255] expected, got -1"},
      {"t.U8(-0.0)", "0"},
      {"t.I16(-32768)", "-32768"},
      {"t.U16(65536)", "error: integer in [0, 65535] expected, got 65536"},
      {"t.I32(2147483647)", "2147483647"},
      {"t.I32(-2147483648)", "-2147483648"},
      {"t.I32(2147483648)", "error: " + i32 + "2147483648"},
      {"t.I32(-2147483649)", "error: " + i32 + "-2147483649"},
      {"t.I32(1.5)", "error: integer expected, got 1.5"},
      {"t.I32(-0.5)", "error: integer expected, got -0.5"},
      {"t.I32(0/0)", "error: integer expected, got nan"},
      {"t.I32(1/0)", "error: integer expected, got inf"},
      {"t.I32(-1/0)", "error: integer expected, got -inf"},
      {"t.I32(1e300)", "error: " + i32 + "1e+300"},
      {"t.I32('7')", "7"},
      {"t.I32('7.5')", "error: integer expected, got 7.5"},
      {"t.I32('x')", "error: number expected, got string"},
      {"t.I32(5LL)", "5"},
      {"t.I32(2LL^40)", "error: " + i32 + "1099511627776LL"},
      {"t.U32(4294967295)", "4294967295"},
      {"t.U32(-1)", "error: integer in [0, 4294967295] expected, got -1"},
      {"t.I64(2^53)", "9007199254740992"},
      {"t.I64(-2^63)", "-9223372036854775808"},
      {"t.I64(2^63)", "error: " + i64 + "9.2233720368548e+18"},
      {"t.I64(-2^64)", "error: " + i64 + "-1.844674407371e+19"},
      {"t.I64(0/0)", "error: integer expected, got nan"},
      {"t.I64(2.5)", "error: integer expected, got 2.5"},
      {"t.I64(9223372036854775807LL)", "9223372036854775807"},
      {"t.I64(9223372036854775808ULL)", "error: " + i64 + "9223372036854775808ULL"},
      {"t.I64('12')", "12"},
      {"t.I64({})", "error: integer expected, got table"},
      {"t.U64(18446744073709551615ULL)", "18446744073709551615"},
      {"t.U64(2^64 - 2048)", "18446744073709549568"},
      {"t.U64(2^64)", "error: " + u64 + "1.844674407371e+19"},
      {"t.U64(-1)", "error: " + u64 + "-1"},
      {"t.U64(-1LL)", "error: " + u64 + "-1LL"},
      {"t.U64(-0.25)", "error: integer expected, got -0.25"},
      {"t.E(200)", "200"},
      {"t.E(256)", "error: integer in [0, 255] expected, got 256"},
      {"t.E(1.5)", "error: integer expected, got 1.5"},
      {"t.E('1')", "error: number (enum) expected, got string"},
  };
  for (const auto& c : cases) {
    std::string got = Run(c.call);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (c.want.rfind("error: ", 0) == 0) {
      // The name is the text before the first parenthesis: "t.U8(256)" gives "t.U8". With the 7
      // characters of "error: " cut off, the wanted text becomes "bad argument #1 to 't.U8'
      // (integer in [0, 255] expected, got 256)".
      std::string fn = std::string(c.call).substr(0, std::string(c.call).find('('));
      std::string want = "bad argument #1 to '" + fn + "' (" + c.want.substr(7) + ")";
      EXPECT_NE(got.find(want), std::string::npos) << c.call << " -> " << got << "\n  want " << want;
    } else {
      EXPECT_EQ(got, c.want) << c.call;
    }
  }
  // Failed conversions must leave the stack as balanced as successful ones.
  EXPECT_EQ(lua_gettop(state.L()), 0);
}

TEST_F(IntegerArgsTest, ErrorsNameTheArgumentInMethodsAndArrays) {
  // Array elements are numbered from 1 as in Lua, so the 2.5 in {1, 2.5} is element 2. Some
  // messages are cut short because they are matched as substrings.
  struct Case {
    const char* code;
    const char* message;
  } cases[] = {
      {"t.Pair(1, 70000)", "bad argument #2 to 't.Pair' (integer in [0, 65535] expected, got 70000)"},
      {"t.Pair(0/0, 1)", "bad argument #1 to 't.Pair' (integer expected, got nan)"},
      {"t.Meter():Add(2^63)", "bad argument #1 to 't.Meter.Add' (integer in [-9223372036854775808"},
      {"t.Sum({1, 2.5})", "array element 2: integer expected, got 2.5"},
      {"t.Sum({1, 2^31})", "array element 2: integer in [-2147483648, 2147483647] expected"},
  };
  for (const auto& c : cases) {
    std::string err = ErrorOf(state, c.code);
    EXPECT_NE(err.find(c.message), std::string::npos) << c.code << " -> " << err;
  }
  EXPECT_EQ(state.DoString("return t.Sum({1, 2, 3})")[0].asNumber(), 6);
}

TEST_F(IntegerArgsTest, ResultsAndFieldsReadInCppAreCheckedTheSameWay) {
  // An identity function: what C++ passes in comes back unchanged, so the check under test is the
  // one on the result.
  auto give = state.DoString("return function(v) return v end")[0].function();
  // -2^63 is exactly representable as a double and is the lowest int64_t, so it passes. Its
  // positive counterpart below is one past the maximum and must throw.
  EXPECT_EQ(give.Call<std::int64_t>(-9223372036854775808.0), INT64_MIN);
  EXPECT_EQ(give.Call<std::uint8_t>(255.0), 255);
  struct Case {
    double value;
    const char* message;
  } cases[] = {
      {9223372036854775808.0, "result: integer in [-9223372036854775808, 9223372036854775807] expected, got 9.2233720368548e+18"},
      {std::nan(""), "result: integer expected, got nan"},
      {-1e19, "result: integer in [-9223372036854775808"},
  };
  for (const auto& c : cases) {
    try {
      std::int64_t v = give.Call<std::int64_t>(c.value);
      // Reached only if the read did not throw; it reports the value that slipped through.
      ADD_FAILURE() << c.value << " read as " << v;
    } catch (const LuaError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.value << " -> " << e.what();
    }
  }
  EXPECT_THROW(give.Call<std::uint8_t>(256.0), LuaError);
  EXPECT_THROW(give.Call<int>(0.5), LuaError);
  EXPECT_THROW(give.Call<Small>(1.5), LuaError);

  auto t = state.DoString("return { n = 1.5, big = 2^40, ok = 7, m = { a = 1, b = 0.5 } }")[0].table();
  EXPECT_EQ(t.Get<int>("ok"), 7);
  // The cast comes before the shift because shifting a 32-bit int by 40 is undefined. The same
  // field read as int32_t must throw.
  EXPECT_EQ(t.Get<std::int64_t>("big"), std::int64_t(1) << 40);
  try {
    t.Get<int>("n");
    ADD_FAILURE() << "1.5 read as int";
  } catch (const LuaError& e) {
    EXPECT_NE(std::string(e.what()).find("table field: integer expected, got 1.5"), std::string::npos) << e.what();
  }
  EXPECT_THROW(t.Get<std::int32_t>("big"), LuaError);
  try {
    // Converting a whole table names the offending key, here 'b', where a plain Get says only
    // "table field".
    t.Get<std::map<std::string, int>>("m");
    ADD_FAILURE() << "0.5 read as int";
  } catch (const LuaError& e) {
    EXPECT_NE(std::string(e.what()).find("table field 'b': integer expected, got 0.5"), std::string::npos) << e.what();
  }
  EXPECT_EQ(lua_gettop(state.L()), 0);
  // LuaValue's own conversion is defined for every number.
  EXPECT_EQ(LuaValue(std::nan("")).asInt64(), 0);
  // Here out-of-range numbers clamp to the nearest limit and NaN becomes 0, whereas Call and Get
  // throw for such values.
  EXPECT_EQ(LuaValue(1e300).asInt64(), INT64_MAX);
  EXPECT_EQ(LuaValue(-1e300).asInt64(), INT64_MIN);
}

TEST_F(IntegerArgsTest, TrailingOptionalParameterMayBeLeftOut) {
  // A missing argument and an explicit nil must act alike. AddOr100 returns a number, so tostring
  // turns it into the string that Run reads.
  struct Case {
    const char* call;
    const char* want;
  } cases[] = {
      {"t.Greet('Ann')", "Ann"},
      {"t.Greet('Ann', nil)", "Ann"},
      {"t.Greet('Ann', 'Dr')", "Dr Ann"},
      {"tostring(t.AddOr100(1))", "101"},
      {"tostring(t.AddOr100(1, nil))", "101"},
      {"tostring(t.AddOr100(1, 2))", "3"},
      {"t.Pick(1)", "int"},
      {"t.Pick('s')", "string"},
      {"t.Pick('s', 4)", "string+4"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.call), c.want) << c.call;
  // The first string fits PickTwo, but 'x' is not a number, so no candidate is left and the
  // message lists the argument types.
  EXPECT_NE(Run("t.Pick('s', 'x')").find("no overload of 't.Pick' takes (string, string)"), std::string::npos);
}

}  // namespace
