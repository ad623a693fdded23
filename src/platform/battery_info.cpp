/*
 * Reads the charge from a different source on each platform and brings it to one scale, percent.
 * On Android the text of a system file goes through ParseLevel, and every failure on that path is
 * an exception caught in one place.
 */
#include "src/platform/battery_info.h"

#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string>

#include "host/engine/core/file_util.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/application.h"
#include "host/phoneos/android_bridge.h"
#include "src/native/device_helpers.h"
#include "src/platform/names.h"

namespace shell {

namespace {
// Accepts one decimal integer with white space around it: " 85\n" gives 85, while "85%", "+85", an
// empty text and a number too large for int throw.
int ParseLevel(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, value);
  // Comparing ptr with the end rejects trailing characters, which from_chars would otherwise leave
  // unread without an error.
  if (b == e || ec != std::errc() || ptr != text.data() + e)
    throw std::runtime_error("not a decimal integer: \"" + text.substr(b, e - b) + "\"");
  return value;
}
}  // namespace

float BatteryInfo::GetBatteryLevel() {
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::IPhonePlayer:
      // The helper's value is scaled by 100, so 0.85 becomes 85. The leading :: selects the global
      // helper; without it the name would mean this method.
      return ::GetBatteryLevel() * 100.0f;
    case engine::RuntimePlatform::Android:
      try {
        std::string text;
        std::string path = phoneos::AndroidSystemPath(platform_names::kAndroidBatteryFile);
        if (!engine::files::ReadFile(path, text)) throw std::runtime_error("cannot read " + path);
        return static_cast<float>(ParseLevel(text));
      } catch (const std::exception& e) {
        engine::Debug::Log(std::string(platform_names::kBatteryErrorPrefix) + e.what());
        return 0.0f;
      }
    default:
      return 100.0f;
  }
}

}  // namespace shell
