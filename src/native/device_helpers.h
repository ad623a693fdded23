#pragma once
#include <string>
// Native entry points the shell calls directly. Texts in are zero-terminated UTF-8 (null counts as
// the empty text); texts out are fresh malloc'd copies (null stays null) that the caller releases
// with free().

extern "C" {

// The value stored under key for the service, or null when the service or the key is absent.
char* KeychainGetValue(const char* service, const char* key);
// Stores value under key for the service, keeping every other key already stored there.
void KeychainSetValue(const char* service, const char* key, const char* value);
char* GetAdvertisingId();
char* GetSystemName();
// Turns battery monitoring on for the read and restores the previous setting afterwards.
float GetBatteryLevel();
void SetClipboardText(const char* text);
// The pasteboard's text; the empty text when it holds none.
char* GetClipboardText();

}

namespace shell {
// Copies a native text result into a std::string and frees it (null gives the empty text).

std::string TakeNativeText(char* text);
}  // namespace shell
