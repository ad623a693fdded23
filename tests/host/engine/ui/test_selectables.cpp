/*
 * Builds small UI controls in code and checks the values, events and captions they produce, both
 * when set directly and when driven by injected touches. The fixture supplies an event system and
 * a canvas, and its helpers place a control at known coordinates so that a touch position can be
 * worked out by hand. Listeners append to local counters or vectors, which lets a test check how
 * many events came, and in what order. Input takes effect when the engine is stepped, so touches
 * go through helpers that run frames between press, move and release.
 */
#include <string>
#include <vector>

#include "host/engine/ui/image.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "tests/host/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

class SelectablesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    es = MakeEventSystem();
    canvas = MakeCanvas("canvas");
  }
  // Places a new object by its bottom-left corner and size, then puts an Image on it before the
  // control, so the pointer has a graphic to hit. Without a parent it goes straight under the
  // canvas, where its coordinates match those passed to Tap and Drag.
  template <class T>
  T* Make(const std::string& name, Vector2 bl, Vector2 size, Transform* parent = nullptr) {
    RectTransform* rt = Rect(name, parent ? parent : canvas->transform());
    Place(rt, bl, size);
    rt->gameObject()->AddComponent<Image>();
    return rt->gameObject()->AddComponent<T>();
  }
  void Frame() { Engine::Step(0.05f); }
  // Press and release get a frame apiece, so the event system sees two separate states rather than
  // a touch that is already over.
  void Tap(Vector2 p) {
    InputInjection::TouchBegin(0, p);
    Frame();
    InputInjection::TouchEnd(0);
    Frame();
  }
  // The whole distance is covered in a single move between two frames, so a control sees one jump
  // to the end point.
  void Drag(Vector2 from, Vector2 to) {
    InputInjection::TouchBegin(0, from);
    Frame();
    InputInjection::TouchMove(0, to);
    Frame();
    InputInjection::TouchEnd(0);
    Frame();
  }
  EventSystem* es = nullptr;
  Canvas* canvas = nullptr;
};

TEST_F(SelectablesTest, ButtonClicksOnlyWhenInteractable) {
  auto* button = Make<Button>("button", {0, 0}, {100, 50});
  int clicks = 0;
  button->onClick().AddListener([&] { ++clicks; });
  Tap({50, 25});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(es->currentSelectedGameObject(), button->gameObject());
  // Turning the button off while it is selected must also clear the selection.
  button->setInteractable(false);
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
  EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
  Tap({50, 25});
  EXPECT_EQ(clicks, 1);
  button->setInteractable(true);
  // The group sits on the canvas, an ancestor of the button. The button's own flag is true again
  // here, yet the group's false still wins.
  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  group->setInteractable(false);
  EXPECT_FALSE(button->IsInteractable());
  Tap({50, 25});
  EXPECT_EQ(clicks, 1);
  group->setInteractable(true);
  // Invoke bypasses the pointer and raises the event directly, so the count goes from 1 to 2.
  button->onClick().Invoke();
  EXPECT_EQ(clicks, 2);
}

TEST_F(SelectablesTest, ToggleAndGroup) {
  auto* t1 = Make<Toggle>("t1", {0, 0}, {50, 50});
  // t1 covers x 0 to 50 and t2 covers x 100 to 150, so taps at x 25 and 125 each reach one toggle.
  auto* t2 = Make<Toggle>("t2", {100, 0}, {50, 50});
  std::vector<std::string> calls;
  t1->onValueChanged().AddListener([&](bool v) { calls.push_back(std::string("t1=") + (v ? "on" : "off")); });
  t2->onValueChanged().AddListener([&](bool v) { calls.push_back(std::string("t2=") + (v ? "on" : "off")); });
  t1->setIsOn(true);
  t1->setIsOn(true);  // no change, no event
  EXPECT_EQ(calls, (std::vector<std::string>{"t1=on"}));
  Tap({25, 25});  // click toggles it off
  EXPECT_FALSE(t1->isOn());
  auto* groupGo = Rect("group", canvas->transform());
  auto* group = groupGo->gameObject()->AddComponent<ToggleGroup>();
  t1->setGroup(group);
  t2->setGroup(group);
  calls.clear();
  t1->setIsOn(true);
  Tap({125, 25});  // t2 on turns t1 off
  EXPECT_TRUE(t2->isOn());
  EXPECT_FALSE(t1->isOn());
  // The toggle losing its place reports before the newly chosen one.
  EXPECT_EQ(calls, (std::vector<std::string>{"t1=on", "t1=off", "t2=on"}));
  // Without switch-off, the only toggle on stays on.
  calls.clear();
  Tap({125, 25});
  EXPECT_TRUE(t2->isOn());
  EXPECT_TRUE(calls.empty());
  t2->setInteractable(false);
  Tap({25, 25});
  EXPECT_TRUE(t1->isOn());  // t1 is still interactable
  calls.clear();
  t1->setInteractable(false);
  // This lands on t2, which was disabled above, so neither toggle reports anything.
  Tap({125, 25});
  EXPECT_TRUE(calls.empty());
}

