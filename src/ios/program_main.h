#pragma once
// The program entry of the phone build: records the start-up time, starts the engine's runtime
// with the process arguments (modules and features registered), ignores SIGPIPE so that writes
// to closed sockets fail with an error, and runs the application loop with the app controller
// "AppDelegate". An executable's main() calls it.

namespace shell {

int ProgramMain(int argc, char** argv);

}  // namespace shell
