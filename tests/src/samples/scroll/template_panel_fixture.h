#pragma once
// The list view fixture with the demo data: a seeded data source of 10000 records, helpers that
// build row templates as inactive scene objects under the canvas (as the demo scenes hold them),
// and the controls the panels find by name.

#include <string>

#include "host/engine/math/random.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "host/engine/ui/ui_types.h"
#include "src/samples/scroll/demo_data_source.h"
#include "tests/src/ui/scroll/list_fixture.h"

namespace shell::testing {

class DemoPanelTest : public ListTest {
 public:
  void SetUp() override {
    ListTest::SetUp();
    engine::RegisterUiTypes();
    engine::Random::InitState(7);
    source = engine::GameObject::Create("Data")->AddComponent<DemoDataSource>();
  }

  // A row template of `height` (stretched across the list) as a scene object.
  engine::RectTransform* RowTemplate(const std::string& name, float height) {
    engine::RectTransform* rt = Rect(name, canvasRect, {0, height});
    rt->setAnchorMin({0, 0.5f});
    rt->setAnchorMax({1, 0.5f});
    return rt;
  }
  template <class T>
  T* Child(const std::string& name, engine::Transform* parent, engine::Vector2 size = {100, 100}) {
    return Rect(name, parent, size)->gameObject()->AddComponent<T>();
  }
  engine::GameObject* ChildObject(const std::string& name, engine::Transform* parent) {
    return Rect(name, parent)->gameObject();
  }

  // Controls found by name.
  engine::Button* MakeButton(std::string_view name) { return Child<engine::Button>(std::string(name), canvasRect); }
  engine::InputField* MakeInput(std::string_view name) {
    return Child<engine::InputField>(std::string(name), canvasRect);
  }
  static void Type(engine::InputField* input, const std::string& text) { input->setText(text); }
  static void Click(engine::Button* button) { button->onClick().Invoke(); }

  float ContentY() const { return content->anchoredPosition().y; }
  void SetContentY(float y) { content->setAnchoredPosition({content->anchoredPosition().x, y}); }

  DemoDataSource* source = nullptr;
};

}  // namespace shell::testing
