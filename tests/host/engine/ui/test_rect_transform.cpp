#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "host/engine/math/quaternion.h"
#include "tests/host/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

void ExpectV2(Vector2 a, Vector2 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-4) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4) << what;
}
void ExpectV3(Vector3 a, Vector3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-3) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3) << what;
}

using RectTransformTest = UiTest;

TEST_F(RectTransformTest, FormulasAgainstHandComputedTable) {
  // Parent: 200 x 100, pivot at the centre: its rect is (-100, -50, 200, 100).
  RectTransform* parent = Rect("parent", nullptr, {200, 100});
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    ::engine::Rect rect;
    Vector2 localPosition, offsetMin, offsetMax;
  } cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 20}, {10, 5},
       {-25, -10, 50, 20}, {10, 5}, {-15, -5}, {35, 15}},
      {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0},
       {-90, -45, 180, 90}, {0, 0}, {10, 5}, {-10, -5}},
      {"top-left", {0, 1}, {0, 1}, {0, 1}, {30, 40}, {5, -6},
       {0, -40, 30, 40}, {-95, 44}, {5, -46}, {35, -6}},
      {"x-stretched, pivot bottom-right", {0, 0.5f}, {1, 0.5f}, {1, 0}, {-40, 10}, {0, 0},
       {-160, 0, 160, 10}, {100, 0}, {40, 0}, {0, 10}},
  };
  for (const auto& c : cases) {
    RectTransform* rt = Rect(c.name, parent);
    rt->setAnchorMin(c.anchorMin);
    rt->setAnchorMax(c.anchorMax);
    rt->setPivot(c.pivot);
    rt->setSizeDelta(c.sizeDelta);
    rt->setAnchoredPosition(c.anchoredPosition);
    EXPECT_EQ(rt->rect(), c.rect) << c.name;
    ExpectV2(Vector2(rt->localPosition().x, rt->localPosition().y), c.localPosition, c.name);
    ExpectV2(rt->offsetMin(), c.offsetMin, c.name);
    ExpectV2(rt->offsetMax(), c.offsetMax, c.name);
    Vector3 corners[4];
    rt->GetLocalCorners(corners);
    ExpectV3(corners[0], {c.rect.xMin(), c.rect.yMin(), 0}, c.name);
    ExpectV3(corners[1], {c.rect.xMin(), c.rect.yMax(), 0}, c.name);
    ExpectV3(corners[2], {c.rect.xMax(), c.rect.yMax(), 0}, c.name);
    ExpectV3(corners[3], {c.rect.xMax(), c.rect.yMin(), 0}, c.name);
  }
}

TEST_F(RectTransformTest, WritesStayConsistent) {
  RectTransform* parent = Rect("parent", nullptr, {200, 100});
  RectTransform* rt = Rect("child", parent, {50, 20});

  rt->setOffsetMin({-40, -20});  // moves the bottom-left corner only
  EXPECT_EQ(rt->rect().size(), Vector2(65, 30));
  ExpectV2(rt->offsetMax(), {25, 10}, "offsetMax kept");
  rt->setOffsetMax({40, 20});
  ExpectV2(rt->offsetMin(), {-40, -20}, "offsetMin kept");
  EXPECT_EQ(rt->rect().size(), Vector2(80, 40));

  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 10, 50);
  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 20);
  Vector3 c[4];
  rt->GetLocalCorners(c);
  Vector3 bl = rt->localPosition() + c[0], tr = rt->localPosition() + c[2];
  ExpectV3(bl, {-90, 25, 0}, "inset from left and top");
  ExpectV3(tr, {-40, 45, 0}, "inset from left and top");

  rt->setAnchorMin({0, 0});
  rt->setAnchorMax({1, 1});
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 120);
  EXPECT_FLOAT_EQ(rt->sizeDelta().x, -80);
  EXPECT_FLOAT_EQ(rt->rect().width, 120);

  // Writing localPosition moves the anchored position.
  rt->setLocalPosition({7, 8, 3});
  Vector3 ap3 = rt->anchoredPosition3D();
  ExpectV3(ap3, {7 - (-100 + 200 * 0.5f), 8 - (-50 + 100 * 0.5f), 3}, "anchoredPosition3D");

  // The parent's size changes: stretched children follow at once.
  rt->setAnchoredPosition({0, 0});
  rt->setSizeDelta({-20, -10});
  parent->setSizeDelta({300, 200});
  EXPECT_EQ(rt->rect(), ::engine::Rect(-140, -95, 280, 190));
}

