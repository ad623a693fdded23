// LuaState, loader, references by dotted name and the native modules, on real LuaJIT.
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/host/luakit/kit_test_util.h"

using namespace luakit;
using kittest::ErrorOf;
using kittest::LogCapture;

namespace {

// Exercises a Lua state from outside: running chunks, error text and tracebacks, look-up by dotted
// name, conversion of arguments and results, memory and disposal. The fixture declares the loader
// before the state, so it is in place when the state is built and is destroyed after it. The
// loader tests that follow keep the same order and resolve script names first to files on disk,
// then to bundles in memory, then through a custom reader. The last test opens the native modules
// and uses them from a script. Several checks end by asking for an empty Lua stack, which shows
// that a call left nothing behind.
class StateTest : public ::testing::Test {
 protected:
  LuaFileLoader loader;
  LuaState state;
};

TEST_F(StateTest, RunsChunksAndReturnsResults) {
  auto r = state.DoString("return 1, 'two', true, nil, {3}", "=test");
  // The nil in the middle counts as a result, so later values keep their positions.
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].asNumber(), 1);
  EXPECT_EQ(r[1].asString(), "two");
  EXPECT_TRUE(r[2].asBool());
  EXPECT_TRUE(r[3].isNil());
  EXPECT_EQ(r[4].table().Length(), 1u);
  const char bytes[] = "return ...";
  // The size leaves out the terminating zero, which is not part of the script. The chunk gets no
  // arguments, so `...` yields no results at all.
  EXPECT_TRUE(state.DoBuffer(bytes, sizeof bytes - 1, "bytes.lua").empty());
  EXPECT_EQ(lua_gettop(state.L()), 0);
}

TEST_F(StateTest, StandardLibrariesBitJitAndFfiPreload) {
  auto r = state.DoString(
      "local ffi = require('ffi')\n"
      "assert(package.preload.ffi ~= nil or package.loaded.ffi ~= nil)\n"
      "return bit.band(0xff, 0x0f), type(jit.version), ffi.sizeof('int64_t'), string.rep('a', 2), math.floor(2.5)");
  EXPECT_EQ(r[0].asNumber(), 15);
  EXPECT_EQ(r[1].asString(), "string");
  EXPECT_EQ(r[2].asNumber(), 8);
  EXPECT_EQ(r[3].asString(), "aa");
  EXPECT_EQ(r[4].asNumber(), 2);
}

TEST_F(StateTest, ErrorsCarryMessageAndTraceback) {
  // Outer may name Inner before it is defined, because globals are looked up when the call runs.
  state.DoString("function Outer() Inner() end function Inner() error('boom') end", "=defs");
  try {
    state.GetFunction("Outer").Call();
    FAIL() << "expected LuaError";
  } catch (const LuaError& e) {
    EXPECT_NE(std::string(e.what()).find("boom"), std::string::npos);
    EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos);
    // The failing function shows up only if the traceback is taken while its frames are still on
    // the stack, before the error unwinds them.
    EXPECT_NE(e.traceback().find("Inner"), std::string::npos);
  }
  EXPECT_EQ(lua_gettop(state.L()), 0);
  // Syntax errors too; the state stays usable.
  EXPECT_THROW(state.DoString("this is not lua"), LuaError);
  EXPECT_EQ(state.DoString("return 5")[0].asNumber(), 5);
  // Non-string error values are described.
  EXPECT_NE(ErrorOf(state, "error({})").find("table"), std::string::npos);
}

TEST_F(StateTest, DottedNamesCachedAndMissLogged) {
  state.DoString("Game = { Ui = { Add = function(a, b) return a + b end }, T = {} }");
  auto f = state.GetFunction("Game.Ui.Add");
  ASSERT_TRUE(f.valid());
  EXPECT_EQ(f.Call<int>(2, 3), 5);
  // Looking the same name up twice must give references that compare equal.
  EXPECT_TRUE(f == state.GetFunction("Game.Ui.Add"));
  EXPECT_TRUE(state.GetTable("Game.T").valid());

  // Capturing starts after the successful look-ups, so the first line belongs to a miss.
  LogCapture log;
  EXPECT_FALSE(state.GetFunction("Game.Ui.Missing").valid());
  // The very first part is missing; the walk has to stop there instead of raising an error for
  // indexing nil.
  EXPECT_FALSE(state.GetFunction("Nope.Deeper.Fn").valid());
  EXPECT_FALSE(state.GetTable("Game.Ui.Add").valid());  // a function is not a table
  // A call by name reports a miss as an empty optional, which keeps it apart from a function that
  // returned no results.
  EXPECT_FALSE(state.Call("Game.Missing", {}).has_value());
  EXPECT_TRUE(log.Contains("Game.Ui.Missing"));
  EXPECT_TRUE(log.Contains("Nope.Deeper.Fn"));
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines[0].first, engine::LogType::Log);

  auto r = state.Call("Game.Ui.Add", {LuaValue(40), LuaValue(2)});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ((*r)[0].asNumber(), 42);
}

