/*
 * Checks the registry that ties string keys to components on one host object, and the boot
 * sequence that fills it. GameHub attaches a component to the host and registers it, ComponentHub
 * finds or removes it by key, and views reach it through a cached lookup. The registry is static
 * and outlives the engine's objects, so the fixture creates a new host for each case and
 * unregisters the remaining keys afterwards. The order in which components wake is read from a
 * shared log.
 */
#include "src/framework/component_hub.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "src/framework/boot_command.h"
#include "src/framework/framework_behaviour.h"

namespace shell {
namespace {

std::vector<std::string> g_log;

struct CompA : ManagerBehaviour {
  void Awake() override { g_log.push_back("A awake"); }
};
// Its Awake looks up CompA, so the log shows whether attaching and registering the first component
// was complete before the second one started.
struct CompB : ManagerBehaviour {
  void Awake() override {
    // A component attached earlier already exists and is registered.
    g_log.push_back(ComponentHub::FindComponent<CompA>("hub.a") ? "B sees A" : "B misses A");
  }
};

class HubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    g_log.clear();
    // The host is found by this name, so attaching fails unless an object with it exists.
    host = engine::GameObject::Create(names::kHostObject);
  }
  void TearDown() override {
    // Keys left behind would count as taken in the next case. This comes before the engine reset
    // because unregistering also destroys the components, which must still exist.
    for (const auto& key : ComponentHub::RegisteredKeys()) ComponentHub::UnregisterComponent(key);
    engine::Engine::Reset();
  }
  engine::GameObject* host = nullptr;
};

TEST_F(HubTest, AttachReturnsNullFreshAndTheRegisteredComponentWhenTaken) {
  auto& hub = GameHub::Instance();
  // Null means success here: the key was free and a new component was added. A non-null result is
  // the component that already held the key, so a new one has to be fetched with FindComponent.
  EXPECT_EQ(hub.AttachComponent<CompA>("hub.a"), nullptr);
  CompA* a = ComponentHub::FindComponent<CompA>("hub.a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->gameObject(), host);
  EXPECT_EQ(hub.AttachComponent<CompA>("hub.a"), a);
  // The second attach handed back the existing component without adding another to the host.
  EXPECT_EQ(host->GetComponents<CompA>().size(), 1u);
  // Another type under a taken key is an invalid cast; nothing changes.
  EXPECT_THROW(hub.AttachComponent<CompB>("hub.a"), engine::InvalidCastError);
  EXPECT_THROW(ComponentHub::FindComponent<CompB>("hub.a"), engine::InvalidCastError);
  // The type is checked before anything is added, so the refused attach leaves no stray component
  // on the host.
  EXPECT_EQ(host->GetComponents<CompB>().size(), 0u);
}

TEST_F(HubTest, AttachOrderLetsLaterComponentsSeeEarlierOnes) {
  auto& hub = GameHub::Instance();
  hub.AttachComponent<CompA>("hub.a");
  hub.AttachComponent<CompB>("hub.b");
  EXPECT_EQ(g_log, (std::vector<std::string>{"A awake", "B sees A"}));
}

TEST_F(HubTest, FirstRegistrationWinsAndUnregisterDestroysAtFrameEnd) {
  auto* a1 = host->AddComponent<CompA>();
  auto* a2 = host->AddComponent<CompA>();
  ComponentHub::RegisterComponent("hub.r", a1);
  // A second registration under a taken key is ignored without an error, and a2 stays on the host
  // unregistered.
  ComponentHub::RegisterComponent("hub.r", a2);
  EXPECT_EQ(ComponentHub::FindComponent<CompA>("hub.r"), a1);
  // The handle compares equal to null once its component is destroyed, so it can be tested where a
  // plain pointer could not.
  engine::Ref<CompA> ref(a1);
  ComponentHub::UnregisterComponent("hub.r");
  // The key is free at once, although the component itself lives on until the frame ends.
  EXPECT_FALSE(ComponentHub::IsRegistered("hub.r"));
  EXPECT_TRUE(ref != nullptr);  // still alive until the frame ends
  engine::Engine::Step(1.0f / 60);
  EXPECT_TRUE(ref == nullptr);
  ComponentHub::UnregisterComponent("never.there");  // nothing happens
}

TEST_F(HubTest, PlainObjectsAreOnlyRemoved) {
  // Any shared object can be registered along with its type; it does not have to belong to the
  // engine.
  ComponentHub::RegisterObject("hub.plain", std::make_shared<int>(5), typeid(int));
  EXPECT_TRUE(ComponentHub::IsRegistered("hub.plain"));
  // A plain object is no component: looking it up or attaching over it is an invalid cast.
  EXPECT_THROW(ComponentHub::FindComponent<CompA>("hub.plain"), engine::InvalidCastError);
  EXPECT_THROW(GameHub::Instance().AttachComponent<CompA>("hub.plain"), engine::InvalidCastError);
  EXPECT_EQ(host->GetComponents<CompA>().size(), 0u);
  ComponentHub::UnregisterComponent("hub.plain");
  EXPECT_FALSE(ComponentHub::IsRegistered("hub.plain"));
}

TEST_F(HubTest, HostObjectIsFoundAgainAfterDestruction) {
  EXPECT_EQ(ComponentHub::HostObject(), host);
  engine::Object::DestroyImmediate(host);
  // A destroyed host is reported as null, not as a stale pointer, and a new object of the same
  // name is picked up by the next call.
  EXPECT_EQ(ComponentHub::HostObject(), nullptr);
  auto* second = engine::GameObject::Create(names::kHostObject);
  EXPECT_EQ(ComponentHub::HostObject(), second);
}

TEST_F(HubTest, AttachWithoutHostFailsBeforeTheRegistryIsTouched) {
  engine::Object::DestroyImmediate(host);
  EXPECT_THROW(GameHub::Instance().AttachComponent<CompA>("hub.nohost"), std::runtime_error);
  // The key is still free after the failure, so the attach can be repeated once a host exists.
  EXPECT_FALSE(ComponentHub::IsRegistered("hub.nohost"));
}

TEST_F(HubTest, CachedGetterLooksUpAgainAfterDestruction) {
  auto& hub = GameHub::Instance();
  hub.AttachComponent<CompA>("hub.c");
  auto* viewHolder = engine::GameObject::Create("view");
  auto* view = viewHolder->AddComponent<ViewBehaviour>();
  CompA* first = view->Cached<CompA>("hub.c");
  ASSERT_NE(first, nullptr);
  // Destroying the component directly goes past the registry, so its key stays registered.
  engine::Object::DestroyImmediate(first);
  // The registry still holds the destroyed component: reported missing on every access.
  EXPECT_EQ(view->Cached<CompA>("hub.c"), nullptr);
  // Asked a second time because the first miss must not leave anything in the view's cache that a
  // later access would return.
  EXPECT_EQ(view->Cached<CompA>("hub.c"), nullptr);
  EXPECT_EQ(view->Cached<CompA>("hub.missing"), nullptr);
}

struct CountingView : ViewBehaviour {
  void ReceiveMessage(IHubMessage& m) override { g_log.push_back("view:" + m.Name()); }
};

TEST_F(HubTest, SubscribeWithEmptyListRegistersNothing) {
  auto* go = engine::GameObject::Create("v");
  auto* view = go->AddComponent<CountingView>();
  // An empty list is accepted and leaves the view without any entry in the dispatcher.
  view->SubscribeMessages(view, {});
  EXPECT_TRUE(CommandDispatcher::Instance().ViewNames(view).empty());
  view->SubscribeMessages(view, {"hub.msg"});
  // Sent through the hub with 3 as the body, it reaches a view that subscribed through its own
  // base class, so both use the same dispatcher.
  GameHub::Instance().Dispatch("hub.msg", 3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"view:hub.msg"}));
}

