// The grid view driven from Lua on a real script host: a grid of 10,000 cells whose item callback
// is a Lua function, scrolled by injected drags and inertia, creates no more objects than the
// cells in view plus one row on each side; the set-up values (GridViewParams, GridViewItemConfig),
// prefab entries, cells, items and handlers are reachable from scripts, with clear errors for bad
// calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/engine_lua.h"
#include "host/engine/platform/input.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/ui_lua.h"
#include "src/framework/component_hub.h"
#include "src/framework/framework_lua.h"
#include "src/framework/names.h"
#include "src/scripting/lua_bindings.h"
#include "src/scripting/names.h"
#include "src/scripting/script_host.h"
#include "src/scripting/scripting_lua.h"
#include "src/ui/scroll/recycled_grid_view.h"
#include "src/ui/scroll/scroll_lua.h"
#include "tests/src/ui/scroll/scroll_view_lua_fixture.h"

namespace shell {
namespace {

// Drives one recycled grid from two sides: Lua scripts configure it and supply its cells, while
// the C++ side injects touches, steps frames and reads the view's state and the created object
// count back. Each test runs its own InitGrid script first, then steps frames before it looks at
// shown cells. What a later script needs is left in Lua globals (Test, View, Seen), because locals
// end with the script that declares them. The object count is compared with a bound or an earlier
// count, so a grid that makes new cells instead of reusing old ones fails.
class GridLuaTest : public testing::ScrollViewLuaFixture<RecycledGridView> {
 protected:
  // A fatal assertion inside SetUpScriptHost returns only from that helper, so the flag is checked
  // here; without it BuildGrid would go on with a host that is not ready.
  void SetUp() override {
    SetUpScriptHost();
    if (HasFatalFailure()) return;
    BuildGrid();
  }

