#pragma once
// The boot plan: the components the boot command attaches, in their fixed order, each under its
// registry key, plus the update view and the network message's command.

namespace shell {

// Installs the plan into the boot command (idempotent).
void InstallBootPlan();

}  // namespace shell
