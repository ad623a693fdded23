// Panel host and sorting orders: panels under the UI root get orders 0, 100, 200; bringing one
// to the front renumbers; reuse; pooled children keep their order; trackers shift renderers and
// nested trackers once.
#include <gtest/gtest.h>

#include "host/engine/core/transform.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/renderer.h"
#include "src/assets/names.h"
#include "src/assets/panel_host.h"
#include "src/assets/sorting_order_tracker.h"
#include "tests/src/assets/assets_fixture.h"

namespace shell::testing {
namespace {

// Puts a panel host on the fixture's host object and registers it with the hub. The base SetUp has
// to run first because it provides that object, and the tests fetch their prefabs through the
// store that MakeStore provides.
class PanelHostTest : public AssetsFixture {
 protected:
  void SetUp() override {
    AssetsFixture::SetUp();
    MakeStore();
    panels = host->AddComponent<PanelHost>();
    ComponentHub::RegisterComponent(names::kPanelHostKey, panels);
  }
  engine::GameObject* MakeUiRoot() {
    auto* root = engine::GameObject::Create("UIRoot");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    // The panel host looks for its root by this tag; without a tagged object, opening a panel is
    // an error.
    root->setTag(assets::kUiRootTag);
    return root;
  }
  // Fetches a prefab and steps the engine until the request is answered, because the answer comes
  // through a callback. An empty answer, or an object of another type, leaves the result null.
  engine::GameObject* Prefab(const std::string& path) {
    engine::GameObject* prefab = nullptr;
    store->RequestPrefab(path, [&](const std::vector<engine::Object*>& a) {
      prefab = a.empty() ? nullptr : dynamic_cast<engine::GameObject*>(a[0]);
    });
    // The helper returns a value, so it can't use ASSERT_TRUE, which needs a void function.
    EXPECT_TRUE(StepUntil([&] { return prefab != nullptr; }));
    return prefab;
  }
  // Orders of the UI root's children in sibling order (their trackers' canvases).
  std::vector<std::pair<std::string, int>> Orders(engine::Transform* root) {
    std::vector<std::pair<std::string, int>> out;
    for (auto* child : root->children()) {
      auto* tracker = child->gameObject()->GetComponent<SortingOrderTracker>();
      // A child without a tracker or canvas is listed as -1, which can't be mistaken for the valid
      // order 0 of the first panel.
      out.emplace_back(child->gameObject()->name(), tracker && tracker->canvas() ? tracker->canvas()->sortingOrder() : -1);
    }
    return out;
  }
  PanelHost* panels = nullptr;
};

using OrderList = std::vector<std::pair<std::string, int>>;

TEST_F(PanelHostTest, PanelsAreOrderedAndBroughtToFront) {
  auto* root = MakeUiRoot();
  for (const char* path : {"ui/Panel", "ui/Dialog", "ui/Item"}) panels->OpenPanel(path, {}, false, nullptr);
  // Opening is answered in later frames, so the test waits for the three children before it looks
  // at them.
  ASSERT_TRUE(StepUntil([&] { return root->transform()->childCount() == 3; }));
  Step(2);  // trackers apply at their start
  EXPECT_EQ(Orders(root->transform()), (OrderList{{"Panel", 0}, {"Dialog", 100}, {"Item", 200}}));
  auto* first = root->transform()->GetChild(0);
  EXPECT_EQ(first->gameObject()->layer(), engine::LayerMask::NameToLayer("UI"));
  EXPECT_TRUE(first->gameObject()->GetComponent<engine::Canvas>()->overrideSorting());
  // The panel becomes the last sibling and the orders follow the sibling index times 100: Dialog
  // falls from 100 to 0, Item from 200 to 100, and Panel rises to 200.
  panels->BringToFront(first);
  Step();
  EXPECT_EQ(Orders(root->transform()), (OrderList{{"Dialog", 0}, {"Item", 100}, {"Panel", 200}}));

  // Reuse: the existing child is taken again, nothing new is made.
  auto* dialog = root->transform()->GetChild(0)->gameObject();
  // The odd scale marks the existing dialog. Seeing it back at one shows that reuse took this very
  // object and reset it.
  dialog->transform()->setLocalScale({3, 3, 3});
  panels->OpenPanel("ui/Dialog", {}, true, nullptr);
  Step(3);
  EXPECT_EQ(root->transform()->childCount(), 3);
  EXPECT_EQ(dialog->transform()->localScale(), engine::Vector3(1, 1, 1));
  // Without reuse a second one is made.
  panels->OpenPanel("ui/Dialog", {}, false, nullptr);
  Step(3);
  EXPECT_EQ(root->transform()->childCount(), 4);

  // The panel is addressed by its path, but the child under the root carries the last part,
  // "Item", as its name.
  panels->SetPanelActive("ui/Item", false);
  EXPECT_FALSE(root->transform()->Find("Item")->gameObject()->activeSelf());
  EXPECT_THROW(panels->SetPanelActive("ui/Nope", true), std::runtime_error);
  EXPECT_EQ(errors, "");
}

TEST_F(PanelHostTest, MissingRootOrPrefabIsAnErrorAndMakesNothing) {
  // The root objects are counted before and after, so a half-made panel left in the scene without
  // a parent would show up.
  const auto before = engine::Engine::RootObjects(engine::Engine::activeScene()).size();
  panels->OpenPanel("ui/Panel", {}, false, nullptr);
  Step(4);
  EXPECT_NE(errors.find(assets::kUiRootTag), std::string::npos);
  EXPECT_NE(errors.find("ui/Panel"), std::string::npos);
  EXPECT_EQ(engine::Engine::RootObjects(engine::Engine::activeScene()).size(), before);
  // The second half starts with no collected errors, so what it finds belongs to the missing
  // prefab and not to the missing root.
  errors.clear();
  auto* root = MakeUiRoot();
  panels->OpenPanel("ui/Missing", {}, false, nullptr);
  Step(4);
  EXPECT_NE(errors.find("ui/Missing"), std::string::npos);
  EXPECT_EQ(root->transform()->childCount(), 0);
}

TEST_F(PanelHostTest, PooledChildrenAreReusedAndKeepTheirOrder) {
  auto* item = Prefab("ui/Item");
  auto* panel = engine::GameObject::Create("Panel");
  panel->AddComponent<engine::RectTransform>();
  SortingOrderTracker::Set(panel, 100);
  // A tracker made by Set applies its order when it starts, so the panel needs frames before a
  // child can take over its order of 100.
  Step(2);

  auto* a = panels->GetPooledChild(panel->transform(), item, true);
  ASSERT_NE(a, nullptr);
  auto* renderer = a->GetComponent<engine::SpriteRenderer>();
  // The item takes the panel's order on being attached, with no step in between.
  EXPECT_EQ(renderer->sortingOrder(), 100);
  EXPECT_EQ(renderer->sortingLayerName(), SortingOrderTracker::SortingLayerName);
  panels->RecycleChild(a);
  EXPECT_FALSE(a->activeSelf());
  // A recycled child leaves its parent, so it no longer follows the panel's order or layout while
  // it waits in the pool.
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_EQ(panels->PooledObjectCount(), 1);
  auto* again = panels->GetPooledChild(panel->transform(), item, true);
  EXPECT_EQ(again, a);  // the same instance, last in first out
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(renderer->sortingOrder(), 100);  // not shifted a second time
  // The parent's order changes: the pooled child follows once.
  panel->GetComponent<SortingOrderTracker>()->order = 300;
  // The changed field is picked up in the next frame. The renderer moves by the difference, 300 -
  // 100 = 200, so 100 becomes 300.
  Step();
  EXPECT_EQ(renderer->sortingOrder(), 300);
  panels->RecycleChild(a);
  EXPECT_EQ(panels->GetPooledChild(panel->transform(), item, true), a);
  // Adding the panel's order again on reuse would give 600 here.
  EXPECT_EQ(renderer->sortingOrder(), 300);

  // Pooling off: recycling destroys.
  engine::Ref<engine::GameObject> b(panels->GetPooledObject(panel->transform(), item));
  // An engine Ref compares equal to null once its object is destroyed, so the outcome can be
  // checked after the step without touching a dead pointer.
  ASSERT_NE(b, nullptr);
  panels->RecycleChild(b.get());
  Step();
  EXPECT_EQ(b, nullptr);
  // Cleared pools forget their instances: recycling one afterwards destroys it.
  panels->RecycleChild(a);
  // The pooled child is forgotten but not destroyed: it still exists and is inactive, and only the
  // later recycling removes it.
  panels->ClearPools();
  EXPECT_EQ(panels->PooledObjectCount(), 0);
  engine::Ref<engine::GameObject> aRef(a);
  EXPECT_FALSE(a->activeSelf());
  panels->RecycleChild(a);
  Step();
  EXPECT_EQ(aRef, nullptr);
  // A null parent or a null prefab gives null and no exception.
  EXPECT_EQ(panels->GetPooledChild(nullptr, item, true), nullptr);
  EXPECT_EQ(panels->GetPooledChild(panel->transform(), nullptr, true), nullptr);
}

// The chain is A, then B under it, then C under B, each with a tracker, plus a plain child of A.
// The danger is counting twice: C lies below both A and B, and a shift from each would give it
// 200.
TEST_F(PanelHostTest, TrackersShiftRenderersAndNestedTrackersOnce) {
  auto* a = engine::GameObject::Create("A");
  a->AddComponent<engine::RectTransform>();
  auto* aRenderer = a->AddComponent<engine::SpriteRenderer>();
  auto* child = engine::GameObject::Create("child");
  child->transform()->SetParent(a->transform());
  auto* childRenderer = child->AddComponent<engine::SpriteRenderer>();
  // A renderer's own order is kept as an offset to the tracker's: 5 becomes 105, and 305 after the
  // change to 300.
  childRenderer->setSortingOrder(5);
  auto* b = engine::GameObject::Create("B");
  b->AddComponent<engine::RectTransform>();
  b->transform()->SetParent(a->transform());
  auto* bRenderer = b->AddComponent<engine::SpriteRenderer>();
  auto* c = engine::GameObject::Create("C");
  c->AddComponent<engine::RectTransform>();
  c->transform()->SetParent(b->transform());
  auto* cRenderer = c->AddComponent<engine::SpriteRenderer>();
  SortingOrderTracker::Set(a, 100);
  // A nested tracker's order is given relative to its parent, so 0 here ends up as 100.
  SortingOrderTracker::Set(b, 0);
  SortingOrderTracker::Set(c, 0);
  Step(3);
  auto* ta = a->GetComponent<SortingOrderTracker>();
  auto* tb = b->GetComponent<SortingOrderTracker>();
  auto* tc = c->GetComponent<SortingOrderTracker>();
  EXPECT_EQ(ta->order, 100);
  EXPECT_EQ(tb->order, 100);
  EXPECT_EQ(tc->order, 100);  // three deep: shifted once, not by B again
  EXPECT_EQ(aRenderer->sortingOrder(), 100);
  EXPECT_EQ(childRenderer->sortingOrder(), 105);
  EXPECT_EQ(bRenderer->sortingOrder(), 100);
  EXPECT_EQ(cRenderer->sortingOrder(), 100);

  ta->order = 300;  // 100 -> 300: everything by 200
  Step(3);
  EXPECT_EQ(childRenderer->sortingOrder(), 305);
  EXPECT_EQ(tb->order, 300);
  EXPECT_EQ(tc->order, 300);
  EXPECT_EQ(bRenderer->sortingOrder(), 300);
  EXPECT_EQ(cRenderer->sortingOrder(), 300);
  // The tracker's canvas has to move along with its renderers, or the object would be sorted by
  // the old order.
  EXPECT_EQ(c->GetComponent<engine::Canvas>()->sortingOrder(), 300);

  // Applying the parent order to a tracked object again changes nothing.
  auto* d = engine::GameObject::Create("D");
  d->AddComponent<engine::RectTransform>();
  d->transform()->SetParent(a->transform());
  SortingOrderTracker::SetAndApply(d, 7);
  // SetAndApply takes effect at once, without a step: its own 7 plus the parent's 300.
  EXPECT_EQ(d->GetComponent<SortingOrderTracker>()->order, 307);
  SortingOrderTracker::ApplyParentOrder(d->transform());
  EXPECT_EQ(d->GetComponent<SortingOrderTracker>()->order, 307);

  SortingOrderTracker::Remove(c);
  EXPECT_EQ(c->GetComponent<SortingOrderTracker>(), nullptr);
  // Removing the tracker also takes away the canvas on the same object, with no step needed.
  EXPECT_EQ(c->GetComponent<engine::Canvas>(), nullptr);
}

}  // namespace
}  // namespace shell::testing
