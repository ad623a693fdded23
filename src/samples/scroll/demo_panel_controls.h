#pragma once
// What the demo panels do with their controls: find a button or input field by its object name,
// read an input as a 32-bit integer, and wire a button to an action or to the menu scene.

#include <functional>
#include <optional>
#include <string_view>

#include "host/engine/ui/selectable.h"

namespace shell::demo_controls {

// The component on the active object of that name; none when there is no such object or it has
// no such component.
engine::Button* FindButton(std::string_view name);
engine::InputField* FindInput(std::string_view name);

// The input's text as a decimal 32-bit integer; none for a missing input or text that does not
// parse.
std::optional<int> ReadInt(const engine::InputField* input);

// Adds the action as the button's click listener (nothing for a missing button).
void OnClick(engine::Button* button, std::function<void()> action);
// A button whose click runs the action with the input's number, and does nothing when the input
// does not parse.
void OnClickWithNumber(engine::Button* button, engine::InputField* input, std::function<void(int)> action);
// The back button: its click opens the menu scene.
void OnClickBack(engine::Button* button);

}  // namespace shell::demo_controls
