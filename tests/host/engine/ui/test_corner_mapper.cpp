// CornerMapper against the engine's own path (GetWorldCorners, then the view's
// InverseTransformPoint), bit for bit, over plain and rotated or scaled hierarchies, as they move,
// resize and change parents between reads; and the children batch (its corners and its edges
// along each axis) against both.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/engine/math/quaternion.h"
#include "host/engine/ui/corner_mapper.h"
#include "tests/host/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

class CornerMapperTest : public UiTest {
 protected:
  // canvas > scroll > viewport > content > items a, b; other is a second content.
  void SetUp() override {
    UiTest::SetUp();
    canvas = Rect("Canvas", nullptr, {800, 600});
    scroll = Rect("Scroll", canvas, {300, 400});
    scroll->setAnchoredPosition({13.25f, -7.5f});
    viewport = Rect("Viewport", scroll, {0, 0});
    viewport->setAnchorMin({0, 0});
    viewport->setAnchorMax({1, 1});
    content = Rect("Content", viewport, {0, 1000});
    content->setAnchorMin({0, 1});
    content->setAnchorMax({1, 1});
    content->setPivot({0, 1});
    a = Rect("A", content, {0, 57.3f});
    a->setAnchorMin({0, 1});
    a->setAnchorMax({1, 1});
    a->setPivot({0.5f, 1});
    a->setAnchoredPosition({0, -123.7f});
    b = Rect("B", content, {80, 31.9f});
    b->setAnchorMin({0, 1});
    b->setAnchorMax({0, 1});
    b->setAnchoredPosition({41.1f, -300.3f});
    other = Rect("Other", viewport, {120, 90});
  }

  static void Expected(const RectTransform* item, const Transform* view, Vector3 out[4]) {
    item->GetWorldCorners(out);
    for (int i = 0; i < 4; ++i) out[i] = view->InverseTransformPoint(out[i]);
  }
  static bool SameBits(float x, float y) {
    // Zeros of either sign compare equal (the sums may differ only there).
    return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y) || (x == 0 && y == 0);
  }
  static void ExpectSame(const Vector3 want[4], const Vector3 got[4], const std::string& what) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(SameBits(want[i].x, got[i].x) && SameBits(want[i].y, got[i].y) && SameBits(want[i].z, got[i].z))
          << what << ", corner " << i << ": " << want[i].ToString() << " against " << got[i].ToString();
    }
  }
  // Every item through the mapper, and through a children batch of content, against the engine;
  // in the viewport's space, in that of a transform further up and in that of one beside the
  // content (views above the content's parent or not).
  void Check(CornerMapper& mapper, const std::string& what) {
    for (RectTransform* view : {viewport, scroll, other}) Check(mapper, view, what + ", in " + view->name());
  }
  void Check(CornerMapper& mapper, const RectTransform* view, const std::string& what) {
    // The batch first: it reads the view's chain while the mapper last read another view's.
    const CornerMapper::Children batch(mapper, content, view);
    for (RectTransform* item : {a, b, other}) {
      Vector3 want[4], got[4];
      Expected(item, view, want);
      batch.Corners(item, got);
      ExpectSame(want, got, what + ", batch, " + item->name());
      // The two coordinates along each axis alone.
      float low = 0, high = 0;
      batch.Edges(item, true, low, high);
      EXPECT_TRUE(SameBits(want[0].y, low) && SameBits(want[1].y, high)) << what << ", batch edges y, " << item->name();
      batch.Edges(item, false, low, high);
      EXPECT_TRUE(SameBits(want[1].x, low) && SameBits(want[2].x, high)) << what << ", batch edges x, " << item->name();
    }
    for (RectTransform* item : {a, b, other}) {
      Vector3 want[4], got[4];
      Expected(item, view, want);
      mapper.Corners(item, view, got);
      ExpectSame(want, got, what + ", " + item->name());
    }
  }


 public:
  RectTransform *canvas = nullptr, *scroll = nullptr, *viewport = nullptr, *content = nullptr;
  RectTransform *a = nullptr, *b = nullptr, *other = nullptr;
};

