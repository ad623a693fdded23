// The kit's binding paths, each beside a hand-written binding of the same function on the raw
// LuaJIT C API, in the same run. After the runs the ratio kit/raw of every pair is printed.
//
// Lua->C++ cases run a Lua loop of kLoop calls per iteration (the same loop for both sides).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>
#include <string>

#include "host/luakit/luakit.h"

namespace {

constexpr int kLoop = 1000;

double Add(double a, double b) { return a + b; }

struct V3 {
  float x, y, z;
};
V3 Bump(const V3& v) { return {v.x + 1, v.y, v.z}; }
V3 NewV3() { return {0, 0, 0}; }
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

struct Fixture {
  luakit::LuaState state;
  Unit unit;
  lua_State* L;
  luakit::LuaFunctionRef kitLoop[4], rawLoop[4];  // free fn, method, property, value type
  luakit::LuaFunctionRef luaAdd;
  int rawAddRef;

  Fixture() : L(state.L()) {
    luakit::Module m(L, "kit");
    m.Function<&Add>("Add").Function<&Bump>("Bump");
    m.Class<V3>("V3").Static<&NewV3>("New");
    luaL_newmetatable(L, kRawV3);
    lua_pop(L, 1);
    lua_pushcfunction(L, &RawBump);
    lua_setglobal(L, "RawBump");
    lua_pushcfunction(L, &RawNewV3);
    lua_setglobal(L, "RawNewV3");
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
      Game = { Ui = { Add = function(a, b) return a + b end } }
      return f1, r1, f2, r2, f3, r3, Game.Ui.Add, f4, r4
    )");
    for (int i = 0; i < 3; ++i) {
      kitLoop[i] = loops[2 * i].function();
      rawLoop[i] = loops[2 * i + 1].function();
    }
    luaAdd = loops[6].function();
    kitLoop[3] = loops[7].function();
    rawLoop[3] = loops[8].function();
    luaAdd.Push(L);
    rawAddRef = luaL_ref(L, LUA_REGISTRYINDEX);
  }
};
Fixture& F() {
  static Fixture f;
  return f;
}

// Raw loop driver: plain pcall of the loop function.
void RunRawLoop(lua_State* L, const luakit::LuaFunctionRef& fn) {
  fn.Push(L);
  lua_pushinteger(L, kLoop);
  if (lua_pcall(L, 1, 1, 0) != 0) std::abort();
  benchmark::DoNotOptimize(lua_tonumber(L, -1));
  lua_pop(L, 1);
}

void LoopCase(benchmark::State& st, int which, bool kit) {
  Fixture& f = F();
  for (auto _ : st) RunRawLoop(f.L, kit ? f.kitLoop[which] : f.rawLoop[which]);
  st.SetItemsProcessed(st.iterations() * kLoop);
}

void FreeFunction_kit(benchmark::State& st) { LoopCase(st, 0, true); }
void FreeFunction_raw(benchmark::State& st) { LoopCase(st, 0, false); }
void MethodCall_kit(benchmark::State& st) { LoopCase(st, 1, true); }
void MethodCall_raw(benchmark::State& st) { LoopCase(st, 1, false); }
void PropertyGet_kit(benchmark::State& st) { LoopCase(st, 2, true); }
void PropertyGet_raw(benchmark::State& st) { LoopCase(st, 2, false); }

void ValueType_kit(benchmark::State& st) { LoopCase(st, 3, true); }
void ValueType_raw(benchmark::State& st) { LoopCase(st, 3, false); }

void CallRef_kit(benchmark::State& st) {
  Fixture& f = F();
  double s = 0;
  for (auto _ : st) s = f.luaAdd.Call<double>(s, 1.0);
  benchmark::DoNotOptimize(s);
}
void CallRef_raw(benchmark::State& st) {
  Fixture& f = F();
  lua_State* L = f.L;
  double s = 0;
  for (auto _ : st) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, f.rawAddRef);
    lua_pushnumber(L, s);
    lua_pushnumber(L, 1.0);
    if (lua_pcall(L, 2, 1, 0) != 0) std::abort();
    s = lua_tonumber(L, -1);
    lua_pop(L, 1);
  }
  benchmark::DoNotOptimize(s);
}

