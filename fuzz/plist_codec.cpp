// Property-list codec of project files: any text decodes or raises XcodeProjectError; a decoded
// tree that encodes gives a text that decodes again and encodes to the same text.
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
  for (const bool readable : {true, false}) {
    std::optional<std::string> first;
    try {
      first = XcodeProjectCodec().Encode(*root, readable);
    } catch (const XcodeProjectError&) {
      return 0;  // no objects dictionary or root object
    }
    if (!first) continue;
    shell::xcodeproj::DictPtr again = XcodeProjectCodec().Decode(std::string_view(*first));
    if (!again) {
      std::fprintf(stderr, "the encoder's output does not decode:\n%s\n", first->c_str());
      std::abort();
    }
    const std::optional<std::string> second = XcodeProjectCodec().Encode(*again, readable);
    if (!second || *second != *first) {
      std::fprintf(stderr, "encode(decode(encode(x))) differs:\n%s\n---\n%s\n", first->c_str(),
                   second ? second->c_str() : "(none)");
      std::abort();
    }
  }
  return 0;
}
