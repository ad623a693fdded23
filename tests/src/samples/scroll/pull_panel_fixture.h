#pragma once
// The demo panels on the real list view of the list tests (a 300 x 400 view at screen (100, 100)
// on an 800 x 600 screen): a sprite table, a data source of a chosen size, templates of the tip
// row, the star row, the page and the row of cells made in code, and pulls that move the content
// by an exact distance (no drag threshold, an unrestricted scroll rect without inertia).

#include <string>
#include <vector>

#include "host/engine/assets/sprite.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/math/random.h"
#include "host/engine/ui/text.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/demo_sprite_table.h"
#include "tests/src/samples/scroll/demo_sprites.h"
#include "tests/src/ui/scroll/list_fixture.h"

namespace shell::testing {

class PanelTest : public ListTest {
 public:
  void SetUp() override {
    ListTest::SetUp();
    engine::Random::InitState(7);
    texture_ = engine::Texture2D::Create(8, 8);
    MakeDemoSpriteTable(texture_, IconNames(24));
  }

  DemoDataSource* Source(int records) {
    engine::GameObject* go = engine::GameObject::Create("Data");
    go->SetActive(false);
    source = go->AddComponent<DemoDataSource>();
    source->TotalCount = records;
    go->SetActive(true);
    return source;
  }

  static engine::RectTransform* Child(const std::string& name, engine::Transform* parent, engine::Vector2 size = {10, 10}) {
    engine::GameObject* go = engine::GameObject::CreateTemplate(name);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetParent(parent, false);
    rt->setSizeDelta(size);
    return rt;
  }

  // The tip row: Root (holding the text), Arrow and Spinner.
  static engine::GameObject* TipTemplate(const std::string& name) {
    engine::GameObject* go = Template(name, 0);
    auto* tip = go->AddComponent<DemoLoadTipRow>();
    engine::RectTransform* root = Child("Root", go->transform());
    tip->Root = root->gameObject();
    tip->TipText = Child("Text", root)->gameObject()->AddComponent<engine::Text>();
    tip->Arrow = Child("Arrow", root)->gameObject();
    tip->Spinner = Child("Spinner", root)->gameObject();
    return go;
  }
  // A star row of the given height with a name text.
  static engine::GameObject* RowTemplate(const std::string& name, float height) {
    engine::GameObject* go = Template(name, height);
    auto* row = go->AddComponent<DemoItem11>();
    row->NameText = Child("Name", go->transform())->gameObject()->AddComponent<engine::Text>();
    return go;
  }

  // Moves the content along y by exactly dy with one finger (screen y up, so dy > 0 pushes the
  // content up) and, with release, lifts it.
  void Pull(float dy, bool release = true, engine::Vector2 at = {250, 300}) {
    engine::EventSystem::current()->setPixelDragThreshold(0);
    scroll->setMovementType(engine::ScrollRect::MovementType::Unrestricted);
    scroll->setInertia(false);
    const float startY = content->anchoredPosition().y;
    engine::InputInjection::TouchBegin(0, at);
    Step();
    engine::InputInjection::TouchMove(0, at + engine::Vector2(0, 1));
    Step();
    const float moved = content->anchoredPosition().y - startY;
    finger = at + engine::Vector2(0, 1 + dy - moved);
    engine::InputInjection::TouchMove(0, finger);
    Step();
    if (release) {
      engine::InputInjection::TouchEnd(0, finger);
      Step();
    }
  }

  // Steps frames until the predicate holds (at most `limit` frames); the frames stepped.
  template <class F>
  int StepUntil(F done, int limit = 600) {
    int frames = 0;
    while (!done() && frames < limit) {
      Step();
      ++frames;
    }
    return frames;
  }

  // Moves the held finger by dy.
  void MoveFinger(float dy) {
    finger = finger + engine::Vector2(0, dy);
    engine::InputInjection::TouchMove(0, finger);
    Step();
  }

  DemoDataSource* source = nullptr;
  engine::Vector2 finger;
  engine::Texture2D* texture_ = nullptr;
};

}  // namespace shell::testing
