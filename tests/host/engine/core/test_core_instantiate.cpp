// Instantiate (live objects and templates), references remapped into the copy, the type
// registry (AddComponent by name, fields, bad field types), finding objects and components.

#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "tests/host/engine/core/core_test_util.h"

namespace engine {
namespace {

// Checks that cloning copies component state and redirects references inside the cloned hierarchy,
// then exercises the type registry that this relies on and the lookup functions. Test components
// are registered with their fields, so the same registration serves cloning, adding by name and
// JSON reading and writing. Awake is the one callback logged, so the size of the shared log tells
// how many components have awoken. The fixture clears it before each test.
std::vector<std::string> g_events;

// Holds one field of each kind under test: a number, a string, a Ref handle and a raw component
// pointer.
class Part : public MonoBehaviour {
 public:
  int hp = 1;
  std::string label;
  Ref<Transform> target;   // inside or outside the hierarchy
  Part* buddy = nullptr;
  void Awake() override { g_events.push_back("Awake " + gameObject()->name()); }
};

class Special : public Part {};

ENGINE_REGISTER_COMPONENT(Part, "InstTestPart", MonoBehaviour) {
  // Both reference fields go through RefField, whether Ref or raw pointer, so that a clone can
  // redirect them. A member left out here would need a CopyFrom hook, as Custom has.
  t.Field("hp", &Part::hp).Field("label", &Part::label).RefField("target", &Part::target).RefField("buddy", &Part::buddy);
}
// Naming Part as the base lets Special inherit its fields and be found under the name
// "InstTestPart".
ENGINE_REGISTER_COMPONENT(Special, "InstTestSpecial", Part) {}

// State that is not a registered field, copied by the CopyFrom hook.
class Custom : public MonoBehaviour {
 public:
  int secret = 0;
  Object* link = nullptr;

 protected:
  // Takes the source as a plain Component, so the cast relies on the source being a Custom. The
  // link must pass through remap: copied directly, it would still point into the original
  // hierarchy.
  void CopyFrom(const Component& source, const ObjectRemap& remap) override {
    const auto& s = static_cast<const Custom&>(source);
    secret = s.secret;
    link = remap(s.link);
  }
};
ENGINE_REGISTER_COMPONENT(Custom, "InstTestCustom", MonoBehaviour) {}

class InstantiateTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_events.clear();
  }
};

TEST_F(InstantiateTest, DeepCopyRemapsInnerReferencesKeepsOuterOnes) {
  GameObject* outside = GameObject::Create("outside");
  GameObject* root = GameObject::Create("root");
  root->setTag("Player");
  root->setLayer(5);
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(root->transform(), false);
  child->transform()->setLocalPosition({0, 1, 0});
  auto* rp = root->AddComponent<Part>();
  auto* cp = child->AddComponent<Part>();
  rp->hp = 7;
  rp->label = "boss";
  rp->target = child->transform();
  rp->buddy = cp;
  cp->target = outside->transform();
  // The disabled state must be copied too. It does not hold back Awake, so the clone still logs
  // two entries.
  cp->setEnabled(false);
  // With the child at local (0, 1, 0), this puts it at world (3, 1, 0), which the clone's child
  // must match.
  root->transform()->setPosition({3, 0, 0});
  // Drops the two Awakes that AddComponent caused above.
  g_events.clear();

  GameObject* clone = GameObject::Instantiate(root);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->name(), "root(Clone)");
  EXPECT_EQ(clone->tag(), "Player");
  EXPECT_EQ(clone->layer(), 5);
  // Awake ran for the active copy before Instantiate returned, parents first.
  EXPECT_EQ(g_events, (std::vector<std::string>{"Awake root(Clone)", "Awake child"}));
  auto* crp = clone->GetComponent<Part>();
  // Only the cloned root gets the "(Clone)" suffix, so the child is found under its old name.
  Transform* cchild = clone->transform()->Find("child");
  ASSERT_NE(cchild, nullptr);
  auto* ccp = cchild->GetComponent<Part>();
  EXPECT_EQ(crp->hp, 7);
  EXPECT_EQ(crp->label, "boss");
  EXPECT_EQ(crp->target.get(), cchild);  // inner reference -> the copy
  EXPECT_EQ(crp->buddy, ccp);
  EXPECT_EQ(ccp->target.get(), outside->transform());  // outer reference kept
  EXPECT_FALSE(ccp->enabled());
  EXPECT_EQ(clone->transform()->position(), Vector3(3, 0, 0));
  EXPECT_EQ(cchild->position(), Vector3(3, 1, 0));
  // The original is untouched.
  EXPECT_EQ(rp->target.get(), child->transform());

  // Neither member of Custom is registered, so 99 and the redirected link can reach the second
  // clone only through its CopyFrom hook.
  auto* custom = root->AddComponent<Custom>();
  custom->secret = 99;
  custom->link = child;
  GameObject* clone2 = GameObject::Instantiate(root);
  auto* cc = clone2->GetComponent<Custom>();
  EXPECT_EQ(cc->secret, 99);
  EXPECT_EQ(cc->link, clone2->transform()->Find("child")->gameObject());
}

