// Saved fields holding lists of references and lists of records with references: reading and
// writing them, their errors, and Instantiate remapping the references inside them.
#include <array>
#include <string>
#include <vector>

#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "tests/host/engine/core/core_test_util.h"

namespace engine::testing {
namespace {

using json = nlohmann::json;

// Plain aggregate with no base class: the Record<Slot>() chain below is what gives its fields
// their JSON names. The Instantiate test fills it by position, so the order target, padding, marks
// matters there.
struct Slot {
  Ref<GameObject> target;
  float padding = 0;
  std::vector<Ref<Transform>> marks;
};

class Roster : public MonoBehaviour {
 public:
  std::vector<Ref<GameObject>> members;
  std::vector<Slot> slots;
  // A fixed array accepts fewer items than it has room for, and the rest read as (0, 0); a fifth
  // item is an error, not a resize.
  std::array<Vector2, 4> corners{};
  std::vector<Color> tints;
};

// Registration runs as the initialiser of this constant, so the type is known before a test in
// this file uses it. The value itself is not read.
const bool kRegistered = [] {
  // slots is the one field given a description of its element, nested from Slot's own fields. The
  // strings are the keys that the JSON below uses and that FieldError::field() reports.
  TypeRegistry::Instance()
      .Register<Roster, MonoBehaviour>("SerializedFieldsRoster")
      .Field("members", &Roster::members)
      .Field("slots", &Roster::slots,
             ListOf(Record<Slot>().Field("target", &Slot::target).Field("padding", &Slot::padding).Field("marks", &Slot::marks)))
      .Field("corners", &Roster::corners)
      .Field("tints", &Roster::tints);
  return true;
}();

class SerializedFieldsTest : public CoreTest {};

TEST_F(SerializedFieldsTest, ListsOfReferencesAndRecordsReadAndWriteThroughTheContext) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  auto* r = a->AddComponent<Roster>();
  SerializeContext ctx;
  // References stand in the JSON as instance ids. marks refers to transforms, so it needs the id
  // of b's Transform, not that of b.
  const int ida = a->GetInstanceID(), idb = b->GetInstanceID(), tb = b->transform()->GetInstanceID();
  // The input leaves gaps: the second slot has only padding, corners has three of its four points,
  // one of them in object form, and the first tint has no alpha, which then reads as 1.
  json in = {{"members", {ida, nullptr, idb}},
             {"slots", {{{"target", idb}, {"padding", 2.5}, {"marks", {tb, tb}}}, {{"padding", 1}}}},
             {"corners", {{0, 0}, {0, 1}, {{"x", 1}, {"y", 1}}}},
             {"tints", {{1, 0, 0}, {0, 1, 0, 0.5}}}};
  ReadFields(*r, in, ctx);
  ASSERT_EQ(r->members.size(), 3u);
  EXPECT_EQ(r->members[0].get(), a);
  EXPECT_EQ(r->members[1].get(), nullptr);
  EXPECT_EQ(r->members[2].get(), b);
  ASSERT_EQ(r->slots.size(), 2u);
  EXPECT_EQ(r->slots[0].target.get(), b);
  EXPECT_FLOAT_EQ(r->slots[0].padding, 2.5f);
  ASSERT_EQ(r->slots[0].marks.size(), 2u);
  EXPECT_EQ(r->slots[0].marks[1].get(), b->transform());
  EXPECT_EQ(r->slots[1].target.get(), nullptr);  // missing keys keep the record's defaults
  EXPECT_TRUE(r->slots[1].marks.empty());
  EXPECT_EQ(r->corners[2], Vector2(1, 1));
  EXPECT_EQ(r->corners[3], Vector2(0, 0));  // not given
  EXPECT_FLOAT_EQ(r->tints[0].a, 1.0f);
  EXPECT_FLOAT_EQ(r->tints[1].a, 0.5f);

  json out = WriteFields(*r, ctx);
  EXPECT_EQ(out["members"], json({ida, nullptr, idb}));
  EXPECT_EQ(out["slots"][0]["target"], idb);
  EXPECT_EQ(out["slots"][0]["marks"], json({tb, tb}));
  EXPECT_EQ(out["slots"][1]["target"], nullptr);
  EXPECT_EQ(out["corners"].size(), 4u);