TEST_F(SelectablesTest, SliderValuesAndPointer) {
  auto* slider = Make<Slider>("slider", {100, 100}, {200, 20});
  RectTransform* area = Rect("fill area", slider->transform());
  // Anchors at the corners with a zero size delta make the area exactly as large as the slider, so
  // pointer x 100 to 300 maps onto the full range.
  area->setAnchorMin({0, 0});
  area->setAnchorMax({1, 1});
  area->setSizeDelta({0, 0});
  RectTransform* fill = Rect("fill", area);
  fill->setSizeDelta({0, 0});
  slider->setFillRect(fill);
  slider->setMinValue(0);
  slider->setMaxValue(10);
  std::vector<float> values;
  // Added after the range is set, so that setup cannot put entries in the list.
  slider->onValueChanged().AddListener([&](float v) { values.push_back(v); });
  slider->setValue(2.5f);
  slider->setValue(2.5f);
  slider->setValue(42);  // clamped
  EXPECT_FLOAT_EQ(slider->value(), 10);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 1);
  slider->setWholeNumbers(true);
  slider->setValue(3.4f);
  // Four of the calls ask for a new or repeated value, but the repeated 2.5 adds nothing; 42 is
  // stored as 10 and 3.4 rounds to 3.
  EXPECT_EQ(values, (std::vector<float>{2.5f, 10, 3}));
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.3f);
  slider->setValue(NAN);  // refused
  EXPECT_FLOAT_EQ(slider->value(), 3);

  values.clear();
  // Rounding has to be off again, or the 2.5 expected below could not be held.
  slider->setWholeNumbers(false);
  Tap({150, 110});  // a quarter along: jumps there
  ASSERT_FALSE(values.empty());
  EXPECT_FLOAT_EQ(slider->value(), 2.5f);
  // The end point gives (250 - 100) / 200 = 0.75 of the range 0 to 10, hence 7.5.
  Drag({150, 110}, {250, 110});
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
  slider->setInteractable(false);
  values.clear();
  Drag({150, 110}, {300, 110});
  EXPECT_TRUE(values.empty());
}

TEST_F(SelectablesTest, ScrollbarValueAndDrag) {
  auto* bar = Make<Scrollbar>("bar", {0, 300}, {200, 20});
  RectTransform* area = Rect("sliding area", bar->transform());
  area->setAnchorMin({0, 0});
  area->setAnchorMax({1, 1});
  area->setSizeDelta({0, 0});
  RectTransform* handle = Rect("handle", area);
  handle->setSizeDelta({0, 0});
  handle->gameObject()->AddComponent<Image>();
  bar->setHandleRect(handle);
  // A size of 0.5 makes the handle 100 of the bar's 200 units, leaving 100 to travel. At value 1
  // its anchors therefore run from 0.5 to 1.
  bar->setSize(0.5f);
  std::vector<float> values;
  bar->onValueChanged().AddListener([&](float v) { values.push_back(v); });
  bar->setValue(0);
  EXPECT_TRUE(values.empty());  // unchanged
  bar->setValue(1.5f);
  EXPECT_FLOAT_EQ(bar->value(), 1);
  EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.5f);
  EXPECT_FLOAT_EQ(handle->anchorMax().x, 1);
  bar->setValue(0);
  values.clear();
  // Dragging the handle (x 0..100) by 50 of the 100 units it can travel: value 0.5.
  Drag({50, 310}, {100, 310});
  ASSERT_FALSE(values.empty());
  EXPECT_NEAR(bar->value(), 0.5f, 1e-5);
}

