// The UI-extension kit: the vertical scroller, the text with links, the object identifier.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/engine/assets/scene_loader.h"
#include "host/engine/core/transform.h"
#include "host/engine/platform/input.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/font.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/text.h"
#include "host/kits/object_identifier.h"
#include "host/kits/text_pic.h"
#include "host/kits/ui_vertical_scroller.h"
#include "tests/host/engine/ui/ui_fixture.h"

namespace kits {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

class ScrollerTest : public engine::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas("Canvas");
    view = Rect("View", canvas->transform());
    Place(view, {100, 100}, {200, 240});
    column = Rect("Column", view);
    Place(column, {0, 0}, {200, 80});
    centre = Rect("Centre", view);
    Place(centre, {0, 120}, {200, 80});
    centre->setPivot({0, 0.5f});
    centre->setAnchoredPosition({0, 120});  // world y 220
    // Ten elements 80 apart upward from the column's origin, each with a label and a group.
    for (int i = 0; i < 10; ++i) {
      RectTransform* e = Rect("Element" + std::to_string(i), column, {200, 80});
      e->setAnchorMin({0, 0});
      e->setAnchorMax({0, 0});
      e->setPivot({0, 0.5f});
      e->setAnchoredPosition({0, 80.0f * i});
      e->gameObject()->AddComponent<engine::Text>()->setText("Label " + std::to_string(i));
      e->gameObject()->AddComponent<engine::CanvasGroup>();
      elements.push_back(e->gameObject());
    }
    scroller = std::make_unique<UIVerticalScroller>(column, elements, centre);
    scroller->onSelectedIndexChanged().AddListener([this](int i) { changes.push_back(i); });
    scroller->Start();
    engine::Engine::Step(0.1f);
  }
  float WorldY(int i) const { return elements[static_cast<std::size_t>(i)]->transform()->position().y; }
  float CentreY() const { return centre->position().y; }
  bool Interactable(int i) const { return elements[static_cast<std::size_t>(i)]->GetComponent<engine::CanvasGroup>()->interactable(); }

  engine::Canvas* canvas = nullptr;
  RectTransform *view = nullptr, *column = nullptr, *centre = nullptr;
  std::vector<GameObject*> elements;
  std::unique_ptr<UIVerticalScroller> scroller;
  std::vector<int> changes;
};

TEST_F(ScrollerTest, UpdateScalesByDistanceMarksTheNearestAndGlidesToCentreIt) {
  // The centre mark sits 220 - 100 = 120 above the column origin: between elements 1 and 2.
  ASSERT_NEAR(CentreY() - WorldY(1), 40.0f, 1e-3f);
  scroller->Update();
  EXPECT_EQ(scroller->selectedIndex(), 1);
  EXPECT_EQ(scroller->Result(), "Label 1");
  EXPECT_EQ(changes, std::vector<int>{1});
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Interactable(i), i == 1) << i;
  // Scales of the distances before this update's glide: 40, 40 (a tie: the first wins), 120, ...
  struct Case {
    int element;
    float scale;
  };
  const Case cases[] = {{1, 1.0f / (1.0f + 40.0f / 200.0f)}, {2, 1.0f / (1.0f + 40.0f / 200.0f)},
                        {3, 0.7f}, {0, 0.7f}, {6, 0.7f}};  // 1 / (1 + 120 / 200) is below the floor
  for (const Case& c : cases)
    EXPECT_NEAR(elements[static_cast<std::size_t>(c.element)]->transform()->localScale().x, c.scale, 1e-4f) << c.element;

  // Each update covers deltaTime x snapSpeed of what is left; the panel settles on element 1.
  float before = CentreY() - WorldY(1);
  EXPECT_NEAR(before, 40.0f * (1 - 0.1f), 1e-3f);
  scroller->snapSpeed = 5;
  for (int f = 0; f < 40; ++f) {
    engine::Engine::Step(0.1f);
    scroller->Update();
  }
  EXPECT_NEAR(CentreY() - WorldY(1), 0.0f, 1e-3f);
  EXPECT_NEAR(elements[1]->transform()->localScale().x, 1.0f, 1e-4f);
  EXPECT_EQ(changes, std::vector<int>{1});  // the event fires on changes only
}

