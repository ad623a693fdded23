// Items, pools and the item event listener: last-in-first-out reuse with the two-stage recycle,
// the serial counter shared by all pools, made-ahead items, the guard against handing an item back
// twice, clicks and double clicks through the event system, and the saved form of the view.

#include <string>
#include <vector>

#include "host/engine/assets/scene_loader.h"
#include "src/ui/scroll/names.h"
#include "src/ui/scroll/scroll_item_event_listener.h"
#include "tests/src/ui/scroll/list_fixture.h"

namespace shell::testing {
namespace {

// Drives item pools directly with no list view around them, then a click listener through injected
// touches, and last a list view built from prefab text. In the pool tests an item moves from
// handed out to recycled this pass, then to pooled once the pass is flushed, and a later request
// can take it back from either stage. The checks build on each other, so the order of the calls
// within a test matters. The fixture keeps the pools and one parent object under which their items
// are created.
class PoolTest : public ListTest {
 protected:
  // The returned raw pointer stays valid while further pools are added, because the vector holds
  // unique_ptrs and growing it moves only those, not the pools. The item component goes on the
  // template before Init, since Init already makes the prewarmed copies from it.
  RecycledListItemPool* MakePool(const std::string& name, int prewarm, float padding = 0, float cross = 0) {
    engine::GameObject* prefab = Template(name, 40);
    prefab->AddComponent<RecycledListItem>();
    auto pool = std::make_unique<RecycledListItemPool>();
    pool->Init(prefab, prewarm, parent, padding, cross);
    pools.push_back(std::move(pool));
    return pools.back().get();
  }
  void SetUp() override {
    // The base runs first because the parent is placed under canvasRect, which belongs to the base
    // fixture.
    ListTest::SetUp();
    parent = Rect("Parent", canvasRect);
  }
  engine::RectTransform* parent = nullptr;
  std::vector<std::unique_ptr<RecycledListItemPool>> pools;
};

TEST_F(PoolTest, HandsOutLastInFirstOutWithTheRecycledOfThisPassFirst) {
  RecycledListItemPool* pool = MakePool("Row", 0, 6, 9);
  EXPECT_FALSE(pool->Prefab()->activeSelf());  // the template is switched off
  EXPECT_TRUE(pool->Pooled().empty());          // nothing made ahead with a count of 0
  RecycledListItem* a = pool->GetItem();
  RecycledListItem* b = pool->GetItem();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a, b);
  EXPECT_EQ(pool->CreatedCount(), 2);
  // A new item has no list index yet, while its padding and cross offset are already the 6 and 9
  // given to the pool.
  EXPECT_EQ(a->ItemIndex, -1);
  EXPECT_EQ(a->PrefabName, "Row");
  EXPECT_FLOAT_EQ(a->Padding, 6);
  EXPECT_FLOAT_EQ(a->CrossOffset, 9);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_EQ(a->transform()->parent(), parent);
  // Handed back in this pass: active and reused first, the last one first.
  pool->RecycleItem(a);
  pool->RecycleItem(b);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  // The stack of this pass is a, b, so b comes off first; handing it back restores a, b for the
  // flush.
  EXPECT_EQ(pool->GetItem(), b);
  pool->RecycleItem(b);
  // The end of the pass switches them off, in order; they come back last in, first out.
  pool->FlushRecycled();
  EXPECT_FALSE(a->gameObject()->activeSelf());
  ASSERT_EQ(pool->Pooled().size(), 2u);
  // The flush keeps the order a, b, which leaves b at the end to be taken next.
  EXPECT_EQ(pool->Pooled()[0].get(), a);
  RecycledListItem* again = pool->GetItem();
  EXPECT_EQ(again, b);
  EXPECT_TRUE(b->gameObject()->activeSelf());
  // Four requests so far have been served by two objects.
  EXPECT_EQ(pool->CreatedCount(), 2);
  // Handing back an item that is in the pool already is refused.
  pool->RecycleItem(b);
  // b is refused because it already waits among the items of this pass, and a because it has been
  // pooled since the flush, so the guard has to cover both stages. That gives two errors.
  pool->RecycleItem(b);
  pool->RecycleItem(a);
  ASSERT_EQ(errors.size(), 2u);
  // A result of 0 from rfind with position 0 means that the message starts with the constant; the
  // text after it is left open.
  EXPECT_EQ(errors[0].rfind(scroll_names::kItemRecycledTwice, 0), 0u);
  // The refused calls added nothing: b is here once and a is still the one pooled item.
  EXPECT_EQ(pool->RecycledThisPass().size(), 1u);
  EXPECT_EQ(pool->Pooled().size(), 1u);
  // Destroying: the pooled objects go at once; a handed-out one is not touched.
  RecycledListItem* out = pool->GetItem();
  engine::Ref<RecycledListItem> pooledRef(pool->RecycledThisPass().empty() ? nullptr : pool->RecycledThisPass()[0].get());
  // A Ref reads as null once its object is destroyed, whereas the plain pointer a would dangle
  // after the next call.
  engine::Ref<RecycledListItem> aRef(a);
  pool->DestroyAllItems();
  EXPECT_EQ(aRef.get(), nullptr);
  EXPECT_TRUE(pool->Pooled().empty());
  EXPECT_NE(out, nullptr);
  EXPECT_FALSE(out->destroyed());
}

TEST_F(PoolTest, TheSerialCounterIsSharedByAllPoolsAndPrewarmedItemsWait) {
  RecycledListItemPool* rows = MakePool("Row", 3);
  RecycledListItemPool* heads = MakePool("Head", 1);
  EXPECT_EQ(rows->Pooled().size(), 3u);
  EXPECT_EQ(heads->Pooled().size(), 1u);
  for (const auto& r : rows->Pooled()) EXPECT_FALSE(r->gameObject()->activeSelf());
  // Read after both pools have been prewarmed, so the expected serials don't depend on whether
  // making items ahead moves the counter.
  const int start = RecycledListItemPool::SerialCounter;
  std::vector<int> serials;
  // Alternating between the pools tells one shared counter from one per pool, which would repeat
  // numbers. A null item would shorten the list and fail the comparison.
  for (RecycledListItemPool* p : {rows, heads, rows, heads, rows})
    if (RecycledListItem* item = p->GetItem()) serials.push_back(item->SerialId);
  // The prewarmed items existed before start was read and still get later numbers, so a serial is
  // given when an item is handed out, not when it is made.
  EXPECT_EQ(serials, (std::vector<int>{start + 1, start + 2, start + 3, start + 4, start + 5}));
  EXPECT_EQ(rows->CreatedCount(), 3);  // three made ahead served three requests
  // One item made ahead met two requests, so the second had to be created.
  EXPECT_EQ(heads->CreatedCount(), 2);
}

TEST_F(PoolTest, ClicksDoubleClicksAndPressesReachTheListener) {
  engine::RectTransform* rt = Rect("Button", canvasRect, {100, 100});
  // With anchors and pivot at the lower left, the 100 by 100 button covers 100 to 200 on both
  // axes, and the touches at (150, 150) land in its middle.
  rt->setAnchorMin({0, 0});
  rt->setAnchorMax({0, 0});
  rt->setPivot({0, 0});
  rt->setAnchoredPosition({100, 100});
  // Gives the touch a graphic to hit.
  rt->gameObject()->AddComponent<engine::Image>();
  ScrollItemEventListener* l = ScrollItemEventListener::GetOrAdd(rt->gameObject());
  // A second call must find the existing listener, as a duplicate would react to the same events
  // again.
  EXPECT_EQ(ScrollItemEventListener::GetOrAdd(rt->gameObject()), l);
  EXPECT_EQ(rt->gameObject()->GetComponents<ScrollItemEventListener>().size(), 1u);
  std::vector<std::string> calls;
  auto record = [&](const char* what) {
    // The text pointer is captured by copy because it is a parameter that ends when record
    // returns; calls outlives the handlers' use and is captured by reference.
    return [&, what](engine::GameObject* go) { calls.push_back(std::string(what) + " " + go->name()); };
  };
  l->SetHandler(record("click"));
  l->SetDoubleClickHandler(record("double"));
  // Writing down IsPressed inside the handlers shows that the state changes before they are
  // called: already set on down, already cleared on up.
  l->SetPointerDownHandler([&](engine::GameObject* go) {
    calls.push_back(std::string("down ") + (l->IsPressed() ? "pressed" : "up") + " " + go->name());
  });
  l->SetPointerUpHandler([&](engine::GameObject* go) {
    calls.push_back(std::string("up ") + (l->IsPressed() ? "pressed" : "up") + " " + go->name());
  });
  // Three taps in a row: click counts 1, 2 (double), 3 (a click again).
  for (int i = 0; i < 3; ++i) {
    engine::InputInjection::TouchBegin(0, {150, 150});
    Step();
    engine::InputInjection::TouchEnd(0, {150, 150});
    Step();
  }
  // Up comes before the click, and a double click replaces the second click instead of following
  // it.
  EXPECT_EQ(calls, (std::vector<std::string>{"down pressed Button", "up up Button", "click Button",
                                             "down pressed Button", "up up Button", "double Button",
                                             "down pressed Button", "up up Button", "click Button"}));
  // Without actions nothing is called (and nothing fails).
  calls.clear();
  l->SetHandler(nullptr);
  l->SetDoubleClickHandler(nullptr);
  l->SetPointerDownHandler(nullptr);
  l->SetPointerUpHandler(nullptr);
  Step(30);
  engine::InputInjection::TouchBegin(0, {150, 150});
  Step();
  // The pressed state is kept even with no handler set.
  EXPECT_TRUE(l->IsPressed());
  engine::InputInjection::TouchEnd(0, {150, 150});
  Step();
  EXPECT_FALSE(l->IsPressed());
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(errors.empty());
}

TEST_F(ListTest, AViewLoadedFromAPrefabKeepsItsEntriesAndSettingsInCopies) {
  // The ids content, viewport and row are referred to before the objects that carry them appear in
  // the text. The two snap pivots use the two accepted vector forms, an array and an object with x
  // and y.
  const char* text = R"({
    "name": "Shop", "components": [{"type": "RectTransform", "sizeDelta": [300, 400]}],
    "children": [
      {"name": "List", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 400]},
        {"type": "ScrollRect", "content": "content", "viewport": "viewport"},
        {"type": "RecycledListView", "arrangement": 2, "snapEnabled": true, "viewportSnapPivot": [0.5, 0],
         "itemSnapPivot": {"x": 0.5, "y": 0},
         "prefabEntries": [{"prefab": "row", "padding": 4, "prewarmCount": 2, "crossOffset": 3}]}
      ], "children": [
        {"name": "Viewport", "components": [{"type": "RectTransform", "id": "viewport", "anchorMin": [0, 0],
          "anchorMax": [1, 1], "sizeDelta": [0, 0]}], "children": [
          {"name": "Content", "components": [{"type": "RectTransform", "id": "content"}]}
        ]},
        {"id": "row", "name": "Row", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [60, 0],
          "anchorMin": [0.5, 0], "anchorMax": [0.5, 1]}]}
      ]}
    ]})";
  engine::GameObject* prefab = engine::SceneLoader::LoadPrefabText(text, "Shop.prefab");
  ASSERT_NE(prefab, nullptr);
  engine::GameObject* copy = engine::GameObject::Instantiate(prefab, canvasRect);
  auto* v = copy->GetComponentInChildren<RecycledListView>();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Arrangement, ListArrangement::LeftToRight);
  EXPECT_TRUE(v->SnapEnabled);
  EXPECT_FLOAT_EQ(v->ViewportSnapPivot.x, 0.5f);
  EXPECT_FLOAT_EQ(v->ItemSnapPivot.x, 0.5f);
  ASSERT_EQ(v->PrefabEntries.size(), 1u);
  const auto& entry = v->PrefabEntries[0];
  ASSERT_NE(entry->Prefab.get(), nullptr);
  EXPECT_EQ(entry->Prefab->name(), "Row");
  EXPECT_EQ(entry->Prefab->transform()->parent(), v->transform());  // the copy's own row, not the template's
  EXPECT_FLOAT_EQ(entry->Padding, 4);
  EXPECT_EQ(entry->PrewarmCount, 2);
  EXPECT_FLOAT_EQ(entry->CrossOffset, 3);
  auto* prefabView = prefab->GetComponentInChildren<RecycledListView>(true);
  // The entry objects are separate too, so changing the copy's entry leaves the template's alone.
  EXPECT_NE(prefabView->PrefabEntries[0].get(), entry.get());
  view = v;
  content = v->GetComponent<engine::ScrollRect>()->content();
  v->Initialize(40, Callback());
  Step();
  // Each item takes 60 plus 4 padding, so four cover 256 of the 300 wide viewport and a fifth is
  // needed.
  ASSERT_GT(v->VisibleItemCount(), 4);
  // Item 1 starts after item 0 and its padding, at 60 + 4 = 64; the cross offset of 3 shows up as
  // y.
  EXPECT_FLOAT_EQ(v->VisibleItems()[1]->RectTransform()->anchoredPosition().x, 64);
  EXPECT_FLOAT_EQ(v->VisibleItems()[1]->RectTransform()->anchoredPosition().y, 3);
  ExpectEveryObjectOnce(*v);
  // A wrong entry is a load error naming the field.
  EXPECT_THROW(engine::SceneLoader::LoadPrefabText(
                   R"({"name": "Bad", "components": [{"type": "RecycledListView", "prefabEntries": 3}]})", "Bad.prefab"),
               engine::SceneLoadError);
}

}  // namespace
}  // namespace shell::testing