TEST_F(StateTest, CallPassesEveryKindOfArgument) {
  // Describes each argument as text, tables by their length. select('#', ...) counts nil arguments
  // too, so the leading nil is not lost.
  state.DoString(R"(
    function Describe(...)
      local out = {}
      for i = 1, select('#', ...) do
        local v = select(i, ...)
        out[#out + 1] = type(v) == 'table' and ('table' .. #v) or tostring(v)
      end
      return table.concat(out, ',')
    end)");
  auto f = state.GetFunction("Describe");
  std::vector<int> arr{1, 2, 3};
  // Both byte strings are given with explicit lengths because they contain a zero: 3 for the
  // argument and 25 for the whole expected text. Without a length, they would end at that zero.
  EXPECT_EQ(f.Call<std::string>(nullptr, true, 1.5, std::string("s"), arr, LuaByteBuffer("a\0b", 3)),
            std::string("nil,true,1.5,s,table3,a\0b", 25));
  // The LL suffix shows that the value arrived as a boxed 64-bit integer and not as a Lua number.
  EXPECT_EQ(f.Call<std::string>(std::int64_t(1) << 60), "1152921504606846976LL");
  auto t = state.DoString("return function() return 7, 'x' end")[0].function().Call<std::tuple<int, std::string>>();
  EXPECT_EQ(std::get<0>(t), 7);
  EXPECT_EQ(std::get<1>(t), "x");
  // A result of the wrong type is a LuaError, not a crash.
  EXPECT_THROW(state.DoString("return function() return {} end")[0].function().Call<int>(), LuaError);
}

TEST_F(StateTest, CollectMemoryAndCheckTop) {
  std::size_t before = state.MemoryBytes();
  state.DoString("Big = {} for i = 1, 10000 do Big[i] = tostring(i) end");
  EXPECT_GT(state.MemoryBytes(), before);
  state.DoString("Big = nil");
  // Clearing the global frees nothing by itself, so this is the size before the collector runs.
  std::size_t full = state.MemoryBytes();
  state.Collect();
  EXPECT_LT(state.MemoryBytes(), full);

  LogCapture log;
  EXPECT_EQ(state.CheckTop(), 0);
  lua_pushnil(state.L());
  lua_pushnil(state.L());
  // CheckTop returns how many values were left on the stack and also removes them. It logs once
  // for both leftovers, and the balanced check before it logs nothing.
  EXPECT_EQ(state.CheckTop(), 2);
  EXPECT_EQ(lua_gettop(state.L()), 0);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(StateTest, DisposedStateFailsSafely) {
  state.DoString("function F() return 1 end T = {}");
  // The references are taken while the state is alive, because the point is how they behave once
  // it has gone: they turn invalid and throw when used.
  auto f = state.GetFunction("F");
  auto t = state.GetTable("T");
  state.Dispose();
  EXPECT_TRUE(state.disposed());
  EXPECT_FALSE(f.valid());
  EXPECT_THROW(f.Call<int>(), LuaError);
  EXPECT_THROW(t.Get<int>("x"), LuaError);
  EXPECT_THROW(state.DoString("return 1"), LuaError);
  EXPECT_THROW(state.GetFunction("F"), LuaError);
  state.Dispose();  // twice is harmless
}

// Gives each test a script folder of its own under the temporary directory. The test name and the
// random seed are part of the path, which keeps tests from sharing files.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("luakit_loader_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers from an interrupted run with the same path would otherwise be found by the loader.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "ui");
    Write("main.lua", "Loaded = (Loaded or 0) + 1 return 'main'");
    Write("ui/panel.lua", "return { name = 'panel' }");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary, so the file is flushed and closed by the end of the statement. The
  // folder must already exist.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  std::filesystem::path dir;
};

TEST_F(LoaderTest, SearchPathsRequireAndDoFile) {
  LuaFileLoader loader;
  EXPECT_EQ(LuaFileLoader::Current(), &loader);
  EXPECT_THROW(loader.AddSearchPath("relative/dir"), std::invalid_argument);
  loader.AddSearchPath(dir.string());
  ASSERT_EQ(loader.searchPatterns().size(), 1u);
  // The question mark is the place where the script's name goes: "main" becomes main.lua inside
  // the folder.
  EXPECT_EQ(loader.searchPatterns()[0], dir.string() + "/?.lua");
  LuaState state;
  EXPECT_EQ(state.DoFile("main")[0].asString(), "main");
  EXPECT_EQ(state.DoFile("main.lua")[0].asString(), "main");
  // Dots and slashes lead to the same file: 'ui.panel' and 'ui/panel' both mean ui/panel.lua.
  EXPECT_EQ(state.Require("ui.panel").table().Get<std::string>("name"), "panel");
  EXPECT_EQ(state.DoString("return require('ui/panel').name")[0].asString(), "panel");

  try {
    state.DoFile("nothere");
    FAIL();
  } catch (const LuaError& e) {
    EXPECT_NE(std::string(e.what()).find("nothere"), std::string::npos);
    // The error must list the path that was tried, not just the name asked for.
    EXPECT_NE(std::string(e.what()).find(dir.string() + "/nothere.lua"), std::string::npos);
  }
  std::string err = ErrorOf(state, "require('ui.gone')");
  EXPECT_NE(err.find(dir.string() + "/ui/gone.lua"), std::string::npos) << err;
}

// An in-memory bundle that records when it is unloaded. An unknown asset gives nullopt, which is
// different from an asset that is empty.
struct MapBundle : ScriptBundle {
  std::map<std::string, std::string> assets;
  int reads = 0;
  bool unloaded = false;
  std::optional<Bytes> ReadText(const std::string& n) override {
    ++reads;
    auto it = assets.find(n);
    if (it == assets.end()) return std::nullopt;
    return Bytes(it->second.begin(), it->second.end());
  }
  void Unload() override { unloaded = true; }
};

TEST_F(LoaderTest, BundleModeKeysAndAssets) {
  LuaFileLoader loader;
  loader.setBundleMode(true);
  loader.setNaming({"lua", "_", ".lua", ".bytes"});
  // The folders go into the key and the last part into the asset: "ui/main/login" splits into
  // lua_ui_main and login.lua.bytes. Folder names are lower-cased in the key, and a ".lua" already
  // present is not added twice.
  struct Case {
    std::string name, key, asset;
  } cases[] = {{"ui/main/login", "lua_ui_main", "login.lua.bytes"},
               {"main", "lua", "main.lua.bytes"},
               {"Ui/Main/login.lua", "lua_ui_main", "login.lua.bytes"},
               {"/top", "lua", "/top.lua.bytes"}};
  for (const auto& c : cases) {
    auto [key, asset] = loader.BundleLocation(c.name);
    EXPECT_EQ(key, c.key) << c.name;
    EXPECT_EQ(asset, c.asset) << c.name;
  }
  // The test shares ownership so that it can still look at the bundle after the loader has let it
  // go.
  auto root = std::make_shared<MapBundle>();
  root->assets["main.lua.bytes"] = "return 'from bundle'";
  auto ui = std::make_shared<MapBundle>();
  ui->assets["login.lua.bytes"] = "return 'login'";
  loader.AddBundle("lua", root);
  loader.AddBundle("lua_ui_main", ui);
  LuaState state;
  EXPECT_EQ(state.DoFile("main")[0].asString(), "from bundle");
  EXPECT_EQ(state.Require("ui.main.login").asString(), "login");
  try {
    state.DoFile("ui/other/x");
    FAIL();
  } catch (const LuaError& e) {
    // No bundle is registered for this folder; the error names both the asset and the key that
    // were looked for.
    EXPECT_NE(std::string(e.what()).find("x.lua.bytes"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("lua_ui_other"), std::string::npos);
  }
  // A host reader replaces the look-up.
  loader.SetReader([](const std::string& n) -> std::optional<Bytes> {
    // Echoing the name proves that the reader gets it as written, with no extension or bundle key
    // applied.
    std::string code = "return 'reader:" + n + "'";
    return Bytes(code.begin(), code.end());
  });
  EXPECT_EQ(state.DoFile("a/b")[0].asString(), "reader:a/b");
  state.Dispose();  // disposes the loader: bundles unloaded
  EXPECT_TRUE(root->unloaded);
  EXPECT_EQ(loader.bundleCount(), 0u);
}

TEST(NativeModules, CjsonSafeLpegAndBitFromScripts) {
  LuaState state;
  // This has to come before the script, whose require calls look for these modules.
  OpenNativeModules(state.L());
  EXPECT_EQ(lua_gettop(state.L()), 0);
  auto r = state.DoString(R"(
    local cjson = require('cjson')
    local safe = require('cjson.safe')
    local t = cjson.decode('{"a":[1,2,3],"b":"x"}')
    local enc = cjson.encode({ n = 5 })
    local okRaise = pcall(cjson.decode, '{bad')
    local v, err = safe.decode('{bad')
    local lpeg = require('lpeg')
    local digits = lpeg.C(lpeg.R('09')^1)
    local bit = require('bit')
    return #t.a, t.b, enc, okRaise, v, type(err), digits:match('123abc'), bit.bxor(5, 3), bit.lshift(1, 4)
  )");
  EXPECT_EQ(r[0].asNumber(), 3);
  EXPECT_EQ(r[1].asString(), "x");
  // The encoded table has a single key because Lua does not fix the order of several.
  EXPECT_EQ(r[2].asString(), "{\"n\":5}");
  EXPECT_FALSE(r[3].asBool());  // cjson raises
  EXPECT_TRUE(r[4].isNil());    // cjson.safe returns nil, message
  EXPECT_EQ(r[5].asString(), "string");
  // The pattern captures one or more digits from the start, so the match stops before 'abc'.
  EXPECT_EQ(r[6].asString(), "123");
  // 5 is 101 and 3 is 011 in binary, so their exclusive or is 110, which is 6.
  EXPECT_EQ(r[7].asNumber(), 6);
  EXPECT_EQ(r[8].asNumber(), 16);
}

}  // namespace
