// References: calls, comparison, table access, and release of references dropped on other threads.
#include <thread>

#include "tests/host/luakit/kit_test_util.h"

using namespace luakit;

namespace {

// True while the table tagged `name` is still alive (a weak table sees it).
bool Alive(LuaState& s, const char* name) {
  s.Collect();
  return s.DoString(std::string("return Weak['") + name + "'] ~= nil")[0].asBool();
}

TEST(Refs, DroppedOnAnotherThreadReleasedOnNextFrameNotBefore) {
  LuaState state;
  state.DoString("Weak = setmetatable({}, { __mode = 'v' })");
  auto make = [&](const char* name) {
    return state.DoString(std::string("local t = {} Weak['") + name + "'] = t return t")[0].table();
  };
  LuaTableRef a = make("a");
  LuaTableRef b = make("b");
  ASSERT_TRUE(Alive(state, "a"));

  std::thread([r = std::move(a)]() mutable { r.Dispose(); }).join();
  EXPECT_EQ(state.PendingRefCount(), 1u);
  EXPECT_TRUE(Alive(state, "a"));  // still held until the main thread drains
  state.ReleasePendingRefs();      // the per-frame drain
  EXPECT_EQ(state.PendingRefCount(), 0u);
  EXPECT_FALSE(Alive(state, "a"));

  // Dropped on the main thread: released at once.
  b.Dispose();
  EXPECT_FALSE(Alive(state, "b"));

  // Copies share one hold.
  LuaTableRef c = make("c");
  LuaTableRef c2 = c;
  c.Dispose();
  EXPECT_TRUE(Alive(state, "c"));
  c2.Dispose();
  EXPECT_FALSE(Alive(state, "c"));

  // Dropping after the state is gone is harmless, from any thread.
  LuaTableRef d = make("d");
  state.Dispose();
  std::thread([r = std::move(d)]() mutable { r.Dispose(); }).join();
}

TEST(Refs, CallsCompareAndTables) {
  LuaState state;
  state.DoString(R"(
    Cfg = { n = 3, list = {1, 2, 3, 4}, f = function(a, b) return a .. b end }
    setmetatable(Cfg, { __index = function(t, k) return 'dyn:' .. k end })
  )");
  LuaTableRef cfg = state.GetTable("Cfg");
  EXPECT_EQ(cfg.Get<int>("n"), 3);
  EXPECT_EQ(cfg.Get<std::string>("zzz"), "dyn:zzz");
  EXPECT_EQ(cfg.RawGet<std::string>("zzz"), "");
  EXPECT_EQ(cfg.Get<LuaTableRef>("list").Length(), 4u);
  EXPECT_EQ(cfg.GetFunction("f").Call<std::string>("a", 1), "a1");
  cfg.Set("m", 9);
  EXPECT_EQ(state.DoString("return Cfg.m")[0].asNumber(), 9);
  EXPECT_THROW(cfg.Get<int>("list"), LuaError);

  LuaFunctionRef f1 = cfg.GetFunction("f");
  LuaFunctionRef f2 = state.DoString("return Cfg.f")[0].function();
  LuaFunctionRef other = state.DoString("return print")[0].function();
  EXPECT_TRUE(f1 == f2);
  EXPECT_FALSE(f1 == other);
  EXPECT_TRUE(LuaFunctionRef() == LuaFunctionRef());
  auto all = f1.CallV({LuaValue("x"), LuaValue("y")});
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].asString(), "xy");
  EXPECT_THROW(LuaFunctionRef().Call(), LuaError);
}

// Copies, moves and disposal each leave every reference calling its own function or dead (the
// state keeps one count of outermost calls from C++ for the watchdog, nested calls not counted).
int g_nestedDepth = 0;
LuaFunctionRef g_nested;
double CallNested(double x) {
  g_nestedDepth = LuaState::Of(g_nested.state())->cppCallDepth();
  return g_nested.Call<double>(x);
}

