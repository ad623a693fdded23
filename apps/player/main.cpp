// The player: boots an app folder headless and runs its frame loop (see player_runtime.h).
#include "host/engine/player_runtime.h"

int main(int argc, char** argv) { return engine::PlayerMain(argc, argv); }