TEST_F(InstantiateTest, TemplatesRunNothingAndInactiveTemplatesGiveInactiveClones) {
  GameObject* prefab = GameObject::CreateTemplate("prefab");
  prefab->AddComponent<Special>()->hp = 3;
  GameObject* inner = GameObject::CreateTemplate("inner");
  inner->transform()->SetParent(prefab->transform(), false);
  inner->AddComponent<Part>();
  EXPECT_TRUE(g_events.empty());
  // Templates are also left out of searches by name and by type.
  EXPECT_EQ(GameObject::Find("prefab"), nullptr);
  EXPECT_EQ(GameObject::FindObjectOfType<Special>(), nullptr);
  Frames(1);
  EXPECT_TRUE(g_events.empty());

  Transform* parent = GameObject::Create("parent")->transform();
  parent->setPosition({0, 10, 0});
  // With false the copy keeps its local placement: local origin under a parent at height 10 gives
  // world (0, 10, 0).
  GameObject* a = GameObject::Instantiate(prefab, parent, false);
  EXPECT_FALSE(a->isTemplate());
  EXPECT_EQ(a->transform()->parent(), parent);
  EXPECT_EQ(a->transform()->position(), Vector3(0, 10, 0));
  EXPECT_EQ(a->GetComponent<Special>()->hp, 3);
  // Special inherits Part's Awake, so there is one entry for the copy and one for its inner child.
  EXPECT_EQ(g_events.size(), 2u);

  GameObject* b = GameObject::Instantiate(prefab, Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(b->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(b->transform()->parent(), nullptr);

  // Switching off the template itself carries over to later clones. Their Awakes wait for
  // SetActive(true), which then logs the same two entries.
  prefab->SetActive(false);
  g_events.clear();
  GameObject* c = GameObject::Instantiate(prefab);
  EXPECT_FALSE(c->activeSelf());
  EXPECT_TRUE(g_events.empty());
  c->SetActive(true);
  EXPECT_EQ(g_events.size(), 2u);

  // A component's Instantiate returns the copy's matching component.
  Special* s = Instantiate(a->GetComponent<Special>());
  ASSERT_NE(s, nullptr);
  // Cloning a component clones the game object that owns it, so the result sits on a new object.
  EXPECT_NE(s->gameObject(), a);
  Special* s2 = Instantiate(a->GetComponent<Special>(), parent, false);
  EXPECT_EQ(s2->transform()->parent(), parent);
  // The type is spelled out because it cannot be deduced from nullptr.
  EXPECT_EQ(Instantiate<GameObject>(nullptr), nullptr);
}

TEST_F(InstantiateTest, RegistryAddComponentByNameFieldsAndBadInput) {
  GameObject* go = GameObject::Create("g", {"InstTestSpecial"});
  auto* s = go->GetComponent<Special>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(go->GetComponent("InstTestPart"), s);  // by a registered base name
  EXPECT_EQ(go->GetComponent("MonoBehaviour"), s);
  EXPECT_EQ(s->typeName(), "InstTestSpecial");
  EXPECT_EQ(go->AddComponent("NoSuchType"), nullptr);
  EXPECT_EQ(go->AddComponent("MonoBehaviour"), nullptr);  // abstract
  // Each failed add returns null and logs one error.
  EXPECT_EQ(Count(LogType::Error), 2u);

  const TypeInfo* info = TypeRegistry::Instance().Find("InstTestSpecial");
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->IsA(TypeRegistry::Instance().Find("Behaviour")));
  EXPECT_NE(info->FindField("hp"), nullptr);  // inherited

  SerializeContext ctx;
  // References are given as instance ids. Fields not named in the JSON are left as they were, so
  // buddy is still null and is written as null below.
  ReadFields(*s, nlohmann::json{{"hp", 42}, {"label", "x"}, {"target", go->transform()->GetInstanceID()}}, ctx);
  EXPECT_EQ(s->hp, 42);
  EXPECT_EQ(s->target.get(), go->transform());
  auto written = WriteFields(*s, ctx);
  EXPECT_EQ(written["type"], "InstTestSpecial");
  EXPECT_EQ(written["hp"], 42);
  EXPECT_EQ(written["buddy"], nullptr);

  // The error must name the field at fault. ADD_FAILURE covers the case where nothing is thrown at
  // all.
  try {
    ReadFields(*s, nlohmann::json{{"hp", "many"}}, ctx);
    ADD_FAILURE() << "no error";
  } catch (const FieldError& e) {
    EXPECT_EQ(e.field(), "hp");
  }
  // A reference of the wrong type, and an unknown id.
  EXPECT_THROW(ReadFields(*s, nlohmann::json{{"buddy", go->transform()->GetInstanceID()}}, ctx), FieldError);
  // An id that matches no object is an error rather than a silent null.
  EXPECT_THROW(ReadFields(*s, nlohmann::json{{"target", 987654321}}, ctx), FieldError);

  // Transform fields.
  ReadFields(*go->transform(), nlohmann::json{{"localPosition", {1, 2, 3}}, {"localScale", {{"x", 2}}}}, ctx);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 2, 3));
  // A vector may be an array or an object with only some axes. The scale starts at (1, 1, 1), so
  // giving x alone yields (2, 1, 1).
  EXPECT_EQ(go->transform()->localScale(), Vector3(2, 1, 1));
}

