// Lifecycle order: Awake/OnEnable inside AddComponent, Start after all Awakes of the frame and
// before the first Update, objects created during Update, enable/disable, activation, errors,
// and the per-frame messages each behaviour's class defines.

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/time.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "tests/host/engine/core/core_test_util.h"

namespace engine {
namespace {

// Pins down the order in which the engine calls behaviours within and across frames, along with
// the clock, phase hooks and resets that drive those frames. Recording behaviours append
// "name:Message" to one shared log, a test steps the engine by a chosen time, and the log is
// compared with an exact list. Since whole lists are compared, a missing, extra or misplaced call
// fails the test. The log is emptied before each test, and again within tests to cut off set-up
// events.
std::vector<std::string> g_events;

// Defines each message these tests follow and is never registered, so it also covers classes the
// registry does not know. The onUpdate hook lets a test act in the middle of an Update pass.
class Recorder : public MonoBehaviour {
 public:
  std::string id = "?";
  void Awake() override { g_events.push_back(Tag() + "Awake"); }
  void OnEnable() override { g_events.push_back(Tag() + "OnEnable"); }
  void Start() override { g_events.push_back(Tag() + "Start"); }
  void FixedUpdate() override { g_events.push_back(Tag() + "FixedUpdate"); }
  void Update() override {
    // Logged before the hook runs, so whatever the hook causes appears after this entry.
    g_events.push_back(Tag() + "Update");
    // Calling an empty std::function throws, so the hook is tested first.
    if (onUpdate) onUpdate(this);
  }
  void LateUpdate() override { g_events.push_back(Tag() + "LateUpdate"); }
  void OnDisable() override { g_events.push_back(Tag() + "OnDisable"); }
  void OnDestroy() override { g_events.push_back(Tag() + "OnDestroy"); }
  std::function<void(Recorder*)> onUpdate;

 private:
  // Reads the name at the time of each event, so a renamed object logs under its new name.
  std::string Tag() const { return gameObject()->name() + ":"; }
};

class Thrower : public MonoBehaviour {
 public:
  int updates = 0;
  void Update() override {
    // Counted before the throw, so the count includes updates that failed.
    ++updates;
    throw std::runtime_error("boom in update");
  }
};

// Registered behaviours defining some of the per-frame messages, directly or through a base
// class, and one a registered class hides its message from (a private override).
class UpdateOnly : public MonoBehaviour {
 public:
  void Update() override { g_events.push_back(gameObject()->name() + ":Update"); }
};
// Has no Update of its own; the inherited one must still be called.
class InheritsUpdate : public UpdateOnly {};
class LateAndFixed : public MonoBehaviour {
 public:
  void FixedUpdate() override { g_events.push_back(gameObject()->name() + ":FixedUpdate"); }
  void LateUpdate() override { g_events.push_back(gameObject()->name() + ":LateUpdate"); }
};
class HiddenUpdate : public MonoBehaviour {
 private:
  // Private access blocks naming this method from outside the class, but a virtual call through
  // MonoBehaviour still reaches it. Finding out which messages a class defines must therefore not
  // depend on access to the method.
  void Update() override { g_events.push_back(gameObject()->name() + ":Update"); }
};
class NoFrameMessages : public MonoBehaviour {};
// These registrations list no fields; they let the last test add the classes by name.
ENGINE_REGISTER_COMPONENT(UpdateOnly, "LifecycleTestUpdateOnly", MonoBehaviour) {}
ENGINE_REGISTER_COMPONENT(InheritsUpdate, "LifecycleTestInheritsUpdate", UpdateOnly) {}
ENGINE_REGISTER_COMPONENT(LateAndFixed, "LifecycleTestLateAndFixed", MonoBehaviour) {}
ENGINE_REGISTER_COMPONENT(HiddenUpdate, "LifecycleTestHiddenUpdate", MonoBehaviour) {}
ENGINE_REGISTER_COMPONENT(NoFrameMessages, "LifecycleTestNoFrameMessages", MonoBehaviour) {}

class LifecycleTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_events.clear();
  }
};

