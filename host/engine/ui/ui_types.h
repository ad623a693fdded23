#pragma once
// Registers the UI component types (with their serialized fields) in the TypeRegistry so that
// scenes and prefabs can carry them and AddComponent(name) finds them. Idempotent; call it at
// start-up before loading content (the registrations also run when this file is linked).

namespace engine {
void RegisterUiTypes();
}  // namespace engine
