#pragma once
// Base behaviours of the shell's components and views: cached access to the hub and to the hub
// components, and message subscription for views.

#include <map>
#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "src/framework/command_dispatcher.h"
#include "src/framework/component_hub.h"
#include "src/framework/names.h"

namespace shell {

class ScriptHost;
class BundleStore;
class NetService;
class SoundPlayer;
class TimerScheduler;
class AvatarBridge;

class FrameworkBehaviour : public engine::MonoBehaviour {
 public:
  GameHub& Hub();

  // The main hub components, each cached under its registry key (see Cached). A key that holds
  // a component of another type is an invalid cast (engine::InvalidCastError). Each getter is
  // instantiated where its component type is complete, so this layer names the types only.
  template <class T = ScriptHost>
  T* scriptHost() { return Cached<T>(names::kScriptHostKey); }
  template <class T = BundleStore>
  T* bundleStore() { return Cached<T>(names::kBundleStoreKey); }
  template <class T = NetService>
  T* netService() { return Cached<T>(names::kNetServiceKey); }
  template <class T = SoundPlayer>
  T* soundPlayer() { return Cached<T>(names::kSoundPlayerKey); }
  template <class T = TimerScheduler>
  T* timerScheduler() { return Cached<T>(names::kTimerSchedulerKey); }
  template <class T = AvatarBridge>
  T* avatarBridge() { return Cached<T>(names::kAvatarBridgeKey); }

  // The hub component registered under key, cached; a destroyed or missing component is looked
  // up again on the next access (and a miss keeps no value).
  template <class T>
  T* Cached(const std::string& key) {
    auto& slot = cache_[key];
    if (engine::Object* live = slot.get()) return engine::CheckedCast<T>(live);
    T* found = ComponentHub::FindComponent<T>(key);
    slot = engine::Ref<engine::Object>(found);
    return found;
  }

  // Routes the names to the view on the dispatcher; nothing for an empty list.
  void SubscribeMessages(IMessageView* view, const std::vector<std::string>& names);
  void UnsubscribeMessages(IMessageView* view, const std::vector<std::string>& names);

 private:
  GameHub* hub_ = nullptr;
  std::map<std::string, engine::Ref<engine::Object>> cache_;
};

class ManagerBehaviour : public FrameworkBehaviour {};

// A message view. Destroying it takes it off the dispatcher (every name), so no message reaches a
// destroyed view; subclasses that override OnDestroy call this one.
class ViewBehaviour : public FrameworkBehaviour, public IMessageView {
 public:
  ~ViewBehaviour() override;
  void ReceiveMessage(IHubMessage& message) override {}
  void OnDestroy() override;
};

}  // namespace shell
