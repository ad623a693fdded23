#pragma once
// The engine's own types by name (core, assets, media), registered explicitly: a program calls
// this at start-up, before it loads content or scripts that name types, so that no type depends
// on the linker keeping its file. Idempotent. The UI types have RegisterUiTypes (ui_types.h).

namespace engine {
void RegisterEngineTypes();
}  // namespace engine
