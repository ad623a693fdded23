// Destroy (deferred, delayed, single component) versus DestroyImmediate; destroyed objects are
// null through Ref; DontDestroyOnLoad and scene roots.

#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "tests/host/engine/core/core_test_util.h"

namespace engine {
namespace {

// Checks when destruction takes effect by having a probe component append its callbacks, prefixed
// with the object's name, to one log that the tests compare with exact lists. The log is shared by
// the whole file, so the fixture empties it before each test, and tests empty it again where
// set-up callbacks would otherwise get in. Ref handles are taken before the destroy call because
// they turn null with the object, while a raw pointer keeps its old address.
std::vector<std::string> g_events;

class Probe : public MonoBehaviour {
 public:
  void OnDisable() override { g_events.push_back(gameObject()->name() + ":OnDisable"); }
  void OnDestroy() override { g_events.push_back(gameObject()->name() + ":OnDestroy"); }
  void Update() override { g_events.push_back(gameObject()->name() + ":Update"); }
};

class DestroyTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_events.clear();
  }
};

TEST_F(DestroyTest, DestroyIsDeferredToFrameEndImmediateIsNot) {
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Probe>();
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(a->transform());
  child->AddComponent<Probe>();
  // Handles on the child and on its transform show that destroying the parent takes the whole
  // subtree, components included.
  Ref<GameObject> ra(a), rc(child);
  Ref<Transform> rt(child->transform());

  Object::Destroy(a);
  EXPECT_TRUE(a->destroyPending());
  EXPECT_FALSE(ra == nullptr);  // still there until the frame ends
  // Destroy only marks the object: not even OnDisable runs until the frame ends.
  EXPECT_TRUE(g_events.empty());
  Engine::Step(0.01f);
  // Updated in the frame, destroyed at its end, children with it.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:Update", "child:Update", "a:OnDisable", "a:OnDestroy",
                                                "child:OnDisable", "child:OnDestroy"}));
  EXPECT_TRUE(ra == nullptr);
  EXPECT_TRUE(rc == nullptr);
  EXPECT_TRUE(rt == nullptr);
  EXPECT_FALSE(static_cast<bool>(ra));
  EXPECT_EQ(GameObject::Find("a"), nullptr);
  EXPECT_THROW(ra->name(), MissingReferenceError);

  GameObject* b = GameObject::Create("b");
  b->AddComponent<Probe>();
  Ref<GameObject> rb(b);
  g_events.clear();
  Object::DestroyImmediate(b);
  EXPECT_EQ(g_events, (std::vector<std::string>{"b:OnDisable", "b:OnDestroy"}));
  EXPECT_TRUE(rb == nullptr);
  EXPECT_TRUE(b->destroyed());  // memory stays until the frame ends
  EXPECT_TRUE(IsNull(b));
  // Lookup by id fails at once, even though the object can still be read through b until the next
  // frame ends.
  EXPECT_EQ(Object::FindObjectFromInstanceID(b->GetInstanceID()), nullptr);
}

TEST_F(DestroyTest, DestroyWithDelayAndSingleComponent) {
  GameObject* go = GameObject::Create("g");
  auto* p = go->AddComponent<Probe>();
  Ref<Probe> rp(p);
  Ref<GameObject> rg(go);
  // Due at 0.25, between two frames of 0.1 s: the frame ending at 0.2 leaves the probe alone and
  // the one reaching 0.3 destroys it.
  Object::Destroy(p, 0.25f);
  Frames(2);  // t = 0.2
  EXPECT_TRUE(rp != nullptr);
  Engine::Step(0.1f);  // t = 0.3
  EXPECT_TRUE(rp == nullptr);
  EXPECT_TRUE(rg != nullptr);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(go->components().size(), 1u);  // the transform

  // The transform cannot go alone.
  Object::DestroyImmediate(go->transform());
  // The refusal is logged as an error and the transform stays attached.
  EXPECT_EQ(Count(LogType::Error), 1u);
  EXPECT_NE(go->transform(), nullptr);
}