TEST_F(ScrollerTest, SnapScrollAndIndicesOutsideTheColumn) {
  scroller->SnapToElement(7);
  EXPECT_NEAR(WorldY(7), CentreY(), 1e-3f);  // at once
  scroller->Update();
  EXPECT_EQ(scroller->Result(), "Label 7");
  EXPECT_EQ(changes, std::vector<int>{7});

  // Past the end: the panel goes where element 12 would be; the updates bring it back to 9.
  scroller->SnapToElement(12);
  EXPECT_NEAR(WorldY(9) + 3 * 80.0f, CentreY(), 1e-3f);
  scroller->snapSpeed = 10;
  for (int f = 0; f < 60; ++f) {
    engine::Engine::Step(0.1f);
    scroller->Update();
  }
  EXPECT_EQ(scroller->Result(), "Label 9");
  EXPECT_NEAR(WorldY(9), CentreY(), 1e-2f);
  EXPECT_EQ(changes, (std::vector<int>{7, 9}));

  // One step is the element height / 1.2.
  float y = column->anchoredPosition().y;
  scroller->ScrollUp();
  EXPECT_NEAR(column->anchoredPosition().y, y + 80.0f / 1.2f, 1e-3f);
  scroller->ScrollDown();
  scroller->ScrollDown();
  EXPECT_NEAR(column->anchoredPosition().y, y - 80.0f / 1.2f, 1e-3f);

  // Destroyed elements are skipped.
  engine::Object::DestroyImmediate(elements[9]);
  engine::Object::DestroyImmediate(elements[8]);
  scroller->SnapToElement(9);  // gone: placed by the spacing of elements 0 and 1
  EXPECT_NEAR(WorldY(7) + 2 * 80.0f, CentreY(), 1e-3f);
  scroller->Update();
  EXPECT_EQ(scroller->Result(), "Label 7");
}

TEST_F(ScrollerTest, TheScrollRectsDragAndGlideComeFirst) {
  auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->setContent(column);
  scroll->setHorizontal(false);
  scroll->setMovementType(engine::ScrollRect::MovementType::Unrestricted);
  UIVerticalScroller s(column, elements, centre);
  s.Start();
  scroll->setVelocity({0, 400});
  float y = column->anchoredPosition().y;
  s.Update();
  EXPECT_FLOAT_EQ(column->anchoredPosition().y, y);  // still gliding: the scroller waits
  EXPECT_FLOAT_EQ(scroll->velocity().y, 400);
  scroll->setVelocity({0, 20});
  s.Update();
  EXPECT_NE(column->anchoredPosition().y, y);  // slow enough: the scroller takes over
  EXPECT_FLOAT_EQ(scroll->velocity().y, 0);
}

class TextPicTest : public engine::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    MakeEventSystem();
    engine::Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rt = Rect("Chat", canvas->transform());
    Place(rt, {0, 0}, {400, 200});
    pic = rt->gameObject()->AddComponent<TextPic>();
    pic->onHrefClick().AddListener([this](const std::string& href) { clicks.push_back(href); });
  }
  static void Frame() { engine::Engine::Step(0.05f); }
  static void Tap(Vector2 p) {
    engine::InputInjection::TouchBegin(0, p);
    Frame();
    engine::InputInjection::TouchEnd(0);
    Frame();
  }
  // The screen point of a point in the text's rect (an overlay canvas: screen = world).
  Vector2 Screen(Vector2 local) const {
    Vector3 w = pic->transform()->TransformPoint(Vector3(local.x, local.y, 0));
    return {w.x, w.y};
  }
  Vector2 Centre(const engine::Rect& box) const { return Screen(box.center()); }
  TextPic* pic = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(TextPicTest, LinksShowWithoutMarkupAndAClickInsideOneRaisesItsValue) {
  const std::string raw = "go <a href=rules>to rules</a> or <a href='shop'>shop</a>";
  pic->setText(raw);
  EXPECT_EQ(pic->text(), raw);
  EXPECT_EQ(pic->shownText(), "go to rules or shop");
  ASSERT_EQ(pic->hrefs().size(), 2u);
  EXPECT_EQ(pic->hrefs()[0].href, "rules");
  EXPECT_EQ(pic->hrefs()[0].start, 3);
  EXPECT_EQ(pic->hrefs()[0].end, 11);
  EXPECT_EQ(pic->hrefs()[1].href, "shop");
  Frame();  // the mesh build lays the boxes out
  ASSERT_EQ(pic->hrefs()[0].boxes.size(), 1u);
  ASSERT_EQ(pic->hrefs()[1].boxes.size(), 1u);
  EXPECT_LT(pic->hrefs()[0].boxes[0].xMax(), pic->hrefs()[1].boxes[0].xMin());

  Tap(Centre(pic->hrefs()[1].boxes[0]));
  Tap(Centre(pic->hrefs()[0].boxes[0]));
  engine::Rect first = pic->hrefs()[0].boxes[0];
  Tap(Screen({first.xMin() - 10, first.center().y}));  // on "go", no link
  EXPECT_EQ(clicks, (std::vector<std::string>{"shop", "rules"}));

  // The same text without links reports the same preferred width as a plain text.
  auto* plain = Rect("Plain", pic->transform()->parent())->gameObject()->AddComponent<engine::Text>();
  plain->setText(pic->shownText());
  EXPECT_FLOAT_EQ(pic->preferredWidth(), plain->preferredWidth());
}