TEST(Refs, CopiedMovedAndDisposedReferencesCallOrThrow) {
  LuaState state;
  Module(state.L(), "t").Function<&CallNested>("CallNested");
  state.DoString(R"(
    function Twice(x) return x * 2 end
    function Plus(x) return x + 1 end
    function Outer(x) return t.CallNested(x) + 100 end
  )");
  LuaFunctionRef a = state.GetFunction("Twice");
  LuaFunctionRef copy = a;
  LuaFunctionRef moved = std::move(a);
  EXPECT_FALSE(a.valid());
  EXPECT_THROW(a.Call<double>(1.0), LuaError);
  EXPECT_EQ(copy.Call<double>(3.0), 6);
  EXPECT_EQ(moved.Call<double>(4.0), 8);

  LuaFunctionRef b = state.GetFunction("Plus");
  b = moved;  // copy over another function
  EXPECT_EQ(b.Call<double>(5.0), 10);
  LuaFunctionRef c = state.GetFunction("Plus");
  c = std::move(b);  // move over another function
  EXPECT_FALSE(b.valid());
  EXPECT_THROW(b.Call<double>(1.0), LuaError);
  EXPECT_EQ(c.Call<double>(6.0), 12);
  LuaFunctionRef& same = c;
  c = std::move(same);
  EXPECT_EQ(c.Call<double>(7.0), 14);

  copy.Dispose();
  EXPECT_FALSE(copy.valid());
  EXPECT_THROW(copy.Call<double>(1.0), LuaError);
  EXPECT_EQ(moved.Call<double>(2.0), 4);  // the other copies still hold the function
  a = moved;  // a moved-from reference takes a value again
  EXPECT_EQ(a.Call<double>(2.5), 5);
  EXPECT_TRUE(a == c);

  const std::uint64_t serial = state.cppCallSerial();
  g_nested = state.GetFunction("Plus");
  EXPECT_EQ(state.GetFunction("Outer").Call<double>(1.0), 102);
  EXPECT_EQ(g_nestedDepth, 1);  // inside the outer call
  EXPECT_EQ(state.cppCallSerial(), serial + 1);  // the nested call is not another outermost one
  EXPECT_EQ(state.cppCallDepth(), 0);
  EXPECT_EQ(c.Call<double>(1.0), 2);
  EXPECT_EQ(state.cppCallSerial(), serial + 2);
  EXPECT_EQ(lua_gettop(state.L()), 0);

  state.Dispose();
  for (LuaFunctionRef* r : {&a, &c, &moved, &g_nested}) {
    EXPECT_FALSE(r->valid());
    EXPECT_THROW(r->Call<double>(1.0), LuaError);
  }
  g_nested = LuaFunctionRef();
}

// The error of a call through a reference: message and traceback, wherever the call is made
// from (C++ directly, a bound function that Lua called, a call inside another call), and the
// results and stack stay right afterwards.
LuaFunctionRef g_callback;
std::string CallBack(int depth) {
  try {
    return g_callback.Call<std::string>(depth);
  } catch (const LuaError& e) {
    return std::string("caught: ") + e.what() + "\n" + e.traceback();
  }
}

