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
apifuzz::Session& TheSession() {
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
  // What a call leaves to Lua lives on in LuaJIT's own heap, which the leak checker does not
  // read: it is not a leak of this input. (The suite's sweep closes its state and is checked.)
  __lsan::ScopedDisabler notLeaks;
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