TEST_F(LifecycleTest, AwakeAndOnEnableRunInsideAddComponentStartBeforeFirstUpdate) {
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Recorder>();
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  GameObject* b = GameObject::Create("b");
  b->AddComponent<Recorder>();
  g_events.clear();
  // This step is exactly one fixed step long, so FixedUpdate runs once. Each pass visits all
  // behaviours before the next pass begins.
  Engine::Step(0.02f);
  // Start of every component of the frame comes after all their Awakes, and before any Update.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:Start", "b:Start", "a:FixedUpdate", "b:FixedUpdate", "a:Update",
                                                "b:Update", "a:LateUpdate", "b:LateUpdate"}));
  g_events.clear();
  Engine::Step(0.01f);  // no whole fixed step yet
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
  Time::setFixedDeltaTime(10.0f);  // no fixed steps in these frames
  GameObject* spawner = GameObject::Create("s");
  auto* r = spawner->AddComponent<Recorder>();
  bool spawned = false;
  r->onUpdate = [&](Recorder*) {
    // Without this guard the second frame would spawn another "n" and its Awake would show up in
    // the list.
    if (spawned) return;
    spawned = true;
    GameObject::Create("n")->AddComponent<Recorder>();
  };
  Engine::Step(0.01f);
  // The new object gets Awake and OnEnable on the spot, but no Start, Update or LateUpdate in the
  // frame that made it.
  EXPECT_EQ(g_events, (std::vector<std::string>{"s:Awake", "s:OnEnable", "s:Start", "s:Update", "n:Awake",
                                                "n:OnEnable", "s:LateUpdate"}));
  g_events.clear();
  Engine::Step(0.01f);
  // The newcomer's Start comes before even the older object's Update.
  EXPECT_EQ(g_events, (std::vector<std::string>{"n:Start", "s:Update", "n:Update", "s:LateUpdate", "n:LateUpdate"}));
}

// A behaviour enabled during a frame starts in the next frame's first pass, in its place among the
// others; one destroyed during Update is passed over by the rest of that frame's passes.
TEST_F(LifecycleTest, BehavioursEnabledOrDestroyedMidFrameKeepTheirPlaceInEveryPass) {
  Time::setFixedDeltaTime(10.0f);  // no fixed steps in these frames
  auto* a = GameObject::Create("a")->AddComponent<Recorder>();
  GameObject* b = GameObject::Create("b");
  b->AddComponent<Recorder>();
  auto* c = GameObject::Create("c")->AddComponent<Recorder>();
  // Disabled before its first frame, so it has awoken but not started.
  c->setEnabled(false);
  Engine::Step(0.01f);
  g_events.clear();
  bool done = false;
  a->onUpdate = [&](Recorder*) {
    // exchange returns the old value and stores true, so the rest of the hook runs in the first
    // hooked frame only.
    if (std::exchange(done, true)) return;
    c->setEnabled(true);
    GameObject::DestroyImmediate(b);
  };
  Engine::Step(0.01f);
  // Both b and c come after a in the pass, yet neither is updated: b is already destroyed, and c
  // has not had its Start.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:Update", "c:OnEnable", "b:OnDisable", "b:OnDestroy", "a:LateUpdate"}));
  g_events.clear();
  Engine::Step(0.01f);
  // c starts ahead of a's Update, but its own updates still follow a's, as in creation order.
  EXPECT_EQ(g_events, (std::vector<std::string>{"c:Start", "a:Update", "c:Update", "a:LateUpdate", "c:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
  GameObject* go = GameObject::Create("g");
  // Has to precede AddComponent, which would otherwise run Awake straight away.
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  EXPECT_TRUE(g_events.empty());
  EXPECT_FALSE(r->awakeCalled());
  Engine::Step(0.01f);
  EXPECT_TRUE(g_events.empty());
  go->SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"g:Awake", "g:OnEnable"}));
  g_events.clear();
  go->SetActive(false);
  EXPECT_EQ(g_events, (std::vector<std::string>{"g:OnDisable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButStartsOnlyWhenEnabled) {
  Time::setFixedDeltaTime(10.0f);
  GameObject* go = GameObject::Create("g");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  // Disabled while still inactive, so activation brings Awake without OnEnable.
  r->setEnabled(false);
  go->SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"g:Awake"}));
  Engine::Step(0.01f);
  // Still only the Awake: a frame neither starts nor updates a disabled behaviour.
  EXPECT_EQ(g_events.size(), 1u);
  r->setEnabled(true);
  Engine::Step(0.01f);
  // OnEnable comes from setEnabled itself, while Start waits for the step that follows.
  EXPECT_EQ(g_events, (std::vector<std::string>{"g:Awake", "g:OnEnable", "g:Start", "g:Update", "g:LateUpdate"}));
  g_events.clear();
  r->setEnabled(false);
  Engine::Step(0.01f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"g:OnDisable"}));
}

