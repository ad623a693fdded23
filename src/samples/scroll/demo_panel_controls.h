#pragma once
// What the demo panels share about their controls: finding a control by its object name, click
// listeners that outlive no panel, reading a number from an input field, the record count of the
// scene's data source and the way back to the menu.

#include <optional>
#include <string_view>

#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"

namespace shell::demo_panel {

// The component T of the scene's active object of that name; none when either is missing.
template <class T>
T* FindControl(std::string_view objectName) {
  engine::GameObject* go = engine::GameObject::Find(objectName);
  return go ? go->GetComponent<T>() : nullptr;
}

// Adds one click listener that runs `action` on the panel; nothing once the panel is gone.
template <class Panel>
void OnClick(engine::Button* button, Panel* panel, void (Panel::*action)()) {
  if (!button) return;
  engine::Ref<Panel> self(panel);
  button->onClick().AddListener([self, action] {
    if (Panel* p = self.get()) (p->*action)();
  });
}

// The input's whole text as a 32-bit integer; none without an input or when it does not parse.
std::optional<int> ReadInt(engine::InputField* input);

// The number of records of the scene's data source (0 without one).
int RecordCount();

// Loads the demo menu in single mode.
void BackToMenu();

}  // namespace shell::demo_panel
