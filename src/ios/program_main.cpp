/*
 * Starts the phone program in a fixed order: runtime first, then features and signal handling,
 * then the application loop, whose result is discarded in favour of 0.
 */
#include "src/ios/program_main.h"

#include <csignal>
#include <cstdio>

#include "host/engine/core/log.h"
#include "host/phoneos/app_controller.h"
#include "src/ios/app_delegate.h"
#include "src/ios/names.h"

namespace shell {

int ProgramMain(int argc, char** argv) {
  phoneos::EngineRuntime::InitStartupTime();
  int result = 0;
  {
    phoneos::AutoreleasePool pool;
    phoneos::EngineRuntime::InitRuntime(argc, argv);
    const void* modules = phoneos::EngineRuntime::RegisterMonoModules();
    char line[64];
    std::snprintf(line, sizeof line, "%p", modules);
    engine::Debug::Log(std::string(ios_names::kRegisteredModules) + line + "\n");
    phoneos::EngineRuntime::RegisterFeatures();
    std::signal(SIGPIPE, SIG_IGN);
    // UIApplicationMain is given only the class name, so the class must be registered first.
    RegisterAppDelegateClass();
    result = phoneos::UIApplicationMain(argc, argv, kAppDelegateClassName);
  }
  (void)result;
  return 0;
}

}  // namespace shell