TEST_F(CornerMapperTest, MatchesTheEngineBitForBitAsTheHierarchyChanges) {
  struct Case {
    const char* name;
    std::function<void(CornerMapperTest&)> change;
  };
  const std::vector<Case> cases = {
      {"as built", [](CornerMapperTest&) {}},
      {"content scrolled", [](CornerMapperTest& t) { t.content->setAnchoredPosition({0, 417.77f}); }},
      {"content scrolled again", [](CornerMapperTest& t) { t.content->setAnchoredPosition({0.1f, 1e5f + 0.3f}); }},
      {"item moved", [](CornerMapperTest& t) { t.a->setAnchoredPosition({0, -987.65f}); }},
      {"a rect beside the content moved", [](CornerMapperTest& t) { t.other->setAnchoredPosition({-5.5f, 66.6f}); }},
      {"item resized", [](CornerMapperTest& t) { t.b->setSizeDelta({80, 44.4f}); }},
      {"content resized", [](CornerMapperTest& t) { t.content->setSizeDelta({0, 1234.5f}); }},
      {"scroll view moved", [](CornerMapperTest& t) { t.scroll->setAnchoredPosition({-31.3f, 17.1f}); }},
      {"scroll view resized", [](CornerMapperTest& t) { t.scroll->setSizeDelta({333.3f, 401.9f}); }},
      {"item rotated", [](CornerMapperTest& t) { t.a->setLocalEulerAngles({0, 0, 12.5f}); }},
      {"item scaled", [](CornerMapperTest& t) { t.b->setLocalScale({1.5f, 0.75f, 1}); }},
      {"item plain again",
       [](CornerMapperTest& t) {
         t.a->setLocalEulerAngles({0, 0, 0});
         t.b->setLocalScale({1, 1, 1});
       }},
      {"content scaled", [](CornerMapperTest& t) { t.content->setLocalScale({0.9f, 0.9f, 1}); }},
      {"content scrolled while scaled", [](CornerMapperTest& t) { t.content->setAnchoredPosition({0, 55.5f}); }},
      {"viewport rotated", [](CornerMapperTest& t) { t.viewport->setLocalEulerAngles({0, 0, -3}); }},
      {"content pivot moved", [](CornerMapperTest& t) { t.content->setPivot({0.3f, 0.7f}); }},
      {"content rotated", [](CornerMapperTest& t) { t.content->setLocalEulerAngles({0, 0, 33.3f}); }},
      {"canvas rotated and scaled above both",
       [](CornerMapperTest& t) {
         t.canvas->setLocalEulerAngles({10, 0, 7.5f});
         t.canvas->setLocalScale({0.5f, 2, 1});
       }},
      {"content scrolled under rotated parents", [](CornerMapperTest& t) { t.content->setAnchoredPosition({3, 222.2f}); }},
      {"item pivot and anchors moved",
       [](CornerMapperTest& t) {
         t.b->setPivot({0.9f, 0.1f});
         t.b->setAnchorMin({0.2f, 0.4f});
         t.b->setAnchorMax({0.6f, 0.8f});
       }},
      {"all plain again",
       [](CornerMapperTest& t) {
         t.content->setLocalScale({1, 1, 1});
         t.content->setLocalEulerAngles({0, 0, 0});
         t.content->setPivot({0, 1});
         t.viewport->setLocalEulerAngles({0, 0, 0});
         t.canvas->setLocalEulerAngles({0, 0, 0});
         t.canvas->setLocalScale({1, 1, 1});
       }},
      {"item moved to the other parent", [](CornerMapperTest& t) { t.a->SetParent(t.other, false); }},
      {"item back under the content", [](CornerMapperTest& t) { t.a->SetParent(t.content, false); }},
      {"canvas under a new root",
       [](CornerMapperTest& t) {
         RectTransform* root = Rect("Root", nullptr, {1000, 1000});
         root->setAnchoredPosition({3.3f, 4.4f});
         t.canvas->SetParent(root, false);
       }},
      {"depth offset", [](CornerMapperTest& t) { t.b->setAnchoredPosition3D({41.1f, -300.3f, 2.5f}); }},
  };
  CornerMapper mapper;
  // A batch per view made again in place after each change (taking over the content's size
  // while no rect's layout changed, and following the content where only it moved).
  RectTransform* const keptViews[3] = {viewport, scroll, other};
  std::optional<CornerMapper::Children> kept[3];
  for (const Case& c : cases) {
    // A batch made before a change is no longer current after it; one made after is, until
    // something moves again.
    const CornerMapper::Children before(mapper, content, viewport);
    EXPECT_TRUE(before.Current(content, viewport)) << c.name;
    c.change(*this);
    if (std::string(c.name) != "as built") {
      EXPECT_FALSE(before.Current(content, viewport)) << c.name;
    }
    const CornerMapper::Children after(mapper, content, viewport);
    EXPECT_TRUE(after.Current(content, viewport)) << c.name;
    EXPECT_FALSE(after.Current(content, other)) << c.name;
    Check(mapper, c.name);
    Check(mapper, std::string(c.name) + ", read twice");
    for (int k = 0; k < 3; ++k) {
      const RectTransform* view = keptViews[k];
      if (kept[k])
        kept[k]->Remake(content, view);
      else
        kept[k].emplace(mapper, content, view);
      for (RectTransform* item : {a, b, other}) {
        Vector3 want[4], got[4];
        Expected(item, view, want);
        kept[k]->Corners(item, got);
        const std::string what = std::string(c.name) + ", kept batch in " + view->name() + ", " + item->name();
        ExpectSame(want, got, what);
        EXPECT_EQ(kept[k]->RectOf(item), item->rect()) << what;
      }
    }
  }
}

