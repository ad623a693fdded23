/*
 * Assembles the running system from a plan held in one process-wide object, because the dispatcher
 * builds a new command object for each message and so nothing can be kept in the command itself.
 * SetPlan has to run before the hub boots: with a default plan Execute attaches nothing and
 * reports no error.
 */
#include "src/framework/boot_command.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "src/framework/app_util.h"
#include "src/framework/component_hub.h"
#include "src/framework/names.h"

namespace shell {

namespace {
BootPlan& StoredPlan() {
  static auto* plan = new BootPlan();
  return *plan;
}
}  // namespace

void BootCommand::SetPlan(BootPlan plan) { StoredPlan() = std::move(plan); }
const BootPlan& BootCommand::Plan() { return StoredPlan(); }

void BootCommand::Execute(IHubMessage&) {
  if (!AppUtil::CanBoot()) return;
  const BootPlan& plan = StoredPlan();
  if (engine::GameObject* view = engine::GameObject::Find(names::kBootViewObject)) {
    if (plan.addUpdateView) plan.addUpdateView(*view);
  }
  // An empty command type must stay unmapped: a mapped name takes precedence over views, so
  // subscribers to it would receive nothing.
  if (!plan.netMessageCommand.empty()) GameHub::Instance().MapCommand(names::kNetMessage, plan.netMessageCommand);
  for (const auto& component : plan.components) {
    engine::Debug::Log("Boot: attaching " + component.key);
    component.attach(component.key);
  }
}

}  // namespace shell
