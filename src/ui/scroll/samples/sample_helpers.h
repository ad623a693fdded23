#pragma once
// Small helpers of the sample panels: button wiring and texts.

#include <functional>
#include <string>

#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"

namespace shell::samples {

// The panels' buttons call back into the panel (as the scene wires them).
inline void OnClick(engine::Button* button, std::function<void()> action) {
  if (button) button->onClick().AddListener(std::move(action));
}

inline void SetText(engine::Text* label, const std::string& text) {
  if (label) label->setText(text);
}

// The cell component of a cell prefab (the scenes refer to prefabs as game objects).
template <class T>
T* CellOf(const engine::Ref<engine::GameObject>& prefab) {
  engine::GameObject* go = prefab.get();
  return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace shell::samples