// Same as CallRef_raw with a message handler (what a traceback costs).
void CallRefHandler_raw(benchmark::State& st) {
  Fixture& f = F();
  lua_State* L = f.L;
  lua_pushcfunction(L, &luakit::detail::TracebackHandler);
  int h = luaL_ref(L, LUA_REGISTRYINDEX);
  double s = 0;
  for (auto _ : st) {
    int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, h);
    lua_rawgeti(L, LUA_REGISTRYINDEX, f.rawAddRef);
    lua_pushnumber(L, s);
    lua_pushnumber(L, 1.0);
    if (lua_pcall(L, 2, 1, top + 1) != 0) std::abort();
    s = lua_tonumber(L, -1);
    lua_settop(L, top);
  }
  benchmark::DoNotOptimize(s);
}

void CallByName_kit(benchmark::State& st) {
  Fixture& f = F();
  double s = 0;
  for (auto _ : st) s = f.state.GetFunction("Game.Ui.Add").Call<double>(s, 1.0);
  benchmark::DoNotOptimize(s);
}
void CallByName_raw(benchmark::State& st) {
  Fixture& f = F();
  lua_State* L = f.L;
  double s = 0;
  for (auto _ : st) {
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

const std::pair<const char*, void (*)(benchmark::State&)> kCases[] = {
    {"FreeFunction_raw", &FreeFunction_raw}, {"FreeFunction_kit", &FreeFunction_kit},
    {"MethodCall_raw", &MethodCall_raw},     {"MethodCall_kit", &MethodCall_kit},
    {"PropertyGet_raw", &PropertyGet_raw},   {"PropertyGet_kit", &PropertyGet_kit},
    {"ValueType_raw", &ValueType_raw},       {"ValueType_kit", &ValueType_kit},
    {"CallRef_raw", &CallRef_raw},           {"CallRef_kit", &CallRef_kit},
    {"CallRefHandler_raw", &CallRefHandler_raw}, {"CallByName_raw", &CallByName_raw},
    {"CallByName_kit", &CallByName_kit},
};

// Console output plus the per-pair ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.error_occurred) continue;
      const std::string& fn = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") {
          times_[fn] = r.GetAdjustedCPUTime();
          medians_.insert(fn);
        }
      } else if (!medians_.count(fn)) {
        times_[fn] = r.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::pair<const char*, double> goals[] = {{"FreeFunction", 1.3}, {"MethodCall", 1.5},
                                                    {"PropertyGet", 1.5}, {"ValueType", 0}, {"CallRef", 1.2},
                                                    {"CallByName", 0}};
    std::printf("\nkit / raw (same run):\n");
    for (const auto& [name, goal] : goals) {
      auto k = times_.find(std::string(name) + "_kit");
      auto r = times_.find(std::string(name) + "_raw");
      if (k == times_.end() || r == times_.end() || r->second <= 0) continue;
      double ratio = k->second / r->second;
      if (goal > 0)
        std::printf("  %-14s %.2fx  (goal <= %.1fx) %s\n", name, ratio, goal, ratio <= goal ? "ok" : "MISSED");
      else
        std::printf("  %-14s %.2fx\n", name, ratio);
      if (std::string(name) == "CallRef") {
        auto h = times_.find("CallRefHandler_raw");
        if (h != times_.end() && h->second > 0)
          std::printf("  %-14s %.2fx  (against a raw call with the same traceback handler)\n", "CallRef", k->second / h->second);
      }
    }
  }

 private:
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};

}  // namespace

// Without arguments: 5 repetitions each, ratios of the medians (the machine may be shared).
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  char reps[] = "--benchmark_repetitions=5";
  char aggOnly[] = "--benchmark_report_aggregates_only=true";
  if (argc == 1) {
    args.push_back(reps);
    args.push_back(aggOnly);
  }
  argc = static_cast<int>(args.size());
  argv = args.data();
  // LUAKIT_BENCH_ITERATIONS=N fixes the iteration count (for instruction counting under
  // callgrind, which is independent of the machine's load).
  long fixed = 0;
  if (const char* it = std::getenv("LUAKIT_BENCH_ITERATIONS")) fixed = std::atol(it);
  for (const auto& [name, fn] : kCases) {
    auto* b = benchmark::RegisterBenchmark(name, fn);
    if (fixed > 0) b->Iterations(fixed);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
