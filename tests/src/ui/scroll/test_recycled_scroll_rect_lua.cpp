// The recycled scroll rect from Lua: a script sets a component as the data source, hooks the
// callbacks with the handler types of the delegate factory (and with `e = e + fn`), reads the
// properties, scrolls to an index with a Lua completion, uses the curves, enums and cells, and
// gets clear errors for bad values.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/engine/core/type_registry.h"
#include "host/engine/engine_lua.h"
#include "host/engine/ui/ui_lua.h"
#include "host/luakit/lua_error.h"
#include "host/luakit/luakit.h"
#include "src/ui/scroll/recycled_scroll_rect_lua.h"
#include "tests/src/ui/scroll/scroll_rect_fixture.h"

namespace shell::testing {
namespace {

// A data source component: five cells of 100.
class LuaTestSource : public engine::MonoBehaviour, public IRecycledScrollDataSource {
 public:
  RecycledCell* prefab = nullptr;
  // The tests change this from C++ before the script sets the source, since the list asks for the
  // count when it fills.
  int count = 5;
  int GetCellCount(RecycledScrollRect*) override { return count; }
  float GetCellSize(RecycledScrollRect*, int) override { return 100; }
  RecycledCell* CellForIndex(RecycledScrollRect* scroller, int dataIndex, int) override {
    RecycledCell* cell = scroller->GetCell(prefab);
    // The name is set on each request because GetCell can hand back a pooled cell that still
    // carries the name of an earlier index. The tests find cells by this name, and the snap event
    // reports it.
    cell->gameObject()->setName("Cell " + std::to_string(dataIndex));
    return cell;
  }
};

class ScrollRectLuaTest : public ScrollRectTest {
 protected:
  void SetUp() override {
    ScrollRectTest::SetUp();
    // SetUp runs for each test but the registry is one shared instance, so the static initializer
    // registers the type just once per process.
    static const bool registered = [] {
      engine::TypeRegistry::Instance().Register<LuaTestSource, engine::MonoBehaviour>("ScrollRectLuaTestSource");
      return true;
    }();
    (void)registered;
    ListOptions o;
    // With cells of 100, cell i starts at 20 + 110 * i, so cell 2 covers 240 to 340. The content
    // is 20 + 500 + 40 + 30 = 590 long, and a viewport of 250 leaves a scroll range of 340. The
    // expected numbers in the tests below follow from this.
    o.spacing = 10;
    o.padding = engine::RectOffset(0, 0, 20, 30);
    MakeList(o);
    auto* src = engine::GameObject::Create("Source")->AddComponent<LuaTestSource>();
    src->prefab = prefab;
    testSource = src;
    lua = std::make_unique<luakit::LuaState>();
    // The engine and UI bindings and the list's own must all be in place before the script below,
    // which looks up components by type name and reads the shell table.
    engine::lua::RegisterAll(lua->L());
    engine::lua::RegisterUi(lua->L());
    BindRecycledScrollRectLua(lua->L(), "shell");
    // These are globals on purpose: each later Run is a separate chunk, and locals would be gone
    // by then.
    Run(R"(
      events = {}
      function note(text) events[#events + 1] = text end
      list = engine.GameObject.Find("List"):GetComponent("RecycledScrollRect")
      source = engine.GameObject.Find("Source"):GetComponent("ScrollRectLuaTestSource")
      R = shell.RecycledScrollRect
    )");
  }
  void TearDown() override {
    // The state closes first, the reverse of SetUp, so that whatever it releases still finds the
    // base fixture in place.
    lua.reset();
    ScrollRectTest::TearDown();
  }
  std::vector<luakit::LuaValue> Run(const std::string& code) { return lua->DoString(code); }
  std::string Events() { return Run("return table.concat(events, ',')")[0].asString(); }
  // Returns an empty string when the code raises nothing, so a find for the expected text fails
  // the test in that case too.
  std::string ErrorOf(const std::string& code) {
    try {
      Run(code);
    } catch (const luakit::LuaError& e) {
      return e.what();
    }
    return "";
  }

  std::unique_ptr<luakit::LuaState> lua;
  LuaTestSource* testSource = nullptr;
};

TEST_F(ScrollRectLuaTest, AScriptDrivesTheListThroughItsCallbacks) {
  // The handlers cover three ways of hooking: assigning a factory handler, adding a plain function
  // with +, and AddListener. The scrolled position is rounded to a whole number so that 339.999
  // still reads as 340 in the log.
  Run(R"(
    list.DataSource = source
    list.scrolled = R.ScrolledHandler(function(s, value, position)
      note('scrolled ' .. math.floor(position + 0.5) .. (s == list and '' or ' other'))
    end)
    list.cellShownChanged = list.cellShownChanged + function(cell)
      if cell.isShown then note('shown ' .. cell.dataIndex .. '/' .. cell.cellIndex) end
    end
    list.cellRecycling:AddListener(R.CellHandlerB(function(cell) note('recycling ' .. cell.dataIndex) end))
    list.tweeningChanged = R.TweeningChangedHandler(function(s, on) note(on and 'tween on' or 'tween off') end)
  )");
  // Setting the source only marks the refill as pending; the cells appear in the next frame.
  EXPECT_TRUE(list->RefillPending());
  Step();
  EXPECT_EQ(Events(), "shown 0/0,shown 1/1,shown 2/2");
  Run(R"(
    events = {}
    list:ScrollToIndex(3, 0, 0, true, R.EaseCurve.Linear, 0.1, function() note('done') end, R.LoopTargetRule.Nearest)
  )");
  // Ten frames of 1/60 s outlast the 0.1 s tween. The target is the start of cell 3 less one
  // spacing, 350 - 10 = 340.
  Step(10);
  EXPECT_EQ(Run("return list.ScrollPosition")[0].asNumber(), list->ScrollPosition());
  EXPECT_NEAR(list->ScrollPosition(), 340, 0.01);
  std::string events = Events();
  EXPECT_EQ(events.rfind("tween on,", 0), 0u) << events;
  EXPECT_NE(events.find("recycling 0"), std::string::npos);
  EXPECT_NE(events.find("shown 3/3"), std::string::npos);
  EXPECT_NE(events.find("scrolled 340"), std::string::npos);
  // The completion runs before the tweening callback reports the end, with nothing logged in
  // between.
  EXPECT_NE(events.find("done,tween off"), std::string::npos) << events;
  // Assigning nil clears a callback.
  Run("events = {} list.scrolled = nil list:ScrollToIndex(0)");
  Step();
  EXPECT_EQ(Events().find("scrolled"), std::string::npos);
}

TEST_F(ScrollRectLuaTest, PropertiesOperationsCurvesAndEnums) {
  Run("list.DataSource = source");
  Step();
  auto v = Run(R"(
    return list.CellCount, list.ViewportSize, list.ScrollSize, list:GetCellPosition(2, R.CellEdge.Start),
           list:GetCellPosition(2, R.CellEdge.End), list:GetCellIndexAt(250), list.FirstShownIndex,
           list.LastShownIndex, list.LastShownDataIndex, list.padding.top, list.spacing, list.HostScrollRect.vertical,
           list.DataSource == source, list:GetDataIndexPosition(4, R.CellEdge.Start)
  )");
  ASSERT_EQ(v.size(), 14u);
  // In the order of the script's return list. Position 250 falls inside cell 2, and the last cell
  // and data indices agree because the list does not loop.
  const double expected[] = {5, 250, 340, 240, 340, 2, 0, 2, 2, 20, 10};
  for (int i = 0; i < 11; ++i) EXPECT_DOUBLE_EQ(v[static_cast<size_t>(i)].asNumber(), expected[i]) << i;
  EXPECT_TRUE(v[11].asBool());
  EXPECT_TRUE(v[12].asBool());
  // 20 + 4 * 110. A cell's position is not clamped to the scroll range of 340.
  EXPECT_DOUBLE_EQ(v[13].asNumber(), 460);

  // No frame runs inside this chunk, so the values read back show what the setters do at once.
  v = Run(R"(
    list.ScrollPosition = 120
    local a = list.ScrollPosition
    list.LinearVelocity = 50
    local b = list.Velocity.y
    list.Velocity = engine.Vector2(0, 0)
    list.Loop = true
    local looped = list.Loop
    list:ToggleLoop()
    list.ScrollbarMode = R.ScrollbarMode.Never
    list.snapCurve = R.EaseCurve.EaseOutBounce
    return a, b, looped, list.Loop, list.ScrollbarMode, list.scrollbarMode, list.snapCurve, list.IsTweening,
           list.IsScrolling, list.NormalizedScrollPosition, R.Linear(0, 10, 0.5), R.EaseInOutElastic(0, 1, 1),
           R.EaseCurve.EaseInOutElastic, R.ScrollDirection.Horizontal, R.CellInsertPosition.Back
  )");
  EXPECT_DOUBLE_EQ(v[0].asNumber(), 120);
  EXPECT_DOUBLE_EQ(v[1].asNumber(), 50);
  EXPECT_TRUE(v[2].asBool());
  EXPECT_FALSE(v[3].asBool());
  // The property and the field, spelled with a capital and a small letter, give the same value.
  EXPECT_DOUBLE_EQ(v[4].asNumber(), 2);
  EXPECT_DOUBLE_EQ(v[5].asNumber(), 2);
  EXPECT_DOUBLE_EQ(v[6].asNumber(), 25);
  EXPECT_FALSE(v[7].asBool());
  EXPECT_FALSE(v[8].asBool());
  // Turning looping on and off again has left the position at 120.
  EXPECT_NEAR(v[9].asNumber(), 120.0 / 340.0, 1e-6);
  EXPECT_DOUBLE_EQ(v[10].asNumber(), 5);
  EXPECT_DOUBLE_EQ(v[11].asNumber(), 1);
  EXPECT_DOUBLE_EQ(v[12].asNumber(), 32);
  EXPECT_DOUBLE_EQ(v[13].asNumber(), 1);
  EXPECT_DOUBLE_EQ(v[14].asNumber(), 1);
}

TEST_F(ScrollRectLuaTest, CellsSnappingAndClearing) {
  Run("list.DataSource = source");
  Step();
  // GetCell is given a laid out cell as its template, then the cell that call returned.
  auto v = Run(R"(
    local prefab = list:GetCell(list:GetCell(engine.GameObject.Find("Cell 0"):GetComponent("RecycledCell")))
    local cell = engine.GameObject.Find("Cell 1"):GetComponent("RecycledCell")
    cell.attachedObject = engine.GameObject.Find("Source")
    cell.cellIdentifier = cell.cellIdentifier .. "!"
    cell:Refresh()
    return cell.cellIdentifier, cell.attachedObject.name, cell.isShown, cell.cellIndex, prefab ~= nil
  )");
  EXPECT_EQ(v[0].asString(), "cell!");
  EXPECT_EQ(v[1].asString(), "Source");
  EXPECT_TRUE(v[2].asBool());
  EXPECT_DOUBLE_EQ(v[3].asNumber(), 1);
  EXPECT_TRUE(v[4].asBool());
  Run(R"(
    list.snapped = R.SnappedHandler(function(s, cellIndex, dataIndex, cell)
      note('snapped ' .. cellIndex .. '/' .. dataIndex .. ' ' .. (cell and cell.gameObject.name or 'none'))
    end)
    list.scrollingChanged = R.ScrollingChangedHandler(function(s, on) note(on and 'scrolling' or 'still') end)
    list.snapDuration = 0
    list.snapCurve = R.EaseCurve.Immediate
    list.ScrollPosition = 130
    list:Snap()
  )");
  // Position 130 is the start of cell 1. With an immediate curve the whole snap completes inside
  // Snap(), so no frame is needed before the event is logged.
  EXPECT_EQ(Events(), "snapped 1/1 Cell 1");
  // Called by a script outside a snap, the snap's completion leaves the inertia alone.
  Run("events = {} list:OnSnapFinished()");
  EXPECT_TRUE(scroll->inertia());
  // The event log was cleared, so this is a second event, sent with the indices of the last snap.
  EXPECT_EQ(Events(), "snapped 1/1 Cell 1");
  Run("events = {} list.LinearVelocity = 30");
  Step();
  EXPECT_EQ(Events().rfind("scrolling", 0), 0u);
  Run("list:ClearCells() list:RefreshShownCells() list:Refill() list:Refill(1)");
  // Refill's argument is a fraction of the scroll range: 1 puts the list at its end, 340, in the
  // same call.
  EXPECT_DOUBLE_EQ(Run("return list.ScrollPosition")[0].asNumber(), 340);
}

TEST_F(ScrollRectLuaTest, BadValuesGiveClearErrors) {
  EXPECT_NE(ErrorOf("list.DataSource = engine.GameObject.Find('List')").find("IRecycledScrollDataSource"),
            std::string::npos);
  EXPECT_NE(ErrorOf("list.ScrollbarMode = 5").find("expected 0 to 2"), std::string::npos);
  EXPECT_NE(ErrorOf("list.direction = 3").find("expected 0 or 1"), std::string::npos);
  // For bad arguments the message names the method that was called.
  EXPECT_NE(ErrorOf("list:ScrollToIndex('x')").find("ScrollToIndex"), std::string::npos);
  EXPECT_NE(ErrorOf("list:GetCellPosition(1)").find("GetCellPosition"), std::string::npos);
  // Unlike an object of the wrong type, nil is accepted and removes the source.
  Run("list.DataSource = nil");
  EXPECT_EQ(list->DataSource(), nullptr);
}

// A scene driven from Lua: 100,000 cells, a scroll deep into them, then the list emptied and
// given its cells again (the data source taken away and set back, in one call and over a frame):
// the cells the list made are all it uses.
TEST_F(ScrollRectLuaTest, ADeepReloadFromLuaMakesNoMoreCells) {
  testSource->count = 100000;
  Run("list.DataSource = source");
  Step();
  Run("list:ScrollToIndex(60000)");
  Step(2);
  ASSERT_EQ(list->FirstShownDataIndex(), 60000);
  // Shown and pooled cells together are the cells the list holds; a reload that made new ones
  // instead of reusing these would raise the sum.
  const int made = list->ShownCells().size + list->PooledCells().size;
  ASSERT_GT(made, 0);
  // No frame runs between taking the source away and setting it back.
  Run("list:ScrollToIndex(60000) list.DataSource = nil list.DataSource = source");
  Step(2);
  EXPECT_GT(list->ShownCells().size, 0);
  EXPECT_LE(list->ShownCells().size + list->PooledCells().size, made);
  // This time a frame passes without a source, so the list really empties before it is filled
  // again.
  Run("list:ScrollToIndex(60000) list.DataSource = nil");
  Step();
  EXPECT_EQ(list->ShownCells().size, 0);
  // The scroll is asked for while the refill is still pending, and must still end at cell 60000.
  Run("list.DataSource = source list:ScrollToIndex(60000)");
  Step(2);
  EXPECT_EQ(list->FirstShownDataIndex(), 60000);
  EXPECT_LE(list->ShownCells().size + list->PooledCells().size, made);
  EXPECT_TRUE(logs.empty());
}

}  // namespace
}  // namespace shell::testing
