#pragma once
// ButtonAutoBinder: reports the clicks of a button to the scripts by naming convention. At start,
// an object whose name ends with the button suffix gets (or keeps) a Button whose clicks call the
// fixed global Lua function with the object's key (its name with every occurrence of the suffix
// replaced) and the integer 1; any other name logs one warning and binds nothing. The key is
// taken once, at start. While SetEnabled(false) is in force, clicks call nothing.

#include <string>
#include <string_view>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"

namespace engine {
class Button;
}

namespace shell {

class ButtonAutoBinder : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Button> button;
  bool clicksEnabled = true;

  void Start() override;
  void SetEnabled(bool value) { clicksEnabled = value; }
  const std::string& key() const { return key_; }

  // The key of an object name: every occurrence of the suffix replaced; empty when the name
  // does not end with the suffix.
  static std::string KeyOf(std::string_view objectName);

 private:
  void OnClick();
  std::string key_;
};

}  // namespace shell
