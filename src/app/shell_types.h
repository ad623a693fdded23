#pragma once
// Every type the player knows by name: the engine's (RegisterEngineTypes), its UI's, the kits',
// the binding kit's looper and every component and asset type of the shell, each registered
// explicitly, so that none depends on the linker keeping its file. Programs that load content or
// run scripts (the player, the content packer, the tools) call it at start-up; idempotent.
// A new type joins the list below its registration's namespace.

namespace shell {
void RegisterShellTypes();
}  // namespace shell
