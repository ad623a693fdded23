/*
 * Loads prefabs from JSON text and checks the object tree that results, or the error thrown
 * instead. A successful load gives a template that runs no lifecycle, and GameObject::Instantiate
 * turns it into a live copy. Ids in the text become references between objects and components, and
 * a copy's references must lead into the copy. Probe carries most of the evidence: its fields
 * receive the JSON values, its journal shows whether lifecycle code ran, and its count of living
 * instances shows whether a failed load left anything behind.
 */
#include <string>

#include <gtest/gtest.h>

#include "host/engine/assets/scene_loader.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "tests/host/engine/assets/scene_test_types.h"
#include "tests/host/engine/core/core_test_util.h"

using namespace engine;
using scene_test::Probe;

namespace {
// The journal is static and outlives a test, so it is cleared before each one; entries left by an
// earlier test would break the checks that expect it empty or holding one entry.
class PrefabTest : public engine::testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    scene_test::RegisterTypes();
    Probe::journal().clear();
  }
};

// The references run both ways. The root's Probe names "gun" and "gunProbe", which appear only
// later under "children", and the gun's Probe names "shipProbe" back, so an id cannot always be
// resolved at the moment it is read.
const char* kPrefab = R"({
  "name": "Ship", "tag": "Player", "layer": "UI",
  "components": [
    {"type": "Transform", "localPosition": [1, 2, 3], "localEulerAngles": [0, 90, 0], "localScale": [2, 2, 2]},
    {"type": "Probe", "id": "shipProbe", "value": 7, "speed": 1.5, "label": "hull", "target": "gun", "other": "gunProbe"}
  ],
  "children": [
    {"name": "Gun", "id": "gun", "active": false,
     "components": [{"type": "Probe", "id": "gunProbe", "enabled": false, "other": "shipProbe"}]},
    {"name": "Light"}
  ]
})";
}  // namespace

TEST_F(PrefabTest, TemplateHasFieldsReferencesAndNoLifecycle) {
  GameObject* t = SceneLoader::LoadPrefabText(kPrefab, "ship.prefab.json");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->isTemplate());
  EXPECT_EQ(t->tag(), "Player");
  // The text gives the layer by name, and "UI" must come out as index 5.
  EXPECT_EQ(t->layer(), 5);
  EXPECT_TRUE(t->transform()->localPosition() == Vector3(1, 2, 3));
  EXPECT_TRUE(t->transform()->localScale() == Vector3(2, 2, 2));
  EXPECT_NEAR(t->transform()->localEulerAngles().y, 90.0f, 1e-3f);
  ASSERT_EQ(t->transform()->childCount(), 2);
  GameObject* gun = t->transform()->GetChild(0)->gameObject();
  EXPECT_EQ(gun->name(), "Gun");
  EXPECT_FALSE(gun->activeSelf());
  Probe* sp = t->GetComponent<Probe>();
  Probe* gp = gun->GetComponent<Probe>();
  ASSERT_TRUE(sp && gp);
  EXPECT_EQ(sp->value, 7);
  EXPECT_EQ(sp->speed, 1.5f);
  EXPECT_EQ(sp->label, "hull");
  EXPECT_EQ(sp->target.get(), gun);
  EXPECT_EQ(sp->other.get(), gp);
  EXPECT_EQ(gp->other.get(), sp);  // a child refers back to its parent's component
  EXPECT_FALSE(gp->enabled());
  EXPECT_TRUE(Probe::journal().empty());  // templates run no lifecycle
  // The template was built with the name "Ship", yet a lookup by name must not see it.
  EXPECT_EQ(GameObject::Find("Ship"), nullptr);

  // An instance is a live deep copy whose references point into the copy.
  GameObject* clone = GameObject::Instantiate(t);
  ASSERT_NE(clone, nullptr);
  Probe* cp = clone->GetComponent<Probe>();
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->value, 7);
  // The template's target is its own gun. The copy's target must be the copy's first child, not
  // that same template object.
  EXPECT_EQ(cp->target.get(), clone->transform()->GetChild(0)->gameObject());
  EXPECT_EQ(Probe::journal().size(), 1u);  // the inactive gun did not wake
  Object::DestroyImmediate(t, true);
}

