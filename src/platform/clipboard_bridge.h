#pragma once
// The system clipboard: the native helpers on iOS, the current activity on Android, the engine's
// copy buffer elsewhere. Errors of the native or Android side pass through unchanged.

#include <string>

namespace shell {

class ClipboardBridge {
 public:
  static void SetText(const std::string& text);
  static std::string GetText();
};

}  // namespace shell
