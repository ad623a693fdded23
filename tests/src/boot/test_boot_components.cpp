// The main hub components as the boot attaches them, found through the typed getters of the base
// behaviour: each under its own key, looked up again once destroyed, and an invalid cast when the
// key holds a component of another type.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "src/assets/bundle_store.h"
#include "src/framework/component_hub.h"
#include "src/framework/framework_behaviour.h"
#include "src/framework/names.h"
#include "src/net/net_service.h"
#include "src/platform/avatar_bridge.h"
#include "src/scripting/script_host.h"
#include "src/util/sound_player.h"
#include "src/util/timer_scheduler.h"

namespace shell {
namespace {

class TypedGettersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    host = engine::GameObject::Create(names::kHostObject);
    view = engine::GameObject::Create("View")->AddComponent<ViewBehaviour>();
  }
  void TearDown() override {
    for (const auto& key : ComponentHub::RegisteredKeys()) ComponentHub::UnregisterComponent(key);
    engine::Engine::Reset();
  }
  engine::GameObject* host = nullptr;
  ViewBehaviour* view = nullptr;
};

struct Getter {
  const char* key;
  std::function<void()> attach;                       // the right type under the key
  std::function<engine::Object*(ViewBehaviour&)> get;  // the typed getter
};

template <class T>
std::function<void()> Attach(const char* key) {
  return [key] { GameHub::Instance().AttachComponent<T>(key); };
}

const Getter kGetters[] = {
    {names::kScriptHostKey, Attach<ScriptHost>(names::kScriptHostKey), [](ViewBehaviour& v) -> engine::Object* { return v.scriptHost(); }},
    {names::kBundleStoreKey, Attach<BundleStore>(names::kBundleStoreKey), [](ViewBehaviour& v) -> engine::Object* { return v.bundleStore(); }},
    {names::kNetServiceKey, Attach<NetService>(names::kNetServiceKey), [](ViewBehaviour& v) -> engine::Object* { return v.netService(); }},
    {names::kSoundPlayerKey, Attach<SoundPlayer>(names::kSoundPlayerKey), [](ViewBehaviour& v) -> engine::Object* { return v.soundPlayer(); }},
    {names::kTimerSchedulerKey, Attach<TimerScheduler>(names::kTimerSchedulerKey), [](ViewBehaviour& v) -> engine::Object* { return v.timerScheduler(); }},
    {names::kAvatarBridgeKey, Attach<AvatarBridge>(names::kAvatarBridgeKey), [](ViewBehaviour& v) -> engine::Object* { return v.avatarBridge(); }},
};

TEST_F(TypedGettersTest, EachGetterFindsItsComponentAndLooksAgainOnceItIsGone) {
  for (const auto& g : kGetters) {
    SCOPED_TRACE(g.key);
    EXPECT_EQ(g.get(*view), nullptr);  // nothing registered yet; a miss keeps no value
    g.attach();
    engine::Object* found = g.get(*view);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, ComponentHub::FindComponent<engine::MonoBehaviour>(g.key));
    EXPECT_EQ(g.get(*view), found);  // cached
    engine::Object::DestroyImmediate(found);
    EXPECT_EQ(g.get(*view), nullptr);
    ComponentHub::UnregisterComponent(g.key);
    g.attach();  // a new one under the same key is found on the next access
    EXPECT_NE(g.get(*view), nullptr);
  }
}

TEST_F(TypedGettersTest, AComponentOfAnotherTypeUnderTheKeyIsAnInvalidCast) {
  for (const auto& g : kGetters) {
    SCOPED_TRACE(g.key);
    // Another main component (a timer scheduler, or a sound player under the timer's key).
    auto* other = std::string(g.key) == names::kTimerSchedulerKey
                      ? static_cast<engine::Object*>(host->AddComponent<SoundPlayer>())
                      : static_cast<engine::Object*>(host->AddComponent<TimerScheduler>());
    ComponentHub::RegisterComponent(g.key, other);
    EXPECT_THROW(g.get(*view), engine::InvalidCastError);
    EXPECT_THROW(g.get(*view), engine::InvalidCastError);  // nothing was cached
    ComponentHub::UnregisterComponent(g.key);
    EXPECT_EQ(g.get(*view), nullptr);
  }
}

}  // namespace
}  // namespace shell
