/*
 * Gives C callers access to the keychain, device information and the pasteboard, converting texts
 * on the way. Incoming pointers pass through ToText and outgoing texts through CopyText, whose
 * malloc'd result TakeNativeText can turn back into a std::string. No keychain state is cached: a
 * read loads the service's whole dictionary through MirrorKeyChain, and a change loads it, edits
 * it and saves it whole.
 */
#include "src/native/device_helpers.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "host/phoneos/device.h"
#include "src/native/mirror_keychain.h"

namespace {

char* CopyText(const char* text) {
  if (!text) return nullptr;
  // The extra byte holds the terminating zero: "abc" takes 4 bytes. A failed malloc gives null,
  // just as a null text does.
  std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

char* CopyText(const std::string& text) { return CopyText(text.c_str()); }

std::string ToText(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

extern "C" {

char* KeychainGetValue(const char* service, const char* key) {
  auto dictionary = shell::MirrorKeyChain::Load(ToText(service));
  if (!dictionary) return nullptr;
  std::string wanted = ToText(key);
  for (const auto& [k, v] : *dictionary) {
    if (k == wanted) return CopyText(v);
  }
  return nullptr;
}

void KeychainSetValue(const char* service, const char* key, const char* value) {
  std::string serviceText = ToText(service);
  std::string keyText = ToText(key);
  // Replace only this key: the other keys stored under the service stay.
  shell::KeychainDictionary dictionary = shell::MirrorKeyChain::Load(serviceText).value_or(shell::KeychainDictionary{});
  bool replaced = false;
  // There is no early exit, so if the key occurs more than once, each occurrence gets the new
  // value.
  for (auto& [k, v] : dictionary) {
    if (k == keyText) {
      v = ToText(value);
      replaced = true;
    }
  }
  if (!replaced) dictionary.emplace_back(keyText, ToText(value));
  shell::MirrorKeyChain::Save(serviceText, dictionary);
}

char* GetAdvertisingId() { return CopyText(phoneos::Device::Instance().advertisingIdentifier()); }

char* GetSystemName() { return CopyText(phoneos::Device::Instance().systemName()); }

float GetBatteryLevel() {
  auto& device = phoneos::Device::Instance();
  // Must be read before the switch below, or the restore would leave monitoring on.
  bool wasOn = device.batteryMonitoringEnabled();
  device.setBatteryMonitoringEnabled(true);
  float level = device.batteryLevel();
  device.setBatteryMonitoringEnabled(wasOn);
  return level;
}

void SetClipboardText(const char* text) { phoneos::Pasteboard::General().setString(ToText(text)); }

char* GetClipboardText() {
  auto& board = phoneos::Pasteboard::General();
  // A malloc'd one-byte copy, not the literal itself, because the caller passes the result to
  // free().
  if (!board.hasStrings()) return CopyText("");
  return CopyText(board.string().value_or(""));
}

}  // extern "C"

namespace shell {
std::string TakeNativeText(char* text) {
  if (!text) return {};
  std::string out(text);
  std::free(text);
  return out;
}
}  // namespace shell
