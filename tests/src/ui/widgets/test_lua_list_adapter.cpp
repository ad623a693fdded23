// The Lua list adapter on a real recycled scroll rect, driven from LuaJIT: the list's 0-based
// questions reach the three Lua functions as 1-based indices, a missing fill function still
// gives cells, a new count takes effect at the next Refill, and Lua functions that fail or answer
// with the wrong kind of value are logged (function and index) with their cell skipped.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/engine/engine_lua.h"
#include "host/engine/ui/ui_lua.h"
#include "host/luakit/lua_error.h"
#include "host/luakit/luakit.h"
#include "src/ui/scroll/recycled_scroll_rect_lua.h"
#include "src/ui/widgets/lua_list_adapter.h"
#include "src/ui/widgets/script_components_lua.h"
#include "tests/host/luakit/reference_example.h"
#include "tests/src/ui/scroll/scroll_rect_fixture.h"

namespace shell::testing {
namespace {

class LuaListAdapterTest : public ScrollRectTest {
 protected:
  void SetUp() override {
    ScrollRectTest::SetUp();
    MakeList();  // 300 x 250, vertical
    other = MakePrefab("other");
    lua = std::make_unique<luakit::LuaState>();
    Bind(lua->L());
    luakit::Stack<engine::GameObject*>::Push(lua->L(), prefab->gameObject());
    lua_setglobal(lua->L(), "rowPrefab");
    luakit::Stack<engine::GameObject*>::Push(lua->L(), other->gameObject());
    lua_setglobal(lua->L(), "otherPrefab");
    Run(R"(
      list = engine.GameObject.Find("List"):GetComponent("RecycledScrollRect")
      asked, fills = {}, {}
      function prefabOf(i) asked[#asked + 1] = i; return i % 2 == 1 and rowPrefab or otherPrefab end
      function sizeOf(i) return 50 + i end
      function fill(args)
        fills[#fills + 1] = args[1]
        args[2].name = "Row " .. args[1]
      end
    )");
  }
  void TearDown() override {
    lua.reset();
    ScrollRectTest::TearDown();
  }
  static void Bind(lua_State* L) {
    engine::lua::RegisterAll(L);
    engine::lua::RegisterUi(L);
    BindRecycledScrollRectLua(L, "shell");
    BindScriptComponentsLua(L, "shell");
  }
  // The adapter added from Lua to the list's object, its list set before its start.
  void AddAdapter() {
    Run(R"(
      adapter = list.gameObject:AddComponent("LuaListAdapter")
      adapter.scrollList = list
    )");
  }
  std::vector<luakit::LuaValue> Run(const std::string& code) { return lua->DoString(code); }
  std::string Joined(const char* table) {
    return Run(std::string("local s = table.concat(") + table + ", ','); " + table + " = {}; return s")[0].asString();
  }
  std::string ErrorOf(const std::string& code) {
    try {
      Run(code);
    } catch (const luakit::LuaError& e) {
      return e.what();
    }
    return "";
  }
  std::vector<std::string> ShownNames() const {
    std::vector<std::string> out;
    for (int i = 0; i < list->ShownCells().size; ++i) out.push_back(list->ShownCells()[i]->gameObject()->name());
    return out;
  }
  bool Logged(const std::string& part) const {
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  TestCell* other = nullptr;
  std::unique_ptr<luakit::LuaState> lua;
};

// The reference's example, run as written on the list's object: every item's row is shown, 80
// pixels high, named by its fill function.
TEST_F(LuaListAdapterTest, TheReferenceExampleWorks) {
  Run("listObject = list.gameObject items = {{name = 'Apple'}, {name = 'Pear'}, {name = 'Plum'}}");
  Run(luakit::testing::ReferenceExample("shell.LuaListAdapter", &Bind));
  Step(2);
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Apple", "Pear", "Plum"}));
  ASSERT_EQ(list->CellSizes().size, 3);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(list->CellSizes()[i], 80) << i;
  EXPECT_TRUE(logs.empty());
}

TEST_F(LuaListAdapterTest, TheListsZeroBasedQuestionsReachLuaOneBased) {
  AddAdapter();
  Run("adapter:Init(fill, prefabOf, sizeOf, 10)");
  Step(2);  // the adapter started (it became the data source) and the list refilled
  EXPECT_EQ(list->DataSource(), static_cast<IRecycledScrollDataSource*>(
                                    list->gameObject()->GetComponent<LuaListAdapter>()));
  ASSERT_EQ(list->CellSizes().size, 10);
  EXPECT_FLOAT_EQ(list->CellSizes()[0], 51);  // sizeOf(1)
  EXPECT_FLOAT_EQ(list->CellSizes()[9], 60);  // sizeOf(10)
  // 250 units show cells 0..4 (51 + 52 + 53 + 54 = 210 < 250 < 265).
  EXPECT_EQ(Joined("asked"), "1,2,3,4,5");
  EXPECT_EQ(Joined("fills"), "1,2,3,4,5");
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Row 1", "Row 2", "Row 3", "Row 4", "Row 5"}));
  EXPECT_EQ(ShownDataIndices(), (std::vector<int>{0, 1, 2, 3, 4}));
  // Odd Lua indices use the first prefab, even ones the other.
  EXPECT_EQ(list->ShownCells()[0]->cellIdentifier, "cell");
  EXPECT_EQ(list->ShownCells()[1]->cellIdentifier, "other");

  // The scripts may ask the same questions themselves, with the list's 0-based indices.
  auto v = Run("return adapter:GetCount(list), adapter:GetCellSize(list, 0), adapter.scrollList == list");
  EXPECT_EQ(v[0].asNumber(), 10);
  EXPECT_EQ(v[1].asNumber(), 51);
  EXPECT_TRUE(v[2].asBool());

  // ScrollTo(1) is the list's cell 0; ScrollTo(4) puts cell 3 at the viewport's start at once.
  Run("adapter:ScrollTo(4)");
  Step();
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 51 + 52 + 53);
  EXPECT_EQ(list->FirstShownDataIndex(), 3);
  EXPECT_EQ(ShownNames().front(), "Row 4");
  Run("adapter:ScrollTo(1)");
  Step();
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
  EXPECT_EQ(list->FirstShownDataIndex(), 0);
  EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(LuaListAdapterTest, ANewCountTakesEffectOnlyAtTheNextRefillWhichReturnsToTheStart) {
  AddAdapter();
  Run("adapter:Init(fill, prefabOf, sizeOf, 10)");
  Step(2);
  Run("adapter:ScrollTo(6)");
  Step();
  ASSERT_GT(list->ScrollPosition(), 0);
  const float before = list->ScrollPosition();
  Run("adapter:Init(nil, prefabOf, function(i) return 30 end, 3)");
  Step(3);
  EXPECT_EQ(list->CellSizes().size, 10);  // still the old layout
  EXPECT_FLOAT_EQ(list->CellSizes()[0], 51);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), before);

  Run("fills = {} adapter:Refill()");
  Step();
  ASSERT_EQ(list->CellSizes().size, 3);
  EXPECT_FLOAT_EQ(list->CellSizes()[0], 30);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
  EXPECT_EQ(ShownDataIndices(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Joined("fills"), "");

  // Clear destroys shown and pooled cells at once; without a fill function the new cells are
  // still made from the prefabs, just not filled.
  Run("adapter:Clear()");
  EXPECT_EQ(list->ShownCells().size, 0);
  EXPECT_EQ(list->PooledCells().size, 0);
  Run("adapter:Refill()");
  Step();
  ASSERT_EQ(list->ShownCells().size, 3);
  EXPECT_EQ(Joined("fills"), "");
  for (const std::string& name : ShownNames()) EXPECT_EQ(name.rfind("Row", 0), std::string::npos) << name;
  EXPECT_EQ(list->ShownCells()[0]->cellIdentifier, "cell");
  EXPECT_EQ(list->ShownCells()[1]->cellIdentifier, "other");
}

TEST_F(LuaListAdapterTest, FailingOrMistypedLuaAnswersAreLoggedAndTheirCellsSkipped) {
  engine::GameObject* plain = engine::GameObject::CreateTemplate("PlainPrefab");
  plain->AddComponent<engine::RectTransform>();
  luakit::Stack<engine::GameObject*>::Push(lua->L(), plain);
  lua_setglobal(lua->L(), "plainPrefab");
  AddAdapter();
  Run(R"(
    adapter:Init(fill, function(i)
      if i == 2 then return "not a prefab" end
      if i == 3 then error("no prefab for three") end
      if i == 4 then return plainPrefab end
      if i == 5 then return nil end
      return rowPrefab
    end, function(i)
      if i == 6 then return "tall" end
      if i == 7 then error("no size for seven") end
      if i == 9 then return -5 end
      return 20
    end, 9)
  )");
  Step(2);
  struct Case {
    const char* function;
    int index;
    const char* reason;
  };
  const Case cases[] = {
      {"prefab function", 2, "GameObject"},      // a string where a GameObject belongs
      {"prefab function", 3, "no prefab for three"},
      {"prefab function", 4, "no RecycledCell"},
      {"prefab function", 5, "no GameObject"},
      {"size function", 6, "no number"},
      {"size function", 7, "no size for seven"},
      {"size function", 9, "negative size"},
  };
  for (const Case& c : cases) {
    bool found = false;
    for (const auto& l : logs)
      found = found || (l.find(std::string("the ") + c.function + " failed for cell " + std::to_string(c.index) +
                                ":") != std::string::npos &&
                        l.find(c.reason) != std::string::npos);
    EXPECT_TRUE(found) << c.function << " " << c.index;
  }
  // The good cells are shown, the skipped ones are not; the failed sizes count as 0.
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Row 1", "Row 6", "Row 7", "Row 8", "Row 9"}));
  EXPECT_FLOAT_EQ(list->CellSizes()[5], 0);
  EXPECT_FLOAT_EQ(list->CellSizes()[6], 0);
  EXPECT_FLOAT_EQ(list->CellSizes()[8], 0);

  // A failing fill function is logged; its cell stays in the list.
  logs.clear();
  Run(R"(
    adapter:Init(function(args) error("cannot fill " .. args[1]) end, function() return rowPrefab end,
                 function() return 20 end, 2)
    adapter:Refill()
  )");
  Step();
  EXPECT_TRUE(Logged("the fill function failed for cell 1:"));
  EXPECT_TRUE(Logged("cannot fill 2"));
  EXPECT_EQ(list->ShownCells().size, 2);

  // A script that asks for a cell without a list gets nothing and an error naming the index.
  logs.clear();
  auto v = Run("return adapter:OnCell(nil, 7) == nil");
  EXPECT_TRUE(v[0].asBool());
  EXPECT_TRUE(Logged("failed for cell 8: no scroll list is set")) << (logs.empty() ? "" : logs.front());

  // Calls that need the list raise a Lua error without one; Init checks its arguments.
  Run("bare = engine.GameObject.New('Bare'):AddComponent('LuaListAdapter')");
  for (const char* call : {"bare:Refill()", "bare:Clear()", "bare:ScrollTo(1)"})
    EXPECT_NE(ErrorOf(call).find("no scroll list is set"), std::string::npos) << call;
  EXPECT_NE(ErrorOf("bare:Init(nil, prefabOf, sizeOf, -1)").find("must not be negative"), std::string::npos);
  EXPECT_NE(ErrorOf("bare:Init(fill, nil, sizeOf, 3)").find("required"), std::string::npos);
}

}  // namespace
}  // namespace shell::testing