TEST_F(LifecycleTest, ActivationPropagatesThroughChildren) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c");
  child->transform()->SetParent(parent->transform());
  parent->AddComponent<Recorder>();
  child->AddComponent<Recorder>();
  g_events.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag is unchanged; only its effective state follows the parent.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(g_events, (std::vector<std::string>{"p:OnDisable", "c:OnDisable"}));
  g_events.clear();
  // The child is already inactive through its parent, so this causes no event. It does keep the
  // child off when the parent returns, hence p:OnEnable alone.
  child->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"p:OnEnable"}));
  child->SetActive(true);
  EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(LifecycleTest, ThrowingUpdateIsLoggedAndTheLoopGoesOn) {
  GameObject* go = GameObject::Create("t");
  auto* t = go->AddComponent<Thrower>();
  // Created second, so in each Update pass it comes after the behaviour that throws, and it would
  // be skipped if the exception ended the pass.
  GameObject::Create("after")->AddComponent<Recorder>();
  Frames(3);
  // Throwing does not disable the behaviour: it is called again in all three frames, with one log
  // entry for each.
  EXPECT_EQ(t->updates, 3);
  auto ex = Logs(LogType::Exception);
  ASSERT_EQ(ex.size(), 3u);
  EXPECT_EQ(ex[0].message, "boom in update");
  EXPECT_NE(ex[0].stack.find("Update"), std::string::npos);
  int afterUpdates = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (auto& e : g_events) afterUpdates += e == "after:Update";
  EXPECT_EQ(afterUpdates, 3);
}

TEST_F(LifecycleTest, TimeAdvancesWithSimulatedDtAndFixedSteps) {
  struct Counter : MonoBehaviour {
    int fixed = 0;
    std::vector<float> fixedDts;
    // Within FixedUpdate, deltaTime is the fixed step and not the length of the frame.
    void FixedUpdate() override { ++fixed; fixedDts.push_back(Time::deltaTime()); }
  };
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  Time::setFixedDeltaTime(0.02f);
  Engine::Step(0.05f);  // 2 fixed steps, 0.01 left
  EXPECT_EQ(c->fixed, 2);
  Engine::Step(0.01f);  // 0.02 accumulated: one more
  EXPECT_EQ(c->fixed, 3);
  EXPECT_FLOAT_EQ(c->fixedDts[0], 0.02f);
  EXPECT_EQ(Time::frameCount(), 2);
  EXPECT_NEAR(Time::time(), 0.06f, 1e-6);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 0.06f, 1e-6);
  // Outside the fixed steps, deltaTime is the frame's own length again.
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.01f);
  Time::setTimeScale(0.5f);
  Engine::Step(0.1f);
  // Half speed turns 0.1 s into 0.05 s. Scaled time goes from 0.06 to 0.11, while unscaled time
  // goes from 0.06 to 0.16.
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  EXPECT_NEAR(Time::time(), 0.11f, 1e-6);
  EXPECT_NEAR(Time::unscaledTime(), 0.16f, 1e-6);
  Engine::Step(0.0f);  // never a zero dt
  EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
  // A very long frame is cut to the maximum, and this applies to the unscaled delta too.
  Engine::Step(5.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::maximumDeltaTime());
}

