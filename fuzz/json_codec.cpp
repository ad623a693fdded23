// JSON codec of modification files: any text decodes (or raises JsonDecodeError); what decodes
// and encodes gives a text that decodes and encodes again, stably; the re-indenter takes any
// text and its output stays bounded.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "src/tools/xcodeproj/json_codec.h"

using namespace shell::xcodeproj;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const std::string indented = JsonIndenter::Indent(std::string_view(text));
    // Each character gives at most two lines, each indented no deeper than the nesting limit (an
    // opening bracket breaks the line before it and after it).
    if (indented.size() > text.size() * (2 * IndexedJsonCodec::kMaxDepth + 3) + 64) {
      std::fprintf(stderr, "re-indented text of %zu bytes for %zu bytes in\n", indented.size(), text.size());
      std::abort();
    }
  } catch (const XcodeProjectError&) {
  }
  JsonValue value;
  try {
    value = IndexedJsonCodec::Decode(std::string_view(text));
  } catch (const JsonDecodeError&) {
    return 0;
  }
  // The reader keeps \u escapes as text (backslash, u, four digits), which the writer then
  // escapes again: a text with characters outside printable ASCII changes once, on its first
  // round trip. From then on, and for any other text from the start, a round trip is stable.
  const std::optional<std::string> first = IndexedJsonCodec::Encode(value);
  if (!first) return 0;
  auto roundTrip = [](const std::string& text) {
    JsonValue again;
    try {
      again = IndexedJsonCodec::Decode(std::string_view(text));
    } catch (const JsonDecodeError& e) {
      std::fprintf(stderr, "the encoder's output does not decode (%s):\n%s\n", e.what(), text.c_str());
      std::abort();
    }
    const std::optional<std::string> out = IndexedJsonCodec::Encode(again);
    if (!out) {
      std::fprintf(stderr, "the decoded encoder output does not encode:\n%s\n", text.c_str());
      std::abort();
    }
    return *out;
  };
  const std::string second = roundTrip(*first);
  const bool keptEscapes = first->find("\\u") != std::string::npos;
  const std::string& expected = keptEscapes ? roundTrip(second) : second;
  if (second != (keptEscapes ? expected : *first)) {
    std::fprintf(stderr, "encode(decode(x)) is not stable:\n%s\n---\n%s\n", (keptEscapes ? second : *first).c_str(),
                 (keptEscapes ? expected : second).c_str());
    std::abort();
  }
  return 0;
}
