#pragma once
// Registers the UI component types (with their serialized fields) in the TypeRegistry so that
// scenes and prefabs can carry them and AddComponent(name) finds them. Idempotent; call it at
// start-up before loading content by name (it also runs when the first UI component or rect
// transform is made).

namespace engine {
void RegisterUiTypes();
}  // namespace engine
