/*
 * Checks the demo helpers: a handle that resizes its rectangle by dragging and swaps the mouse
 * cursor near the edge, and the frame-rate label. The handle tests place a rectangle at a known
 * screen position, then call the handle's methods directly. Mouse state is injected and takes a
 * processed frame to reach Update.
 */
#include <cmath>

#include "host/engine/media/cursor.h"
#include "host/engine/platform/input.h"
#include "host/engine/ui/rect_transform.h"
#include "src/samples/scroll/demo_support.h"
#include "tests/src/samples/scroll/demo_fixture.h"

namespace shell::testing {
namespace {

// A 200 x 300 rectangle whose top-left corner (its pivot) sits at screen (100, 500).
class DemoResizeHandleTest : public DemoTest {
 protected:
  // Input and cursor state is global, so it is cleared here and again in TearDown to keep tests
  // from affecting each other.
  void SetUp() override {
    DemoTest::SetUp();
    engine::Input::ResetAll();
    engine::Cursor::Reset();
    engine::GameObject* go = engine::GameObject::Create("Viewport");
    rect = go->AddComponent<engine::RectTransform>();
    // With the pivot at the top left, a point's local x is the width it asks for and its negated
    // local y is the height.
    rect->setPivot(engine::Vector2(0, 1));
    rect->setSizeDelta(engine::Vector2(200, 300));
    rect->setPosition(engine::Vector3(100, 500, 0));
    handle = go->AddComponent<DemoResizeHandle>();
    handle->DragAction = [this] { ++drags; };
  }
  void TearDown() override {
    engine::Input::ResetAll();
    engine::Cursor::Reset();
    DemoTest::TearDown();
  }
  engine::RectTransform* rect = nullptr;
  DemoResizeHandle* handle = nullptr;
  int drags = 0;
};

TEST_F(DemoResizeHandleTest, DragResizesOnlyBelowTheTopOrRightOfTheLeftEdge) {
  struct Case {
    bool vertical;
    engine::Vector2 screen;
    float width, height;
  };
  const Case cases[] = {
      {true, {150, 250}, 200, 250},   // local y = -250
      {true, {150, 520}, 200, 300},   // above the top: unchanged
      {false, {420, 400}, 320, 300},  // local x = 320
      {false, {80, 400}, 200, 300},   // left of the left edge: unchanged
  };
  // The size is reset for each case, so an unchanged 200 or 300 means this drag left that side
  // alone. IsVertical picks the one side that may change.
  for (const Case& c : cases) {
    rect->setSizeDelta(engine::Vector2(200, 300));
    handle->IsVertical = c.vertical;
    int before = drags;
    handle->DragTo(c.screen);
    EXPECT_FLOAT_EQ(rect->rect().width, c.width) << c.screen.x << "," << c.screen.y;
    EXPECT_FLOAT_EQ(rect->rect().height, c.height) << c.screen.x << "," << c.screen.y;
    // The callback runs once per drag, even when the position is rejected and the size stays the
    // same.
    EXPECT_EQ(drags, before + 1);
  }
}

TEST_F(DemoResizeHandleTest, CursorChangesOnlyWithAMouseAndATexture) {
  handle->IsVertical = true;
  engine::PointerEventData event(nullptr);
  // No texture: never touches the cursor, even while dragging.
  engine::InputInjection::SetMousePresent(true);
  engine::Input::ProcessFrame();
  handle->OnBeginDrag(event);
  handle->Update();
  handle->OnEndDrag(event);
  handle->Update();
  EXPECT_EQ(engine::Cursor::setCount(), 0);

  handle->CursorTexture = texture_;
  // Near the bottom edge (local y = -295): the resize cursor; far from it: the default one.
  engine::InputInjection::MouseMove(engine::Vector2(150, 205));
  // The bottom edge is at screen y 500 - 300 = 200, so the mouse at 205 is 5 above it. At 400 it
  // is 200 away, and the default cursor, a null texture, returns.
  engine::Input::ProcessFrame();
  handle->Update();
  EXPECT_EQ(engine::Cursor::texture(), texture_);
  engine::InputInjection::MouseMove(engine::Vector2(150, 400));
  engine::Input::ProcessFrame();
  handle->Update();
  EXPECT_EQ(engine::Cursor::texture(), nullptr);
  // Taken as a baseline, so that the touch part can show that not one further cursor call was
  // made.
  int count = engine::Cursor::setCount();

  // A touch device: the cursor is left alone, dragging still resizes.
  engine::InputInjection::SetMousePresent(false);
  engine::Input::ProcessFrame();
  handle->OnBeginDrag(event);
  EXPECT_TRUE(handle->IsDragging);
  handle->Update();
  handle->DragTo(engine::Vector2(150, 100));
  handle->OnEndDrag(event);
  EXPECT_FALSE(handle->IsDragging);
  EXPECT_EQ(engine::Cursor::setCount(), count);
  // Screen y 100 is local -400, hence a height of 400.
  EXPECT_FLOAT_EQ(rect->rect().height, 400);
}

TEST_F(DemoTest, FpsLabelRectAndSmoothing) {
  EXPECT_FLOAT_EQ(DemoFpsLabel::LabelRect(1920, 1080).height, 21);
  EXPECT_FLOAT_EQ(DemoFpsLabel::LabelRect(1920, 1080).width, 1920);
  auto* label = engine::GameObject::Create("Fps")->AddComponent<DemoFpsLabel>();
  // Enough equal frames for the smoothed time to settle on 0.02 s, which is 1 / 0.02 = 50 frames a
  // second in the text.
  for (int i = 0; i < 200; ++i) label->Advance(0.02f);
  EXPECT_NEAR(label->SmoothedFrameTime, 0.02f, 1e-6);
  EXPECT_NE(label->Text().find("50.0"), std::string::npos) << label->Text();
}

}  // namespace
}  // namespace shell::testing
