// The list view driven from Lua on a real script host: a list of 100,000 items whose item callback
// is a Lua function, scrolled by injected drags and inertia, creates no more objects than it shows
// (+ 2) and asks only for items near the viewport; the set-up values, prefab entries, items, snap
// state and handlers are reachable and writable from scripts, with clear errors for bad calls.

#include <gtest/gtest.h>

#include <algorithm>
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
#include "host/engine/ui/text.h"
#include "host/engine/ui/ui_lua.h"
#include "src/framework/component_hub.h"
#include "src/framework/framework_lua.h"
#include "src/framework/names.h"
#include "src/scripting/lua_bindings.h"
#include "src/scripting/names.h"
#include "src/scripting/script_host.h"
#include "src/scripting/scripting_lua.h"
#include "src/ui/scroll/recycled_list_view.h"
#include "src/ui/scroll/scroll_lua.h"
#include "tests/host/luakit/reference_example.h"
#include "tests/src/ui/scroll/scroll_view_lua_fixture.h"

namespace shell {
namespace {

class ListLuaTest : public testing::ScrollViewLuaFixture<RecycledListView> {
 protected:
  void SetUp() override {
    SetUpScriptHost();
    if (HasFatalFailure()) return;
    BuildList();
  }

  // A 300 x 400 scroll view at screen (100, 100) named "List", with a row object "Row" (60 high)
  // that the scripts use as their item prefab.
  void BuildList() {
    engine::RectTransform* rt = BuildScrollView("List", std::make_pair(engine::Vector2(0, 0.5f), engine::Vector2(1, 0.5f)));
    engine::RectTransform* row = Rect("Row", rt);
    row->setAnchorMin({0, 0.5f});
    row->setAnchorMax({1, 0.5f});
    row->setSizeDelta({0, 60});
  }
};

TEST_F(ListLuaTest, AHundredThousandItemsFromALuaCallbackScrolledByDragsAndInertia) {
  Lua(R"(
    local S = shell
    Test = { calls = {}, offsets = {}, prepared = 0 }
    local view = engine.GameObject.Find("List"):GetComponent("RecycledListView")
    local entry = S.ListPrefabEntry.New()
    entry.Prefab = engine.GameObject.Find("Row")
    entry.Padding = 0
    view.PrefabEntries = { entry }
    local config = S.ListViewItemConfig.CreateDefault()
    config.DefaultItemSize = 60
    view:Initialize(100000, function(v, index)
      Test.calls[#Test.calls + 1] = index
      Test.offsets[#Test.offsets + 1] = v.Content.anchoredPosition.y
      local item = v:NewItemByPrefab("Row")
      if not item.InitDone then
        item.InitDone = true
        Test.prepared = Test.prepared + 1
      end
      item.UserIntA = index
      item.UserTextA = "row " .. index
      return item
    end, config)
    Test.view = view
  )");
  ASSERT_TRUE(view->initialized());
  EXPECT_EQ(Number("return Test.view.ItemCount"), 100000);
  EXPECT_FLOAT_EQ(content->rect().height, 100000 * 60.0f);
  int peakShown = 0;
  size_t checked = 0;
  const float viewLength = 400, createFront = 200, createBack = 200, row = 60;
  auto checkFrame = [&](const std::string& where) {
    SCOPED_TRACE(where);
    peakShown = std::max(peakShown, view->VisibleItemCount());
    ASSERT_LE(CreatedObjects(), peakShown + 2);
    ASSERT_EQ(Number("return Test.prepared"), CreatedObjects());
    // Every request since the last check was for an item near the viewport as it was then.
    const auto calls = static_cast<size_t>(Number("return #Test.calls"));
    for (; checked < calls; ++checked) {
      const std::string at = std::to_string(checked + 1);
      const double index = Number("return Test.calls[" + at + "]");
      const double s = std::max(0.0, Number("return Test.offsets[" + at + "]"));
      const double start = index * row;
      ASSERT_LE(start, s + viewLength + createBack + 1e-3) << "item " << index << " at offset " << s;
      ASSERT_GE(start + row, s - createFront - 1e-3) << "item " << index << " at offset " << s;
    }
  };
  Step();
  checkFrame("first fill");
  EXPECT_EQ(view->VisibleItemCount(), 10);  // 600 units of 60
  // Flings toward the end, each followed by its inertia, then a few back.
  auto fling = [&](float dy, int glideFrames, const std::string& name) {
    engine::InputInjection::TouchBegin(0, {250, dy > 0 ? 150.0f : 450.0f});
    Step();
    checkFrame(name + " press");
    for (int i = 1; i <= 5; ++i) {
      engine::InputInjection::TouchMove(0, {250, (dy > 0 ? 150.0f : 450.0f) + dy * static_cast<float>(i) / 5});
      Step();
      checkFrame(name + " drag " + std::to_string(i));
    }
    engine::InputInjection::TouchEnd(0, {250, (dy > 0 ? 150.0f : 450.0f) + dy});
    for (int i = 0; i < glideFrames; ++i) {
      Step();
      checkFrame(name + " glide " + std::to_string(i));
    }
  };
  for (int k = 0; k < 8; ++k) fling(300, 90, "fling " + std::to_string(k));
  const float far = content->anchoredPosition().y;
  EXPECT_GT(far, 5000);
  for (int k = 0; k < 3; ++k) fling(-300, 90, "back " + std::to_string(k));
  EXPECT_LT(content->anchoredPosition().y, far);
  // At rest the shown items are the viewport and its margins, their data from the callback.
  EXPECT_LE(view->VisibleItemCount(), 10 + 4 + 4 + 2);
  const double first = Number("return Test.view:GetVisibleItemAt(0).ItemIndex");
  EXPECT_EQ(Number("return Test.view:GetVisibleItemAt(0).UserIntA"), first);
  EXPECT_EQ(Lua("return Test.view:GetVisibleItemAt(0).UserTextA").at(0).asString(), "row " + std::to_string(static_cast<int>(first)));
  EXPECT_GT(first, 20);
  EXPECT_LE(CreatedObjects(), 30);
  EXPECT_EQ(logs.find("Error"), std::string::npos) << logs;
}

TEST_F(ListLuaTest, TheViewItsItemsAndItsSettingsFromScripts) {
  Lua(R"(
    local S = shell
    local view = engine.GameObject.Find("List"):GetComponent("RecycledListView")
    local entry = S.ListPrefabEntry.New()
    entry.Prefab = engine.GameObject.Find("Row")
    entry.Padding = 4
    entry.PrewarmCount = 2
    entry.CrossOffset = 3
    view.PrefabEntries = { entry }
    assert(view.Arrangement == S.ListArrangement.TopToBottom)
    view.Arrangement = S.ListArrangement.TopToBottom
    local config = S.ListViewItemConfig.New()
    assert(config.RecycleDistanceFront == 300 and config.CreateDistanceFront == 200)
    assert(config.RecycleDistanceBack == 300 and config.CreateDistanceBack == 200)
    assert(math.abs(config.SnapSmoothTime - 0.3) < 1e-6 and math.abs(config.SnapFinishThreshold - 0.01) < 1e-6)
    assert(config.SnapVelocityThreshold == 145 and config.DefaultItemSize == 20)
    config.SnapSpeedThreshold = 99999
    assert(config.SnapVelocityThreshold == 99999)
    config.DefaultItemSize = 64
    Seen = {}
    view:Initialize(50, function(v, i)
      local item = v:NewItemByPrefab("Row")
      item.UserObject = { index = i }
      return item
    end, config)
    view.SnapEnabled = true
    view.SnapMaxSpeed = 5000
    view.NearestChangedHandler = function(v, item) Seen[#Seen + 1] = "nearest " .. item.ItemIndex end
    view.SnapFinishedCallback = function(v, item) Seen[#Seen + 1] = "finished " .. item.ItemIndex end
    view.BeginDragCallback = function() Seen[#Seen + 1] = "begin" end
    View = view
  )");
  Step(3);
  EXPECT_EQ(view->SnapVelocityThreshold, 99999);
  EXPECT_FLOAT_EQ(view->DefaultItemSize, 64);
  EXPECT_EQ(view->SnapMaxSpeed, 5000);
  EXPECT_EQ(view->Pools().at(0)->PrewarmCount(), 2);
  Lua(R"(
    local v = View
    assert(v.ItemCount == 50 and v.IsVertical and v.SupportScrollBar and not v.IsDragging)
    assert(v.VisibleItemCount == #v.VisibleItems and v.VisibleItemCount > 5)
    assert(v.ViewLength == 400 and v.ViewWidth == 300 and v.ViewHeight == 400)
    assert(v.Content == v.ScrollRect.content)
    local item = v:GetVisibleItemAt(1)
    assert(item.ItemIndex == 1 and item.ItemId == 1 and item.ParentListView == v and item.OwnerView == v)
    assert(item.PrefabName == "Row" and item.Padding == 4 and item.CrossOffset == 3)
    assert(item.ItemSize == 60 and item.SizeWithPadding == 64 and item.TopY == -64 and item.BottomY == -124)
    assert(item.RectTransform.anchoredPosition.x == 3)
    assert(item.UserObject.index == 1)
    item.IsPrepared = true
    assert(item.InitDone)
    assert(v:FindVisibleItem(2).ItemIndex == 2 and v:GetVisibleItemNearest(-5).ItemIndex == 0)
    assert(v:IndexOfVisibleItem(item) == 1 and v:IndexOfVisibleItem(nil) == -1)
    assert(v:GetVisibleItemAt(-1) == nil)
    local corner = v:ItemCornerInViewport(item)
    assert(corner.y == -124, corner.y)
    assert(v:ItemCornerInViewport(item, 1).y == -64)
    local sum = 0
    v:ForEachVisibleItem(function(it, arg) sum = sum + it.ItemIndex * arg end, 10)
    assert(sum > 0)
    assert(v:FindPrefabConfig("Row").Padding == 4 and v:FindPrefabConfig("Nope") == nil)
    v:ScrollToItem(20, 0)
    assert(v:FindVisibleItem(20) ~= nil)
    v:SnapTo(30)
    assert(v.SnapInfo.IsForced and v.SnapInfo.TargetIndex == 30)
    v:CompleteSnap()
    assert(v.SnapInfo.Status == shell.ListSnapStatus.Finished, v.SnapInfo.Status)
    assert(v.NearestItemIndex == 30, v.NearestItemIndex)
    v.SnapInfo:Reset()
    assert(v.SnapInfo.Status == shell.ListSnapStatus.None and v.SnapInfo.MaxSpeed == -1)
    v:SetItemCount(40, false)
    assert(v.ItemCount == 40)
    v:SetItemCount(45)
    assert(v:FindVisibleItem(0) ~= nil)
    v:RefreshVisibleItems()
    v:RefreshItemByIndex(1)
    v:RelayoutFrom(0)
    v:NotifyItemSizeChanged(0)
    v:OnItemSizeChanged(0)
    v:RelayoutFromPosition(0, engine.Vector3(0, 0, 0))
    v:RebuildPrefabPool("Row")
    v:RefreshViewport(false)
    v:RefreshViewportBounds(false)
    v:RefillVisibleItems(300, 300, 200, 200)
    v:UpdateItemSnapDistances()
    v:UpdateSnapDistances()
    v:RequestSnapCheck()
    v:ClearSnap()
    v.SupportScrollBar = true
  )");
  // The handlers ran: the jump's forced report, the snap's finish on its target.
  const std::string seen = Lua("return table.concat(Seen, ',')").at(0).asString();
  EXPECT_NE(seen.find("finished 30"), std::string::npos) << seen;
  EXPECT_NE(seen.find("nearest"), std::string::npos) << seen;
  // A drag through the event system calls the script's begin handler.
  engine::InputInjection::TouchBegin(0, {250, 300});
  Step();
  engine::InputInjection::TouchMove(0, {250, 360});
  Step();
  engine::InputInjection::TouchEnd(0, {250, 360});
  Step();
  EXPECT_NE(Lua("return table.concat(Seen, ',')").at(0).asString().find("begin"), std::string::npos);
  // Errors a script gets.
  EXPECT_NE(LuaError("View:VisibleItemAt(-1)").find("outside"), std::string::npos);
  EXPECT_NE(LuaError("View:Initialize(3, nil)").find("function"), std::string::npos);
  EXPECT_NE(LuaError("View.Arrangement = 7").find("0 to 3"), std::string::npos);
  EXPECT_NE(LuaError("View:ItemCornerInViewport(View:GetVisibleItemAt(0), 9)").find("corner"), std::string::npos);
  EXPECT_NE(LuaError("View.ItemCount = 3"), "");  // read-only
  // A Lua error in the callback reaches the caller, and the view keeps every object in one place.
  Lua(R"(
    Fail = false
    View:Initialize(45, function(v, i)
      if Fail then error("no data for " .. i) end
      return v:NewItemByPrefab("Row")
    end)
  )");
  Lua("Fail = true");
  EXPECT_NE(LuaError("View:ScrollToItem(10, 0)").find("no data for 10"), std::string::npos);
  Lua("Fail = false");
  Step();
  EXPECT_GT(view->VisibleItemCount(), 0);
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A scene driven from Lua: 100,000 rows, a jump deep into them, then the count to 0 and back in
// one script call, with and without keeping the position: the next frames show rows with the
// objects the list had, none more.
TEST_F(ListLuaTest, ADeepReloadFromLuaMakesNoMoreObjects) {
  Lua(R"(
    local S = shell
    local view = engine.GameObject.Find("List"):GetComponent("RecycledListView")
    local entry = S.ListPrefabEntry.New()
    entry.Prefab = engine.GameObject.Find("Row")
    view.PrefabEntries = { entry }
    local config = S.ListViewItemConfig.CreateDefault()
    config.DefaultItemSize = 60
    view:Initialize(100000, function(v, index) return v:NewItemByPrefab("Row") end, config)
    Test = { view = view }
  )");
  Step(2);
  Lua("Test.view:ScrollToItem(60000, 0)");
  Step(2);
  const int made = CreatedObjects();
  ASSERT_GT(made, 0);
  for (const char* reset : {"false", "true"}) {
    SCOPED_TRACE(reset);
    Lua(std::string("Test.view:ScrollToItem(60000, 0) Test.view:SetItemCount(0, ") + reset +
        ") Test.view:SetItemCount(100000, " + reset + ")");
    Step(3);
    EXPECT_GT(view->VisibleItemCount(), 5);
    EXPECT_LE(CreatedObjects(), made);
  }
  EXPECT_EQ(logs.find("Error"), std::string::npos) << logs;
}

// No template of that name (no entries at all): one warning naming the view and the name, once
// per name, however often it is asked for.
TEST_F(ListLuaTest, AMissingItemTemplateIsReportedOncePerName) {
  Lua(R"(
    local S = shell
    local view = engine.GameObject.Find("List"):GetComponent("RecycledListView")
    view.PrefabEntries = {}
    view:Initialize(50, function(v, index) return v:NewItemByPrefab("Row") or v:NewItemByPrefab("Card") end)
  )");
  Step(120);
  EXPECT_EQ(CountOf(logs, "Warning: "), 2) << logs;
  EXPECT_EQ(CountOf(logs, "no item template named \"Row\""), 1) << logs;
  EXPECT_EQ(CountOf(logs, "no item template named \"Card\""), 1) << logs;
  EXPECT_NE(logs.find("RecycledListView (List)"), std::string::npos) << logs;
  EXPECT_EQ(view->VisibleItemCount(), 0);
}

// An item function that fails for one item every frame: the error is logged once with its
// traceback, then counted; a line with the count comes at most once a second and when it stops.
TEST_F(ListLuaTest, TheSameLuaErrorEveryFrameIsLoggedOnceThenCounted) {
  Lua(R"(
    local S = shell
    local view = engine.GameObject.Find("List"):GetComponent("RecycledListView")
    local entry = S.ListPrefabEntry.New()
    entry.Prefab = engine.GameObject.Find("Row")
    view.PrefabEntries = { entry }
    Test = { broken = true }
    view:Initialize(100, function(v, index)
      if index == 3 and Test.broken then error("item 3 cannot be drawn") end
      return v:NewItemByPrefab("Row")
    end)
  )");
  Step(600);  // ten seconds
  EXPECT_EQ(CountOf(logs, "item 3 cannot be drawn"), 1) << logs;
  EXPECT_NE(stacks.find("traceback"), std::string::npos) << stacks;
  const int countLines = CountOf(logs, "raised again");
  EXPECT_GE(countLines, 9) << logs;
  EXPECT_LE(countLines, 11) << logs;
  EXPECT_EQ(CountOf(logs, "(it stopped)"), 0);
  Lua("Test.broken = false");
  Step(3);
  EXPECT_EQ(CountOf(logs, "(it stopped)"), 1) << logs;
  EXPECT_NE(view->FindVisibleItem(3), nullptr);
}

// The reference's example, run as written on a panel holding the list "Goods" whose prefab
// entry is the row "GoodsRow" with a Text "Name": after the first frame item 42 stands at the
// viewport's top, each shown row named by its index.
class ListReferenceExampleTest : public testing::ScrollViewLuaFixture<RecycledListView> {
 protected:
  void SetUp() override {
    SetUpScriptHost();
    if (HasFatalFailure()) return;
    engine::RectTransform* rt = BuildScrollView("Goods", std::make_pair(engine::Vector2(0, 0.5f), engine::Vector2(1, 0.5f)));
    engine::RectTransform* row = Rect("GoodsRow", rt);
    row->setAnchorMin({0, 0.5f});
    row->setAnchorMax({1, 0.5f});
    row->setSizeDelta({0, 60});
    Rect("Name", row)->gameObject()->AddComponent<engine::Text>();
  }
};

TEST_F(ListReferenceExampleTest, TheReferenceExampleWorks) {
  Lua(R"(
    local goods = engine.GameObject.Find("Goods")
    panel = goods.transform.parent.gameObject
    local entry = shell.ListPrefabEntry.New()
    entry.Prefab = engine.GameObject.Find("GoodsRow")
    goods:GetComponent("RecycledListView").PrefabEntries = { entry }
  )");
  logs.clear();
  Lua(luakit::testing::ReferenceExample("shell.RecycledListView", &LuaBindings::BindAll));
  Step(2);
  ASSERT_TRUE(view->initialized());
  EXPECT_EQ(view->ItemCount(), 1000);
  RecycledListItem* lead = view->FindVisibleItem(42);
  ASSERT_NE(lead, nullptr);
  EXPECT_NEAR(view->ItemCornerInViewport(lead, 1).y, 0, 1e-3);  // its top on the viewport's
  for (const auto& item : view->VisibleItems()) {
    engine::Transform* name = item->transform()->Find("Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(static_cast<engine::Text*>(name->gameObject()->GetComponent("Text"))->text(),
              "Goods #" + std::to_string(item->ItemIndex + 1));
  }
  EXPECT_EQ(logs, "");
}

}  // namespace
}  // namespace shell
