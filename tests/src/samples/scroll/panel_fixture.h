#pragma once
// A demo panel on the real list view: the list fixture's screen and scroll view, a sprite table,
// a DemoDataSource and a DemoChatDataSource, the controls made as named scene objects, and row
// templates built in code with the children their item scripts show.

#include <string>
#include <string_view>

#include "host/engine/assets/sprite.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/math/random.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "host/engine/ui/ui_types.h"
#include "src/samples/scroll/demo_chat_data_source.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_sprite_table.h"
#include "src/samples/scroll/names.h"
#include "tests/src/samples/scroll/demo_sprites.h"
#include "tests/src/ui/scroll/list_fixture.h"

namespace shell::testing {

class DemoPanelTest : public ListTest {
 public:
  void SetUp() override {
    ListTest::SetUp();
    engine::RegisterUiTypes();
    engine::Random::InitState(7);
    MakeDemoSpriteTable(engine::Texture2D::Create(8, 8), IconNames(24));
    source = engine::GameObject::Create("Data")->AddComponent<DemoDataSource>();
    chat = engine::GameObject::Create("Chat")->AddComponent<DemoChatDataSource>();
    jumpInput = Input(demo_names::kJumpInput);
    addInput = Input(demo_names::kAddInput);
    countInput = Input(demo_names::kCountInput);
    for (std::string_view name : {demo_names::kJumpButton, demo_names::kAddButton, demo_names::kSetCountButton,
                                  demo_names::kAppendButton, demo_names::kBackButton})
      Button(name);
  }

  engine::InputField* Input(std::string_view name) {
    return Rect(std::string(name), canvasRect, {100, 30})->gameObject()->AddComponent<engine::InputField>();
  }
  engine::Button* Button(std::string_view name) {
    return Rect(std::string(name), canvasRect, {100, 30})->gameObject()->AddComponent<engine::Button>();
  }
  // Types the text into the input and clicks the button (made on first use).
  void Press(std::string_view buttonName, engine::InputField* input = nullptr, const std::string& text = "") {
    if (input) input->setText(text);
    engine::GameObject* go = engine::GameObject::Find(buttonName);
    engine::Button* button = go ? go->GetComponent<engine::Button>() : nullptr;
    ASSERT_NE(button, nullptr) << buttonName;
    button->onClick().Invoke();
  }

  // A template child with a rect transform (templates live in no scene).
  static engine::GameObject* Child(engine::GameObject* parent, const std::string& name, engine::Vector2 size = {100, 30}) {
    engine::GameObject* go = engine::GameObject::CreateTemplate(name);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetParent(parent->transform(), false);
    rt->setSizeDelta(size);
    return go;
  }
  template <class T>
  static T* ChildWith(engine::GameObject* parent, const std::string& name) {
    return Child(parent, name)->AddComponent<T>();
  }

  // The panel on the list's object, pointing at the list; it starts in the next frame.
  template <class Panel>
  Panel* AddPanel() {
    auto* panel = view->gameObject()->AddComponent<Panel>();
    panel->List = view;
    return panel;
  }

  DemoDataSource* source = nullptr;
  DemoChatDataSource* chat = nullptr;
  engine::InputField* jumpInput = nullptr;
  engine::InputField* addInput = nullptr;
  engine::InputField* countInput = nullptr;
};

}  // namespace shell::testing