TEST_F(PrefabTest, BadPrefabsNameFileAndPlaceAndLeaveNothing) {
  struct Case {
    const char* text;
    const char* place;
  };
  // Text that does not parse is located by line and column, text with wrong content by the path to
  // the offending value. In the "Nope" case the root's Probe is valid and the fault lies in a
  // child, which tests that a partly built tree is cleaned up.
  const Case cases[] = {
      {"{\"name\": \"X\", \"components\": [}", "line 1, column"},
      {R"({"name": "X", "components": [{"type": "Probe"}], "children": [{"components": [{"type": "Nope"}]}]})",
       "/children/0/components/0/type"},
      {R"({"name": "X", "components": [{"type": "Probe", "value": 1.5e3, "label": 5}]})", "/components/0/label"},
      {R"({"name": "X", "components": [{"type": "Probe", "enabled": 1}]})", "/components/0/enabled"},
      {R"({"name": "X", "components": [{"value": 1}]})", "/components/0/type"},
      {R"({"name": "X", "children": {"name": "Y"}})", "/children"},
      {R"({"name": "X", "components": [{"type": "Probe", "target": 12}]})", "/components/0/target"},
      {R"({"name": "X", "id": "x", "components": [{"type": "Probe", "crew": ["x", "nobody"]}]})", "/components/0/crew"},
      {R"("just text")", "/"},
      // Integer fields take integral numbers in range only; a number beyond a double is a syntax error.
      {R"({"name": "X", "components": [{"type": "Probe", "value": 1e20}]})", "/components/0/value"},
      {R"({"name": "X", "components": [{"type": "Probe", "value": 2.5}]})", "/components/0/value"},
      {R"({"name": "X", "components": [{"type": "Probe", "value": -2147483649}]})", "/components/0/value"},
      {R"({"name": "X", "components": [{"type": "Probe", "value": 18446744073709551615}]})", "/components/0/value"},
      {R"({"name": "X", "components": [{"type": "Probe", "value": true}]})", "/components/0/value"},
      {"{\"name\": \"X\",\n \"components\": [{\"type\": \"Probe\", \"value\": 1e999}]}", "line 2, column"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    // Counted anew for each case, so that the comparison after the catch blames the case that left
    // a Probe alive.
    int before = Probe::Alive();
    try {
      SceneLoader::LoadPrefabText(c.text, "prefabs/x.json");
      // Reached only when the load did not throw. It records a failure without leaving the loop,
      // so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const SceneLoadError& e) {
      EXPECT_EQ(e.file(), "prefabs/x.json");
      EXPECT_NE(e.place().find(c.place), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("prefabs/x.json"), std::string::npos);
    }
    EXPECT_EQ(Probe::Alive(), before);
  }
  EXPECT_TRUE(Probe::journal().empty());

  // The messages name the field and say what was wrong.
  const struct {
    const char* value;
    const char* message;
  } messages[] = {{"1e20", "\"value\": value 1e+20 is out of range"},
                  {"0.5", "\"value\": expected an integer, not 0.5"},
                  {"1e999", "malformed JSON: number overflow parsing '1e999'"}};
  // 1e20 fits a double but not an int, so the message names the field. 1e999 exceeds even a double
  // (about 1.8e308) and fails in the parser, before there is a field to name.
  for (const auto& m : messages) {
    const std::string text = std::string(R"({"components": [{"type": "Probe", "value": )") + m.value + "}]}";
    try {
      SceneLoader::LoadPrefabText(text, "prefabs/x.json");
      ADD_FAILURE() << "no error for " << m.value;
    } catch (const SceneLoadError& e) {
      EXPECT_NE(std::string(e.what()).find(m.message), std::string::npos) << e.what();
    }
  }
  // Integral numbers in range are taken whatever their spelling.
  for (const char* v : {"-2147483648", "2147483647", "1.0e3", "-0.0"}) {
    const std::string text = std::string(R"({"components": [{"type": "Probe", "value": )") + v + "}]}";
    GameObject* t = SceneLoader::LoadPrefabText(text, "prefabs/x.json");
    ASSERT_NE(t, nullptr) << v;
    // Expected values are -2147483648, 2147483647, 1000 and 0. A double holds each of them
    // exactly, so the cast loses nothing.
    EXPECT_EQ(t->GetComponent<Probe>()->value, static_cast<int>(std::stod(v))) << v;
    Object::DestroyImmediate(t, true);
  }
}

TEST_F(PrefabTest, ListsOfLocalReferencesResolveAndFollowTheCopy) {
  // The list order differs from the child order on purpose, and it mixes a null entry with a
  // reference to the object that holds the list. Resolving by position or dropping the null would
  // show up below.
  GameObject* t = SceneLoader::LoadPrefabText(R"({"name": "Crew", "id": "root", "components": [
      {"type": "Probe", "crew": ["b", null, "root", "a"]}],
      "children": [{"name": "A", "id": "a"}, {"name": "B", "id": "b"}]})",
                                              "crew.prefab");
  ASSERT_NE(t, nullptr);
  GameObject* a = t->transform()->GetChild(0)->gameObject();
  GameObject* b = t->transform()->GetChild(1)->gameObject();
  const auto& crew = t->GetComponent<Probe>()->crew;
  ASSERT_EQ(crew.size(), 4u);
  // "b" comes first in the list but is the second child.
  EXPECT_EQ(crew[0].get(), b);
  EXPECT_EQ(crew[1].get(), nullptr);
  EXPECT_EQ(crew[2].get(), t);
  EXPECT_EQ(crew[3].get(), a);

  GameObject* clone = GameObject::Instantiate(t);
  const auto& copied = clone->GetComponent<Probe>()->crew;
  ASSERT_EQ(copied.size(), 4u);
  // The same mapping as for a single reference, here for list entries: entry 0 was the template's
  // second child and must now be the clone's second child.
  EXPECT_EQ(copied[0].get(), clone->transform()->GetChild(1)->gameObject());
  EXPECT_EQ(copied[2].get(), clone);
  EXPECT_EQ(copied[3].get(), clone->transform()->GetChild(0)->gameObject());

  // Unknown ids inside a list name the item.
  try {
    SceneLoader::LoadPrefabText(R"({"id": "x", "components": [{"type": "Probe", "crew": ["x", "nobody"]}]})", "bad.prefab");
    ADD_FAILURE() << "no error";
  } catch (const SceneLoadError& e) {
    // Items count from zero: "x" is the object's own id and resolves as item 0, so the unknown
    // "nobody" is item 1.
    EXPECT_NE(std::string(e.what()).find("item 1: unknown reference \"nobody\""), std::string::npos) << e.what();
  }
  Object::DestroyImmediate(t, true);
}

TEST_F(PrefabTest, FileLoadingReportsMissingFile) {
  try {
    SceneLoader::LoadPrefabFile("/nonexistent/dir/p.json");
    ADD_FAILURE();
  } catch (const SceneLoadError& e) {
    // A file that cannot be opened is reported through the same exception type as bad content,
    // with the requested path as its file.
    EXPECT_EQ(e.file(), "/nonexistent/dir/p.json");
  }
}
