#pragma once
// The kits' component types by name, registered explicitly at start-up (idempotent).

namespace kits {
void RegisterKitTypes();
}  // namespace kits
