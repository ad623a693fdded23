/*
 * Binds a button to the scripts through the name of its object. Start derives the key, finds or
 * adds the Button and registers a listener, and later clicks travel through OnClick to one Lua
 * call that carries the stored key. A name without the suffix ends Start before key_ or button is
 * set.
 */
#include "src/ui/widgets/button_auto_binder.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/selectable.h"
#include "src/framework/app_util.h"
#include "src/framework/script_errors.h"
#include "src/ui/widgets/script_widget_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ButtonAutoBinder, script_widgets::kButtonAutoBinderType, engine::MonoBehaviour) {}

// Scans from left to right. If the suffix were "_x" and its replacement "-", "a_x_x" would give
// "a--", while "a_x_b" would give an empty key because it does not end with the suffix.
std::string ButtonAutoBinder::KeyOf(std::string_view objectName) {
  const std::string_view suffix = script_widgets::kButtonNameSuffix;
  if (!objectName.ends_with(suffix)) return {};
  std::string key;
  for (std::size_t at = 0;;) {
    const std::size_t hit = objectName.find(suffix, at);
    if (hit == std::string_view::npos) {
      // After a hit at the very end, at equals the size of the name; substr accepts that and
      // appends nothing.
      key.append(objectName.substr(at));
      return key;
    }
    key.append(objectName.substr(at, hit - at)).append(script_widgets::kButtonKeyReplacement);
    at = hit + suffix.size();
  }
}

void ButtonAutoBinder::Start() {
  const std::string& name = gameObject()->name();
  if (!std::string_view(name).ends_with(script_widgets::kButtonNameSuffix)) {
    engine::Debug::LogWarning(std::string(script_widgets::kButtonNoSuffixWarning) + name);
    return;
  }
  key_ = KeyOf(name);
  engine::Button* b = GetComponent<engine::Button>();
  if (!b) b = gameObject()->AddComponent<engine::Button>();
  button = b;
  // The listener holds a Ref instead of a plain this, so a click that arrives after the binder is
  // destroyed finds null and does nothing.
  engine::Ref<ButtonAutoBinder> self(this);
  b->onClick().AddListener([self] {
    if (ButtonAutoBinder* binder = self.get()) binder->OnClick();
  });
}

void ButtonAutoBinder::OnClick() {
  if (!clicksEnabled) return;
  // Exceptions from the call stop here and do not travel into the button's click event. What
  // ReportScriptError does not take is logged with the key.
  try {
    AppUtil::CallLuaFunction(script_widgets::kButtonLuaModule, script_widgets::kButtonLuaFunction,
                             {luakit::LuaValue(key_), luakit::LuaValue(1)});
  } catch (const std::exception& e) {
    // A script error is reported as the script raised it; the button keeps working.
    if (!ReportScriptError(e, std::string(script_widgets::kButtonClickContext) + key_))
      engine::Debug::LogError(std::string(script_widgets::kButtonClickContext) + key_ + ": " + e.what());
  }
}

}  // namespace shell
