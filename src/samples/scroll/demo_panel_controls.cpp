#include "src/samples/scroll/demo_panel_controls.h"

#include <string>

#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "src/samples/scroll/demo_panel_rules.h"
#include "src/samples/scroll/names.h"
#include "src/samples/scroll/scroll_demo_menu.h"

namespace shell::demo_controls {

namespace {
template <class T>
T* FindComponent(std::string_view name) {
  engine::GameObject* go = engine::GameObject::Find(name);
  return go ? go->GetComponent<T>() : nullptr;
}
}  // namespace

engine::Button* FindButton(std::string_view name) { return FindComponent<engine::Button>(name); }
engine::InputField* FindInput(std::string_view name) { return FindComponent<engine::InputField>(name); }

std::optional<int> ReadInt(const engine::InputField* input) {
  if (!input) return std::nullopt;
  return demo_rules::ParseInt(input->text());
}

void OnClick(engine::Button* button, std::function<void()> action) {
  if (button) button->onClick().AddListener(std::move(action));
}

void OnClickWithNumber(engine::Button* button, engine::InputField* input, std::function<void(int)> action) {
  if (!button) return;
  engine::Ref<engine::InputField> field(input);
  button->onClick().AddListener([field, action = std::move(action)] {
    if (std::optional<int> n = ReadInt(field.get())) action(*n);
  });
}

void OnClickBack(engine::Button* button) {
  OnClick(button, [] { ScrollDemoMenu::OpenScene(std::string(demo_names::kMenuScene)); });
}

}  // namespace shell::demo_controls
