// Every Lua export of the player, called with hostile arguments on live, destroyed and wrong
// selves (api_fuzz.h): the player survives each call, and each call that fails raises a Lua error.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/apps/lua-api-doc/api_fuzz.h"

namespace {

TEST(LuaApiFuzz, EveryExportSurvivesHostileArgumentsAndSelves) {
  const bool trace = std::getenv("APIFUZZ_TRACE") != nullptr;  // names each export before its calls
  const char* only = std::getenv("APIFUZZ_ONLY");                // sweeps the exports named so only
  apifuzz::Session session;
  ASSERT_GT(session.exportCount(), 100u);
  std::size_t calls = 0, errors = 0;
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < session.exportCount(); ++i) {
    if (only && session.ExportName(i).find(only) == std::string::npos) continue;
    if (trace) std::fprintf(stderr, "[lua-api-fuzz] %s\n", session.ExportName(i).c_str());
    auto o = session.Sweep(i);
    calls += o.calls;
    errors += o.errors;
    faults.insert(faults.end(), o.faults.begin(), o.faults.end());
  }
  EXPECT_TRUE(session.StateWorks());
  if (trace) std::fprintf(stderr, "%s\n", session.Report().c_str());
  std::printf("[lua-api-fuzz] %zu exports, %zu calls, %zu of them ended by a Lua error\n", session.exportCount(), calls,
              errors);
  std::string all;
  for (std::size_t k = 0; k < faults.size() && k < 40; ++k) all += faults[k] + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
  // Deferred destroys and posted work of the calls run too.
  session.Step();
  session.Step();
}

}  // namespace
