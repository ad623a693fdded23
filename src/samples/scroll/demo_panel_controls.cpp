#include "src/samples/scroll/demo_panel_controls.h"

#include <string>

#include "host/engine/core/game_object.h"
#include "src/samples/scroll/demo_panel_rules.h"
#include "src/samples/scroll/names.h"
#include "src/samples/scroll/scroll_demo_menu.h"

namespace shell::demo_panel {

engine::Button* FindButton(std::string_view objectName) {
  engine::GameObject* go = engine::GameObject::Find(objectName);
  return go ? go->GetComponent<engine::Button>() : nullptr;
}

engine::InputField* FindInput(std::string_view objectName) {
  engine::GameObject* go = engine::GameObject::Find(objectName);
  return go ? go->GetComponent<engine::InputField>() : nullptr;
}

void OnClick(engine::Button* button, std::function<void()> action) {
  if (button) button->onClick().AddListener(std::move(action));
}

std::optional<int> ReadInt(const engine::Ref<engine::InputField>& input) {
  if (!input) return std::nullopt;
  return demo_rules::ParseInt(input->text());
}

void BackToMenu() { ScrollDemoMenu::OpenScene(std::string(demo_names::kMenuScene)); }

int RecordCount() {
  DemoDataSource* source = DemoDataSource::Instance();
  return source ? source->Count() : 0;
}

}  // namespace shell::demo_panel
