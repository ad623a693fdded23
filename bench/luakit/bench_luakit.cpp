// The kit's binding paths, each beside a hand-written binding of the same function on the raw
// LuaJIT C API. Each measure is one benchmark whose iterations time a batch of the reference and
// a batch of ours back to back (in turns), so both see the same machine; the figures are the
// medians over the iterations and the ratio the median of the per-iteration ratios. The last
// lines printed are one per measure: the measure, ours, the reference's, the ratio and the goal
// (or "goal none (attribution)" for a line that explains another).
//
// Lua->C++ cases run a Lua loop of kLoop calls per batch (the same loop for both sides);
// C++->Lua cases make kLoop calls per batch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <functional>
#include <string_view>
#include <vector>

#include "bench/common/paired.h"
#include "bench/common/result_line.h"
#include "host/luakit/luakit.h"

namespace {

constexpr int kLoop = 1000;

double Add(double a, double b) { return a + b; }

struct V3 {
  float x, y, z;
};
V3 Bump(const V3& v) { return {v.x + 1, v.y, v.z}; }
V3 NewV3() { return {0, 0, 0}; }
// Overloads told apart by the Lua type of the first argument.
double PickNumbers(double a, double b) { return a + b; }
double PickText(std::string_view s) { return static_cast<double>(s.size()); }
double PickVector(const V3& v) { return v.x + 1; }
}  // namespace
template <>
struct luakit::ValueTraits<V3> {
  static constexpr bool kValue = true;
};
namespace {

class Unit : public engine::Object {
 public:
  Unit() : Object("unit") {}
  int hp = 100;
  int Hit(int d) {
    hp -= d;
    if (hp < 0) hp = 100;
    return hp;
  }
  int health() const { return hp; }
};

// ---- raw bindings ------------------------------------------------------------------------
int RawAdd(lua_State* L) {
  double a = luaL_checknumber(L, 1);
  double b = luaL_checknumber(L, 2);
  lua_pushnumber(L, Add(a, b));
  return 1;
}
const char kRawUnit[] = "RawUnit";
Unit* RawCheckUnit(lua_State* L) { return *static_cast<Unit**>(luaL_checkudata(L, 1, kRawUnit)); }
int RawHit(lua_State* L) {
  Unit* u = RawCheckUnit(L);
  lua_pushinteger(L, u->Hit(static_cast<int>(luaL_checkinteger(L, 2))));
  return 1;
}
const char kRawV3[] = "RawV3";
int RawBump(lua_State* L) {
  const V3* v = static_cast<const V3*>(luaL_checkudata(L, 1, kRawV3));
  V3 r = Bump(*v);
  *static_cast<V3*>(lua_newuserdata(L, sizeof(V3))) = r;
  luaL_getmetatable(L, kRawV3);
  lua_setmetatable(L, -2);
  return 1;
}
int RawNewV3(lua_State* L) {
  *static_cast<V3*>(lua_newuserdata(L, sizeof(V3))) = V3{0, 0, 0};
  luaL_getmetatable(L, kRawV3);
  lua_setmetatable(L, -2);
  return 1;
}
// The hand-written form of the overloads: a switch on the first argument's type.
int RawPick(lua_State* L) {
  switch (lua_type(L, 1)) {
    case LUA_TNUMBER:
      lua_pushnumber(L, PickNumbers(luaL_checknumber(L, 1), luaL_checknumber(L, 2)));
      return 1;
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = luaL_checklstring(L, 1, &n);
      lua_pushnumber(L, PickText(std::string_view(s, n)));
      return 1;
    }
    case LUA_TUSERDATA:
      lua_pushnumber(L, PickVector(*static_cast<const V3*>(luaL_checkudata(L, 1, kRawV3))));
      return 1;
    default:
      return luaL_error(L, "no overload takes %s", luaL_typename(L, 1));
  }
}
// The same switch making the checks the kit's overloads make: the argument count and the Lua type
// of every argument (no numeric string for a number, no extra argument). The kit's first candidate
// is judged against it (in the interpreter); the plain switch above stays beside it as a line for
// attribution, so that the cost of those checks reads apart from the cost of the kit's pick.
int RawPickChecked(lua_State* L) {
  const int n = lua_gettop(L);
  const int t = lua_type(L, 1);
  if (t == LUA_TNUMBER) {
    if (n == 2 && lua_type(L, 2) == LUA_TNUMBER) {
      lua_pushnumber(L, PickNumbers(lua_tonumber(L, 1), lua_tonumber(L, 2)));
      return 1;
    }
  } else if (t == LUA_TSTRING) {
    if (n == 1) {
      size_t len = 0;
      const char* s = lua_tolstring(L, 1, &len);
      lua_pushnumber(L, PickText(std::string_view(s, len)));
      return 1;
    }
  } else if (t == LUA_TUSERDATA && n == 1) {
    lua_pushnumber(L, PickVector(*static_cast<const V3*>(luaL_checkudata(L, 1, kRawV3))));
    return 1;
  }
  return luaL_error(L, "no overload takes %s", luaL_typename(L, 1));
}
const char kRawUnitM[] = "RawUnitM";
int RawHitM(lua_State* L) {
  Unit* u = *static_cast<Unit**>(luaL_checkudata(L, 1, kRawUnitM));
  lua_pushinteger(L, u->Hit(static_cast<int>(luaL_checkinteger(L, 2))));
  return 1;
}
int RawIndex(lua_State* L) {  // methods first, then the property
  Unit* u = RawCheckUnit(L);
  const char* k = luaL_checkstring(L, 2);
  if (std::strcmp(k, "health") == 0) {
    lua_pushinteger(L, u->health());
    return 1;
  }
  lua_getmetatable(L, 1);
  lua_getfield(L, -1, "methods");
  lua_getfield(L, -1, k);
  return 1;
}

