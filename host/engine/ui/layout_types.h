#pragma once
// Registers the scroll rect and layout component types (with their serialized fields) in the
// TypeRegistry. Idempotent; RegisterUiTypes calls it, and it also runs when this file is linked.

namespace engine {
void RegisterLayoutTypes();
}  // namespace engine
