// The binder on real LuaJIT: overloads, value types, 64-bit integers, objects and their
// destruction, argument errors, exceptions, delegates and events.
#include <cmath>
#include <stdexcept>

#include "tests/host/luakit/kit_test_util.h"

using namespace luakit;
using kittest::ErrorOf;

namespace {

// Binds C++ functions and classes into a Lua module, runs snippets against them and compares
// results, error texts and C++ state. The BinderTest fixture builds a new state and binds
// everything before each test; tests hand values in through SetGlobal and read them back from
// DoString. Vec2 is copied into Lua, while Thing and Boss are shared with C++ and can be destroyed
// while a script still holds them. Later tests bind further classes onto the same fixture, and the
// last one uses its own state to check the order of binding.
struct Vec2 {
  float x = 0, y = 0;
  Vec2() = default;
  Vec2(float a, float b) : x(a), y(b) {}
  float Dot(const Vec2& o) const { return x * o.x + y * o.y; }
  void Scale(float s) {
    x *= s;
    y *= s;
  }
  float magnitude() const { return std::sqrt(x * x + y * y); }
  static Vec2 zero() { return {}; }
  // No `__eq` is registered for Vec2, yet a script comparing two separate boxes expects true, so
  // the binder has to pick up this operator by itself.
  friend bool operator==(const Vec2&, const Vec2&) = default;
  // tostring on a boxed Vec2 is expected to give this text, again without a metamethod registered
  // by hand.
  std::string ToString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
};
Vec2 AddV(const Vec2& a, const Vec2& b) { return {a.x + b.x, a.y + b.y}; }
}  // namespace
template <>
struct luakit::ValueTraits<Vec2> {
  static constexpr bool kValue = true;
};

