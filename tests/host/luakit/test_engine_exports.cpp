// The engine's Lua exports (RegisterAll) driven from scripts.
#include <cstring>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/time.h"
#include "host/engine/core/transform.h"
#include "host/engine/engine_lua.h"
#include "tests/host/luakit/kit_test_util.h"

using namespace luakit;

namespace {

// Runs scripts against the engine's full set of Lua exports and checks the outcome both in Lua and
// on the C++ objects. The fixture resets the engine and registers everything into a new state
// before each test, then resets again afterwards. Engine time moves only when a test calls Step,
// so deferred destruction and the coroutine's web request need explicit frames to finish.
class EngineExports : public ::testing::Test {
 protected:
  // Resetting here as well as in TearDown keeps engine state left by other suites in the process
  // out of the first test.
  void SetUp() override {
    engine::Engine::Reset();
    engine::Logger::Instance().SetMainThread();
    engine::lua::RegisterAll(state.L());
  }
  // Runs while the state member is still open, so engine objects go away before the Lua state
  // does.
  void TearDown() override { engine::Engine::Reset(); }
  LuaState state;
};

TEST_F(EngineExports, MathValueTypesRoundTripAndOperate) {
  auto id = state.DoString("return function(v) return v end")[0].function();
  const engine::Vector3 v3{0.1f, -1e-30f, 3.4e38f};
  engine::Vector3 b3 = id.Call<engine::Vector3>(v3);
  // Compared byte by byte, because a round trip has to keep every bit and not just nearly equal
  // floats.
  EXPECT_EQ(std::memcmp(&b3, &v3, sizeof v3), 0);
  const engine::Quaternion q{0.1f, 0.2f, 0.3f, 0.9f};
  engine::Quaternion bq = id.Call<engine::Quaternion>(q);
  EXPECT_EQ(std::memcmp(&bq, &q, sizeof q), 0);
  const engine::Color c{0.25f, 0.5f, 0.75f, 1.0f};
  EXPECT_EQ(id.Call<engine::Color>(c), c);
  const engine::Rect r{1, 2, 3, 4};
  EXPECT_EQ(id.Call<engine::Rect>(r), r);

  // a is (1, 2, 3) plus (2, 2, 2), so x is 3 and z is 5. Turning forward by 90 degrees about y
  // points it along x; adding 0.5 and flooring absorbs the rounding error. A height of 20 puts the
  // centre at y = 10.
  auto out = state.DoString(R"(
    local V3 = engine.Vector3
    local a = V3(1, 2, 3) + V3.one * 2
    local n = V3(3, 4, 0).magnitude
    local rot = engine.Quaternion.Euler(0, 90, 0) * V3.forward
    local rect = engine.Rect(0, 0, 10, 20)
    return a.x, a.z, n, math.floor(rot.x + 0.5), rect:Contains(engine.Vector2(5, 5)), rect.center.y,
           tostring(engine.Vector2(1, 2)) == engine.Vector2(1, 2):ToString(), engine.Color.red.r
  )");
  EXPECT_EQ(out[0].asNumber(), 3);
  EXPECT_EQ(out[1].asNumber(), 5);
  EXPECT_EQ(out[2].asNumber(), 5);
  EXPECT_EQ(out[3].asNumber(), 1);
  EXPECT_TRUE(out[4].asBool());
  EXPECT_EQ(out[5].asNumber(), 10);
  EXPECT_TRUE(out[6].asBool());
  EXPECT_EQ(out[7].asNumber(), 1);
}

TEST_F(EngineExports, GameObjectsTransformsAndDestroy) {
  // The child is attached before the parent moves, so its z of 3 shows that it follows the parent.
  // hero is left global on purpose: the later scripts need it after these locals are gone.
  auto out = state.DoString(R"(
    local go = engine.GameObject('hero')
    local child = engine.GameObject.New('child')
    child.transform:SetParent(go.transform)
    go.transform.position = engine.Vector3(1, 2, 3)
    local t = go:GetComponent('Transform')
    hero = go
    return go.name, child.transform.parent == go.transform, rawequal(t, go.transform), t.position.y,
           go.transform.childCount, engine.GameObject.Find('hero') == go, child.transform.position.z,
           go.activeSelf, t.gameObject == go
  )");
  EXPECT_EQ(out[0].asString(), "hero");
  EXPECT_TRUE(out[1].asBool());
  EXPECT_TRUE(out[2].asBool());
  EXPECT_EQ(out[3].asNumber(), 2);
  EXPECT_EQ(out[4].asNumber(), 1);
  EXPECT_TRUE(out[5].asBool());
  EXPECT_EQ(out[6].asNumber(), 3);
  EXPECT_TRUE(out[7].asBool());
  EXPECT_TRUE(out[8].asBool());
  engine::GameObject* hero = engine::GameObject::Find("hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->transform()->position().x, 1);

  state.DoString("engine.Object.Destroy(hero)");
  EXPECT_FALSE(state.DoString("return IsNull(hero)")[0].asBool());  // deferred to the end of the frame
  // Completes the frame, which is when the pending Destroy takes effect.
  engine::Engine::Step(0.02f);
  // The read is wrapped in a function because hero.name itself raises; written as a plain argument
  // it would fail before pcall was entered.
  auto after = state.DoString("return IsNull(hero), pcall(function() return hero.name end)");
  EXPECT_TRUE(after[0].asBool());
  EXPECT_FALSE(after[1].asBool());
  EXPECT_NE(after[2].asString().find("destroyed engine.GameObject"), std::string::npos) << after[2].asString();
}

TEST_F(EngineExports, TimeApplicationLogAndErrors) {
  // Has to exist before the script runs, since the messages are looked up in it afterwards.
  kittest::LogCapture log;
  engine::Engine::Step(0.25f);
  // The warning is given a table instead of a string, so the log is expected to hold its "table: "
  // text rather than an error.
  auto out = state.DoString(R"(
    engine.Debug.Log('hello ' .. 1)
    engine.Debug.LogWarning({})
    return engine.Time.deltaTime, engine.Time.frameCount, engine.Application.platform,
           engine.RuntimePlatform.IPhonePlayer, engine.Screen.width > 0 and engine.SystemInfo.processorCount > 0
  )");
  EXPECT_FLOAT_EQ(static_cast<float>(out[0].asNumber()), 0.25f);
  EXPECT_GE(out[1].asNumber(), 1);
  EXPECT_EQ(out[2].asNumber(), out[3].asNumber());
  EXPECT_TRUE(out[4].asBool());
  EXPECT_TRUE(log.Contains("hello 1"));
  EXPECT_TRUE(log.Contains("table: "));
  std::string err = kittest::ErrorOf(state, "engine.GameObject.Find(nil)");
  EXPECT_NE(err.find("bad argument #1 to 'engine.GameObject.Find' (string expected, got nil)"), std::string::npos)
      << err;
  err = kittest::ErrorOf(state, "engine.Time.time = 5");
  EXPECT_NE(err.find("cannot set read-only 'time' of engine.Time"), std::string::npos) << err;
  // Other fields may be added to a class table (scripts extend classes); setters still work.
  EXPECT_EQ(kittest::ErrorOf(state, "engine.Time.extra = 1 engine.Time.timeScale = 0.5"), "");
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
}

}  // namespace

#include <filesystem>
#include <fstream>

#include "host/luakit/lua_coroutine.h"

namespace {
// Adds nothing of its own; it only gives the coroutines a component to run on.
class CoroutineRunner : public engine::MonoBehaviour {};

TEST_F(EngineExports, CoroutineWaitsForAWebRequest) {
  // The process id keeps test processes running at the same time from sharing a file.
  auto path = std::filesystem::temp_directory_path() / ("luakit_web_" + std::to_string(::getpid()) + ".txt");
  // The unnamed stream is destroyed at the end of the statement, so the text is flushed and the
  // file closed before the request reads it.
  std::ofstream(path) << "payload";
  auto* runner = engine::GameObject::Create("runner")->AddComponent<CoroutineRunner>();
  RegisterCoroutines(state, runner);
  // Passed as a global so that the path needs no quoting inside the script.
  lua_pushstring(state.L(), ("file://" + path.string()).c_str());
  lua_setglobal(state.L(), "url");
  state.DoString(R"(
    coroutine.start(function()
      local req = engine.WebRequest.Get(url)
      coroutine.waitFor(req:SendWebRequest())
      result = { text = req.text, err = req.error, done = req.isDone }
    end)
  )");
  // Steps until the coroutine stores its result, at most 200 frames or 4 seconds of engine time,
  // so a request that never completes fails the test instead of hanging it.
  for (int i = 0; i < 200 && state.DoString("return result == nil")[0].asBool(); ++i) engine::Engine::Step(0.02f);
  std::filesystem::remove(path);
  auto r = state.DoString("return result.text, result.err, result.done");
  EXPECT_EQ(r[0].asString(), "payload");
  EXPECT_EQ(r[1].asString(), "");
  EXPECT_TRUE(r[2].asBool());
}
}  // namespace

#include "host/engine/assets/text_asset.h"

namespace {
TEST_F(EngineExports, AssetsPushedAsTheirMostDerivedClass) {
  // The explicit length keeps the zero byte in the middle; without it the text would end after
  // "a".
  engine::TextAsset* asset = engine::TextAsset::Create("notes", std::string("a\0b", 3));
  // Pushed through the base pointer type, so the script can read bytes only if the binder finds
  // the asset's real class.
  Stack<engine::Object*>::Push(state.L(), asset);
  lua_setglobal(state.L(), "asset");
  auto r = state.DoString("return #asset.bytes, asset.name, engine.AssetBundle.LoadFromFile('/nonexistent.bundle') == nil");
  EXPECT_EQ(r[0].asNumber(), 3);
  EXPECT_EQ(r[1].asString(), "notes");
  EXPECT_TRUE(r[2].asBool());
  engine::Object::DestroyImmediate(asset, true);
  // No Step is needed in between: unlike Destroy, the immediate form takes effect at once.
  EXPECT_TRUE(state.DoString("return IsNull(asset)")[0].asBool());
}
}  // namespace
