/*
 * Takes a script host through its life: opening the Lua state, loading the entry script from a
 * bundle, ticking, restarting, shutting down and being destroyed. Most tests write a main script,
 * attach the host, call StartScripts and then run short Lua chunks in the host's state to read the
 * globals the script left. Log text gathered by the base fixture shows what happened in a state
 * that is already closed. Frames advance by explicit steps, so work put off to the next frame can
 * be checked both before and after it happens.
 */
#include "src/scripting/script_host.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "host/luakit/lua_looper.h"
#include "src/framework/framework_lua.h"
#include "src/scripting/lua_bindings.h"
#include "src/scripting/scripting_lua.h"
#include "host/engine/engine_lua.h"

#include "src/scripting/lua_services.h"
#include "src/scripting/names.h"
#include "src/scripting/script_file_loader.h"
#include "tests/host/luakit/reference_example.h"
#include "tests/src/scripting/script_fixture.h"

namespace shell {
namespace {

using testing::ScriptFixture;
using testing::WriteScriptBundle;
namespace fs = std::filesystem;

class ScriptHostTest : public ScriptFixture {
 protected:
  // The base setup resets the engine, so it runs first. The binding sets are registered here,
  // before a test attaches a host. Framework and scripting share the table `shell`, which is why
  // scripts find both AppUtil and LuaServices there.
  void SetUp() override {
    ScriptFixture::SetUp();
    LuaBindings::Add("engine", [](lua_State* L) { engine::lua::RegisterAll(L); });
    LuaBindings::Add("framework", [](lua_State* L) { BindFrameworkLua(L, "shell"); });
    LuaBindings::Add("scripting", [](lua_State* L) { BindScriptingLua(L, "shell"); });
  }
  // Attaches through the hub and then looks the host up by key, so the result also shows that the
  // registration worked.
  ScriptHost* Attach() {
    GameHub::Instance().AttachComponent<ScriptHost>(names::kScriptHostKey);
    return ComponentHub::FindComponent<ScriptHost>(names::kScriptHostKey);
  }
  // Stores the code as "main.lua.bytes" in the bundle "lua", the place where the loader looks for
  // a script named "main". It must run before StartScripts.
  void WriteMain(const std::string& code, const std::string& folder = scripting::kBundleFolder64) {
    fs::create_directories(root + folder);
    WriteScriptBundle(root + folder, "lua", {{"main", code}});
  }
};

// The folder part of a name picks the bundle: it is lowercased and joined to "lua" with
// underscores. The last part names the asset and keeps its case, and a ".lua" ending is not
// doubled. So "UI/Main/Login.lua" gives "lua_ui_main" and "Login.lua.bytes".
TEST_F(ScriptHostTest, BundleLocationTable) {
  ScriptFileLoader loader;
  EXPECT_TRUE(loader.bundleMode());  // on a device
  struct {
    const char* name;
    const char* key;
    const char* asset;
  } cases[] = {
      {"ui/main/login", "lua_ui_main", "login.lua.bytes"},
      {"main", "lua", "main.lua.bytes"},
      {"net.lua", "lua", "net.lua.bytes"},
      {"UI/Main/Login.lua", "lua_ui_main", "Login.lua.bytes"},
      {"a/b", "lua_a", "b.lua.bytes"},
  };
  for (const auto& c : cases) {
    auto [key, asset] = loader.BundleLocation(c.name);
    EXPECT_EQ(key, c.key) << c.name;
    EXPECT_EQ(asset, c.asset) << c.name;
  }
}

// The argument is the pointer size in bytes, 8 or 4. The fallback is checked first because it
// applies while the 64-bit folder does not exist yet.
TEST_F(ScriptHostTest, BundleFolderChoice) {
  EXPECT_EQ(ScriptHost::ChooseBundleFolder(8), root + scripting::kBundleFolderFallback);  // 64-bit one missing
  fs::create_directories(root + scripting::kBundleFolder64);
  fs::create_directories(root + scripting::kBundleFolder32);
  EXPECT_EQ(ScriptHost::ChooseBundleFolder(8), root + scripting::kBundleFolder64);
  EXPECT_EQ(ScriptHost::ChooseBundleFolder(4), root + scripting::kBundleFolder32);
}

TEST_F(ScriptHostTest, AwakeRunsNoScriptAndOpensNativeModules) {
  // The script raises an error as soon as it runs, so a host that ran it while being attached
  // would not go unnoticed.
  WriteMain("error('must not run in Awake')");
  ScriptHost* sh = Attach();
  ASSERT_NE(sh, nullptr);
  ASSERT_NE(sh->luaState(), nullptr);
  // A failed assert raises an error, so the single returned value shows that the chunk reached its
  // end. lpeg.match gives the position after the match, 3 for the two letters of "ab", and 6 and 3
  // have just the bit of value 2 in common.
  auto r = sh->luaState()->DoString(R"(
    local cjson, safe, lpeg, bit, pb = require "cjson", require "cjson.safe", require "lpeg", require "bit", require "pb"
    assert(cjson.decode('{"a": 1}').a == 1)
    local v, err = safe.decode("{bad")
    assert(v == nil and type(err) == "string")
    assert(lpeg.match(lpeg.P"ab", "abc") == 3)
    assert(bit.band(6, 3) == 2)
    assert(type(pb.encode) == "function")
    return "ok"
  )");
  ASSERT_EQ(r.size(), 1u);

  // pb encodes and decodes a message of a schema made by protoc.
  std::ofstream(base + "/m.proto") << "syntax = \"proto3\"; package t; message Login { string user = 1; int32 id = 2; }";
  // Needs protoc on the search path; without it the command returns non-zero and the test stops
  // here.
  std::string cmd = "protoc --proto_path=" + base + " --descriptor_set_out=" + base + "/m.pb " + base + "/m.proto";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto pbr = sh->luaState()->DoString("local pb = require 'pb'; assert(pb.loadfile('" + base + "/m.pb'))\n"
                                       "local bytes = pb.encode('.t.Login', {user = 'ann', id = 7})\n"
                                       "local back = pb.decode('.t.Login', bytes)\n"
                                       "return #bytes, back.user, back.id");
  ASSERT_EQ(pbr.size(), 3u);
  // The string takes a tag, a length and three letters, 5 bytes; the number takes a tag and one
  // byte, 2 more. That this equals the id is chance.
  EXPECT_EQ(pbr[0].asNumber(), 7);
  EXPECT_EQ(pbr[1].asString(), "ann");
  EXPECT_EQ(pbr[2].asNumber(), 7);
}

// The beats are tables made callable through __call, and each call adds its tag to `calls`. The
// list therefore records the order in which the looper fires them.
TEST_F(ScriptHostTest, StartScriptsRunsMainFromABundleAndTheLooperTicks) {
  WriteMain(R"(
    Main = {}
    calls = {}
    local function beat(tag) return setmetatable({}, {__call = function(self, ...) calls[#calls + 1] = tag end}) end
    UpdateBeat, LateUpdateBeat, FixedUpdateBeat = beat("update"), beat("late"), beat("fixed")
    function Main.Start() started = true end
    function Main.Shutdown() shell.AppUtil.Log("shutdown hook ran") end
  )");
  ScriptHost* sh = Attach();
  sh->StartScripts();
  ASSERT_NE(sh->looper(), nullptr);
  EXPECT_TRUE(sh->luaState()->DoString("return started")[0].asBool());
  // Starting runs Main.Start but no beat; those wait for a frame.
  EXPECT_EQ(sh->luaState()->DoString("return #calls")[0].asNumber(), 0);
  Step(2);
  // Each frame: fixed step(s), update, late update.
  auto order = sh->luaState()->DoString("return table.concat(calls, ',')")[0].asString();
  // The number of fixed steps in a frame is left open, so the test looks for the pair and for
  // "late" at the very end. In "fixed,update,late", 17 characters long, "late" starts at 13, which
  // is 17 - 4.
  EXPECT_NE(order.find("update,late"), std::string::npos) << order;
  EXPECT_EQ(order.rfind("late"), order.size() - 4) << order;
  double before = sh->luaState()->DoString("return #calls")[0].asNumber();

  // Restart: the shutdown hook runs in the old state; the new one has not run main yet.
  EXPECT_GT(before, 2);
  // A global that main never sets: if it were still there after the restart, the old state would
  // have survived.
  sh->luaState()->DoString("marker = 'old state'");
  // Called from C++, outside any Lua call, the restart is complete on return, so the next line can
  // already fetch the new state.
  sh->Restart();
  ASSERT_NE(sh->luaState(), nullptr);
  EXPECT_TRUE(sh->luaState()->DoString("return Main == nil and marker == nil")[0].asBool());
  Step(1);  // the looper forgot the old state: nothing runs
  sh->StartScripts();
  EXPECT_TRUE(sh->luaState()->DoString("return started")[0].asBool());
  Step(1);
  // Main ran again and made a fresh `calls`, so the count starts from zero and one frame adds at
  // least an update and a late update.
  EXPECT_GE(sh->luaState()->DoString("return #calls")[0].asNumber(), 2);
  EXPECT_NE(logs.find("shutdown hook ran"), std::string::npos) << logs;
  EXPECT_EQ(host->GetComponents<luakit::LuaLooper>().size(), 1u);  // the looper was reused
}

// Main exists but has no Start. The failure must come before the looper is attached, or frames
// would go on ticking scripts that never started.
TEST_F(ScriptHostTest, MissingEntryFunctionFailsAndNoLooperIsAttached) {
  WriteMain("Main = {}");
  ScriptHost* sh = Attach();
  EXPECT_THROW(sh->StartScripts(), std::exception);
  EXPECT_EQ(sh->looper(), nullptr);
}

// The second line of the script doesn't compile. Lua puts the chunk name and the line before its
// message, so the text must contain both "main" and ":2:" for a script author to find the place.
TEST_F(ScriptHostTest, SyntaxErrorNamesTheScriptAndLine) {
  WriteMain("Main = {}\nlocal x = = 1\n");
  ScriptHost* sh = Attach();
  try {
    sh->StartScripts();
    FAIL() << "a syntax error must fail";
  } catch (const luakit::LuaError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("main"), std::string::npos) << what;
    EXPECT_NE(what.find(":2:"), std::string::npos) << what;
  }
}

TEST_F(ScriptHostTest, NotABundleIsSkippedSilently) {
  fs::create_directories(root + scripting::kBundleFolder64);
  std::ofstream(root + scripting::kBundleFolder64 + "/junk" + AppConfig::BundleExtension) << "not a zip";
  WriteMain("Main = {} function Main.Start() end");
  ScriptHost* sh = Attach();
  // Cleared after attaching, so the check covers just what StartScripts logs when it meets the
  // junk file.
  logs.clear();
  sh->StartScripts();
  EXPECT_EQ(logs.find("Error"), std::string::npos) << logs;
  // The junk file has the right folder and extension but is not counted; the one bundle is the
  // real one.
  EXPECT_EQ(sh->loader()->bundleCount(), 1u);
}

// A missing function and a failing one are told apart: the first gives an empty result and a log
// entry that names it, the second throws.
TEST_F(ScriptHostTest, CallGlobalFunctionMissingIsLoggedAndNull) {
  WriteMain("Main = {} function Main.Start() end M = { add = function(a, b) return a + b, 'x' end }");
  ScriptHost* sh = Attach();
  sh->StartScripts();
  logs.clear();
  EXPECT_FALSE(sh->CallGlobalFunction("M.missing", {}).has_value());
  EXPECT_NE(logs.find("M.missing"), std::string::npos) << logs;
  // Goes through AppUtil, which is not handed the host and has to reach it by itself. Both return
  // values, 3 and "x", must come back.
  auto r = AppUtil::CallLuaFunction("M", "add", {1, 2});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->size(), 2u);
  // With one argument b is nil, so the addition raises an error inside Lua.
  EXPECT_THROW(sh->CallGlobalFunction("M.add", {luakit::LuaValue("x")}), luakit::LuaError);
}

// The callback stores its text in a global, which shows that a Lua function passed to C++ was
// called back with the value. The buffer call has no callback, so its log line is the evidence.
TEST_F(ScriptHostTest, ExportsReachTheScripts) {
  WriteMain(R"(
    Main = {}
    function Main.Start()
      shell.LuaServices.EchoText("hi", function(t) echoed = t end)
      shell.LuaServices.EchoBuffer("abc")
    end
  )");
  ScriptHost* sh = Attach();
  sh->StartScripts();
  EXPECT_EQ(sh->luaState()->DoString("return echoed")[0].asString(), "hi");
  EXPECT_NE(logs.find("EchoText: hi length: 2"), std::string::npos) << logs;
  EXPECT_NE(logs.find("EchoBuffer length: 3"), std::string::npos) << logs;
}

// The scripts run inside the state that Restart and Shutdown close: asked from Lua, each takes
// effect at the start of the next frame, outside every Lua call.
TEST_F(ScriptHostTest, RestartAndShutdownFromLuaWaitForTheNextFrame) {
  WriteMain(R"(
    Main = {}
    function Main.Start() end
    function Main.Shutdown() shell.AppUtil.Log("hook ran") end
  )");
  ScriptHost* sh = Attach();
  sh->StartScripts();
  luakit::LuaState* before = sh->luaState();
  // After asking for the restart the chunk sets a global and calls Main.Start through the host.
  // Both must still work in the old state, and a function without results must give something
  // other than nil.
  auto self = sh->luaState()->DoString(R"(
    local host = engine.GameObject.Find("GameManager"):GetComponent("ScriptHost")
    host:Restart()
    still = true
    return host:CallGlobalFunction("Main.Start", {}) ~= nil
  )");
  ASSERT_EQ(self.size(), 1u);
  EXPECT_TRUE(self[0].asBool());
  EXPECT_EQ(sh->luaState(), before);  // nothing happened inside the call
  EXPECT_EQ(logs.find("hook ran"), std::string::npos);
  Step();
  ASSERT_NE(sh->luaState(), nullptr);
  EXPECT_NE(logs.find("hook ran"), std::string::npos) << logs;
  // Tested by a global and not by comparing pointers, since the new state could be placed at the
  // old one's address.
  EXPECT_TRUE(sh->luaState()->DoString("return still == nil")[0].asBool());  // a new state

  sh->luaState()->DoString(R"(engine.GameObject.Find("GameManager"):GetComponent("ScriptHost"):Shutdown())");
  // The request came from Lua, so the state outlives the call and goes with the next frame.
  EXPECT_NE(sh->luaState(), nullptr);
  Step();
  EXPECT_EQ(sh->luaState(), nullptr);
}

// A script that destroys its own host at once (the host's object or any owner that shuts the
// host down) goes on running: the state is closed once no script of it runs.
TEST_F(ScriptHostTest, DestroyingTheHostFromItsOwnScriptClosesTheStateAfterTheCall) {
  WriteMain("Main = {} function Main.Start() end");
  ScriptHost* sh = Attach();
  sh->StartScripts();
  // Fetched beforehand, because `sh` must not be used once the script has destroyed the host.
  luakit::LuaState* state = sh->luaState();
  // After the host is gone the chunk keeps allocating and forces a collection, which would go
  // wrong in a state closed under it. IsNull shows that the script sees the host as destroyed.
  auto out = state->DoString(R"(
    local host = engine.GameObject.Find("GameManager"):GetComponent("ScriptHost")
    engine.Object.DestroyImmediate(host)
    local t = {}
    for i = 1, 1000 do t[i] = tostring(i) end
    collectgarbage()
    return #t, IsNull(host)
  )");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].asNumber(), 1000);
  EXPECT_TRUE(out[1].asBool());
  // The host is already gone from the hub, but its state stays open until a frame begins. After
  // the steps below, `state` must not be touched.
  EXPECT_FALSE(state->disposed());
  EXPECT_EQ(ComponentHub::FindComponent<ScriptHost>(names::kScriptHostKey), nullptr);
  Step();  // closed now, outside every script
  Step();
}

// A shut-down host is still an object, but it has no state. Calling a function on it throws,
// unlike a missing function in a live state, which gives an empty result.
TEST_F(ScriptHostTest, ServiceGettersNullBeforeAttachAndAfterShutdownStateErrors) {
  EXPECT_EQ(LuaServices::Get<ScriptHost>(names::kScriptHostKey), nullptr);
  ScriptHost* sh = Attach();
  EXPECT_EQ(LuaServices::Get<ScriptHost>(names::kScriptHostKey), sh);
  sh->Shutdown();
  EXPECT_EQ(sh->luaState(), nullptr);
  EXPECT_THROW(sh->CallGlobalFunction("M.f", {}), std::runtime_error);
}

// The reference's WebRequest example, run in the script host's state against a loopback server
// this test starts (its address put in place of the example's): the coroutine fetches the JSON,
// decodes it without an error and disposes of the request.
TEST_F(ScriptHostTest, TheReferenceWebRequestExampleWorks) {
  // No main script is written or started: the state opened by attaching is enough to run the
  // example.
  ScriptHost* sh = Attach();
  ASSERT_NE(sh, nullptr);
  std::string example = luakit::testing::ReferenceExample("engine.WebRequest", &LuaBindings::BindAll);
  const std::string remote = "https://example.com/news.json";
  const std::size_t at = example.find(remote);
  ASSERT_NE(at, std::string::npos) << example;
  httplib::Server server;
  server.set_keep_alive_max_count(1);  // each response closes its connection: stop() need not wait
  server.Get("/news.json", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"headline": "Servers are up"})", "application/json");
  });
  // Binding before the thread starts makes the port known in time for the address below. Letting
  // the system choose it avoids a clash with a port in use.
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  // A thread that is still joinable when destroyed ends the program, so a failed check must not
  // skip the join. Declared after the server, this is destroyed before it, and the thread never
  // outlives what it serves.
  struct Serving {  // stopped and joined however the test ends
    httplib::Server& server;
    std::thread thread;
    ~Serving() {
      server.stop();
      thread.join();
    }
  } serving{server, std::thread([&server] { server.listen_after_bind(); })};
  example.replace(at, remote.size(), "http://127.0.0.1:" + std::to_string(port) + "/news.json");
  // What the example decodes, seen through a wrapper of the JSON module's decode.
  sh->luaState()->DoString(R"(
    local cjson = require("cjson")
    local decode = cjson.decode
    cjson.decode = function(text) decoded = decode(text) return decoded end
  )");
  logs.clear();
  sh->luaState()->DoString(example);
  // The response arrives on real time from another thread, so a fixed number of frames would not
  // do. Each round steps one frame, which lets the coroutine go on, and sleeps for a millisecond.
  // If ten seconds pass, the loop ends and the headline check fails instead of the test hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline && sh->luaState()->DoString("return decoded == nil")[0].asBool()) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(sh->luaState()->DoString("return decoded and decoded.headline")[0].asString(), "Servers are up");
  EXPECT_EQ(logs, "");
}

}  // namespace
}  // namespace shell