namespace {

// Each Pick function returns a description of its own parameters, so the result tells a test which
// overload ran.
std::string PickNone() { return "none"; }
std::string PickInt(int) { return "number"; }
std::string PickString(const std::string&) { return "string"; }
std::string PickTwo(int, const std::string&) { return "number,string"; }
std::string PickBool(bool) { return "boolean"; }
std::string PickVec(const Vec2&) { return "Vec2"; }
std::string PickTable(LuaTableRef) { return "table"; }
// PickThing needs only a pointer, so a declaration is enough here; the class is defined further
// down.
class Thing;
std::string PickThing(Thing*) { return "Thing"; }
// The trailing optional lets one candidate serve a call with a number alone, a number and nil, or
// a number and a Vec2.
std::string PickOptVec(int, std::optional<Vec2>) { return "number,Vec2?"; }

std::int64_t Echo64(std::int64_t v) { return v; }
std::uint64_t EchoU64(std::uint64_t v) { return v; }
std::int64_t Plus1(std::int64_t v) { return v + 1; }
LuaByteBuffer Reverse(const LuaByteBuffer& b) { return LuaByteBuffer(std::vector<std::uint8_t>(b.data.rbegin(), b.data.rend())); }
int Throws(int v) {
  if (v < 0) throw std::runtime_error("negative value " + std::to_string(v));
  return v;
}
std::vector<int> Doubled(const std::vector<int>& v) {
  std::vector<int> out;
  for (int x : v) out.push_back(x * 2);
  return out;
}

enum class Mode { Off = 0, On = 1, Auto = 5 };
// Anything but On turns into On, Auto included.
Mode Flip(Mode m) { return m == Mode::On ? Mode::Off : Mode::On; }

class Thing : public engine::Object {
 public:
  explicit Thing(std::string n) : Object(std::move(n)) {}
  // Marks the object destroyed while its C++ storage stays alive, so a test can go on using the
  // dead object from both sides without a dangling pointer.
  void Kill() { MarkDestroyed(); }
  int hp = 10;
  int Hit(int d) { return hp -= d; }
  int HealBy(int d) { return hp += d; }
  // Bound under the same Lua name as HealBy; the two are told apart by whether an argument follows
  // self.
  int HealFull() { return hp = 10; }
  Thing* Self() { return this; }
  luakit::Event<int, const std::string&> onHit;
};
class Boss : public Thing {
 public:
  using Thing::Thing;
  // Exists only on the derived class, so reading it through something pushed as Thing* shows that
  // the object got its Boss class in Lua.
  int rage = 3;
};
// Returns the same object under its base type; the script expects the result to equal the Boss it
// passed in.
Thing* AsThing(Boss* b) { return b; }
std::string DescribeThing(const Thing& t) { return "Thing hp " + std::to_string(t.hp); }

class BinderTest : public ::testing::Test {
 protected:
  // Functions that take Vec2 or Thing are registered before those classes are bound, which works
  // because arguments are checked at call time. A derived class is different: its base must
  // already be bound.
  void SetUp() override {
    Module m(L(), "t");
    m.Function<&PickNone, &PickInt, &PickTwo, &PickString, &PickBool, &PickVec, &PickTable>("Pick")
        .Function<&PickVec, &PickThing, &PickOptVec, &PickTable>("PickObject")
        .Function<&PickVec, &DescribeThing>("Describe")
        .Function<&Echo64>("Echo64")
        .Function<&EchoU64>("EchoU64")
        .Function<&Plus1>("Plus1")
        .Function<&Reverse>("Reverse")
        .Function<&Throws>("Throws")
        .Function<&Doubled>("Doubled")
        .Function<&Flip>("Flip")
        .Function("Lambda", [k = 7](int x) { return x * k; })
        .Constant("Answer", 42)
        .Enum<Mode>("Mode", {{"Off", Mode::Off}, {"On", Mode::On}, {"Auto", Mode::Auto}});
    m.Class<Vec2>("Vec2")
        .Constructor<Ctor<>, Ctor<float, float>>()
        .Property<&Vec2::x>("x")
        .Property<&Vec2::y>("y")
        .Property<&Vec2::magnitude>("magnitude")
        .Method<&Vec2::Dot>("Dot")
        .Method<&Vec2::Scale>("Scale")
        .StaticProperty<&Vec2::zero>("zero")
        .Static<&AddV>("Add")
        .Meta<&AddV>("__add");
    m.Class<Thing>("Thing")
        .Property<&Thing::hp>("hp")
        .Method<&Thing::Hit>("Hit")
        .Method<&Thing::Self>("Self")
        .Method<&Thing::HealBy, &Thing::HealFull>("Heal")
        .Event<&Thing::onHit>("onHit");
    // Has to follow Thing, since binding a class before its base throws std::logic_error.
    m.Class<Boss, Thing>("Boss").Property<&Boss::rage>("rage").Static<&AsThing>("AsThing");
  }
  lua_State* L() { return state.L(); }
  // T is often spelled out by the caller because it selects the Stack specialization:
  // SetGlobal<Thing*> with a Boss pushes through the base type. lua_setglobal pops the value, so
  // the stack stays balanced.
  template <class T>
  void SetGlobal(const char* name, T v) {
    Stack<T>::Push(L(), v);
    lua_setglobal(L(), name);
  }
  // A fixture member outlives the locals of a test body, so objects declared in a test die before
  // the state that may still hold userdata for them.
  LuaState state;
};

TEST_F(BinderTest, OverloadResolutionTable) {
  struct Case {
    const char* args;
    const char* picked;
  } cases[] = {{"", "none"},           {"1", "number"},     {"'s'", "string"},
               {"1, 's'", "number,string"}, {"true", "boolean"}, {"t.Vec2(1, 2)", "Vec2"},
               {"{}", "table"}};
  for (const auto& c : cases) {
    auto r = state.DoString(std::string("return t.Pick(") + c.args + ")");
    EXPECT_EQ(r[0].asString(), c.picked) << c.args;
  }
  // PickTwo wants the number first and PickString takes a single argument, so nothing matches and
  // the message has to list the types that were passed.
  std::string err = ErrorOf(state, "t.Pick('s', 1)");
  EXPECT_NE(err.find("no overload of 't.Pick'"), std::string::npos) << err;
  EXPECT_NE(err.find("string, number"), std::string::npos) << err;
}

// Candidates that share a Lua type (userdata of different classes, nil for a pointer or a
// table, a boxed integer for a number) are told apart by the full test.
TEST_F(BinderTest, OverloadsSharingALuaTypeTable) {
  Boss boss("boss");
  SetGlobal<Thing*>("thing", &boss);
  // nil is refused by PickVec, which needs a value, and goes to the pointer overload. 5LL is cdata
  // rather than a Lua number but still counts as an integer for PickOptVec.
  struct Case {
    const char* args;
    const char* picked;
  } cases[] = {{"t.Vec2(1, 2)", "Vec2"},  {"thing", "Thing"},           {"nil", "Thing"},
               {"{}", "table"},           {"1", "number,Vec2?"},        {"1, nil", "number,Vec2?"},
               {"5LL", "number,Vec2?"},   {"1, t.Vec2()", "number,Vec2?"}};
  for (const auto& c : cases) {
    auto r = state.DoString(std::string("return t.PickObject(") + c.args + ")");
    EXPECT_EQ(r[0].asString(), c.picked) << c.args;
  }
  // In "1, thing" and "1, 2" the first argument fits PickOptVec, but the second is neither a Vec2
  // nor nil, so the whole candidate is rejected.
  for (const char* bad : {"1, thing", "'s'", "1, 2"}) {
    std::string err = ErrorOf(state, std::string("t.PickObject(") + bad + ")");
    EXPECT_NE(err.find("no overload of 't.PickObject'"), std::string::npos) << bad << " -> " << err;
  }
  // The candidate is picked by type; a number that does not fit it is that candidate's error.
  std::string err = ErrorOf(state, "t.PickObject(2^40)");
  // 2^40 is 1099511627776, above the int maximum of 2147483647. Only PickOptVec takes a number, so
  // it is chosen first and then reports its range for argument 1.
  EXPECT_NE(err.find("bad argument #1 to 't.PickObject' (integer in [-2147483648"), std::string::npos) << err;
}

// An overload that takes a bound object by reference (or an overloaded method's self): a
// derived object is accepted as its base, a destroyed one is an error of the chosen candidate.
TEST_F(BinderTest, OverloadsTakingObjectsByReference) {
  Boss boss("boss");
  // Differs from the default of 10, so the results below cannot come from an untouched object.
  boss.hp = 4;
  SetGlobal<Boss*>("boss", &boss);
  // The return values are evaluated left to right: Heal(3) raises 4 to 7, boss.hp then reads 7,
  // and Heal() without an argument sets 10.
  auto r = state.DoString("return t.Describe(boss), t.Describe(t.Vec2(1, 2)), boss:Heal(3), boss.hp, boss:Heal()");
  EXPECT_EQ(r[0].asString(), "Thing hp 4");
  EXPECT_EQ(r[1].asString(), "Vec2");
  EXPECT_EQ(r[2].asNumber(), 7);
  EXPECT_EQ(r[3].asNumber(), 7);
  EXPECT_EQ(r[4].asNumber(), 10);
  std::string err = ErrorOf(state, "t.Describe(1)");
  EXPECT_NE(err.find("no overload of 't.Describe'"), std::string::npos) << err;
  // Called with a dot, so 5 lands in the place of self and neither Heal overload accepts it.
  err = ErrorOf(state, "boss.Heal(5)");
  EXPECT_NE(err.find("no overload of 't.Thing.Heal'"), std::string::npos) << err;

  boss.Kill();
  // Overloads are still matched by class after the object is destroyed, so the error is about the
  // dead object and not about a missing overload. It names t.Boss, the object's own class,
  // although Describe and Heal are written for Thing.
  for (const char* code : {"t.Describe(boss)", "boss:Heal(1)", "boss:Heal()"}) {
    err = ErrorOf(state, code);
    EXPECT_NE(err.find("attempt to use a destroyed t.Boss"), std::string::npos) << code << " -> " << err;
  }
  state.DoString("boss = nil");
}

TEST_F(BinderTest, ArgumentErrorsNameFunctionArgumentAndType) {
  // Self is not counted as an argument: in v:Dot(3) the 3 is argument #1, while v.Dot(5, v)
  // complains about self. Array elements are numbered from 1 as in Lua, so 'x' is element 2.
  struct Case {
    const char* code;
    const char* message;
  } cases[] = {
      {"t.Throws('x')", "bad argument #1 to 't.Throws' (number expected, got string)"},
      {"t.Echo64({})", "bad argument #1 to 't.Echo64' (integer expected, got table)"},
      {"local v = t.Vec2(1, 2) v:Dot(3)", "bad argument #1 to 't.Vec2.Dot' (t.Vec2 expected, got number)"},
      {"local v = t.Vec2(1, 2) v.Dot(5, v)", "bad self to 't.Vec2.Dot' (t.Vec2 expected, got number)"},
      {"t.Vec2.New('a')", "no overload of 't.Vec2.New' takes (string)"},
      {"local v = t.Vec2() v.nope = 1", "cannot set 'nope' on t.Vec2"},
      {"t.Doubled({1, 'x'})", "array element 2"},
  };
  for (const auto& c : cases) {
    std::string err = ErrorOf(state, c.code);
    EXPECT_NE(err.find(c.message), std::string::npos) << c.code << " -> " << err;
  }
  // Failed calls must not leave values behind, or the stack would grow with every error.
  EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(BinderTest, CppExceptionsBecomeLuaErrorsAndStateStaysUsable) {
  // The throwing call and a good one share a chunk, so the second also proves that the state
  // survived the exception.
  auto r = state.DoString("local ok, e = pcall(t.Throws, -3) return ok, e, t.Throws(4)");
  EXPECT_FALSE(r[0].asBool());
  EXPECT_NE(r[1].asString().find("negative value -3"), std::string::npos);
  EXPECT_EQ(r[2].asNumber(), 4);
  EXPECT_NE(ErrorOf(state, "t.Throws(-1)").find("negative value -1"), std::string::npos);
  EXPECT_EQ(state.DoString("return t.Lambda(6)")[0].asNumber(), 42);
}

TEST_F(BinderTest, ValueTypesRoundTripExactly) {
  // Picked for their bits: -0.0f compares equal to 0.0f but has a different sign bit, and the
  // second pair holds the largest finite and the smallest normal float.
  const Vec2 values[] = {{0.1f, -0.0f}, {3.4028235e38f, 1.17549435e-38f}, {-7.25f, 1e-7f}};
  auto id = state.DoString("return function(v) return v end")[0].function();
  for (const Vec2& v : values) {
    Vec2 back = id.Call<Vec2>(v);
    // Compares bytes because operator== would accept a lost sign on zero.
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0);
  }
  // The sum is (1+2, 1+3) = (3, 4), the magnitude of (3, 4) is 5, scaling (1, 2) by 2 gives y = 4,
  // and adding c to itself gives y = 8. Setting a.x to 6 must leave c.x at 3.
  auto r = state.DoString(R"(
    local a = t.Vec2(3, 4)
    local b = a                -- same box
    local c = t.Vec2(3, 4)
    a.x = 6
    local sum = t.Vec2(1, 1) + t.Vec2(2, 3)
    local z = t.Vec2.zero
    local s = t.Vec2(1, 2) s:Scale(2)
    return a.x, c.x, t.Vec2(3, 4).magnitude, c == t.Vec2(3, 4), sum.x, sum.y, z.x, s.y, tostring(c), t.Vec2.Add(c, c).y
  )");
  EXPECT_EQ(r[0].asNumber(), 6);
  EXPECT_EQ(r[1].asNumber(), 3);  // copies are independent
  EXPECT_EQ(r[2].asNumber(), 5);
  EXPECT_TRUE(r[3].asBool());
  EXPECT_EQ(r[4].asNumber(), 3);
  EXPECT_EQ(r[5].asNumber(), 4);
  EXPECT_EQ(r[6].asNumber(), 0);
  EXPECT_EQ(r[7].asNumber(), 4);
  EXPECT_EQ(r[8].asString(), Vec2(3, 4).ToString());
  EXPECT_EQ(r[9].asNumber(), 8);
  // Value copies are not counted as bound objects.
  state.Collect();
  EXPECT_EQ(state.BoundObjectCount(), 0u);
}

TEST_F(BinderTest, Int64AboveTwoPow53Survive) {
  // 2^53 + 1 is the first positive integer a double cannot hold, so a detour through a Lua number
  // would return a neighbour. The two extremes cover the ends of the range.
  const std::int64_t values[] = {0, -1, (std::int64_t(1) << 53), (std::int64_t(1) << 53) + 1, INT64_MAX, INT64_MIN,
                                 -(std::int64_t(1) << 60) - 3};
  auto id = state.DoString("return function(v) return t.Echo64(v) end")[0].function();
  for (std::int64_t v : values) EXPECT_EQ(id.Call<std::int64_t>(v), v) << v;
  EXPECT_EQ(state.GetFunction("t.EchoU64").Call<std::uint64_t>(UINT64_MAX), UINT64_MAX);
  // Small results stay plain numbers and large ones become boxed integers. The last value, 2^53 +
  // 2, would fit a double exactly but is still boxed, so the choice goes by size and not by
  // whether the value happens to be representable.
  auto r = state.DoString(R"(
    local big = t.Plus1(9007199254740992)   -- 2^53 + 1: no longer a double
    return type(big), tostring(big), t.Plus1(5), type(t.Plus1(5)), tostring(t.Plus1(9007199254740993LL))
  )");
  EXPECT_EQ(r[0].asString(), "cdata");
  EXPECT_EQ(r[1].asString(), "9007199254740993LL");
  EXPECT_EQ(r[2].asNumber(), 6);
  EXPECT_EQ(r[3].asString(), "number");
  EXPECT_EQ(r[4].asString(), "9007199254740994LL");
  auto big = state.DoString("return 123456789012345678LL")[0];
  EXPECT_EQ(big.type(), LuaValue::Type::Int64);
  EXPECT_EQ(big.asInt64(), 123456789012345678LL);
}

TEST_F(BinderTest, BytesArraysEnumsConstants) {
  // The length is passed explicitly because the first byte is zero and would end a C string at
  // once.
  SetGlobal("bytes", LuaByteBuffer("\x00\x01\xff", 3));
  // The bytes 0, 1, 255 come back as 255, 1, 0. Enum values are plain numbers in Lua, so Flip(On)
  // yields 0, the value of Off.
  auto r = state.DoString(R"(
    local rev = t.Reverse(bytes)
    local d = t.Doubled({1, 2, 3})
    return #bytes, rev:byte(1), rev:byte(3), #d, d[3], t.Mode.Auto, t.Flip(t.Mode.On), t.Answer
  )");
  EXPECT_EQ(r[0].asNumber(), 3);
  EXPECT_EQ(r[1].asNumber(), 255);
  EXPECT_EQ(r[2].asNumber(), 0);
  EXPECT_EQ(r[3].asNumber(), 3);
  EXPECT_EQ(r[4].asNumber(), 6);
  EXPECT_EQ(r[5].asNumber(), 5);
  EXPECT_EQ(r[6].asNumber(), 0);
  EXPECT_EQ(r[7].asNumber(), 42);
}

TEST_F(BinderTest, EngineObjectsKeepIdentityAndDestroyedIsNull) {
  Boss boss("boss");
  SetGlobal<Thing*>("thing", &boss);  // pushed as its most derived bound class
  SetGlobal<Boss*>("boss", &boss);
  // rawequal bypasses metamethods, so it holds only if both globals are the same userdata. Hit(3)
  // takes hp from 10 to 7 before boss.hp is read.
  auto r = state.DoString(R"(
    return rawequal(thing, boss), thing.rage, thing:Hit(3), boss.hp, tostring(boss), IsNull(boss), IsNull(nil),
           rawequal(boss:Self(), boss), t.Boss.AsThing(boss) == boss
  )");
  EXPECT_TRUE(r[0].asBool());
  EXPECT_EQ(r[1].asNumber(), 3);
  EXPECT_EQ(r[2].asNumber(), 7);
  EXPECT_EQ(r[3].asNumber(), 7);
  EXPECT_EQ(r[4].asString(), "boss (Boss)");
  EXPECT_FALSE(r[5].asBool());
  EXPECT_TRUE(r[6].asBool());
  EXPECT_TRUE(r[7].asBool());
  EXPECT_TRUE(r[8].asBool());
  state.DoString("boss.hp = 50");
  EXPECT_EQ(boss.hp, 50);
  EXPECT_GE(state.BoundObjectCount(), 1u);

  boss.Kill();
  // boss.Hit is evaluated before pcall starts, so looking up a method on a destroyed object must
  // not raise; only the call does. Reading a field such as hp does raise, as checked below.
  auto after = state.DoString("return IsNull(boss), tostring(boss), pcall(boss.Hit, boss, 1)");
  EXPECT_TRUE(after[0].asBool());
  EXPECT_EQ(after[1].asString(), "null");
  EXPECT_FALSE(after[2].asBool());
  EXPECT_NE(after[3].asString().find("attempt to use a destroyed t.Boss"), std::string::npos) << after[3].asString();
  EXPECT_NE(ErrorOf(state, "return boss.hp").find("destroyed"), std::string::npos);
  // Read back in C++: a destroyed object is null.
  EXPECT_EQ(state.DoString("return boss")[0].As<Thing*>(L()), nullptr);
  EXPECT_EQ(state.DoString("return boss")[0].As<engine::Ref<Thing>>(L()), nullptr);
  // A destroyed object is pushed as nil.
  SetGlobal<Thing*>("again", &boss);
  EXPECT_TRUE(state.DoString("return again == nil")[0].asBool());
  // Both globals hold the same userdata, so both have to go before a collection can release it and
  // bring the count to zero.
  state.DoString("thing, boss = nil, nil");
  state.Collect();
  EXPECT_EQ(state.BoundObjectCount(), 0u);
}

TEST_F(BinderTest, DelegatesAndEvents) {
  std::function<int(int)> fromLua =
      state.DoString("return function(x) return x * 3 end")[0].As<std::function<int(int)>>(L());
  EXPECT_EQ(fromLua(5), 15);
  SetGlobal<std::function<int(int)>>("cpp", [](int x) { return x + 100; });
  EXPECT_EQ(state.DoString("return cpp(1)")[0].asNumber(), 101);

  Thing thing("t");
  SetGlobal<Thing*>("thing", &thing);
  // A logs both arguments and B only the number, so the log shows who ran and in which order.
  // AddListener and assigning the result of + are two ways to register.
  state.DoString(R"(
    log = {}
    function A(d, s) log[#log + 1] = 'A' .. d .. s end
    function B(d, s) log[#log + 1] = 'B' .. d end
    thing.onHit:AddListener(A)
    thing.onHit = thing.onHit + B
  )");
  thing.onHit.Invoke(2, "x");
  EXPECT_EQ(thing.onHit.size(), 2u);
  // With A removed, Invoke(3, 'y') reaches only B, which makes the log "A2x B2 B3".
  state.DoString("thing.onHit:RemoveListener(A) thing.onHit:Invoke(3, 'y')");
  auto r = state.DoString("return table.concat(log, ' '), thing.onHit:GetListenerCount()");
  EXPECT_EQ(r[0].asString(), "A2x B2 B3");
  EXPECT_EQ(r[1].asNumber(), 1);
  state.DoString("thing.onHit:RemoveAllListeners()");
  EXPECT_TRUE(thing.onHit.empty());
  // A Lua error inside a listener reaches the C++ caller as LuaError.
  state.DoString("thing.onHit:AddListener(function() error('listener failed') end)");
  EXPECT_THROW(thing.onHit.Invoke(1, ""), LuaError);
}

}  // namespace

namespace {
TEST_F(BinderTest, DelegateFactoryAndToDelegate) {
  DelegateFactory::Init(L());
  DelegateFactory::Register<void(int, const std::string&)>(L(), "t.HitHandler");
  Thing thing("t");
  SetGlobal<Thing*>("thing", &thing);
  // HitHandler ties Owner to its method, so OnHit gets Owner as self and the event's arguments
  // after it; 4 + 5 gives 9 hits. The second listener declares one parameter and Lua drops the
  // extra string.
  state.DoString(R"(
    Owner = { hits = 0 }
    function Owner:OnHit(d, s) self.hits = self.hits + d end
    thing.onHit = thing.onHit + t.HitHandler(Owner, Owner.OnHit)
    thing.onHit:AddListener(luakit.Delegate(function(d) Owner.last = d end))
  )");
  thing.onHit.Invoke(4, "");
  thing.onHit.Invoke(5, "");
  auto r = state.DoString("return Owner.hits, Owner.last");
  EXPECT_EQ(r[0].asNumber(), 9);
  EXPECT_EQ(r[1].asNumber(), 5);
  EXPECT_NE(kittest::ErrorOf(state, "t.HitHandler(1)").find("bad argument #1 to 't.HitHandler'"), std::string::npos);

  auto fn = state.DoString("return function(self, x) return self.k * x end")[0].function();
  auto self = state.DoString("return { k = 3 }")[0].ref();
  // The table is passed as the first Lua argument, ahead of the delegate's own: 3 * 5 = 15.
  EXPECT_EQ(ToDelegate<int(int)>(fn, self)(5), 15);
  // An empty function reference gives an empty std::function, which the caller can test before
  // calling.
  EXPECT_FALSE(ToDelegate<void()>(LuaFunctionRef()));
}
}  // namespace

namespace {
struct Counter {
  Counter() = default;
  // With copying deleted, a binding that returned the member by value would not compile; Lua has
  // to receive a reference into the holder.
  Counter(const Counter&) = delete;
  int n = 0;
  void Inc() { ++n; }
};
class Holder : public engine::Object {
 public:
  Holder() : Object("holder") {}
  void Kill() { MarkDestroyed(); }
  Counter part;
  Counter& Part() { return part; }
};

TEST_F(BinderTest, MemberObjectsAreReferencesThatDieWithTheirOwner) {
  Module m(L(), "t");
  m.Class<Counter>("Counter").Method<&Counter::Inc>("Inc").ReadOnly<&Counter::n>("n");
  m.Class<Holder>("Holder").Property<&Holder::part>("part").Method<&Holder::Part>("Part");
  Holder h;
  SetGlobal<Holder*>("h", &h);
  // Increments once through a saved reference, once through the method and once through a fresh
  // property read. All three must reach the same member, hence 3.
  state.DoString("p = h.part p:Inc() h:Part():Inc() h.part:Inc()");
  EXPECT_EQ(h.part.n, 3);
  EXPECT_EQ(state.DoString("return p.n")[0].asNumber(), 3);
  h.Kill();
  // Counter is no engine object and cannot be marked destroyed itself, so p can only read as null
  // by following the state of its holder.
  auto r = state.DoString("return IsNull(p), pcall(p.Inc, p)");
  EXPECT_TRUE(r[0].asBool());
  EXPECT_FALSE(r[1].asBool());
  EXPECT_NE(r[2].asString().find("destroyed t.Counter"), std::string::npos) << r[2].asString();
  // The rejected call must not have touched the member.
  EXPECT_EQ(h.part.n, 3);
}
}  // namespace

namespace {

struct OrderBase {
  virtual ~OrderBase() = default;
  int v = 1;
};
struct OrderDerived : OrderBase {};

TEST(BinderOrderTest, DerivedBeforeItsBaseIsAClearErrorAndTheStateStaysUsable) {
  luakit::LuaState state;
  luakit::Module m(state.L(), "order");
  // Taken after the module is constructed, so only what the failed Class call leaves behind would
  // show.
  int top = lua_gettop(state.L());
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_THROW((m.Class<OrderDerived, OrderBase>("OrderDerived")), std::logic_error);
  EXPECT_EQ(lua_gettop(state.L()), top);
  m.Class<OrderBase>("OrderBase").Property<&OrderBase::v>("v");
  // Repeats the name that failed before, so the failed attempt must not leave a half-registered
  // class behind.
  m.Class<OrderDerived, OrderBase>("OrderDerived");
  EXPECT_EQ(state.DoString("return 1 + 1")[0].asNumber(), 2);
}

}  // namespace