  // A written form reads back to the same values; null empties a list.
  auto* copy = b->AddComponent<Roster>();
  ReadFields(*copy, out, ctx);
  // Comparing the JSON forms covers all four fields at once, including the null target and the
  // fourth corner that the first input did not give.
  EXPECT_EQ(WriteFields(*copy, ctx), out);
  ReadFields(*copy, json{{"members", nullptr}}, ctx);
  EXPECT_TRUE(copy->members.empty());
}

TEST_F(SerializedFieldsTest, BadValuesNameTheFieldAndThePlaceAndLeaveTheFieldAsItWas) {
  GameObject* a = GameObject::Create("a");
  auto* r = a->AddComponent<Roster>();
  SerializeContext ctx;
  const int ida = a->GetInstanceID(), ta = a->transform()->GetInstanceID();
  // Gives members one known item before the failing reads. A list such as {ida, ta} fails only at
  // item 1, so a reader that filled the field in place would be caught by the size check after the
  // try block.
  ReadFields(*r, json{{"members", {ida}}}, ctx);
  struct Case {
    json value;
    std::string field, where;
  };
  // Positions count from 0 and nest from the outside in: for marks {ta, ida} in the first slot, ta
  // is a Transform and fits, but ida is a GameObject, so item 1 is named inside item 0. Each where
  // text is only a part of the message.
  const Case cases[] = {
      {{{"members", "all"}}, "members", "expected an array"},
      {{{"members", {ida, ta}}}, "members", "item 1: refers to Transform"},
      {{{"members", {ida, 987654321}}}, "members", "item 1: no object with id"},
      {{{"slots", {{{"padding", 1}}, 7}}}, "slots", "item 1: expected an object"},
      {{{"slots", {{{"target", ta}}}}}, "slots", "item 0: \"target\": refers to Transform"},
      {{{"slots", {{{"marks", {ta, ida}}}}}}, "slots", "item 0: \"marks\": item 1: refers to GameObject"},
      {{{"slots", {{{"padding", "wide"}}}}}, "slots", "item 0: \"padding\":"},
      {{{"corners", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}}, "corners", "at most 4"},
      {{{"corners", {{0, "up"}}}}, "corners", "item 0: \"y\" must be a number"},
      {{{"tints", {"red"}}}, "tints", "item 0: expected [r, g, b, a]"},
  };
  for (const Case& c : cases) {
    try {
      ReadFields(*r, c.value, ctx);
      ADD_FAILURE() << "no error for " << c.value.dump();
    } catch (const FieldError& e) {
      EXPECT_EQ(e.field(), c.field) << c.value.dump();
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
    ASSERT_EQ(r->members.size(), 1u) << c.value.dump();
    EXPECT_EQ(r->members[0].get(), a);
  }
}

TEST_F(SerializedFieldsTest, InstantiateRemapsReferencesInListsAndRecordsIntoTheCopy) {
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(root->transform());
  GameObject* outside = GameObject::Create("outside");
  auto* r = root->AddComponent<Roster>();
  // One target of each kind: inside the copied hierarchy, outside it, the copied root itself, and
  // null.
  r->members = {Ref<GameObject>(child), Ref<GameObject>(outside), Ref<GameObject>(root), nullptr};
  r->slots = {Slot{child, 3, {child->transform(), outside->transform()}}};

  GameObject* clone = GameObject::Instantiate(root);
  ASSERT_NE(clone, nullptr);
  // root has a single child, so its counterpart in the copy is at index 0.
  GameObject* cloneChild = clone->transform()->GetChild(0)->gameObject();
  auto* c = clone->GetComponent<Roster>();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->members.size(), 4u);
  EXPECT_EQ(c->members[0].get(), cloneChild);
  EXPECT_EQ(c->members[1].get(), outside);  // outside the copied hierarchy: the same object
  EXPECT_EQ(c->members[2].get(), clone);
  EXPECT_EQ(c->members[3].get(), nullptr);
  ASSERT_EQ(c->slots.size(), 1u);
  EXPECT_EQ(c->slots[0].target.get(), cloneChild);
  EXPECT_FLOAT_EQ(c->slots[0].padding, 3.0f);
  EXPECT_EQ(c->slots[0].marks[0].get(), cloneChild->transform());
  EXPECT_EQ(c->slots[0].marks[1].get(), outside->transform());
  // The original is untouched.
  EXPECT_EQ(r->members[0].get(), child);
  EXPECT_EQ(r->slots[0].target.get(), child);
  EXPECT_EQ(Count(LogType::Error), 0u);
}

}  // namespace
}  // namespace engine::testing
