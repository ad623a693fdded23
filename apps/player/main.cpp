// The player: boots an app folder headless and runs its frame loop (see player_runtime.h).
#include "host/engine/player_runtime.h"
#include "src/app/shell_types.h"

int main(int argc, char** argv) {
  shell::RegisterShellTypes();  // every type a game's content or scripts may name
  return engine::PlayerMain(argc, argv);
}
