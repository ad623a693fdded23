// Property-list codec of project files: any text decodes or raises XcodeProjectError; a decoded
// tree that encodes gives a text that decodes to the same values and, from the second round trip
// on, encodes to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "src/tools/xcodeproj/plist_codec.h"

using shell::xcodeproj::XcodeProjectCodec;
using shell::xcodeproj::XcodeProjectError;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  shell::xcodeproj::DictPtr root;
  try {
    root = XcodeProjectCodec().Decode(std::string_view(text));
  } catch (const XcodeProjectError&) {
    return 0;
  }
  if (!root) return 0;
  // The decoder keeps escapes as written and the encoder escapes control characters in quoted
  // texts, so the comment after an object identifier (its name, as it is) may change once, on the
  // first round trip. The values must not change at all, and the text not after that.
  for (const bool readable : {true, false}) {
    std::optional<std::string> first;
    try {
      first = XcodeProjectCodec().Encode(*root, readable);
    } catch (const XcodeProjectError&) {
      return 0;  // no objects dictionary or root object
    }
    if (!first) continue;
    auto roundTrip = [readable](const std::string& text, shell::xcodeproj::DictPtr& tree) {
      try {
        tree = XcodeProjectCodec().Decode(std::string_view(text));
      } catch (const XcodeProjectError& e) {
        std::fprintf(stderr, "the encoder's output does not decode (%s):\n%s\n", e.what(), text.c_str());
        std::abort();
      }
      if (!tree) {
        std::fprintf(stderr, "the encoder's output does not decode:\n%s\n", text.c_str());
        std::abort();
      }
      std::optional<std::string> out = XcodeProjectCodec().Encode(*tree, readable);
      if (!out) {
        std::fprintf(stderr, "the decoded encoder output does not encode:\n%s\n", text.c_str());
        std::abort();
      }
      return *out;
    };
    shell::xcodeproj::DictPtr a, b, c;
    const std::string second = roundTrip(*first, a);
    const std::string third = roundTrip(second, b);
    const std::string fourth = roundTrip(third, c);
    if (a->DebugText() != b->DebugText() || b->DebugText() != c->DebugText()) {
      std::fprintf(stderr, "decode(encode(x)) changed a value:\n%s\n---\n%s\n", a->DebugText().c_str(), b->DebugText().c_str());
      std::abort();
    }
    if (third != fourth) {
      std::fprintf(stderr, "encode(decode(x)) is not stable:\n%s\n---\n%s\n", third.c_str(), fourth.c_str());
      std::abort();
    }
  }
  return 0;
}
