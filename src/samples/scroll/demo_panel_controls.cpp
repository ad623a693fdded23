/*
 * Looks up the demo panels' controls, attaches their click listeners and answers questions about
 * the records. A panel finds its controls first and wires them afterwards. A missing button, input
 * or data source gives no action, no value, zero or null, so callers need no checks of their own
 * before calling.
 */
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
  // The text is parsed when the click comes, not when the listener is added, so the action gets
  // the number typed by then. Capturing a Ref instead of the raw pointer lets a destroyed field
  // read as null, which ReadInt turns into no value.
  button->onClick().AddListener([field, action = std::move(action)] {
    if (std::optional<int> n = ReadInt(field.get())) action(*n);
  });
}

void FindCountControls(DemoCountControls& controls) {
  namespace n = demo_names;
  controls.JumpButton = FindButton(n::kJumpButton);
  controls.AddButton = FindButton(n::kAddButton);
  controls.SetCountButton = FindButton(n::kSetCountButton);
  controls.BackButton = FindButton(n::kBackButton);
  controls.JumpInput = FindInput(n::kJumpInput);
  controls.AddInput = FindInput(n::kAddInput);
  controls.CountInput = FindInput(n::kCountInput);
}

void BackToMenu() { ScrollDemoMenu::OpenScene(std::string(demo_names::kMenuScene)); }

void OnClickBack(engine::Button* button) { OnClick(button, [] { BackToMenu(); }); }

int RecordCount() {
  DemoDataSource* source = DemoDataSource::Instance();
  return source ? source->Count() : 0;
}

DemoItemRecord* RecordAt(int i) {
  DemoDataSource* source = DemoDataSource::Instance();
  return source ? source->GetItemByIndex(i) : nullptr;
}

}  // namespace shell::demo_panel