enum Loop { kFree, kMethod, kProperty, kValue, kPick1Plain, kPick2, kPick3, kPick1, kLoops };

struct Fixture {
  luakit::LuaState state;
  Unit unit;
  lua_State* L;
  luakit::LuaFunctionRef kitLoop[kLoops], rawLoop[kLoops];
  luakit::LuaFunctionRef luaAdd;
  int rawAddRef;

  Fixture() : L(state.L()) {
    luakit::Module m(L, "kit");
    m.Function<&Add>("Add").Function<&Bump>("Bump");
    m.Class<V3>("V3").Static<&NewV3>("New");
    m.Function<&PickNumbers, &PickText, &PickVector>("Pick");
    luaL_newmetatable(L, kRawV3);
    lua_pop(L, 1);
    lua_pushcfunction(L, &RawBump);
    lua_setglobal(L, "RawBump");
    lua_pushcfunction(L, &RawNewV3);
    lua_setglobal(L, "RawNewV3");
    lua_pushcfunction(L, &RawPick);
    lua_setglobal(L, "RawPick");
    lua_pushcfunction(L, &RawPickChecked);
    lua_setglobal(L, "RawPickChecked");
    m.Class<Unit>("Unit").Method<&Unit::Hit>("Hit").Property<&Unit::health>("health");
    luakit::Stack<Unit*>::Push(L, &unit);
    lua_setglobal(L, "kitUnit");

    lua_pushcfunction(L, &RawAdd);
    lua_setglobal(L, "RawAdd");
    *static_cast<Unit**>(lua_newuserdata(L, sizeof(Unit*))) = &unit;
    luaL_newmetatable(L, kRawUnit);
    lua_newtable(L);
    lua_pushcfunction(L, &RawHit);
    lua_setfield(L, -2, "Hit");
    lua_setfield(L, -2, "methods");
    lua_pushcfunction(L, &RawIndex);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "rawUnit");
    // Method calls: the usual raw form, __index = methods table (no properties).
    *static_cast<Unit**>(lua_newuserdata(L, sizeof(Unit*))) = &unit;
    luaL_newmetatable(L, kRawUnitM);
    lua_newtable(L);
    lua_pushcfunction(L, &RawHitM);
    lua_setfield(L, -2, "Hit");
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "rawUnitM");

    auto loops = state.DoString(R"(
      local kitAdd, rawAdd, ku, ru, rum = kit.Add, RawAdd, kitUnit, rawUnit, rawUnitM
      local function f1(n) local s = 0 for i = 1, n do s = kitAdd(s, 1) end return s end
      local function r1(n) local s = 0 for i = 1, n do s = rawAdd(s, 1) end return s end
      local function f2(n) local s = 0 for i = 1, n do s = s + ku:Hit(1) end return s end
      local function r2(n) local s = 0 for i = 1, n do s = s + rum:Hit(1) end return s end
      local function f3(n) local s = 0 for i = 1, n do s = s + ku.health end return s end
      local function r3(n) local s = 0 for i = 1, n do s = s + ru.health end return s end
      local kb, rb = kit.Bump, RawBump
      local function f4(n) local v = kit.V3.New() for i = 1, n do v = kb(v) end return 0 end
      local function r4(n) local v = RawNewV3() for i = 1, n do v = rb(v) end return 0 end
      local kp, rp, rpc, kv, rv = kit.Pick, RawPick, RawPickChecked, kit.V3.New(), RawNewV3()
      local function p1(pick) return function(n) local s = 0 for i = 1, n do s = s + pick(i, 1) end return s end end
      local function p2(pick) return function(n) local s = 0 for i = 1, n do s = s + pick("text") end return s end end
      local function p3(pick, v) return function(n) local s = 0 for i = 1, n do s = s + pick(v) end return s end end
      -- The first candidate's pair runs in the interpreter: with the JIT on, where the traces of a loop
      -- calling a C function are cut and stitched moves each side's time by up to 10%. Its loop is
      -- written apart from p1's: jit.off marks a function's prototype, which p1's loops share.
      local function p1i(pick)
        local f = function(n) local s = 0 for i = 1, n do s = s + pick(i, 1) end return s end
        jit.off(f)
        return f
      end
      Game = { Ui = { Add = function(a, b) return a + b end } }
      return f1, r1, f2, r2, f3, r3, f4, r4, p1(kp), p1(rp), p2(kp), p2(rp), p3(kp, kv), p3(rp, rv), p1i(kp), p1i(rpc),
             Game.Ui.Add
    )");
    for (int i = 0; i < kLoops; ++i) {
      kitLoop[i] = loops[2 * i].function();
      rawLoop[i] = loops[2 * i + 1].function();
    }
    // The first candidate's pair is like for like only while both sides refuse a numeric string
    // for a number.
    for (const char* pick : {"kit.Pick", "RawPickChecked"}) {
      const std::string probe = std::string("local ok, e = pcall(") + pick + ", 1, '2') return not ok and " +
                                "tostring(e):find('no overload', 1, true) ~= nil";
      if (luaL_dostring(L, probe.c_str()) != 0 || !lua_toboolean(L, -1)) {
        std::fprintf(stderr, "%s(1, '2') does not raise \"no overload\"\n", pick);
        std::abort();
      }
      lua_pop(L, 1);
    }
    luaAdd = loops[2 * kLoops].function();
    luaAdd.Push(L);
    rawAddRef = luaL_ref(L, LUA_REGISTRYINDEX);
  }
};
Fixture& F() {
  static Fixture f;
  return f;
}

