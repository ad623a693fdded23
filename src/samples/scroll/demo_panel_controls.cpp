#include "src/samples/scroll/demo_panel_controls.h"

#include <string>

#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_panel_rules.h"
#include "src/samples/scroll/names.h"
#include "src/samples/scroll/scroll_demo_menu.h"

namespace shell::demo_panel {

std::optional<int> ReadInt(engine::InputField* input) {
  if (!input) return std::nullopt;
  return demo_rules::ParseInt(input->text());
}

int RecordCount() {
  DemoDataSource* source = DemoDataSource::Instance();
  return source ? source->Count() : 0;
}

void BackToMenu() { ScrollDemoMenu::OpenScene(std::string(demo_names::kMenuScene)); }

}  // namespace shell::demo_panel