// A listener of one child that changes the parent's rect while the parent places its children
// (resizing it, or re-parenting it so that its local position moves): the children placed after
// it follow the parent's new rect, as when each reads it afresh.
TEST_F(CornerMapperTest, ChildrenPlacedAfterAListenerChangedTheirParentFollowItsNewRect) {
  struct Case {
    const char* name;
    std::function<void(RectTransform* parent, RectTransform* elsewhere)> change;
  };
  const std::vector<Case> cases = {
      {"parent resized", [](RectTransform* parent, RectTransform*) { parent->setSizeDelta({-300, -250}); }},
      {"parent re-parented, world position kept",
       [](RectTransform* parent, RectTransform* elsewhere) { parent->SetParent(elsewhere, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* elsewhere = Rect("Elsewhere", canvas, {1000, 900});
    elsewhere->setAnchoredPosition({71, 33});
    // The parent stretches over the canvas; the children sit at its bottom left corner, so that
    // their local positions follow its size.
    RectTransform* parent = Rect("Parent", canvas, {-10, -10});
    parent->setAnchorMin({0, 0});
    parent->setAnchorMax({1, 1});
    RectTransform* first = Rect("First", parent, {0, 0});
    RectTransform* second = Rect("Second", parent, {20, 0});
    RectTransform* third = Rect("Third", parent, {30, 0});
    for (RectTransform* rt : {first, second, third}) {
      rt->setAnchorMin({0, 0});
      rt->setAnchorMax({0, 1});
      rt->setAnchoredPosition({5, 7});
    }
    bool once = false;
    first->AddRectChangedListener([&](RectTransform*) {
      if (once) return;
      once = true;
      c.change(parent, elsewhere);
    });
    parent->setSizeDelta({-20, -20});
    ASSERT_TRUE(once);
    const engine::Rect now = parent->rect();
    for (RectTransform* rt : {first, second, third}) {
      SCOPED_TRACE(rt->name());
      EXPECT_EQ(rt->rect().height, now.height);
      EXPECT_EQ(rt->localPosition().x, now.xMin() + 5);
      EXPECT_EQ(rt->localPosition().y, now.center().y + 7);
    }
    GameObject::DestroyImmediate(parent->gameObject());
    GameObject::DestroyImmediate(elsewhere->gameObject());
  }
}

// Transforms a kept chain holds that are replaced: a plain transform above the content that its
// game object trades for a rect transform (the children go with it), and a view destroyed and
// made again (a transform made meanwhile may sit where the old one was, with the same parent,
// none). The mapper follows each as the engine does.
TEST_F(CornerMapperTest, FollowsTransformsReplacedOrMadeAgain) {
  GameObject* holder = GameObject::Create("Holder");
  holder->transform()->SetParent(viewport, false);
  holder->transform()->setLocalPosition({7.25f, -3.5f, 0});
  content->SetParent(holder->transform(), false);
  Transform* view = GameObject::Create("View")->transform();
  view->setLocalPosition({-40.5f, 12.75f, 0});
  CornerMapper mapper;
  auto check = [&](const std::string& what) {
    const CornerMapper::Children batch(mapper, content, view);
    for (RectTransform* item : {a, b}) {
      Vector3 want[4], got[4], batched[4];
      Expected(item, view, want);
      mapper.Corners(item, view, got);
      ExpectSame(want, got, what + ", " + item->name());
      batch.Corners(item, batched);
      ExpectSame(want, batched, what + ", batch, " + item->name());
    }
  };
  check("under a plain transform");
  holder->transform()->setLocalPosition({-9.5f, 21, 0});
  check("plain transform moved");
  auto* replaced = holder->AddComponent<RectTransform>();
  ASSERT_EQ(holder->transform(), replaced);
  ASSERT_EQ(content->parent(), replaced);
  check("plain transform replaced by a rect");
  replaced->setAnchoredPosition({55.5f, -66.25f});
  check("replacing rect moved");
  const auto old = reinterpret_cast<std::uintptr_t>(view);
  GameObject::DestroyImmediate(view->gameObject());
  Engine::Step(0.01f);  // the old view's memory is given back
  std::vector<Transform*> made;
  for (int i = 0; i < 64 && (made.empty() || reinterpret_cast<std::uintptr_t>(made.back()) != old); ++i)
    made.push_back(GameObject::Create("View again")->transform());
  view = made.back();
  check("view made again at the origin");
  view->setLocalPosition({3, 4, 0});
  check("view made again moved");
}

}  // namespace
}  // namespace engine::testing