  // A 300 x 400 scroll view at screen (100, 100) named "Grid", with a cell object "Cell"
  // (80 x 90) that the scripts use as their item prefab.
  void BuildGrid() {
    engine::RectTransform* rt = BuildScrollView("Grid", std::nullopt);
    engine::RectTransform* cell = Rect("Cell", rt);
    // The scripts that leave ItemSize unset get their cell size from this prefab, so the 80 x 90
    // reappears in their expected steps and offsets.
    cell->setSizeDelta({80, 90});
  }
  // Adds up the cells of the shown groups. It counts what is in view now, not the objects that
  // exist, so it can be lower than CreatedObjects().
  int ShownCount() const {
    int n = 0;
    for (const RecycledGridItemGroup* g : view->ShownGroups()) n += g->Count();
    return n;
  }
};

TEST_F(GridLuaTest, TenThousandCellsFromALuaCallbackScrolledByDrags) {
  // InitDone stays set on an item that comes back from the pool, so Test.prepared counts distinct
  // objects while Test.calls counts fills. Each call also converts row and column back to an
  // index, and a mismatch is only counted in Test.bad, to be checked once after the scrolling.
  Lua(R"(
    local S = shell
    Test = { calls = 0, prepared = 0, bad = 0 }
    local view = engine.GameObject.Find("Grid"):GetComponent("RecycledGridView")
    local entry = S.GridPrefabEntry.New()
    entry.Prefab = engine.GameObject.Find("Cell")
    view.PrefabEntries = { entry }
    local params = S.GridViewParams.New()
    params.FixedKind = S.GridFixedKind.FixedColumnCount
    params.FixedCount = 3
    params.ItemSize = engine.Vector2(100, 100)
    params.ItemSpacing = engine.Vector2(0, 0)
    view:InitGrid(10000, function(v, index, row, column)
      Test.calls = Test.calls + 1
      if v:GetItemIndex(row, column) ~= index then Test.bad = Test.bad + 1 end
      local item = v:NewItemFromPool("Cell")
      if not item.InitDone then
        item.InitDone = true
        Test.prepared = Test.prepared + 1
      end
      item.UserIntA = index
      item.UserTextA = "cell " .. row .. "," .. column
      return item
    end, params, S.GridViewItemConfig.CreateDefault())
    Test.view = view
  )");
  ASSERT_TRUE(view->IsInitialized());
  // 10000 / 3 leaves one cell over, which takes a row of its own: 3333 + 1 = 3334 rows, and at 100
  // each with no spacing a height of 333400.
  EXPECT_EQ(view->Rows(), 3334);
  EXPECT_FLOAT_EQ(content->rect().height, 333400);
  // In view: at most 5 rows of 3 (400 high, 100 a row, misaligned); one more row on each side.
  const int bound = (5 + 2) * 3;
  int peak = 0;
  // Run after every frame, so a short burst of extra objects is caught even if it would be gone at
  // the end. The second assertion ties the two counts together: each created object must have
  // passed through the callback's first-use branch exactly once. A failure leaves only this
  // lambda, and the test goes on.
  auto check = [&](const std::string& where) {
    SCOPED_TRACE(where);
    peak = std::max(peak, ShownCount());
    ASSERT_LE(CreatedObjects(), bound);
    ASSERT_EQ(Number("return Test.prepared"), CreatedObjects());
  };
  Step();
  check("first fill");
  // Four rows of 100 fill the 400 high viewport exactly at rest, so 15 cells mean that a fifth row
  // is already held at the edge.
  EXPECT_EQ(ShownCount(), 15);
  // One swipe of dy in five equal moves, each in its own frame, followed by glideFrames frames of
  // inertia. The start depends on the direction so that both ends stay inside the viewport, which
  // spans y 100 to 500: +300 runs from 150 to 450, -300 from 450 to 150.
  auto fling = [&](float dy, int glideFrames, const std::string& name) {
    const float from = dy > 0 ? 150.0f : 450.0f;
    engine::InputInjection::TouchBegin(0, {250, from});
    Step();
    for (int i = 1; i <= 5; ++i) {
      engine::InputInjection::TouchMove(0, {250, from + dy * static_cast<float>(i) / 5});
      Step();
      check(name + " drag " + std::to_string(i));
    }
    engine::InputInjection::TouchEnd(0, {250, from + dy});
    for (int i = 0; i < glideFrames; ++i) {
      Step();
      check(name + " glide " + std::to_string(i));
    }
  };
  // Eight drags of 300 move the content by 2400 at most, so passing 3000 below proves that inertia
  // carried it on between them.
  for (int k = 0; k < 8; ++k) fling(300, 90, "fling " + std::to_string(k));
  const float far = content->anchoredPosition().y;
  EXPECT_GT(far, 3000);
  // Scrolling back makes the grid recycle rows at the opposite end, under the same bound.
  for (int k = 0; k < 3; ++k) fling(-300, 90, "back " + std::to_string(k));
  EXPECT_LT(content->anchoredPosition().y, far);
  EXPECT_EQ(Number("return Test.bad"), 0);
  EXPECT_GT(Number("return Test.calls"), 300);
  // The shown cells hold what the callback gave them.
  const GridCellIndex cell = view->GetCellIndex(static_cast<int>(content->anchoredPosition().y / 100) * 3 + 1);
  // The cell is the middle one of the row at the viewport's top edge, so it must be shown. With
  // the content at y = 3050, 30 * 3 + 1 = 91, which is row 30, column 1.
  Lua("C = Test.view:GetShownItemByCell(" + std::to_string(cell.Row) + ", " + std::to_string(cell.Column) + ")");
  EXPECT_EQ(Number("return C.UserIntA"), cell.Row * 3 + cell.Column);
  EXPECT_EQ(Lua("return C.UserTextA").at(0).asString(),
            "cell " + std::to_string(cell.Row) + "," + std::to_string(cell.Column));
  // Tighter than the bound on objects: no more than six rows of three are shown at once, while up
  // to 21 objects may exist.
  EXPECT_LE(peak, 18);
  EXPECT_EQ(logs.find("Error"), std::string::npos) << logs;
}

TEST_F(GridLuaTest, TheViewItsCellsItemsAndSettingsFromScripts) {
  // ItemSize stays nil so that the prefab decides it, and the changed threshold must reach the
  // view through the config. The arrangement and snapping are set before InitGrid, the handlers
  // after it, so both orders are exercised.
  Lua(R"(
    local S = shell
    local view = engine.GameObject.Find("Grid"):GetComponent("RecycledGridView")
    local entry = S.GridPrefabEntry.New()
    entry.Prefab = engine.GameObject.Find("Cell")
    entry.PrewarmCount = 2
    view.PrefabEntries = { entry }
    assert(view.Arrangement == S.GridArrangement.TopLeftToBottomRight)
    view.Arrangement = S.GridArrangement.BottomRightToTopLeft
    local params = S.GridViewParams.New()
    assert(params.ItemSize == nil and params.FixedCount == nil and params.Padding == nil)
    params.FixedKind = S.GridFixedKind.FixedRowCount
    params.FixedCount = 2
    params.Padding = engine.RectOffset.New(1, 2, 3, 4)
    params.ItemSpacing = engine.Vector2(10, 10)
    local config = S.GridViewItemConfig.New()
    assert(math.abs(config.SnapSmoothTime - 0.3) < 1e-6 and math.abs(config.SnapFinishThreshold - 0.01) < 1e-6)
    assert(config.SnapVelocityThreshold == 145)
    config.SnapVelocityThreshold = 500
    Seen = {}
    view.SnapEnabled = true
    view:InitGrid(40, function(v, index, row, column)
      local item = v:NewItemFromPool("Cell")
      item.UserObject = { index = index }
      return item
    end, params, config)
    view.NearestChangedHandler = function(v) Seen[#Seen + 1] = "nearest" end
    view.SnapFinishedHandler = function(v, item) Seen[#Seen + 1] = "finished " .. item.ItemIndex end
    view.BeginDragHandler = function(e) Seen[#Seen + 1] = "begin " .. tostring(e ~= nil) end
    View = view
  )");
  ASSERT_TRUE(view->IsInitialized());
  EXPECT_EQ(view->SnapVelocityThreshold, 500);
  EXPECT_EQ(view->Pools().at(0)->PrewarmCount(), 2);
  EXPECT_EQ(view->Rows(), 2);
  // Cells fill the fixed rows first: 40 cells in 2 rows give 20 columns.
  EXPECT_EQ(view->Columns(), 20);
  Step(3);
  // The reads come first because the setters further down change the layout. With two rows, cell
  // (1, 3) is 3 * 2 + 1 = 7. The start corner is bottom right, so offsets begin with the right
  // padding 2 and the bottom padding 4: cell (1, 1) lies at 2 + 90 = 92 and 4 + 100 = 104, and its
  // x position is negative because columns run leftwards.
  Lua(R"(
    local S = shell
    local v = View
    assert(v.IsInitialized and v.ItemCount == 40 and not v.IsDragging)
    assert(v.FixedKind == S.GridFixedKind.FixedRowCount and v.FixedCount == 2)
    assert(v.ItemSize.x == 80 and v.ItemSize.y == 90, "from the prefab")
    assert(v.ItemStep.x == 90 and v.ItemStep.y == 100)
    assert(v.Padding.left == 1 and v.Padding.bottom == 4 and v.ItemSpacing.x == 10)
    assert(v.ViewWidth == 300 and v.ViewHeight == 400 and v.Content == v.ScrollRect.content)
    assert(v:GetItemIndex(1, 3) == 7)
    local cell = v:GetCellIndex(7)
    assert(cell.Row == 1 and cell.Column == 3)
    assert(cell == S.GridCellIndex.New(1, 3) and cell:Equals(S.GridCellIndex.New(1, 3)))
    assert(cell ~= S.GridCellIndex.New(3, 1))
    assert(v:GetCellIndex(-5) == S.GridCellIndex.New(0, 0))
    local p = v:GetCellPosition(0, 0)
    assert(p.x == -2 and p.y == 4, p.x .. "," .. p.y)
    local o = v:GetCellOffset(1, 1)
    assert(o.x == 92 and o.y == 104)
    local item = v:GetShownItemByIndex(3)
    assert(item.ItemIndex == 3 and item.Row == 1 and item.Column == 1 and item.OwnerView == v)
    assert(item.PrefabName == "Cell" and item.UserObject.index == 3 and item.SerialId > 0)
    assert(item.RectTransform.anchoredPosition.x == -92)
    assert(item.Prev.Row == 0 and item.Prev.Next == item and item.CreatedStamp > 0)
    item.UserIntB = 5
    item.UserTextB = "b"
    assert(item.UserIntB == 5 and item.UserTextB == "b")
    assert(v:GetShownItemByCell(1, 1) == item and v:GetShownItemByIndex(99) == nil)
    assert(v:FindPrefabEntry("Cell").PrewarmCount == 2 and v:FindPrefabEntry("Nope") == nil)
    assert(v:NewItemFromPool("Nope") == nil)
    v:MoveToItem(30)
    v:ScrollToCell(0, 2, 10, 0)
    v:MoveToItem(5, 0)
    v:SetItemSize(engine.Vector2(80, 90))
    v:SetItemSpacing(engine.Vector2(10, 12))
    local pad = v.Padding
    pad.left = 6
    v:SetPadding(pad)
    assert(v.Padding.left == 6)
    v:SetFixedCount(S.GridFixedKind.FixedRowCount, 3)
    assert(v.FixedCount == 3)
    v:RecomputeLayout()
    v:UpdateEdgePadding()
    v:UpdateItemSize()
    v:ComputeRowsAndColumns()
    v:ResizeContent()
    v:ClampContentPosition()
    v:RequestRangeCheck()
    v:ScrollToCell(0, 0)
    v:Rebuild()
    v:FlushRecycledItems()
    assert(v:GetShownItemByIndex(0) ~= nil)
    v:ForceRefresh()
    v:RefreshItemByIndex(1)
    v:RefreshItemByCell(0, 0)
    v:SetItemCount(30, false)
    assert(v.ItemCount == 30)
    v:SetItemCount(35)
    v:RecycleAllGroups()
    v:SetItemCallback(function(v2, index, row, column) return v2:NewItemFromPool("Cell") end)
  )");
  Step(3);
  // A forced snap, finished at once, reported to the script (cell (1, 2) is index 7 with 3 rows).
  Lua(R"(
    local S = shell
    local v = View
    v:ScrollToCell(0, 0)
    v:SnapToCell(1, 2)
    v:CompleteSnap()
    assert(v.NearestCell.Row >= 0)
    v:RequestSnapCheck()
    v:ClearSnap()
  )");
  Step(3);
  // Split over two scripts with a frame between, so CompleteSnap meets a target the view has had a
  // frame to act on; the script above did both within one frame.
  Lua("View:SnapToCell(1, 2)");
  Step();
  Lua("View:CompleteSnap()");
  const std::string seen = Lua("return table.concat(Seen, ',')").at(0).asString();
  // Searched for rather than compared whole, since nearest-cell changes write to the same list.
  EXPECT_NE(seen.find("finished 7"), std::string::npos) << seen;
  // A drag through the event system calls the script's begin handler with the event.
  engine::InputInjection::TouchBegin(0, {250, 300});
  Step();
  // A sideways move, because a grid with fixed rows grows in columns. The frames between touch,
  // move and release let the event system see them as separate steps.
  engine::InputInjection::TouchMove(0, {190, 300});
  Step();
  engine::InputInjection::TouchEnd(0, {190, 300});
  Step();
  EXPECT_NE(Lua("return table.concat(Seen, ',')").at(0).asString().find("begin true"), std::string::npos);
  // Errors a script gets.
  EXPECT_NE(LuaError("View:InitGrid(3, nil)").find("function"), std::string::npos);
  // The four start corners are the whole range, so 7 must be refused with a message that names the
  // limits.
  EXPECT_NE(LuaError("View.Arrangement = 7").find("0 to 3"), std::string::npos);
  EXPECT_NE(LuaError("View.ItemCount = 3"), "");  // read-only
  // The failures provoked above are handed back by LuaError and must not show up here, so an entry
  // would come from some other call.
  EXPECT_EQ(logs.find("Error"), std::string::npos) << logs;
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// A scene driven from Lua: 100,000 cells, a move deep into them, then the count to 0 and back in
// one script call, with and without keeping the position: the next frames show cells with the
// objects the grid had, none more.
TEST_F(GridLuaTest, ADeepReloadFromLuaMakesNoMoreObjects) {
  Lua(R"(
    local S = shell
    local view = engine.GameObject.Find("Grid"):GetComponent("RecycledGridView")
    local entry = S.GridPrefabEntry.New()
    entry.Prefab = engine.GameObject.Find("Cell")
    view.PrefabEntries = { entry }
    local params = S.GridViewParams.New()
    params.FixedKind = S.GridFixedKind.FixedColumnCount
    params.FixedCount = 3
    params.ItemSize = engine.Vector2(100, 100)
    view:InitGrid(100000, function(v, index, row, column) return v:NewItemFromPool("Cell") end, params)
    Test = { view = view }
  )");
  Step(2);
  // Item 60000 is the first cell of row 20000, far from the rows filled at the start.
  Lua("Test.view:MoveToItem(60000)");
  Step(2);
  // The baseline covers the first fill and the deep move. It must be above zero, or the comparison
  // in the loop would say nothing about reuse.
  const int made = CreatedObjects();
  ASSERT_GT(made, 0);
  // Strings, not bools, because they are pasted into the script text as the second argument of
  // SetItemCount.
  for (const char* reset : {"false", "true"}) {
    SCOPED_TRACE(reset);
    // All three calls share one script, so no frame runs while the count is 0. The move is
    // repeated to start both passes deep in the grid, wherever the previous one left it.
    Lua(std::string("Test.view:MoveToItem(60000) Test.view:SetItemCount(0, ") + reset +
        ") Test.view:SetItemCount(100000, " + reset + ")");
    Step(3);
    // Guards the next check: an empty grid would also create no objects.
    EXPECT_GT(ShownCount(), 5);
    EXPECT_LE(CreatedObjects(), made);
  }
  EXPECT_EQ(logs.find("Error"), std::string::npos) << logs;
}

}  // namespace
}  // namespace shell