TEST_F(RectTransformTest, NestedWorldCornersUnderScaleAndRotation) {
  RectTransform* parent = Rect("parent", nullptr, {200, 100});
  parent->setPosition({300, 200, 0});
  parent->setLocalScale({2, 2, 1});
  RectTransform* child = Rect("child", parent);
  child->setAnchorMin({0, 0});
  child->setAnchorMax({1, 1});
  child->setSizeDelta({-20, -10});  // 180 x 90
  RectTransform* grand = Rect("grand", child, {10, 10});
  grand->setAnchorMin({1, 1});
  grand->setAnchorMax({1, 1});
  grand->setPivot({1, 1});
  grand->setAnchoredPosition({0, 0});
  // Grand's top-right corner sits at the child's top-right (90, 45).
  Vector3 w[4];
  grand->GetWorldCorners(w);
  ExpectV3(w[0], {460, 270, 0}, "BL");
  ExpectV3(w[1], {460, 290, 0}, "TL");
  ExpectV3(w[2], {480, 290, 0}, "TR");
  ExpectV3(w[3], {480, 270, 0}, "BR");

  // Rotating the parent by 90 degrees about z maps (x, y) to (-y, x).
  parent->setLocalRotation(Quaternion::Euler(0, 0, 90));
  grand->GetWorldCorners(w);
  ExpectV3(w[0], {300 - 70, 200 + 160, 0}, "BL rotated");
  ExpectV3(w[2], {300 - 90, 200 + 180, 0}, "TR rotated");
}

TEST_F(RectTransformTest, BadInputIsDefinedAndLogged) {
  RectTransform* root = Rect("root", nullptr, {40, 30});
  // Without a parent rect the rect is the size delta around the pivot.
  EXPECT_EQ(root->rect(), ::engine::Rect(-20, -15, 40, 30));
  root->setSizeDelta({NAN, 5});
  root->setAnchoredPosition({INFINITY, 0});
  root->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, NAN);
  EXPECT_EQ(root->rect(), ::engine::Rect(-20, -15, 40, 30));
  EXPECT_EQ(logs.size(), 3u);
  // A rect transform under a plain transform behaves as a root.
  GameObject* plain = GameObject::Create("plain");
  RectTransform* under = Rect("under", plain->transform(), {10, 10});
  EXPECT_EQ(under->parentRect(), nullptr);
  EXPECT_EQ(under->rect(), ::engine::Rect(-5, -5, 10, 10));
}

TEST_F(RectTransformTest, ScreenPointsOnOverlayCanvas) {
  Canvas* canvas = MakeCanvas("canvas");
  RectTransform* crt = canvas->rectTransform();
  // The overlay canvas covers the screen: world = screen.
  EXPECT_EQ(crt->rect().size(), Vector2(800, 600));
  Vector3 w[4];
  crt->GetWorldCorners(w);
  ExpectV3(w[0], {0, 0, 0}, "canvas BL");
  ExpectV3(w[2], {800, 600, 0}, "canvas TR");

  RectTransform* box = Rect("box", crt);
  Place(box, {100, 50}, {200, 100});
  Vector2 local;
  EXPECT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {150, 60}, nullptr, local));
  ExpectV2(local, {50, 10}, "local point");
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {300, 150}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {301, 150}));
  ExpectV2(RectTransformUtility::WorldToScreenPoint(nullptr, box->position()), {100, 50}, "world to screen");

  // A scaler that halves the canvas keeps world = screen.
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->setUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->setReferenceResolution({1600, 1200});
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  EXPECT_EQ(crt->rect().size(), Vector2(1600, 1200));
  crt->GetWorldCorners(w);
  ExpectV3(w[2], {800, 600, 0}, "scaled canvas TR");
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST_F(RectTransformTest, ClonesAndReparenting) {
  RectTransform* parent = Rect("parent", nullptr, {200, 100});
  RectTransform* rt = Rect("item", parent, {30, 20});
  rt->setAnchorMin({0, 1});
  rt->setAnchorMax({0, 1});
  rt->setPivot({0, 1});
  rt->setAnchoredPosition({5, -5});
  RectTransform* child = Rect("child", rt, {10, 10});
  child->setAnchoredPosition({1, 2});

  GameObject* clone = GameObject::Instantiate(rt->gameObject(), parent, false);
  auto* crt = dynamic_cast<RectTransform*>(clone->transform());
  ASSERT_NE(crt, nullptr);
  EXPECT_EQ(crt->anchoredPosition(), Vector2(5, -5));
  EXPECT_EQ(crt->rect(), rt->rect());
  EXPECT_EQ(crt->localPosition(), rt->localPosition());
  ASSERT_EQ(crt->childCount(), 1);
  auto* cchild = dynamic_cast<RectTransform*>(crt->GetChild(0));
  ASSERT_NE(cchild, nullptr);
  EXPECT_EQ(cchild->anchoredPosition(), Vector2(1, 2));

  // Keeping the world position under a new parent moves the anchored position instead.
  RectTransform* other = Rect("other", nullptr, {50, 50});
  other->setPosition({1000, 0, 0});
  Vector3 world = rt->position();
  rt->SetParent(other, true);
  EXPECT_NEAR(rt->position().x, world.x, 1e-3);
  EXPECT_NEAR(rt->position().y, world.y, 1e-3);
  // Without keeping it, the anchored layout is kept.
  Vector2 apUnderOther = rt->anchoredPosition();
  Vector2 sizeUnderOther = rt->sizeDelta();
  rt->SetParent(parent, false);
  EXPECT_EQ(rt->anchoredPosition(), apUnderOther);
  EXPECT_EQ(rt->sizeDelta(), sizeUnderOther);
  Vector3 c[4];
  rt->GetWorldCorners(c);
  EXPECT_NEAR(c[1].x, rt->position().x, 1e-3);  // pivot at the top-left corner
}

