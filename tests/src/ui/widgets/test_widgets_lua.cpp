// From Lua: a flow layout with a clickable underlined run and a tree menu from a node table, each
// clicked by an injected touch; the node table's reading and its errors; the line connector,
// ring, option group and unit-scale members; equality and tween shortcuts of the components.
#include <gtest/gtest.h>

#include "host/engine/ui/text.h"
#include "src/assets/panel_host.h"
#include "src/ui/widgets/effect_behaviours.h"
#include "src/ui/widgets/flow_layout_builder.h"
#include "src/ui/widgets/tree_menu_doc.h"
#include "src/ui/widgets/widgets_lua.h"
#include "tests/host/luakit/reference_example.h"
#include "tests/src/scripting/ui_events_fixture.h"
#include "tests/src/ui/widgets/tree_menu_fixture.h"

namespace shell::testing {
namespace {

// Runs Lua scripts against the bound widgets and checks the results from C++. Script callbacks
// append to the global `calls` table, and Calls() returns what was recorded since it was last
// asked. So each touch is checked on its own: once "rules" has been read, a touch that calls
// nothing reads as "".
class WidgetsLuaTest : public UiEventsFixture {
 protected:
  void SetUp() override {
    // Links the effect behaviours' type registrations (the player links every component whole).
    [[maybe_unused]] volatile auto keep = &MaterialInstance::EnsureInstance;
    UiEventsFixture::SetUp();
    GameHub::Instance().AttachComponent<PanelHost>(names::kPanelHostKey);
    // Scripts create the layouts, so the prefab for their text runs is handed over through a
    // static setter before a script runs.
    textPrefab = engine::GameObject::CreateTemplate("FlowText");
    textPrefab->AddComponent<engine::RectTransform>();
    textPrefab->AddComponent<engine::Text>();
    FlowLayoutBuilder::SetTextPrefab(textPrefab);
  }
  // The prefab setter is static and its value outlives the test, so it is cleared before the base
  // tear-down; otherwise the next test could start with a pointer to an object of this one.
  void TearDown() override {
    FlowLayoutBuilder::SetTextPrefab(nullptr);
    UiEventsFixture::TearDown();
  }
  // Binds the widget types into the Lua table `shell`, the prefix that scripts write in
  // shell.FlowLayoutBuilder or shell.TreeMenuNode.
  void AddExtraBindings() override {
    LuaBindings::Add("widgets", [](lua_State* L) { BindWidgetsLua(L, "shell"); });
  }
  void Click(engine::Vector2 at) { Press(at, 1); }