TEST_F(InstantiateTest, FindAndGetComponentVariants) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  GameObject* c = GameObject::Create("c");
  // Builds the chain a, b, c with components only at the two ends, so searches up or down have to
  // pass through the empty b.
  b->transform()->SetParent(a->transform());
  c->transform()->SetParent(b->transform());
  auto* pa = a->AddComponent<Part>();
  auto* sc = c->AddComponent<Special>();
  b->setTag("Respawn");

  EXPECT_EQ(GameObject::Find("c"), c);
  EXPECT_EQ(GameObject::Find("b/c"), c);
  EXPECT_EQ(GameObject::FindWithTag("Respawn"), b);
  EXPECT_EQ(c->GetComponentInParent<Part>(), sc);  // self first
  EXPECT_EQ(b->GetComponentInParent<Part>(), pa);
  EXPECT_EQ(a->GetComponentInChildren<Special>(), sc);
  EXPECT_EQ(a->GetComponentsInChildren<Part>(), (std::vector<Part*>{pa, sc}));
  EXPECT_EQ(GameObject::FindObjectsOfType<Part>(), (std::vector<Part*>{pa, sc}));
  EXPECT_EQ(sc->GetComponent<Transform>(), c->transform());
  // A Part that is not a Special makes CheckedCast throw, while Ref's As gives null on a mismatch.
  EXPECT_THROW(CheckedCast<Special>(pa), InvalidCastError);
  EXPECT_EQ(CheckedCast<Part>(static_cast<Object*>(sc)), sc);
  EXPECT_EQ(Ref<Object>(sc).As<Transform>(), nullptr);

  // Switching off b hides c as well, although c's own flag stays on. The variants taking true look
  // past this.
  b->SetActive(false);
  EXPECT_EQ(GameObject::Find("c"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Respawn"), nullptr);
  EXPECT_EQ(GameObject::FindObjectOfType<Special>(), nullptr);
  EXPECT_EQ(a->GetComponentInChildren<Special>(), nullptr);
  EXPECT_EQ(a->GetComponentInChildren<Special>(true), sc);
  EXPECT_EQ(a->GetComponentsInChildren<Part>(true).size(), 2u);
  EXPECT_EQ(c->GetComponentInParent<Part>(), pa);  // skips the inactive ones
  EXPECT_EQ(c->GetComponentInParent<Part>(true), sc);

  // Re-found after destruction of the first match.
  GameObject* c2 = GameObject::Create("c");
  b->SetActive(true);
  // The other "c" is a root of its own, yet the nested one wins because the whole tree under a is
  // searched first.
  EXPECT_EQ(GameObject::Find("c"), c);  // depth first from the first root
  Object::DestroyImmediate(c);
  // The same name was looked up just before, so a result remembered from then must not be
  // returned.
  EXPECT_EQ(GameObject::Find("c"), c2);

  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::LayerToName(0), "Default");
  // Default is bit 0 and UI is bit 5: 1 + 32 = 33, or 0x21.
  EXPECT_EQ(LayerMask::GetMask({"Default", "UI"}), 0x21);
  // A layer number past the range leaves the layer at 0.
  a->setLayer(40);
  EXPECT_EQ(a->layer(), 0);
}

}  // namespace
}  // namespace engine