// Raw loop driver: plain pcall of the loop function (kLoop calls inside).
void RunLoop(lua_State* L, const luakit::LuaFunctionRef& fn) {
  fn.Push(L);
  lua_pushinteger(L, kLoop);
  if (lua_pcall(L, 1, 1, 0) != 0) std::abort();
  benchmark::DoNotOptimize(lua_tonumber(L, -1));
  lua_pop(L, 1);
}

void CallRefOurs() {
  Fixture& f = F();
  double s = 0;
  for (int i = 0; i < kLoop; ++i) s = f.luaAdd.Call<double>(s, 1.0);
  benchmark::DoNotOptimize(s);
}
void CallRefRaw() {
  Fixture& f = F();
  lua_State* L = f.L;
  double s = 0;
  for (int i = 0; i < kLoop; ++i) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, f.rawAddRef);
    lua_pushnumber(L, s);
    lua_pushnumber(L, 1.0);
    if (lua_pcall(L, 2, 1, 0) != 0) std::abort();
    s = lua_tonumber(L, -1);
    lua_pop(L, 1);
  }
  benchmark::DoNotOptimize(s);
}
void CallByNameOurs() {
  Fixture& f = F();
  double s = 0;
  for (int i = 0; i < kLoop; ++i) s = f.state.GetFunction("Game.Ui.Add").Call<double>(s, 1.0);
  benchmark::DoNotOptimize(s);
}
void CallByNameRaw() {
  lua_State* L = F().L;
  double s = 0;
  for (int i = 0; i < kLoop; ++i) {
    lua_getglobal(L, "Game");
    lua_getfield(L, -1, "Ui");
    lua_getfield(L, -1, "Add");
    lua_pushnumber(L, s);
    lua_pushnumber(L, 1.0);
    if (lua_pcall(L, 2, 1, 0) != 0) std::abort();
    s = lua_tonumber(L, -1);
    lua_pop(L, 3);
  }
  benchmark::DoNotOptimize(s);
}