  engine::GameObject* textPrefab = nullptr;
};

// Builds both widgets in one script, then touches them from C++. The order of the touches matters:
// item 1 has to be open before its leaf 10 can be touched, and item 2 comes last because touching
// it closes item 1.
TEST_F(WidgetsLuaTest, ScriptsBuildAFlowLayoutAndATreeMenuAndReceiveClicks) {
  auto* view = engine::GameObject::Create("Menu")->AddComponent<engine::RectTransform>();
  view->SetParent(canvas, false);
  // Both anchors and the pivot sit at the top left corner, so the position {20, -20} puts the view
  // 20 units to the right of the canvas corner and 20 below it.
  view->setAnchorMin({0, 1});
  view->setAnchorMax({0, 1});
  view->setPivot({0, 1});
  view->setSizeDelta({300, 300});
  view->setAnchoredPosition({20, -20});
  auto* content = engine::GameObject::Create("Content")->AddComponent<engine::RectTransform>();
  content->SetParent(view, false);
  content->setAnchorMin({0, 1});
  content->setAnchorMax({0, 1});
  content->setPivot({0, 1});
  view->gameObject()->AddComponent<engine::ScrollRect>()->setContent(content);
  SetGlobal("template", MakeTreeItemTemplate());

  // Each Lua() call is a chunk of its own, so values that are checked later are left in globals,
  // while `canvas` and `go` can stay local. Leaves are the nodes without children: Swords, Shields
  // and also Potions, although it stands at the top level.
  Lua(R"(
    local canvas = engine.GameObject.Find("Canvas").transform
    flow = shell.FlowLayoutBuilder.Create(200)
    flow.transform:SetParent(canvas, false)
    flow:AddText("Read the ", 20)
    flow:AddText("rules", engine.Color(0, 0, 1, 1), 20, true, function() calls[#calls + 1] = "rules" end)
    flow:Rebuild()
    flowHeight = flow.Container.sizeDelta.y

    local go = engine.GameObject.Find("Menu")
    menu = go:AddComponent("LuaTreeMenu")
    menu.itemTemplate = template
    menu.container = engine.GameObject.Find("Content").transform
    menu:BuildNodes({
      {text = "Weapons", parentId = -1, id = 1},
      {text = "Swords", parentId = 1, id = 10, extra = "sharp", flag = "yes"},
      {text = "Shields", parentId = 1, id = 11},
      {text = "Potions", parentId = -1, id = 2},
    })
    menu:BuildItems()
    menu:CollapseAll()
    for _, leaf in ipairs(menu:GetLeafItems()) do
      leaf:GetComponent("LuaTreeMenuItem"):SetClickFunction(function(node)
        calls[#calls + 1] = "leaf " .. node.text .. " " .. node.id .. " " .. node.extraText .. " " .. tostring(node.flag)
      end)
    end
    sameMenu = menu == go:GetComponent("LuaTreeMenu")
    tweened = menu:DOLocalMoveX(0, 1) ~= nil
    menu:DOKill()
  )");
  EXPECT_EQ(Lua("return flowHeight")[0].asNumber(), 28);
  // The script gets the component once from AddComponent and once from GetComponent, and == has to
  // hold between the two values.
  EXPECT_TRUE(Lua("return sameMenu")[0].asBool());
  EXPECT_TRUE(Lua("return tweened")[0].asBool());
  Frame();

  // The underlined run's segment is a button calling the script's function.
  auto* flow = static_cast<FlowLayoutBuilder*>(engine::GameObject::Find("FlowLayout")->GetComponent("FlowLayoutBuilder"));
  // At a width of 200 both runs fit in one row, where index 0 is the plain text and index 1 the
  // underlined run.
  ASSERT_EQ(flow->rows.size(), 1u);
  ASSERT_EQ(flow->rows[0].size(), 2u);
  Click(Centre(*flow->rows[0][1]));
  EXPECT_EQ(Calls(), "rules");
  Click(Centre(*flow->rows[0][0]));  // plain text: not clickable
  EXPECT_EQ(Calls(), "");

  // Open the branch with a touch on its background, then touch a leaf.
  auto* menu = static_cast<LuaTreeMenu*>(view->gameObject()->GetComponent("LuaTreeMenu"));
  // CollapseAll() in the script left item 1 closed, so this touch opens it and makes the leaves
  // below it reachable.
  Click(Centre(*menu->FindMenuItem(1)->Background()));
  EXPECT_TRUE(menu->FindMenuItem(1)->expanded);
  EXPECT_EQ(Calls(), "");  // a branch calls nothing
  Frame();
  Click(Centre(*menu->FindMenuItem(10)->Background()));
  // The table key `extra` arrives as extraText, and the string "yes" given for `flag` reads as
  // true.
  EXPECT_EQ(Calls(), "leaf Swords 10 sharp true");
  Click(Centre(*menu->FindMenuItem(2)->Background()));  // a top-level leaf
  // Potions sets neither `extra` nor `flag`: its empty extra text leaves two spaces in a row, and
  // the flag reads false.
  EXPECT_EQ(Calls(), "leaf Potions 2  false");
  EXPECT_FALSE(menu->FindMenuItem(1)->expanded);  // closed by the other top-level item
}

// The reference's flow-layout example, run as written: the three items stand in one row under
// the canvas, and a touch on the underlined run calls the script's function.
TEST_F(WidgetsLuaTest, TheReferenceFlowLayoutExampleWorks) {
  // The example is run unchanged, so the names it relies on have to exist as globals first: the
  // canvas object, the icon object and the function openRules.
  SetGlobal("canvas", canvas->gameObject());
  auto* icon = engine::GameObject::Create("Icon")->AddComponent<engine::RectTransform>();
  icon->setSizeDelta({24, 24});
  SetGlobal("iconObject", icon->gameObject());
  Lua("function openRules() calls[#calls + 1] = 'rules opened' end");
  Lua(luakit::testing::ReferenceExample("shell.FlowLayoutBuilder", &LuaBindings::BindAll));
  Frame();
  auto* flow = static_cast<FlowLayoutBuilder*>(engine::GameObject::Find("FlowLayout")->GetComponent("FlowLayoutBuilder"));
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(flow->transform()->parent(), canvas);
  ASSERT_EQ(flow->rows.size(), 1u);
  ASSERT_EQ(flow->rows[0].size(), 3u);
  // The pointers are equal, so the row holds the icon object itself and not a copy of it.
  EXPECT_EQ(flow->rows[0][2].get(), icon);
  Click(Centre(*flow->rows[0][1]));
  EXPECT_EQ(Calls(), "rules opened");
  Click(Centre(*flow->rows[0][0]));  // plain text: not clickable
  EXPECT_EQ(Calls(), "");
}

// The reference's tree-menu example, run as written: every node key lands where it says.
TEST_F(WidgetsLuaTest, TheReferenceTreeMenuExampleWorks) {
  // The view and content get no anchors or positions here, unlike in the first test, because this
  // one reads the menu's state and injects no touch.
  auto* view = engine::GameObject::Create("Menu")->AddComponent<engine::RectTransform>();
  view->SetParent(canvas, false);
  auto* content = engine::GameObject::Create("Content")->AddComponent<engine::RectTransform>();
  content->SetParent(view, false);
  view->gameObject()->AddComponent<engine::ScrollRect>()->setContent(content);
  SetGlobal("itemPrefab", MakeTreeItemTemplate());
  // The example has to add its menu to the object named "Menu", since the lookup that follows
  // reads the component from there.
  Lua(widgets::kTreeMenuExample);
  auto* menu = static_cast<LuaTreeMenu*>(view->gameObject()->GetComponent("LuaTreeMenu"));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.size(), 4u);
  LuaTreeMenuItem* swords = menu->FindMenuItem(10);
  ASSERT_NE(swords, nullptr);
  EXPECT_EQ(swords->node->text, "Swords");
  EXPECT_EQ(swords->node->parentId, 1);
  EXPECT_EQ(swords->node->extraText, "sharp");
  EXPECT_TRUE(swords->node->flag);
  // Swords hangs one step below a root item, which gives level 1.
  EXPECT_EQ(swords->level, 1);
  EXPECT_FALSE(menu->FindMenuItem(11)->node->flag);
  EXPECT_EQ(menu->GetRootItems().size(), 2u);
  // Shows only that the example stored a click function on the leaf; nothing in this test calls
  // it.
  EXPECT_TRUE(swords->clickFunction != nullptr);
  EXPECT_FALSE(menu->FindMenuItem(1)->expanded);
}

// Reads a node from a table and makes one with the constructor, then provokes two script errors.
// Each runs inside pcall, so the chunk goes on and keeps the messages in globals for the checks.
TEST_F(WidgetsLuaTest, NodeTablesAreReadWithTheirErrors) {
  auto* go = engine::GameObject::Create("Tree");
  go->AddComponent<engine::RectTransform>();
  SetGlobal("treeObject", go);
  Lua(R"(
    menu = treeObject:AddComponent("LuaTreeMenu")
    local n = shell.LuaTreeMenu.ParseNode({text = "x", parentId = -1, id = 7})
    parsed = n.text .. " " .. n.parentId .. " " .. n.id .. " [" .. n.extraText .. "] " .. tostring(n.flag)
    local made = shell.TreeMenuNode.New("y", 3, 4, true, "e")
    made.text = "z"
    madeText = made.text .. made.parentId .. made.id .. tostring(made.flag) .. made.extraText
    okBad, errBad = pcall(function() menu:BuildNodes({{text = "a", parentId = -1, id = 1}, 42, {text = "b"}}) end)
    kept = #menu.nodes
    okRoot, errRoot = pcall(function() return menu:GetRootId(99) end)
  )");
  // The table gave no `extra` and no `flag`, so they read as an empty string, made visible by the
  // brackets, and false.
  EXPECT_EQ(Lua("return parsed")[0].asString(), "x -1 7 [] false");
  // The text reads back as "z" and not "y", so the assignment reached the node; the rest is 3, 4,
  // true and "e" joined without separators.
  EXPECT_EQ(Lua("return madeText")[0].asString(), "z34truee");
  EXPECT_FALSE(Lua("return okBad")[0].asBool());
  EXPECT_NE(Lua("return errBad")[0].asString().find("not a table"), std::string::npos);
  // BuildNodes() stops at its second entry, the number 42. The node read before it stays in
  // menu.nodes, and the third entry is never reached.
  EXPECT_EQ(Lua("return kept")[0].asNumber(), 1);
  EXPECT_FALSE(Lua("return okRoot")[0].asBool());
  // No node has the id 99, and the error names the id that was asked for.
  EXPECT_NE(Lua("return errRoot")[0].asString().find("99"), std::string::npos);
}

// One script drives four independent widgets and leaves its findings in globals. Some are read in
// the middle of the script because later steps change the state: lineWidth, for example, is taken
// before the line is removed.
TEST_F(WidgetsLuaTest, ScriptsDriveTheConnectorRingOptionsAndScale) {
  auto* prefab = engine::GameObject::CreateTemplate("Line");
  prefab->AddComponent<engine::RectTransform>();
  prefab->AddComponent<engine::Image>();
  SetGlobal("linePrefab", prefab);
  Lua(R"(
    local canvas = engine.GameObject.Find("Canvas").transform
    local holder = engine.GameObject.New("Lines")
    holder:AddComponent("RectTransform"):SetParent(canvas, false)
    lines = holder:AddComponent("LineSegmentDrawer")
    lines.segmentPrefab = linePrefab
    lines.thickness = 3
    local id = lines:AddLine(engine.Vector3(0, 0, 0), engine.Vector3(100, 0, 0))
    lineWidth = lines:GetSegment(id).sizeDelta.x
    lineHeight = lines:GetSegment(id).sizeDelta.y
    lines:SetFill(id, 0.5)
    lines:Remove(id)
    missing = lines:GetSegment(id) == nil
    nextId = lines:AddLine(engine.Vector3(0, 0, 0), engine.Vector3(0, 10, 0))
    lineTween = lines:DOScale(2, 1) ~= nil

    local ringObject = engine.GameObject.New("Ring")
    local container = engine.GameObject.New("Container")
    for i = 1, 12 do engine.GameObject.New("c" .. i).transform:SetParent(container.transform, false) end
    ring = ringObject:AddComponent("ChildRing")
    ring.container = container
    ring:Select(3)
    ringAngle = container.transform.localEulerAngles.y
    step = ring:StepAngle()
    ring:ShowCount(2.5)
    shown = 0
    for i = 0, 11 do if container.transform:GetChild(i).gameObject.activeSelf then shown = shown + 1 end end
    ring.angle = 10  -- the field only
    stillAngle = container.transform.localEulerAngles.y

    local scaleObject = engine.GameObject.New("Scale")
    scale = scaleObject:AddComponent("UnitScaleBehaviour")
    scale.value = 2.5
    sameScale = scale == scaleObject:GetComponent("UnitScaleBehaviour")
    local mat = scaleObject:AddComponent("MaterialInstance")
    matTween = mat:DOLocalMoveY(1, 1) ~= nil

    local tabs = engine.GameObject.New("Tabs")
    group = tabs:AddComponent("OptionGroup")
    local entries = {}
    for i = 1, 3 do
      local e = shell.OptionGroupEntry.New()
      local b = engine.GameObject.New("b" .. i)
      b:AddComponent("RectTransform")
      e.button = b:AddComponent("Button")
      e.target = engine.GameObject.New("t" .. i)
      entries[i] = e
    end
    group.options = entries
    group:SetIndex(5)
    selected = group.SelectedIndex
    group.selectedIndex = 1
  )");
  // The end points are 100 apart but the segment is 90 wide, so its width is not the plain
  // distance between them. Its height is the thickness of 3.
  EXPECT_EQ(Lua("return lineWidth")[0].asNumber(), 90);
  EXPECT_EQ(Lua("return lineHeight")[0].asNumber(), 3);
  EXPECT_TRUE(Lua("return missing")[0].asBool());
  EXPECT_EQ(Lua("return nextId")[0].asNumber(), 1);
  EXPECT_TRUE(Lua("return lineTween")[0].asBool());
  // Twelve children share 360 degrees, so one step is 360 / 12 = 30 and Select(3) turns the
  // container by 3 * 30 = 90.
  EXPECT_NEAR(Lua("return ringAngle")[0].asNumber(), 90, 1e-3);
  EXPECT_EQ(Lua("return step")[0].asNumber(), 30);
  // A count of 2.5 leaves three children active, so the fraction is not cut off.
  EXPECT_EQ(Lua("return shown")[0].asNumber(), 3);
  // Assigning ring.angle = 10 stores the number without turning the container, which stays at the
  // 90 degrees set by Select(3).
  EXPECT_NEAR(Lua("return stillAngle")[0].asNumber(), 90, 1e-3);
  EXPECT_EQ(Lua("return scale.value")[0].asNumber(), 2.5);
  EXPECT_TRUE(Lua("return sameScale")[0].asBool());
  // The script adds MaterialInstance by its name alone, which is why SetUp() has to keep that
  // type's registration linked in.
  EXPECT_TRUE(Lua("return matTween")[0].asBool());
  // With three options the indices run from 0 to 2, so SetIndex(5) ends at the last one, 2.
  EXPECT_EQ(Lua("return selected")[0].asNumber(), 2);
  EXPECT_EQ(Lua("return #group.options")[0].asNumber(), 3);
  // The script wrote the lower-case selectedIndex, and SelectedIndex reads the same value back.
  EXPECT_EQ(Lua("return group.SelectedIndex")[0].asNumber(), 1);
}

}  // namespace
}  // namespace shell::testing
