#include "src/samples/scroll/demo_panel_controls.h"

#include <string>

#include "src/samples/scroll/demo_panel_rules.h"
#include "src/samples/scroll/names.h"
#include "src/samples/scroll/scroll_demo_menu.h"

namespace shell::demo_panel {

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

void BackToMenu() { ScrollDemoMenu::OpenScene(std::string(demo_names::kMenuScene)); }

void OnClickBack(engine::Button* button) { OnClick(button, [] { BackToMenu(); }); }

int RecordCount() {
  DemoDataSource* source = DemoDataSource::Instance();
  return source ? source->Count() : 0;
}

}  // namespace shell::demo_panel
