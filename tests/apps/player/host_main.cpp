// The player entry with the fixture component types of fixture_components.cpp linked in.
#include "host/engine/player_runtime.h"

int main(int argc, char** argv) { return engine::PlayerMain(argc, argv); }
