// Transform hierarchy and placement: SetParent with and without keeping the world placement,
// sibling order, Find, DetachChildren, matrices and point conversions, Rotate/Translate, and the
// placement stamps that tell which transforms a change reached.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "tests/host/engine/core/core_test_util.h"

namespace engine {
namespace {

class TransformTest : public testing::CoreTest {};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
  Transform* p = GameObject::Create("p")->transform();
  p->setPosition({10, 0, 0});
  p->setRotation(Quaternion::Euler(0, 90, 0));
  p->setLocalScale({2, 2, 2});

  struct Case {
    bool worldStays;
    Vector3 localPos;
    Vector3 worldPos;
    Vector3 localScale;
  };
  // Child placed at world (1, 2, 3) with scale 1 before parenting.
  // Under p (rotated 90 about y, scaled 2): local = R^-1 * (w - p) / 2.
  const Case cases[] = {
      {true, {-1.5f, 1, -4.5f}, {1, 2, 3}, {0.5f, 0.5f, 0.5f}},
      {false, {1, 2, 3}, {10 + 6, 4, -2}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.worldStays);
    Transform* t = GameObject::Create("c")->transform();
    t->setPosition({1, 2, 3});
    t->SetParent(p, c.worldStays);
    EXPECT_EQ(t->parent(), p);
    ExpectNear(t->localPosition(), c.localPos);
    ExpectNear(t->position(), c.worldPos);
    ExpectNear(t->localScale(), c.localScale);
    ExpectNear(p->InverseTransformPoint(t->position()), t->localPosition());
    ExpectNear(p->TransformPoint(t->localPosition()), t->position());
    t->SetParent(nullptr, true);
    EXPECT_EQ(t->parent(), nullptr);
    ExpectNear(t->position(), c.worldPos);
    EXPECT_EQ(t->root(), t);
  }
  EXPECT_EQ(p->childCount(), 0);
}

// A transform's placement stamp: a change of its placement or of any transform above it gives it
// a later one, changes elsewhere leave it as it was, and a transform made reads one no transform
// read before (a cache keyed by a transform's address and stamp never takes a new transform for
// an old one). Its local stamp does the same for changes of its own placement alone.
TEST_F(TransformTest, PlacementStampsFollowChangesAtOrAboveATransform) {
  Transform* root = GameObject::Create("root")->transform();
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b")->transform();
  Transform* c = GameObject::Create("c")->transform();
  a->SetParent(root, false);
  b->SetParent(a, false);
  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<Transform*> changed;  // the others keep their stamps
    std::vector<Transform*> own;      // those whose local stamps move
  };
  const std::vector<Case> cases = {
      {"root moved", [&] { root->setLocalPosition({1, 2, 3}); }, {root, a, b}, {root}},
      {"middle rotated", [&] { a->setLocalRotation(Quaternion::Euler(0, 0, 30)); }, {a, b}, {a}},
      {"leaf scaled", [&] { b->setLocalScale({2, 2, 2}); }, {b}, {b}},
      {"other root moved by its world position", [&] { c->setPosition({4, 5, 6}); }, {c}, {c}},
      {"leaf moved under the other root, local values kept", [&] { b->SetParent(c, false); }, {b}, {b}},
      {"middle taken to the root, world placement kept", [&] { a->SetParent(nullptr, true); }, {a}, {a}},
      {"other root translated", [&] { c->Translate({1, 0, 0}); }, {c, b}, {c}},
      {"nothing above the leaf changed", [&] { root->setLocalPosition({0, 0, 0}); }, {root}, {root}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<Transform*> all = {root, a, b, c};
    std::vector<std::uint64_t> before, ownBefore;
    std::uint64_t latest = 0;
    for (Transform* t : all) {
      before.push_back(t->PlacementStamp());
      ownBefore.push_back(t->LocalStamp());
      latest = std::max(latest, t->PlacementStamp());
    }
    k.change();
    for (size_t i = 0; i < all.size(); ++i) {
      const bool changed = std::find(k.changed.begin(), k.changed.end(), all[i]) != k.changed.end();
      if (changed) {
        EXPECT_GT(all[i]->PlacementStamp(), latest) << all[i]->gameObject()->name();
        EXPECT_LE(all[i]->PlacementStamp(), Transform::PlacementEpoch()) << all[i]->gameObject()->name();
      } else {
        EXPECT_EQ(all[i]->PlacementStamp(), before[i]) << all[i]->gameObject()->name();
      }
      const bool own = std::find(k.own.begin(), k.own.end(), all[i]) != k.own.end();
      if (own) {
        EXPECT_GT(all[i]->LocalStamp(), latest) << all[i]->gameObject()->name();
      } else {
        EXPECT_EQ(all[i]->LocalStamp(), ownBefore[i]) << all[i]->gameObject()->name();
      }
    }
  }
  std::uint64_t latest = 0;
  for (Transform* t : {root, a, b, c}) latest = std::max(latest, t->PlacementStamp());
  EXPECT_GT(GameObject::Create("made")->transform()->PlacementStamp(), latest);
  EXPECT_GT(GameObject::Create("made too")->transform()->LocalStamp(), latest);
}

TEST_F(TransformTest, RefusesCyclesAndKeepsRootsInOrder) {
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b")->transform();
  b->SetParent(a);
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(Count(LogType::Error), 1u);
  a->SetParent(a);
  EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(TransformTest, SiblingOrderFindAndDetach) {
  Transform* root = GameObject::Create("root")->transform();
  Transform* kids[4];
  const char* names[] = {"a", "b", "c", "d"};
  for (int i = 0; i < 4; ++i) {
    kids[i] = GameObject::Create(names[i])->transform();
    kids[i]->SetParent(root, false);
  }
  Transform* deep = GameObject::Create("deep")->transform();
  deep->SetParent(kids[1], false);
  auto order = [&] {
    std::string s;
    for (int i = 0; i < root->childCount(); ++i) s += root->GetChild(i)->gameObject()->name();
    return s;
  };
  EXPECT_EQ(order(), "abcd");
  kids[3]->SetAsFirstSibling();
  EXPECT_EQ(order(), "dabc");
  kids[3]->SetAsLastSibling();
  EXPECT_EQ(order(), "abcd");
  kids[0]->SetSiblingIndex(2);
  EXPECT_EQ(order(), "bcad");
  EXPECT_EQ(kids[0]->GetSiblingIndex(), 2);
  kids[0]->SetSiblingIndex(99);
  EXPECT_EQ(order(), "bcda");
  EXPECT_EQ(root->GetChild(7), nullptr);
  EXPECT_EQ(Count(LogType::Error), 1u);

  EXPECT_EQ(root->Find("b/deep"), deep);
  EXPECT_EQ(root->Find("c"), kids[2]);
  EXPECT_EQ(root->Find("deep"), nullptr);  // direct children only, unless a path
  EXPECT_EQ(root->Find("b/nope"), nullptr);
  kids[1]->gameObject()->SetActive(false);
  EXPECT_EQ(root->Find("b/deep"), deep);  // inactive ones too
  EXPECT_EQ(GameObject::Find("root/b/deep"), nullptr);  // but GameObject::Find sees active only
  kids[1]->gameObject()->SetActive(true);
  EXPECT_EQ(GameObject::Find("root/b/deep"), deep->gameObject());
  EXPECT_EQ(GameObject::Find("/b"), nullptr);  // anchored at a root
  EXPECT_EQ(GameObject::Find("/root/b")->transform(), kids[1]);

  root->setPosition({5, 0, 0});
  root->DetachChildren();
  EXPECT_EQ(root->childCount(), 0);
  ExpectNear(kids[0]->position(), {5, 0, 0});
  EXPECT_EQ(deep->parent(), kids[1]);
}

TEST_F(TransformTest, MatricesRotateAndTranslate) {
  Transform* p = GameObject::Create("p")->transform();
  Transform* c = GameObject::Create("c")->transform();
  c->SetParent(p, false);
  p->setPosition({1, 0, 0});
  p->setLocalEulerAngles({0, 0, 90});
  c->setLocalPosition({1, 0, 0});
  ExpectNear(c->position(), {1, 1, 0});
  ExpectNear(c->localToWorldMatrix().MultiplyPoint3x4({0, 0, 0}), {1, 1, 0});
  ExpectNear(c->worldToLocalMatrix().MultiplyPoint3x4({1, 1, 0}), {0, 0, 0});
  ExpectNear(p->TransformDirection({1, 0, 0}), {0, 1, 0});
  ExpectNear(p->InverseTransformDirection({0, 1, 0}), {1, 0, 0});

  c->Translate({1, 0, 0}, Space::Self);  // along the parent's rotated x: world +y
  ExpectNear(c->position(), {1, 2, 0});
  c->Translate({1, 0, 0}, Space::World);
  ExpectNear(c->position(), {2, 2, 0});

  Transform* r = GameObject::Create("r")->transform();
  r->setEulerAngles({0, 90, 0});
  r->Rotate({90, 0, 0}, Space::Self);
  ExpectNear(r->forward(), {0, -1, 0});
  r->setRotation(Quaternion::identity());
  r->Rotate({0, 0, 90}, Space::World);
  ExpectNear(r->right(), {0, 1, 0});
  r->Rotate(Vector3::up(), 90, Space::World);
  ExpectNear(r->up(), {0, 0, 1}, 1e-3f);

  Transform* s = GameObject::Create("s")->transform();
  s->setLocalScale({2, 3, 4});
  Transform* sc = GameObject::Create("sc")->transform();
  sc->SetParent(s, false);
  sc->setLocalScale({0.5f, 2, 1});
  ExpectNear(sc->lossyScale(), {1, 6, 4});
}

bool SameBits(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// Keeping the world placement is worked out from the matrices, rotations and scales of both
// chains; where those are translations only it takes a shorter way that must give the same bits.
// Chains of up to three translated transforms (a few rotated, scaled or with a zero of the other
// sign in their rotation), positions drawn from edge values (zeros of both signs, the smallest
// and largest magnitudes, infinities) and from random magnitudes; each move is checked against
// the matrices worked out before it.
TEST_F(TransformTest, SetParentKeepingWorldPlacementMatchesTheMatricesBitForBit) {
  const float inf = std::numeric_limits<float>::infinity();
  const float edges[] = {0.0f,  -0.0f,  1.0f,    -1.0f,   0.5f,     -0.25f,  1e-45f, -1e-45f, 1.1754944e-38f,
                         -3e-39f, 3e38f, -3e38f, 1.7e38f, 123.456f, -7.25f, 1e20f,  -1e-20f, 16777216.0f,
                         inf,   -inf};
  std::mt19937 rng(20261225);
  auto value = [&]() {
    if (rng() % 2) return edges[rng() % std::size(edges)];
    const float mantissa = std::uniform_real_distribution<float>(-1, 1)(rng);
    return std::ldexp(mantissa, static_cast<int>(rng() % 80) - 40);
  };
  auto place = [&](Transform* t, bool plainMostly) {
    t->setLocalPosition({value(), value(), value()});
    t->setLocalRotation(Quaternion::identity());
    t->setLocalScale(Vector3::one());
    if (plainMostly && rng() % 8 != 0) return;
    switch (rng() % 4) {
      case 0: t->setLocalRotation(Quaternion::Euler(0, 0, 90)); break;
      case 1: t->setLocalRotation(Quaternion(-0.0f, 0, 0, 1)); break;
      case 2: t->setLocalScale({2, 1, 1}); break;
      default: t->setLocalScale({1, 1, -1}); break;
    }
  };
  auto chain = [&](const char* name, int depth) {
    Transform* top = nullptr;
    for (int i = 0; i < depth; ++i) {
      Transform* t = GameObject::Create(name)->transform();
      if (top) t->SetParent(top, false);
      place(t, true);
      top = t;
    }
    return top;
  };
  int shortened = 0;
  for (int round = 0; round < 4000; ++round) {
    SCOPED_TRACE(round);
    Transform* from = chain("from", static_cast<int>(rng() % 4));
    Transform* to = chain("to", static_cast<int>(rng() % 4));
    if (from == to) continue;
    Transform* item = GameObject::Create("item")->transform();
    if (from) item->SetParent(from, false);
    place(item, false);

    const Vector3 world = from ? from->localToWorldMatrix().MultiplyPoint3x4(item->localPosition()) : item->localPosition();
    const Vector3 position = to ? to->localToWorldMatrix().inverse().MultiplyPoint3x4(world) : world;
    const Quaternion worldRotation = from ? from->rotation() * item->localRotation() : item->localRotation();
    const Quaternion rotation = (to ? Quaternion::Inverse(to->rotation()) * worldRotation : worldRotation).normalized();
    const Vector3 worldScale = from ? Vector3::Scale(from->lossyScale(), item->localScale()) : item->localScale();
    Vector3 scale = worldScale;
    if (to) {
      const Vector3 s = to->lossyScale();
      auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
      scale = {div(worldScale.x, s.x), div(worldScale.y, s.y), div(worldScale.z, s.z)};
    }
    bool plain = true;
    for (Transform* t : {from, to})
      for (; t; t = t->parent()) {
        const Quaternion r = t->localRotation(), identity = Quaternion::identity();
        const Vector3 s = t->localScale(), l = t->localPosition(), p = t->position();
        plain = plain && SameBits(&r, &identity, sizeof r) && s.x == 1 && s.y == 1 && s.z == 1 && std::isfinite(l.x) &&
                std::isfinite(l.y) && std::isfinite(l.z) && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
      }
    shortened += plain;

    item->SetParent(to, true);
    ASSERT_EQ(item->parent(), to);
    const Vector3 lp = item->localPosition(), ls = item->localScale();
    const Quaternion lr = item->localRotation();
    EXPECT_TRUE(SameBits(&lp, &position, sizeof lp))
        << lp.x << " " << lp.y << " " << lp.z << " for " << position.x << " " << position.y << " " << position.z;
    EXPECT_TRUE(SameBits(&lr, &rotation, sizeof lr));
    EXPECT_TRUE(SameBits(&ls, &scale, sizeof ls));
    Engine::Reset();
  }
  // Most moves were between translated chains.
  EXPECT_GT(shortened, 1000);
}

TEST_F(TransformTest, TranslationProductsAndInversesMatchTheMatrices) {
  const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-45f, -1e-45f, 3e38f, -3e38f, 2.5f, -1e20f,
                          std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  for (float ax : values)
    for (float by : values)
      for (float c : values) {
        // Both are for finite translations (the point may be anything).
        if (!std::isfinite(ax) || !std::isfinite(c)) continue;
        const Vector3 a(ax, c, -0.0f), b(c, by, 0.0f), p(by, ax, c);
        if (std::isfinite(by)) {
          const Matrix4x4 m = Matrix4x4::Translate(a) * Matrix4x4::Translate(b);
          const Vector3 t = Matrix4x4::TranslationOfProduct(a, b), expectedT(m.m03, m.m13, m.m23);
          EXPECT_TRUE(SameBits(&t, &expectedT, sizeof t)) << ax << " " << by << " " << c;
        }
        const Vector3 q = Matrix4x4::InverseTranslatePoint(a, p),
                      expectedQ = Matrix4x4::Translate(a).inverse().MultiplyPoint3x4(p);
        EXPECT_TRUE(SameBits(&q, &expectedQ, sizeof q)) << ax << " " << by << " " << c;
      }
}

}  // namespace
}  // namespace engine
