/*
 * Checks that injected touch, mouse, key and axis events reach the Input queries frame by frame.
 * InputInjection only queues an event; Input::ProcessFrame applies what is queued and starts a new
 * input frame, so a query shows an event only after the next such call. Began, Down and Up states
 * last for one frame, while held states stay until the release is processed.
 */
#include <gtest/gtest.h>

#include "host/engine/platform/input.h"

namespace engine {
namespace {

// Input's state is static and shared by the tests, so it is cleared before and after each one: a
// finger or key left down would otherwise be seen by the next.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::ResetAll(); }
  void TearDown() override { Input::ResetAll(); }
};

TEST_F(InputTest, TouchPhasesAcrossFrames) {
  InputInjection::TouchBegin(3, {10, 20});
  EXPECT_EQ(Input::touchCount(), 0);  // queued until the input phase
  Input::ProcessFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  // With no event queued, a finger that is down turns Stationary instead of repeating Began.
  Input::ProcessFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  InputInjection::TouchMove(3, {15, 20});
  Input::ProcessFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 0));
  InputInjection::TouchEnd(3);
  Input::ProcessFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Input::ProcessFrame();
  EXPECT_EQ(Input::touchCount(), 0);
  Touch t = Input::GetTouch(5);  // out of range: logged, default
  // 0 is a real finger id too (used just below), so only touchCount tells whether an index holds a
  // touch.
  EXPECT_EQ(t.fingerId, 0);

  // Two fingers count as two while both are down; a cancelled one reads Canceled for its last
  // frame (still counted), then it is gone and the other stays in its place.
  InputInjection::TouchBegin(0, {1, 1});
  InputInjection::TouchBegin(1, {50, 50});
  Input::ProcessFrame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  InputInjection::TouchCancel(0);
  InputInjection::TouchMove(1, {60, 50});
  Input::ProcessFrame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  Input::ProcessFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  // Index 0 now holds finger 1: an index is not an identity, and a finger has to be followed by
  // its fingerId.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(60, 50));
}

TEST_F(InputTest, TouchesDriveTheMouseQueries) {
  InputInjection::TouchBegin(0, {30, 40});
  Input::ProcessFrame();
  // A touch acts as button 0 and sets the mouse position, while mousePresent stays false.
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(30, 40, 0));
  EXPECT_FALSE(Input::mousePresent());
  InputInjection::TouchMove(0, {35, 40});
  Input::ProcessFrame();
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  InputInjection::TouchEnd(0);
  Input::ProcessFrame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Input::setSimulateMouseWithTouches(false);
  InputInjection::TouchBegin(1, {1, 1});
  Input::ProcessFrame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, MouseKeysAxesAndClipboard) {
  EXPECT_FALSE(Input::mousePresent());
  InputInjection::MouseDown(0, {5, 6});
  InputInjection::KeyDown(KeyCode::Space);
  InputInjection::SetAxis("Horizontal", 0.5f);
  Input::ProcessFrame();
  EXPECT_TRUE(Input::mousePresent());
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(5, 6, 0));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey("space"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
  // No event is queued for this frame: the press edge ends and the held state remains.
  Input::ProcessFrame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  InputInjection::MouseUp(0, {5, 6});
  InputInjection::KeyUp(KeyCode::Space);
  Input::ProcessFrame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey("no such key"));  // logged
  EXPECT_FLOAT_EQ(Input::GetAxis("Nope"), 0.0f);
  // Keys drive the default axes when nothing was injected for them.
  InputInjection::KeyDown(KeyCode::UpArrow);
  Input::ProcessFrame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);

  // The copy buffer is not queued like the events: it reads back without a ProcessFrame.
  GUIUtility::setSystemCopyBuffer("copied");
  EXPECT_EQ(GUIUtility::systemCopyBuffer(), "copied");
}

}  // namespace
}  // namespace engine
