#pragma once
// The boot command: assembles the running system. It gives the update view its place in the
// scene, maps the network message to its command and attaches the long-lived components to the
// host object in their fixed order, each under its registry key.
//
// The framework does not know the component types (they live in later layers); the start-up
// layer installs the plan once (see src/app/boot_components.h) before the hub boots.

#include <functional>
#include <string>
#include <vector>

#include "src/framework/command_dispatcher.h"

namespace engine {
class GameObject;
}

namespace shell {

struct BootPlan {
  struct Component {
    std::string key;
    // Calls GameHub::Instance().AttachComponent<T>(key).
    std::function<void(const std::string& key)> attach;
  };
  // Adds the update view to the boot view object (when that object exists).
  std::function<void(engine::GameObject& bootView)> addUpdateView;
  // The command type the network message name is mapped to.
  CommandType netMessageCommand;
  // Attached in this order.
  std::vector<Component> components;
};

class BootCommand : public CommandBase {
 public:
  void Execute(IHubMessage& message) override;

  static void SetPlan(BootPlan plan);
  static const BootPlan& Plan();
};

}  // namespace shell