TEST(Refs, CallErrorsKeepTheirTracebackAtEveryDepth) {
  LuaState state;
  Module(state.L(), "t").Function<&CallBack>("CallBack");
  state.DoString(R"(
    function Fail(depth)
      if depth > 0 then return 'inner ' .. t.CallBack(depth - 1) end
      local function Deepest() error('boom at the bottom') end
      Deepest()
    end
    function OuterScript() local r = t.CallBack(1) return r end
    function Show(d) return 'depth ' .. d end
    function Echo(...) return ... end
  )", "refs");
  g_callback = state.GetFunction("Fail");
  struct Case {
    const char* how;
    std::string out;
  } cases[] = {
      {"from C++", CallBack(0)},
      {"call inside a call", CallBack(1)},
      {"from a bound function Lua called", state.DoString("local r = OuterScript() return r")[0].asString()},
      {"from a bound function a coroutine called",
       state.DoString("return coroutine.wrap(function() local r = t.CallBack(1) return r end)()")[0].asString()},
  };
  for (const auto& c : cases) {
    EXPECT_NE(c.out.find("boom at the bottom"), std::string::npos) << c.how << ": " << c.out;
    EXPECT_NE(c.out.find("stack traceback:"), std::string::npos) << c.how << ": " << c.out;
    EXPECT_NE(c.out.find("Deepest"), std::string::npos) << c.how << ": " << c.out;
  }
  // The frames of the script that made the bound call are in the traceback as well.
  EXPECT_NE(cases[2].out.find("OuterScript"), std::string::npos) << cases[2].out;
  EXPECT_EQ(lua_gettop(state.L()), 0);

  LuaFunctionRef echo = state.GetFunction("Echo");
  for (int i = 0; i < 3; ++i) {
    auto [a, b] = echo.Call<std::tuple<int, std::string>>(i, "x");
    EXPECT_EQ(a, i);
    EXPECT_EQ(b, "x");
  }
  g_callback = state.GetFunction("Show");
  EXPECT_EQ(state.DoString("return t.CallBack(7)")[0].asString(), "depth 7");
  g_callback = LuaFunctionRef();
  EXPECT_EQ(lua_gettop(state.L()), 0);
}

// Calls through references made while another call from C++ runs (a chunk, a resume, a call
// through a reference) give their results and errors and leave every stack as it was: were one
// slot left behind per call, the loops would run out of stack long before their end.
LuaFunctionRef g_repeat;
std::string RepeatCalls(int times, bool fail) {
  double sum = 0;
  int errors = 0;
  for (int i = 0; i < times; ++i) {
    try {
      sum += g_repeat.Call<double>(fail, i);
    } catch (const LuaError& e) {
      if (std::string(e.what()).find("odd") != std::string::npos && e.traceback().find("stack traceback:") != std::string::npos)
        ++errors;
    }
  }
  return std::to_string(static_cast<long long>(sum)) + " " + std::to_string(errors);
}

TEST(Refs, CallsMadeWhileAnotherRunsGiveResultsAndErrorsAndKeepTheStacks) {
  LuaState state;
  Module(state.L(), "t").Function<&RepeatCalls>("RepeatCalls");
  state.DoString(R"(
    function Step(fail, i)
      if fail and i % 2 == 1 then error('odd ' .. i) end
      return i
    end
    function Outer(n, fail) return t.RepeatCalls(n, fail) end
  )");
  g_repeat = state.GetFunction("Step");
  constexpr int kMany = 70000;  // beyond the most slots a Lua stack can grow to
  const std::string sum = std::to_string(static_cast<long long>(kMany) * (kMany - 1) / 2);
  struct Case {
    const char* how;
    std::string out, expected;
  };
  const std::uint64_t serial = state.cppCallSerial();
  Case cases[] = {
      {"from a chunk", state.DoString("return t.RepeatCalls(" + std::to_string(kMany) + ", false)")[0].asString(),
       sum + " 0"},
      {"from a coroutine", state.DoString("return coroutine.wrap(function() return t.RepeatCalls(" +
                                          std::to_string(kMany) + ", false) end)()")[0].asString(),
       sum + " 0"},
      {"from a call through a reference", state.GetFunction("Outer").Call<std::string>(kMany, false), sum + " 0"},
      {"failing every other call, from a chunk", state.DoString("return t.RepeatCalls(2000, true)")[0].asString(),
       std::to_string(1000LL * 999) + " 1000"},
      {"failing every other call, from C++", RepeatCalls(2000, true), std::to_string(1000LL * 999) + " 1000"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, c.expected) << c.how;
  // Four outermost calls from C++ (three chunks and one reference) and the 2000 direct ones.
  EXPECT_EQ(state.cppCallSerial(), serial + 4 + 2000);
  EXPECT_EQ(state.cppCallDepth(), 0);
  EXPECT_EQ(lua_gettop(state.L()), 0);
  EXPECT_EQ(RepeatCalls(kMany, false), sum + " 0");  // nothing was left on the call thread either
  g_repeat = LuaFunctionRef();
}

}  // namespace
