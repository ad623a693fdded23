// The player's Lua exports (the binder's own list, as in the suite's sweep): each input picks an
// export, a self (live, destroyed, wrong or none) and up to six arguments, each plausible for its
// parameter or one of the hostile values. A call must return or raise a Lua error whose value is
// a string; anything else (a crash, a sanitizer report, another error value) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sanitizer/lsan_interface.h>

#include "tests/apps/lua-api-doc/api_fuzz.h"

namespace {
// What the state holds lives in LuaJIT's own heap, which the leak checker does not read: the
// objects only Lua refers to are not leaks (the suite's sweep closes its state, and is checked).
apifuzz::Session& TheSession() {
  __lsan::ScopedDisabler notLeaks;
  static apifuzz::Session* session = new apifuzz::Session();
  return *session;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheSession();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  apifuzz::Session& session = TheSession();
  __lsan::ScopedDisabler notLeaks;  // as above
  auto o = session.FuzzOne(data, size);
  if (!o.faults.empty()) {
    std::fprintf(stderr, "lua exports: %s\n", o.faults.front().c_str());
    std::abort();
  }
  if (!session.StateWorks()) {
    std::fprintf(stderr, "lua exports: the state stopped working\n");
    std::abort();
  }
  return 0;
}
