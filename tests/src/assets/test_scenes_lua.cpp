// Scene bundles and scene switching, and the Lua exports: scripts reach the bundle store and
// the panel host through LuaServices, panels call back into Lua, a scene change clears the
// panel pools and tells the scripts before their done function runs.
#include <gtest/gtest.h>

#include "host/engine/assets/scene_manager.h"
#include "host/engine/engine_lua.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/rect_transform.h"
#include "src/assets/assets_lua.h"
#include "src/assets/names.h"
#include "src/assets/panel_host.h"
#include "src/framework/framework_lua.h"
#include "src/scripting/lua_bindings.h"
#include "src/scripting/script_host.h"
#include "src/scripting/scripting_lua.h"
#include "tests/src/assets/assets_fixture.h"

namespace shell::testing {
namespace {

// Reference counts are looked up by this lower-case path, while the tests ask for the scene as
// "Town" or "town".
constexpr const char* kTown = "scenes/town.unity3d";

// Runs the store and the panel host under a real script host. What happens is noted in a global
// Lua list named events, in order of arrival, so a test can check the order of callbacks by
// comparing one joined string.
class ScenesLuaTest : public AssetsFixture {
 protected:
  void SetUp() override {
    AssetsFixture::SetUp();
    // The bindings are registered before the script host is attached. The Lua chunk at the end of
    // SetUp uses the shell table they fill and fetches the store and the panel host, so it has to
    // come after all of them.
    LuaBindings::Add("engine", [](lua_State* L) { engine::lua::RegisterAll(L); });
    LuaBindings::Add("framework", [](lua_State* L) { BindFrameworkLua(L, "shell"); });
    LuaBindings::Add("scripting", [](lua_State* L) { BindScriptingLua(L, "shell"); });
    LuaBindings::Add("assets", [](lua_State* L) { BindAssetsLua(L, "shell"); });
    GameHub::Instance().AttachComponent<ScriptHost>(names::kScriptHostKey);
    script = ComponentHub::FindComponent<ScriptHost>(names::kScriptHostKey);
    MakeStore();
    panels = host->AddComponent<PanelHost>();
    ComponentHub::RegisterComponent(names::kPanelHostKey, panels);
    // Defines the Lua functions that the code calls on a scene change and on an opened panel. The
    // first one notes how many objects are pooled at the moment of the call, so "change:0" shows
    // that the pools were cleared before the scripts were told.
    Lua(std::string("events = {}\n") + assets::kSceneChangeModule + " = {" + assets::kSceneChangeFunction +
        " = function() events[#events + 1] = 'change:' .. shell.LuaServices.GetPanelHost():PooledObjectCount() end}\n" +
        names::kSoundPlayerKey + " = {" + assets::kPanelOpenedFunction +
        " = function() events[#events + 1] = 'opened' end}\n"
        "function note(text) events[#events + 1] = text end\n"
        "store = shell.LuaServices.GetBundleStore()\n"
        "panels = shell.LuaServices.GetPanelHost()\n");
  }
  void TearDown() override {
    // The registered bindings are static state; left in place, they would carry over into the next
    // test.
    LuaBindings::Clear();
    AssetsFixture::TearDown();
  }
  std::vector<luakit::LuaValue> Lua(const std::string& code) { return script->luaState()->DoString(code); }
  // Joins the notes so far with commas, oldest first, without clearing them.
  std::string Events() {
    return Lua("return table.concat(events, ',')")[0].asString();
  }
  // One pooled instance in the panel host.
  void PoolOne() {
    auto* prefab = engine::GameObject::CreateTemplate("Thing");
    prefab->AddComponent<engine::RectTransform>();
    auto* parent = engine::GameObject::Create("Parent");
    // Taking an object with pooling on and recycling it at once leaves exactly one in the pool,
    // which gives a scene change something to clear.
    panels->RecycleChild(panels->GetPooledObject(parent->transform(), prefab, true));
    ASSERT_EQ(panels->PooledObjectCount(), 1);
  }
  ScriptHost* script = nullptr;
  PanelHost* panels = nullptr;
};

TEST_F(ScenesLuaTest, ScriptsRequestPrefabsAndOpenPanels) {
  // Covers both forms of the call: a bundle with a list of names, answered by one table in the
  // order of the names, and a single path that holds bundle and asset.
  Lua(R"(
    store:RequestPrefab("ui", {"Panel", "Dialog"}, function(t) note('got:' .. #t .. ':' .. t[1].name .. ':' .. t[2].name) end)
    store:RequestPrefab("ui/Item", function(t) note('item:' .. t[1].name) end)
  )");
  ASSERT_TRUE(StepUntil([&] { return Events().find("item:") != std::string::npos; }));
  EXPECT_EQ(Events(), "got:2:Panel:Dialog,item:Item");
  // Compares the count as Lua sees it with the one in C++, so both must be talking to the same
  // store.
  EXPECT_EQ(Lua("return store:CachedAssetCount()")[0].asNumber(), store->CachedAssetCount());

  auto* root = engine::GameObject::Create("UIRoot");
  root->AddComponent<engine::RectTransform>();
  root->setTag(assets::kUiRootTag);
  Lua("events = {} panels:OpenPanel('ui/Panel', function(go) note('panel:' .. go.name) end, false, nil)");
  ASSERT_TRUE(StepUntil([&] { return Events().find("opened") != std::string::npos; }));
  EXPECT_EQ(Events(), "panel:Panel,opened");  // the callback first, then the panel-opened function
  EXPECT_EQ(root->transform()->childCount(), 1);
  // A throwing Lua callback is an error in the log, and later requests are still answered.
  Lua("events = {} store:RequestPrefab('ui/Panel', function() error('bad callback') end)"
      "store:RequestPrefab('ui/Dialog', function() note('after') end)");
  ASSERT_TRUE(StepUntil([&] { return Events() == "after"; }));
  EXPECT_NE(errors.find("bad callback"), std::string::npos);
  // One reference per request and not per asset: two from the first script, one from the opened
  // panel and two from the last script, including the one whose callback failed.
  EXPECT_EQ(store->ReferenceCount(kUi), 5);
  Lua("store:ReleaseBundle('ui', true)");
  EXPECT_EQ(store->ReferenceCount(kUi), 4);
}

TEST_F(ScenesLuaTest, LoadSceneClearsPoolsAndTellsScriptsBeforeDone) {
  PoolOne();
  Lua(R"(store:LoadScene("Town", function(p) progress = p end, function(p) note('done:' .. p) end))");
  ASSERT_TRUE(StepUntil([&] { return Events().find("done") != std::string::npos; }));
  // This load reports 1 when done, where SwitchScene reports 100.
  EXPECT_EQ(Events(), "change:0,done:1");
  EXPECT_EQ(panels->PooledObjectCount(), 0);
  EXPECT_EQ(store->CurrentSceneName(), "Town");
  EXPECT_EQ(Lua("return store.CurrentSceneName")[0].asString(), "Town");
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Town");
  EXPECT_NE(engine::GameObject::Find("Square"), nullptr);
  // The new scene's bundle stays referenced after the load, since it is the current one.
  EXPECT_EQ(store->ReferenceCount(kTown), 1);
  // The scene bundle is remembered as it was asked for, with the capital letter and without the
  // extension, unlike the path used for counting.
  EXPECT_EQ(store->currentSceneBundle(), std::optional<std::string>("scenes/Town"));
  EXPECT_EQ(errors, "");
}

TEST_F(ScenesLuaTest, SwitchSceneAnswersOneHundredAFrameAfterTheLoad) {
  PoolOne();
  // Passing nil for the progress function is accepted. The done function notes the active scene's
  // name, which shows that the switch was complete before it ran.
  Lua(R"(store:SwitchScene("Town", nil, function(p) note('done:' .. p .. ':' .. engine.SceneManager.GetActiveScene().name) end))");
  ASSERT_TRUE(StepUntil([&] { return engine::SceneManager::GetActiveScene().name == "Town"; }));
  EXPECT_EQ(Events(), "change:0");  // loaded synchronously, done not yet
  Step();
  EXPECT_EQ(Events(), "change:0,done:100:Town");
  EXPECT_EQ(store->CurrentSceneName(), "Town");
}

TEST_F(ScenesLuaTest, SceneBundlesAreHeldOneAtATime) {
  int answered = 0;
  // Starts with one null element, so an empty result proves that the callback replaced it.
  std::vector<engine::Object*> result{nullptr};
  store->LoadSceneBundle("town", [&](const std::vector<engine::Object*>& a) { ++answered; result = a; });
  ASSERT_TRUE(StepUntil([&] { return answered == 1; }));
  EXPECT_TRUE(result.empty());  // a streamed-scene bundle answers an empty array
  EXPECT_EQ(store->ReferenceCount(kTown), 1);
  // The second request gives up the held reference at once, before its own load has been answered.
  // The count therefore goes from 1 to -1 and back to 1, and never adds up to 2.
  store->LoadSceneBundle("town", [&](const std::vector<engine::Object*>&) { ++answered; });
  EXPECT_EQ(store->ReferenceCount(kTown), -1);  // the first one's reference is gone
  ASSERT_TRUE(StepUntil([&] { return answered == 2; }));
  EXPECT_EQ(store->ReferenceCount(kTown), 1);
}

TEST_F(ScenesLuaTest, RequestWithoutNamesAnswersEveryAssetOrTheBundle) {
  // One function serves both kinds of answer: a table is noted with its length, a single object
  // with its name.
  auto fn = Lua("return function(x) note(type(x) == 'table' and ('assets:' .. #x) or ('bundle:' .. x.name)) end")[0].function();
  store->RequestAssets(engine::AssetKind::Any, "Assets/Res/Common", {}, {}, fn);
  store->RequestAssets(engine::AssetKind::Any, kTown, {}, {}, fn);  // no assets: the bundle itself
  ASSERT_TRUE(StepUntil([&] { return Events().find("bundle:") != std::string::npos; }));
  // Searching backwards from position 0 makes this a prefix test, because the name that follows
  // "bundle:" is not fixed here.
  EXPECT_EQ(Events().rfind("assets:2,bundle:", 0), 0u) << Events();
  EXPECT_EQ(store->ReferenceCount(kTown), 1);
}

// A failed load must still answer each caller, or a script waiting for its callback would hang.
// The scene calls answer nil and the bundle call an empty table, and no "change" note appears
// because no scene changed.
TEST_F(ScenesLuaTest, FailedSceneBundleReachesTheScripts) {
  Lua(R"(store:LoadScene("Nowhere", nil, function(p) note('done:' .. tostring(p)) end)
         store:SwitchScene("Nowhere", nil, function(p) note('switched:' .. tostring(p)) end)
         store:LoadSceneBundle("Nowhere", function(t) note('bundle:' .. #t) end))");
  ASSERT_TRUE(StepUntil([&] { return Events().find("bundle") != std::string::npos; }));
  // Two more frames give a late or repeated callback the chance to show up in the list.
  Step(2);
  EXPECT_EQ(Events(), "done:nil,switched:nil,bundle:0");
  EXPECT_NE(errors.find("scenes/nowhere.unity3d"), std::string::npos);
  EXPECT_EQ(store->CurrentSceneName(), assets::kInitialSceneName);
}

TEST_F(ScenesLuaTest, DevelopmentModeLoadsTheSceneByNameAtOnce) {
  AppConfig::DevelopmentMode = true;
  // The load count is taken before the call; finding it unchanged shows that development mode went
  // past the bundles altogether.
  const int loads = store->bundleLoadCount();
  Lua(R"(store:LoadScene("Boot", nil, function(p) note('done') end))");
  ASSERT_TRUE(StepUntil([&] { return Events().find("done") != std::string::npos; }));
  EXPECT_EQ(store->bundleLoadCount(), loads);
  // With no bundle behind the scene, there is none to hold or release later.
  EXPECT_FALSE(store->currentSceneBundle().has_value());
  EXPECT_EQ(store->CurrentSceneName(), "Boot");
}

}  // namespace
}  // namespace shell::testing