TEST_F(LifecycleTest, TimeSettingsPastTheEngineRangeKeepFramesBounded) {
  struct Counter : MonoBehaviour {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  // A fixed step shorter than the shortest is the shortest: a frame of 0.01 s makes 100 steps,
  // not some billions; nor does a long longest frame make the step count overflow.
  Time::setFixedDeltaTime(1e-12f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), Time::kMinimumFixedDeltaTime);
  Time::setMaximumDeltaTime(3e38f);
  Engine::Step(0.01f);
  // The tolerance of one allows for rounding when so many small steps are summed.
  EXPECT_NEAR(c->fixed, 100, 1);
  // A time scale past 100 is refused and the last one kept.
  Time::setTimeScale(2.0f);
  Time::setTimeScale(1e30f);
  Time::setTimeScale(std::numeric_limits<float>::infinity());
  // Refused, not clamped as the fixed step is: clamping would have left 100 here.
  EXPECT_FLOAT_EQ(Time::timeScale(), 2.0f);
  // The limit itself is accepted.
  Time::setTimeScale(100.0f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 100.0f);
}

TEST_F(LifecycleTest, ApplicationMessagesReachActiveBehaviours) {
  struct App : MonoBehaviour {
    std::vector<std::string> got;
    void OnApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { got.push_back(f ? "focus" : "blur"); }
    void OnApplicationQuit() override { got.push_back("quit"); }
  };
  auto* a = GameObject::Create("a")->AddComponent<App>();
  GameObject* off = GameObject::Create("off");
  auto* b = off->AddComponent<App>();
  // Switched off after its component was added, so the behaviour has awoken and only its inactive
  // state keeps the messages away.
  off->SetActive(false);
  Engine::SendApplicationPause(true);
  Engine::SendApplicationPause(false);
  Engine::SendApplicationFocus(false);
  Engine::SendApplicationQuit();
  EXPECT_EQ(a->got, (std::vector<std::string>{"pause", "resume", "blur", "quit"}));
  EXPECT_TRUE(b->got.empty());
}

TEST_F(LifecycleTest, PhaseHooksRunInFrameOrder) {
  std::vector<std::string> order;
  struct U : MonoBehaviour {
    std::vector<std::string>* o;
    void Update() override { o->push_back("Update"); }
    void LateUpdate() override { o->push_back("LateUpdate"); }
  };
  GameObject::Create("u")->AddComponent<U>()->o = &order;
  // The last argument orders hooks within one phase, lowest first: layout at 0 runs before
  // graphics at 10, although it is added later.
  int h1 = Engine::AddPhaseHook(Phase::AfterLateUpdate, [&] { order.push_back("graphics"); }, 10);
  int h2 = Engine::AddPhaseHook(Phase::AfterLateUpdate, [&] { order.push_back("layout"); }, 0);
  int h3 = Engine::AddPhaseHook(Phase::Input, [&] { order.push_back("input"); });
  int h4 = Engine::AddPhaseHook(Phase::EndOfFrame, [&] { order.push_back("end"); });
  int h5 = Engine::AddPhaseHook(Phase::OnGUI, [&] { order.push_back("gui"); });
  // Posted work runs at the start of the next step, before the input phase.
  Engine::Post([&] { order.push_back("posted"); });
  Engine::Step(0.01f);
  // The hooks hold a reference to the local order vector, so they must be gone before it is.
  for (int h : {h1, h2, h3, h4, h5}) Engine::RemovePhaseHook(h);
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "input", "Update", "LateUpdate", "layout", "graphics", "gui",
                                             "end"}));
}