// A rect's size hangs on every rect above it: a rect read once reads afresh after any change
// above it (a resize, a re-parenting, a transform replaced on its game object) or of its own.
TEST_F(RectTransformTest, RectsFollowChangesAboveThem) {
  auto stretch = [](RectTransform* rt) {
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setSizeDelta({-10, -10});
  };
  RectTransform* root = Rect("root", nullptr, {200, 100});
  RectTransform* middle = Rect("middle", root);
  stretch(middle);
  RectTransform* leaf = Rect("leaf", middle);
  stretch(leaf);
  EXPECT_EQ(leaf->rect().size(), Vector2(180, 80));

  root->setSizeDelta({300, 150});
  EXPECT_EQ(leaf->rect().size(), Vector2(280, 130));

  RectTransform* other = Rect("other", nullptr, {60, 40});
  middle->SetParent(other, false);
  EXPECT_EQ(leaf->rect().size(), Vector2(40, 20));

  // Moved under a rect of the same size and corner, it stays as it was placed; its rect (and
  // those below) still follow the new parent's changes.
  RectTransform* twin = Rect("twin", nullptr, {60, 40});
  middle->SetParent(twin, false);
  EXPECT_EQ(middle->rect().size(), Vector2(50, 30));
  EXPECT_EQ(leaf->rect().size(), Vector2(40, 20));
  twin->setSizeDelta({80, 60});
  EXPECT_EQ(middle->rect().size(), Vector2(70, 50));
  EXPECT_EQ(leaf->rect().size(), Vector2(60, 40));
  middle->SetParent(other, false);
  EXPECT_EQ(leaf->rect().size(), Vector2(40, 20));

  // Under a plain transform a rect has no parent size; a rect put in its place gives it one.
  GameObject* plain = GameObject::Create("plain");
  middle->SetParent(plain->transform(), false);
  EXPECT_EQ(leaf->rect().size(), Vector2(-20, -20));
  auto* made = plain->AddComponent<RectTransform>();
  ASSERT_EQ(plain->transform(), made);
  EXPECT_EQ(made->rect().size(), Vector2(100, 100));
  EXPECT_EQ(leaf->rect().size(), Vector2(80, 80));
  made->setSizeDelta({50, 50});
  EXPECT_EQ(leaf->rect().size(), Vector2(30, 30));

  // A change of a rect without children reads afresh there and leaves the rects above as they
  // were; once it has a child, the child follows its changes.
  leaf->setSizeDelta({-30, -30});
  EXPECT_EQ(leaf->rect().size(), Vector2(10, 10));
  EXPECT_EQ(middle->rect().size(), Vector2(40, 40));
  RectTransform* tip = Rect("tip", leaf);
  stretch(tip);
  EXPECT_EQ(tip->rect().size(), Vector2(0, 0));
  leaf->setSizeDelta({-20, -20});
  EXPECT_EQ(tip->rect().size(), Vector2(10, 10));
}

// Counts the rect changes it hears of; once armed, destroys another receiver on its object and
// adds a new one.
class ChangeReceiver : public UIBehaviour {
 public:
  int heard = 0;
  ChangeReceiver* destroy = nullptr;
  bool add = false;
  void OnRectTransformDimensionsChange() override {
    ++heard;
    if (ChangeReceiver* d = destroy) {
      destroy = nullptr;
      Object::DestroyImmediate(d);
    }
    if (add) {
      add = false;
      gameObject()->AddComponent<ChangeReceiver>();
    }
  }
};

