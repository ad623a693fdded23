// Scripted input files (the player's --input): any text reads or fails with a ScriptedInputError
// whose message names the file and line and stays short (long words are quoted cut); a script
// that reads has one event per line that is neither blank nor a comment, and feeding it (frame by
// frame, with frames skipped, at the last frame there is) never fails and stays in bounded memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

#include "host/engine/platform/input.h"
#include "host/engine/platform/scripted_input.h"

using namespace engine;

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "scripted input: %s\n", what.c_str());
  std::abort();
}

// Lines that make an event: not blank, not starting with '#' (after white space).
std::size_t EventLines(const std::string& text) {
  std::istringstream in(text);
  std::size_t n = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first;
    if (words >> first && first[0] != '#') ++n;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string source = "input.txt";
  ScriptedInput script;
  try {
    script = ScriptedInput::Parse(text, source);
  } catch (const ScriptedInputError& e) {
    const std::string message = e.what();
    if (message.rfind(source + ":", 0) != 0) Fail("an error without its place: " + message);
    // The longest fixed text, one quoted word cut to its limit, the place.
    if (message.size() > source.size() + 24 + 200) Fail("an error message of " + std::to_string(message.size()) + " bytes");
    return 0;
  }
  if (script.eventCount() != EventLines(text))
    Fail(std::to_string(script.eventCount()) + " events for " + std::to_string(EventLines(text)) + " lines");
  // Frame by frame as the player feeds it, then a jump that starts every event left (a long drag
  // goes on one step a frame), then from the start straight at the last frame there is.
  Input::ResetAll();
  std::int64_t frame = 1;
  for (; frame <= 40; ++frame) {
    script.Feed(frame, static_cast<double>(frame - 1) * 0.02);
    Input::ProcessFrame();
  }
  for (const std::int64_t f : {std::int64_t{1} << 40, (std::int64_t{1} << 40) + 1, (std::int64_t{1} << 40) + 2}) {
    script.Feed(f, std::numeric_limits<double>::max());
    Input::ProcessFrame();
  }
  ScriptedInput again = ScriptedInput::Parse(text, source);
  again.Feed(std::numeric_limits<std::int64_t>::max(), std::numeric_limits<double>::infinity());
  again.Feed(std::numeric_limits<std::int64_t>::max(), std::numeric_limits<double>::infinity());
  Input::ProcessFrame();
  Input::ResetAll();
  return 0;
}
