/*
 * Sends each clipboard call to the platform it runs on and holds no state of its own, so a text
 * set here can be replaced by another app before it is read.
 */
#include "src/platform/clipboard_bridge.h"

#include "host/engine/platform/application.h"
#include "host/engine/platform/input.h"
#include "host/phoneos/android_bridge.h"
#include "src/native/device_helpers.h"
#include "src/platform/names.h"

namespace shell {

void ClipboardBridge::SetText(const std::string& text) {
  switch (engine::Application::platform()) {
    // The helper receives a C string, so a zero byte inside the text would end it early.
    case engine::RuntimePlatform::IPhonePlayer:
      ::SetClipboardText(text.c_str());
      break;
    case engine::RuntimePlatform::Android:
      phoneos::AndroidActivity::Current().Call(platform_names::kAndroidSetClipboard, {text});
      break;
    default:
      engine::GUIUtility::setSystemCopyBuffer(text);
  }
}

std::string ClipboardBridge::GetText() {
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::IPhonePlayer:
      // TakeNativeText turns the helper's result into the std::string returned here.
      return TakeNativeText(::GetClipboardText());
    case engine::RuntimePlatform::Android:
      return phoneos::AndroidActivity::Current().CallString(platform_names::kAndroidGetClipboard);
    default:
      return engine::GUIUtility::systemCopyBuffer();
  }
}

}  // namespace shell
