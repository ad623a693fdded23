// The player's --set values: any arguments after --set either make a usage error (exit code 2)
// or parse, every pair KEY=VALUE with a non-empty key; applied, each pair is in Settings as given
// (the last one of a key wins), and the values the engine reads itself stay in their ranges: the
// screen's sides 1 to 65536 pixels, its dpi above 0 and finite.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/engine/core/settings.h"
#include "host/engine/platform/screen.h"
#include "host/engine/player_runtime.h"

using namespace engine;

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "player settings: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Usage errors and --help go to the standard streams; keep them quiet.
  static std::ostringstream sink;
  std::cout.rdbuf(sink.rdbuf());
  std::cerr.rdbuf(sink.rdbuf());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<std::string> args = {"player", "--app", "app", "--data", "data"};
  while (in.remaining_bytes() > 0 && args.size() < 40) {
    if (in.ConsumeBool()) args.push_back("--set");
    args.push_back(in.ConsumeRandomLengthString(256));
  }
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());

  PlayerOptions options;
  const std::optional<int> code = ParsePlayerCommandLine(static_cast<int>(argv.size()), argv.data(), options);
  if (code) {
    if (*code != 0 && *code != 2) Fail("exit code " + std::to_string(*code));
    return 0;
  }
  Settings::Clear();
  Screen::SetSize(1334, 750);
  Screen::setDpi(326);
  std::map<std::string, std::string> last;
  for (const auto& [key, value] : options.settings) {
    if (key.empty()) Fail("a setting without a key");
    ApplyPlayerSetting(key, value);
    last[key] = value;
  }
  for (const auto& [key, value] : last)
    if (Settings::Find(key) != value) Fail("the setting " + key + " is not as given");
  if (Screen::width() < 1 || Screen::width() > 65536 || Screen::height() < 1 || Screen::height() > 65536)
    Fail("a screen of " + std::to_string(Screen::width()) + " x " + std::to_string(Screen::height()));
  if (!(Screen::dpi() > 0) || !std::isfinite(Screen::dpi())) Fail("a dpi of " + std::to_string(Screen::dpi()));
  return 0;
}