TEST_F(LifecycleTest, ResetOrStepFromInsideAFrameIsSafe) {
  struct Restarter : MonoBehaviour {
    void Update() override {
      Engine::Step(0.1f);  // refused
      Engine::Reset();     // carried out after the frame
      // Made after the reset was requested, yet removed with everything else, since the reset
      // waits for the frame to end. This is why no root objects are left below.
      GameObject::Create("made in update");
    }
  };
  // Held through a Ref because the reset destroys the object and the test has to ask about it
  // afterwards.
  Ref<GameObject> go(GameObject::Create("r"));
  go->AddComponent<Restarter>();
  go->AddComponent<Recorder>();
  Engine::Step(0.01f);
  // The single error comes from the nested Step; asking for a reset during a frame is not an
  // error.
  EXPECT_EQ(Count(LogType::Error), 1u);
  EXPECT_TRUE(go == nullptr);
  EXPECT_TRUE(Engine::RootObjects(Engine::activeScene()).empty());
  // The reset also clears the count, so the frame that asked for it is not included, and the next
  // step counts as the first.
  EXPECT_EQ(Time::frameCount(), 0);
  Engine::Step(0.01f);
  EXPECT_EQ(Time::frameCount(), 1);
}

// Each per-frame message a behaviour's class defines reaches it, whether the class defines it or
// inherits it, and whether the behaviour was added by name or cloned.
TEST_F(LifecycleTest, PerFrameMessagesReachTheBehavioursWhoseClassesDefineThem) {
  struct Case {
    const char* type;
    std::vector<std::string> frame;  // one frame of a fixed step, for an object named "o"
  };
  const std::vector<Case> cases = {
      {"LifecycleTestUpdateOnly", {"o:Update"}},
      {"LifecycleTestInheritsUpdate", {"o:Update"}},
      {"LifecycleTestLateAndFixed", {"o:FixedUpdate", "o:LateUpdate"}},
      {"LifecycleTestHiddenUpdate", {"o:Update"}},
      {"LifecycleTestNoFrameMessages", {}},
  };
  Time::setFixedDeltaTime(0.02f);
  for (const Case& c : cases) {
    // Both traces put the class and the way it was made into any failure message, as the same
    // checks run for every combination.
    SCOPED_TRACE(c.type);
    for (const char* how : {"by name", "cloned"}) {
      SCOPED_TRACE(how);
      GameObject* made = GameObject::Create("o");
      ASSERT_TRUE(made->AddComponent(c.type));
      GameObject* o = made;
      // Wrapped in a string so that the text is compared and not the pointer.
      if (std::string(how) == "cloned") {
        // A template receives no messages, so the original can stay alive without adding entries
        // to the log.
        GameObject* original = GameObject::CreateTemplate("o");
        original->AddComponent(c.type);
        // Removed so that only the clone logs under "o".
        GameObject::DestroyImmediate(made);
        o = GameObject::Instantiate(original);
        // The clone is called "o(Clone)", which would not match the expected entries.
        o->setName("o");
      }
      Engine::Step(0.02f);  // Start
      // The first step gets Start out of the way, leaving one ordinary frame to compare.
      g_events.clear();
      Engine::Step(0.02f);  // one fixed step
      EXPECT_EQ(g_events, c.frame);
      // Otherwise this object would go on logging into the next case's frame.
      GameObject::DestroyImmediate(o);
    }
  }
  // A class made outside the registry is sent every message it defines too.
  GameObject::Create("o")->AddComponent<Recorder>();
  Engine::Step(0.02f);
  g_events.clear();
  Engine::Step(0.02f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"o:FixedUpdate", "o:Update", "o:LateUpdate"}));
}

}  // namespace
}  // namespace engine