TEST_F(DestroyTest, DisabledOrNeverAwokenComponentsGetNoOnDisableOrOnDestroy) {
  GameObject* off = GameObject::Create("off");
  // Deactivated before the component is added, so Awake never runs, and without Awake there is no
  // OnDestroy either.
  off->SetActive(false);
  off->AddComponent<Probe>();  // never awoke
  GameObject* on = GameObject::Create("on");
  auto* p = on->AddComponent<Probe>();
  // This probe did awake and gets its OnDisable here, so destruction owes it OnDestroy alone.
  p->setEnabled(false);
  g_events.clear();  // the OnDisable of setEnabled(false)
  Object::DestroyImmediate(off);
  Object::DestroyImmediate(on);
  EXPECT_EQ(g_events, (std::vector<std::string>{"on:OnDestroy"}));
}

TEST_F(DestroyTest, DestroyFromInsideUpdateOfAnotherAndSelf) {
  struct Killer : MonoBehaviour {
    Ref<GameObject> victim;
    void Update() override {
      Object::DestroyImmediate(victim.get());
      // Destroys the object whose Update is still running. The second frame then shows that
      // neither dead object is visited again.
      Object::DestroyImmediate(gameObject());
    }
  };
  GameObject* k = GameObject::Create("k");
  GameObject* v = GameObject::Create("v");
  v->AddComponent<Probe>();
  auto* killer = k->AddComponent<Killer>();
  killer->victim = v;
  // v was added before k's killer, so v updates first; then both die inside k's Update.
  Frames(2);
  EXPECT_EQ(g_events, (std::vector<std::string>{"v:Update", "v:OnDisable", "v:OnDestroy"}));
  EXPECT_EQ(GameObject::Find("k"), nullptr);
}

TEST_F(DestroyTest, TemplatesNeedAllowDestroyingAssets) {
  GameObject* t = GameObject::CreateTemplate("prefab");
  Ref<GameObject> rt(t);
  Object::DestroyImmediate(t);
  Object::Destroy(t);
  // A deferred Destroy would take effect at the end of this frame, so the handle is checked only
  // after it. Each refused call logs one error, two in all.
  Frames(1);
  EXPECT_TRUE(rt != nullptr);
  EXPECT_EQ(Count(LogType::Error), 2u);
  // The second argument permits destroying a template, which then goes immediately.
  Object::DestroyImmediate(t, true);
  EXPECT_TRUE(rt == nullptr);
}

TEST_F(DestroyTest, DontDestroyOnLoadMovesRootOutOfTheScene) {
  GameObject* keep = GameObject::Create("keep");
  GameObject* keepChild = GameObject::Create("kc");
  keepChild->transform()->SetParent(keep->transform());
  GameObject* gone = GameObject::Create("gone");
  Object::DontDestroyOnLoad(keepChild);  // applies to its root
  EXPECT_EQ(keep->scene(), kDontDestroyOnLoadScene);
  EXPECT_EQ(keepChild->scene(), kDontDestroyOnLoadScene);
  int scene = Engine::activeScene();
  // The child is not listed because only parentless objects count as roots.
  EXPECT_EQ(Engine::RootObjects(scene), (std::vector<GameObject*>{gone}));
  EXPECT_EQ(Engine::RootObjects(kDontDestroyOnLoadScene), (std::vector<GameObject*>{keep}));
  Ref<GameObject> rk(keep), rg(gone);
  Engine::DestroySceneObjects(scene);
  EXPECT_TRUE(rg == nullptr);
  EXPECT_TRUE(rk != nullptr);
  // A new object joins the scene that is active when it is created.
  Engine::setActiveScene(7);
  EXPECT_EQ(GameObject::Create("new")->scene(), 7);
}

}  // namespace
}  // namespace engine