TEST_F(HubTest, BootRunsThePlanOnceInOrderAndMapsTheNetMessage) {
  // Only the mapping is checked, so this command needs no behaviour of its own.
  struct NetCommand : CommandBase {};
  BootPlan plan;
  plan.netMessageCommand = CommandType::Of<NetCommand>();
  // This step needs the boot view object, which is not created here, so its entry must be absent
  // from the log.
  plan.addUpdateView = [](engine::GameObject&) { g_log.push_back("update view"); };
  // The steps run in the order of the list, which is why hub.b can rely on hub.a.
  plan.components.push_back({"hub.a", [](const std::string& k) { GameHub::Instance().AttachComponent<CompA>(k); }});
  plan.components.push_back({"hub.b", [](const std::string& k) { GameHub::Instance().AttachComponent<CompB>(k); }});
  BootCommand::SetPlan(plan);
  // Without the boot view object the boot still completes.
  GameHub::Instance().Boot();
  EXPECT_EQ(g_log, (std::vector<std::string>{"A awake", "B sees A"}));
  EXPECT_TRUE(GameHub::Instance().IsCommandMapped(names::kNetMessage));
  // The boot message loses its command once the boot has run, and that is what makes the second
  // call below do nothing.
  EXPECT_FALSE(GameHub::Instance().IsCommandMapped(names::kBootMessage));
  g_log.clear();
  GameHub::Instance().Boot();  // a second boot reaches no command
  EXPECT_TRUE(g_log.empty());
  // The plan is kept statically, so it is replaced by an empty one to keep these steps out of a
  // later boot.
  BootCommand::SetPlan({});
}

}  // namespace
}  // namespace shell