struct Measure {
  const char* name;
  double goal;  // largest accepted ratio ours / reference; < 0: an attribution line, no goal
  std::function<void()> ours, reference;
  const char* against = "raw C API";  // what the reference is
  double oursNs = 0, referenceNs = 0, ratio = 0;  // per call, from the last run
};

std::vector<Measure>& Measures() {
  static std::vector<Measure> m = [] {
    auto loop = [](Loop which, bool kit) {
      return [which, kit] { RunLoop(F().L, kit ? F().kitLoop[which] : F().rawLoop[which]); };
    };
    std::vector<Measure> v;
    v.push_back({"FreeFunction", 1.3, loop(kFree, true), loop(kFree, false)});
    v.push_back({"MethodCall", 1.5, loop(kMethod, true), loop(kMethod, false)});
    v.push_back({"PropertyGet", 1.5, loop(kProperty, true), loop(kProperty, false)});
    v.push_back({"ValueType", 1.3, loop(kValue, true), loop(kValue, false)});
    v.push_back({"Overload1PlainSwitch", -1, loop(kPick1Plain, true), loop(kPick1Plain, false),
                 "switch on the first argument's type"});
    v.push_back({"Overload2", 1.2, loop(kPick2, true), loop(kPick2, false)});
    v.push_back({"Overload3", 1.2, loop(kPick3, true), loop(kPick3, false)});
    v.push_back({"Overload1", 1.1, loop(kPick1, true), loop(kPick1, false), "switch with the same checks"});
    v.push_back({"CallRef", 1.1, &CallRefOurs, &CallRefRaw});
    v.push_back({"CallByName", 1.2, &CallByNameOurs, &CallByNameRaw});
    return v;
  }();
  return m;
}

// One iteration: a batch of each side, the order switching every iteration.
void Paired(benchmark::State& st, Measure* m) {
  using Clock = std::chrono::steady_clock;
  auto time = [](const std::function<void()>& f) {
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / kLoop;
  };
  m->ours();  // warm both (traces, caches)
  m->reference();
  const bench::PairedFigures f =
      bench::PairedRounds(st, [&] { return time(m->ours); }, [&] { return time(m->reference); });
  m->oursNs = f.ours;
  m->referenceNs = f.reference;
  m->ratio = f.ratio;
}

}  // namespace

int main(int argc, char** argv) {
  // LUAKIT_BENCH_ITERATIONS=N fixes the iteration count (for instruction counting under
  // callgrind, which is independent of the machine's load).
  for (Measure& m : Measures())
    bench::SetRounds(benchmark::RegisterBenchmark(m.name, &Paired, &m), "LUAKIT_BENCH_ITERATIONS");
  bench::RunRegistered(argc, argv);
  for (const Measure& m : Measures()) {
    if (m.referenceNs <= 0) continue;  // filtered out
    bench::ResultLine(m.name, m.oursNs, m.against, m.referenceNs, "ns", m.goal, m.ratio);
  }
  return 0;
}
