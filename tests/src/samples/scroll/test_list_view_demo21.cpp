// The append/prepend list: entries and their texts, the list following both without moving,
// the jump; and the rotator.

#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/demo_rotator.h"
#include "src/samples/scroll/list_view_demo21.h"
#include "src/samples/scroll/names.h"
#include "tests/src/samples/scroll/template_panel_fixture.h"

namespace shell::testing {
namespace {

namespace n = demo_names;

// Drives the append/prepend panel through its buttons and input field, then compares the entries
// and shown rows with what each click should produce. Setup sits in Build, which a test must call
// before using the view or the panel; the rotator test needs neither and skips it.
class AppendPrependTest : public DemoPanelTest {
 public:
  // The controls exist under their names before the panel is created, and the panel is handed only
  // the list. The frames at the end let rows appear before a test reads them.
  void Build() {
    engine::RectTransform* row = RowTemplate(std::string(n::kTextRowPrefab), 50);
    row->gameObject()->AddComponent<DemoItem07>()->Label = Child<engine::Text>("Label", row);
    MakeView(ListArrangement::TopToBottom, {Entry(row->gameObject())});
    jumpButton = MakeButton(n::kJumpButton);
    appendButton = MakeButton(n::kAppendButton);
    prependButton = MakeButton(n::kPrependButton);
    jumpInput = MakeInput(n::kJumpInput);
    panel = engine::GameObject::Create("Panel")->AddComponent<ListViewDemo21>();
    panel->List = view;
    Step(3);
  }
  // An index without a visible row gives a marker text, so a comparison fails readably instead of
  // dereferencing null.
  std::string Shown(int index) {
    RecycledListItem* item = view->FindVisibleItem(index);
    return item ? item->GetComponent<DemoItem07>()->Label->text() : "(not shown)";
  }
  // k counts prepends from 1, so after two clicks index 0 holds number 2 and index 1 holds number
  // 1.
  static std::string Prepended(int k) {
    return std::string(n::kPrependPrefix) + std::to_string(k) + std::string(n::kPrependSuffix);
  }

  engine::Button *jumpButton = nullptr, *appendButton = nullptr, *prependButton = nullptr;
  engine::InputField* jumpInput = nullptr;
  ListViewDemo21* panel = nullptr;
};

TEST_F(AppendPrependTest, PrependsAndAppendsKeepThePositionAndTheNumbering) {
  Build();
  ASSERT_EQ(panel->Entries.size(), 100u);
  EXPECT_EQ(Shown(0), "Item0");
  EXPECT_EQ(Shown(5), "Item5");
  const float y = ContentY();
  Click(prependButton);
  Click(prependButton);
  Click(appendButton);
  ASSERT_EQ(panel->Entries.size(), 103u);
  EXPECT_EQ(panel->Entries[0].Text, Prepended(2));
  EXPECT_EQ(panel->Entries[1].Text, Prepended(1));
  for (int i = 0; i < 100; ++i) EXPECT_EQ(panel->Entries[static_cast<size_t>(i + 2)].Text, "Item" + std::to_string(i));
  // The number matches the entry's index: 100 initial entries plus 2 prepended put the appended
  // one at 102, not 100.
  EXPECT_EQ(panel->Entries[102].Text, "Item102");
  EXPECT_EQ(view->ItemCount(), 103);
  Step(2);
  // Same place, every shown entry one index further on.
  EXPECT_FLOAT_EQ(ContentY(), y);
  EXPECT_EQ(Shown(0), Prepended(2));
  EXPECT_EQ(Shown(2), "Item0");
  // Two prepends shift every older entry by two, so index 5 now holds what was at index 3.
  EXPECT_EQ(Shown(5), "Item3");
  // The end shows the appended entry.
  view->ScrollToItem(102, 0);
  Step(3);
  EXPECT_EQ(Shown(102), "Item102");
  EXPECT_EQ(panel->PrependCounter, 2);
  ExpectEveryObjectOnce(*view);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(AppendPrependTest, JumpsAndIgnoredInput) {
  Build();
  Type(jumpInput, "50");
  Click(jumpButton);
  Step(3);
  ASSERT_NE(view->FindVisibleItem(50), nullptr);
  EXPECT_NEAR(OffsetInView(view->FindVisibleItem(50)), 0, 0.01);
  const float y = ContentY();
  // The list rests at item 50, so input wrongly read as 0 would move the content and be noticed.
  for (const char* input : {"-1", "fifty", ""}) {
    Type(jumpInput, input);
    Click(jumpButton);
    Step(2);
    EXPECT_FLOAT_EQ(ContentY(), y) << input;
  }
  // The callback answers nothing outside the entries.
  EXPECT_EQ(panel->OnGetItemByIndex(view, -1), nullptr);
  // With 100 entries the last valid index is 99, so 100 is the first one past the end.
  EXPECT_EQ(panel->OnGetItemByIndex(view, 100), nullptr);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(AppendPrependTest, RotatorTurnsAroundZAtItsSpeed) {
  auto* rotator = engine::GameObject::Create("Busy")->AddComponent<DemoRotator>();
  EXPECT_FLOAT_EQ(rotator->Speed, 1);
  // The tilt around x shows that turning changes z alone.
  rotator->transform()->setLocalEulerAngles({10, 0, 0});
  rotator->Advance(1);
  engine::Vector3 e = rotator->transform()->localEulerAngles();
  EXPECT_NEAR(e.x, 10, 1e-3);
  EXPECT_NEAR(e.y, 0, 1e-3);
  EXPECT_NEAR(e.z, 1, 1e-3);
  // Driven by the frames: 90 degrees a second for half a second.
  rotator->Speed = 90;
  Step(30);
  // 1 degree from the direct Advance plus 90 * 0.5 = 45 from the frames.
  EXPECT_NEAR(rotator->transform()->localEulerAngles().z, 46, 0.01);
}

}  // namespace
}  // namespace shell::testing