TEST_F(SelectablesTest, DropdownOptionsAndBadIndex) {
  auto* dd = Make<Dropdown>("dropdown", {0, 200}, {100, 30});
  RectTransform* label = Rect("label", dd->transform());
  auto* caption = label->gameObject()->AddComponent<Text>();
  dd->setCaptionText(caption);
  std::vector<int> values;
  dd->onValueChanged().AddListener([&](int v) { values.push_back(v); });
  // The index stays 0, so filling the list updates the caption without an event; the later check
  // of values relies on that.
  dd->AddOptions(std::vector<std::string>{"a", "b", "c"});
  EXPECT_EQ(caption->text(), "a");
  dd->setValue(2);
  EXPECT_EQ(caption->text(), "c");
  dd->setValue(7);  // out of range: clamped, logged, no change
  EXPECT_EQ(dd->value(), 2);
  EXPECT_FALSE(logs.empty());
  dd->setValue(-1);
  EXPECT_EQ(dd->value(), 0);
  EXPECT_EQ(values, (std::vector<int>{2, 0}));
  // No template is set yet, so these two taps test just the expanded state.
  Tap({50, 215});
  EXPECT_TRUE(dd->IsExpanded());
  Tap({50, 215});
  EXPECT_FALSE(dd->IsExpanded());

  // With a list template, a tap on an item selects its option.
  RectTransform* tpl = Rect("template", dd->transform());
  // The template spans 90 units below the dropdown, y 110 to 200 on the canvas. Items 30 high put
  // the second one at 140 to 170, with its middle at 155.
  Place(tpl, {0, -90}, {100, 90});
  RectTransform* item = Rect("item", tpl);
  item->setAnchorMin({0, 1});
  item->setAnchorMax({1, 1});
  item->setPivot({0.5f, 1});
  item->setSizeDelta({0, 30});
  item->setAnchoredPosition({0, 0});
  item->gameObject()->AddComponent<Image>();
  item->gameObject()->AddComponent<Toggle>();
  RectTransform* itemLabel = Rect("item label", item);
  itemLabel->setAnchorMin({0, 0});
  itemLabel->setAnchorMax({1, 1});
  itemLabel->setSizeDelta({0, 0});
  itemLabel->gameObject()->AddComponent<Text>();
  dd->setTemplate(tpl);
  values.clear();
  Tap({50, 215});
  ASSERT_NE(dd->list(), nullptr);
  EXPECT_EQ(dd->list()->GetComponentsInChildren<Toggle>().size(), 3u);
  Tap({50, 155});  // the second item (the list hangs below the dropdown: items 30 high)
  EXPECT_EQ(values, (std::vector<int>{1}));
  EXPECT_EQ(caption->text(), "b");
  EXPECT_FALSE(dd->IsExpanded());
  // Closing is visible at once through IsExpanded, but the list object is checked for after one
  // more frame.
  Frame();
  EXPECT_EQ(dd->list(), nullptr);
  dd->ClearOptions();
  EXPECT_EQ(dd->value(), 0);
  EXPECT_EQ(caption->text(), "");
}

TEST_F(SelectablesTest, InputFieldEditing) {
  auto* field = Make<InputField>("field", {0, 0}, {200, 30});
  RectTransform* label = Rect("label", field->transform());
  auto* text = label->gameObject()->AddComponent<Text>();
  field->setTextComponent(text);
  std::vector<std::string> changes, ends;
  field->onValueChanged().AddListener([&](const std::string& s) { changes.push_back(s); });
  field->onEndEdit().AddListener([&](const std::string& s) { ends.push_back(s); });
  field->setText("hello");
  field->setText("hello");
  EXPECT_EQ(changes, (std::vector<std::string>{"hello"}));
  EXPECT_EQ(text->text(), "hello");
  field->setCharacterLimit(3);
  EXPECT_EQ(field->text(), "hel");
  // Zero lifts the limit; with 3 still in force the next text would be cut short.
  field->setCharacterLimit(0);
  field->setContentType(InputField::ContentType::IntegerNumber);
  // The letter and the point are dropped while the leading minus and the digits stay.
  field->setText("-12a3.4");
  EXPECT_EQ(field->text(), "-1234");

  changes.clear();
  Tap({50, 15});
  EXPECT_TRUE(field->isFocused());
  // The 5 is appended and the x is refused, so a single change is reported.
  InputInjection::TypeText("5x");
  Frame();
  EXPECT_EQ(changes, (std::vector<std::string>{"-12345"}));
  InputInjection::KeyDown(KeyCode::Return);
  Frame();
  InputInjection::KeyUp(KeyCode::Return);
  Frame();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"-12345"}));

  field->setInteractable(false);
  Tap({50, 15});
  EXPECT_FALSE(field->isFocused());
}

}  // namespace
}  // namespace engine::testing