TEST_F(TextPicTest, ALinkOverTwoLinesHasTwoBoxesAndBrokenMarkupIsText) {
  static_cast<RectTransform*>(pic->transform())->setSizeDelta({60, 200});
  pic->setText("<a href=\"far\">one two three</a>");
  Frame();
  ASSERT_EQ(pic->hrefs().size(), 1u);
  ASSERT_GE(pic->hrefs()[0].boxes.size(), 2u);
  Tap(Centre(pic->hrefs()[0].boxes[1]));
  EXPECT_EQ(clicks, std::vector<std::string>{"far"});

  struct Case {
    const char* raw;
    const char* shown;
  };
  const Case cases[] = {
      {"<a href=x>open", "<a href=x>open"},             // no closing tag
      {"<a href=>empty</a>", "<a href=>empty</a>"},     // no value
      {"<a href='q>quote</a>", "<a href='q>quote</a>"},  // unclosed quote
      {"a<a href=b>b</a>c</a>", "abc</a>"},             // a second closing tag is text
  };
  for (const Case& c : cases) {
    pic->setText(c.raw);
    EXPECT_EQ(pic->shownText(), c.shown) << c.raw;
  }
}

TEST_F(TextPicTest, InvalidBytesBeforeALinkLeaveItsBoxWhereTheGeneratorDrawsIt) {
  // Each stray byte is drawn as one U+FFFD: the link's box matches the text with real U+FFFDs.
  const std::string link = " go <a href=rules>to rules</a>";
  const std::string prefix = "\xff\xfe\x80\xe6\x97";
  const std::string cleaned = engine::EncodeUtf8(engine::DecodeUtf8(prefix));
  pic->setText(cleaned + link);
  Frame();
  ASSERT_EQ(pic->hrefs().size(), 1u);
  const engine::Rect expected = pic->hrefs()[0].boxes.at(0);
  pic->setText(prefix + link);
  Frame();
  ASSERT_EQ(pic->hrefs().size(), 1u);
  EXPECT_EQ(pic->hrefs()[0].start, 5 + 4);
  ASSERT_EQ(pic->hrefs()[0].boxes.size(), 1u);
  EXPECT_EQ(pic->hrefs()[0].boxes[0], expected);
  Tap(Screen({expected.xMax() - 1, expected.center().y}));  // the link's last character
  EXPECT_EQ(clicks, std::vector<std::string>{"rules"});
}

class IdentifierTest : public engine::testing::UiTest {};

TEST_F(IdentifierTest, IdsAreSavedWithScenesCopiedWithClonesAndFoundAmongLoadedObjects) {
  auto roots = engine::SceneLoader::InstantiateScene(nlohmann::json::parse(R"({"objects": [
      {"name": "Door", "components": [{"type": "ObjectIdentifier", "id": "door-1"}]},
      {"name": "Key", "components": [{"type": "ObjectIdentifier", "id": "key-7"}]}]})"),
                                                     "ids.scene");
  ASSERT_EQ(roots.size(), 2u);
  auto all = GameObject::FindObjectsOfType<ObjectIdentifier>();
  ASSERT_EQ(all.size(), 2u);
  std::vector<std::string> ids;
  for (auto* o : all) ids.push_back(o->id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"door-1", "key-7"}));
  GameObject* copy = GameObject::Instantiate(roots[1]);
  EXPECT_EQ(copy->GetComponent<ObjectIdentifier>()->id, "key-7");
}

}  // namespace
}  // namespace kits