// A rect change is told to the receivers on the object as they were when it happened: one
// destroyed by an earlier receiver is not told, one added by a receiver is told from the next
// change on.
TEST_F(RectTransformTest, ChangesAreToldToTheReceiversOfTheMoment) {
  RectTransform* rt = Rect("rt", nullptr);
  auto* first = rt->gameObject()->AddComponent<ChangeReceiver>();
  auto* doomed = rt->gameObject()->AddComponent<ChangeReceiver>();
  auto* last = rt->gameObject()->AddComponent<ChangeReceiver>();
  first->destroy = doomed;
  first->add = true;
  rt->setSizeDelta({10, 10});
  EXPECT_EQ(first->heard, 1);
  EXPECT_EQ(last->heard, 1);
  auto receivers = rt->gameObject()->GetComponents<ChangeReceiver>();
  ASSERT_EQ(receivers.size(), 3u);
  ChangeReceiver* added = receivers[2];
  EXPECT_EQ(added->heard, 0);
  rt->setSizeDelta({20, 20});
  EXPECT_EQ(first->heard, 2);
  EXPECT_EQ(last->heard, 2);
  EXPECT_EQ(added->heard, 1);
}

// A parent growing away from its children's anchors leaves them as they are, and tells them
// nothing; children that its growth does move or resize follow it, also when one of them grows
// the parent once more while it is told. The local stamps move with them: on the children that
// follow, not on those the growth passes over.
TEST_F(RectTransformTest, GrowingParentMovesOnlyTheChildrenItsGrowthReaches) {
  RectTransform* parent = Rect("parent", nullptr, {100, 100});
  parent->setPivot({0, 1});
  auto child = [&](const char* name, Vector2 anchorMin, Vector2 anchorMax) {
    RectTransform* rt = Rect(name, parent, {20, 20});
    rt->setAnchorMin(anchorMin);
    rt->setAnchorMax(anchorMax);
    rt->setPivot({0, 1});
    rt->setAnchoredPosition({5, -5});
    return std::pair{rt, rt->gameObject()->AddComponent<ChangeReceiver>()};
  };
  auto [top, topHeard] = child("top", {0, 1}, {0, 1});
  auto [stretched, stretchedHeard] = child("stretched", {0, 0}, {1, 1});
  auto [topToo, topTooHeard] = child("topToo", {0, 1}, {1, 1});
  auto [bottom, bottomHeard] = child("bottom", {0, 0}, {0, 0});
  const Vector3 topAt = top->localPosition(), topTooAt = topToo->localPosition();
  const std::uint64_t topStamp = top->LocalStamp();
  const std::uint64_t stretchedStamp = stretched->LocalStamp(), bottomStamp = bottom->LocalStamp();

  bool again = true;
  stretched->AddRectChangedListener([&](RectTransform*) {
    if (again) {
      again = false;
      parent->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 300);
    }
  });
  parent->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 200);

  EXPECT_EQ(parent->rect(), engine::Rect(0, -300, 100, 300));
  EXPECT_EQ(top->localPosition(), topAt);
  EXPECT_EQ(topToo->localPosition(), topTooAt);
  EXPECT_EQ(topHeard->heard, 0);
  EXPECT_EQ(topTooHeard->heard, 0);
  EXPECT_EQ(stretched->rect().size(), Vector2(120, 320));
  EXPECT_EQ(stretched->localPosition(), Vector3(5, -5, 0));
  EXPECT_EQ(stretchedHeard->heard, 2);
  EXPECT_EQ(bottom->localPosition(), Vector3(5, -305, 0));
  EXPECT_EQ(bottomHeard->heard, 1);  // once, straight to where the last growth puts it
  EXPECT_EQ(top->LocalStamp(), topStamp);
  EXPECT_GT(stretched->LocalStamp(), stretchedStamp);
  EXPECT_GT(bottom->LocalStamp(), bottomStamp);
}

// A rect's local stamp moves on every write of its own layout, and not when only its parent moves
// (its placement stamp does then).
TEST_F(RectTransformTest, LocalStampsFollowARectsOwnLayout) {
  RectTransform* parent = Rect("parent", nullptr, {100, 100});
  RectTransform* rt = Rect("rt", parent, {20, 20});
  const std::pair<const char*, std::function<void()>> writes[] = {
      {"anchored position", [&] { rt->setAnchoredPosition({1, 2}); }},
      {"size delta", [&] { rt->setSizeDelta({30, 30}); }},
      {"size along an axis", [&] { rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 40); }},
      {"anchors", [&] { rt->setAnchorMin({0, 0}); }},
      {"pivot", [&] { rt->setPivot({0, 1}); }},
      {"offset", [&] { rt->setOffsetMax({50, 50}); }},
  };
  for (const auto& [what, write] : writes) {
    const std::uint64_t before = rt->LocalStamp();
    write();
    EXPECT_GT(rt->LocalStamp(), before) << what;
  }
  const std::uint64_t own = rt->LocalStamp(), placed = rt->PlacementStamp();
  parent->setAnchoredPosition({10, 10});
  EXPECT_EQ(rt->LocalStamp(), own);
  EXPECT_GT(rt->PlacementStamp(), placed);
}

}  // namespace
}  // namespace engine::testing
