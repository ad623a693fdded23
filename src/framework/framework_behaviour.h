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

namespace shell {

class FrameworkBehaviour : public engine::MonoBehaviour {
 public:
  GameHub& Hub();

  // The hub component registered under key, cached; a destroyed or missing component is looked
  // up again on the next access (and a miss keeps no value). The subsystems' typed getters use
  // it with their own type and key, e.g. Cached<ScriptHost>(names::kScriptHostKey).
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
