#pragma once
// GUISkin: the set of styles the immediate-mode controls use. A plain value: copy it to make a
// variant (for example with other scroll-bar sizes). The scroll-bar styles' fixed sizes are the
// scroll bars' thickness (0 hides them).
#include <string_view>
#include <vector>
#include "host/engine/imgui/gui_style.h"

namespace engine {

class GUISkin {
 public:
  // A skin with the engine's default styles.
  GUISkin();
  // The built-in default skin.
  static GUISkin& Default();

  std::string name = "Default";
  GUIStyle box, button, toggle, label, textField, textArea, window;
  GUIStyle horizontalSlider, horizontalSliderThumb, verticalSlider, verticalSliderThumb;
  GUIStyle horizontalScrollbar, horizontalScrollbarThumb, horizontalScrollbarLeftButton,
      horizontalScrollbarRightButton;
  GUIStyle verticalScrollbar, verticalScrollbarThumb, verticalScrollbarUpButton, verticalScrollbarDownButton;
  GUIStyle scrollView;
  std::vector<GUIStyle> customStyles;

  // A style by name (built-in names as the fields, custom styles by their name); null if none.
  GUIStyle* FindStyle(std::string_view styleName);
  // The same, but logs a warning and answers GUIStyle::none() when missing.
  const GUIStyle& GetStyle(std::string_view styleName);
};

}  // namespace engine
