// The system cursor.
#include <gtest/gtest.h>

#include "host/engine/assets/texture2d.h"
#include "host/engine/media/cursor.h"
#include "tests/host/engine/core/core_test_util.h"

namespace engine {
namespace {

// Checks that the cursor keeps the texture, hotspot and mode of the latest SetCursor call and
// counts the calls. This state is static, so the fixture resets it before each test for a known
// start and again afterwards so that none of it reaches other tests.
class CursorTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Cursor::Reset();
  }
  void TearDown() override {
    Cursor::Reset();
    CoreTest::TearDown();
  }
};

TEST_F(CursorTest, SetCursorRecordsTheCurrentCursorAndEachCall) {
  EXPECT_EQ(Cursor::texture(), nullptr);  // the default cursor
  EXPECT_EQ(Cursor::setCount(), 0);
  Texture2D* arrows = Texture2D::Create(32, 32);
  Cursor::SetCursor(arrows, {16, 16}, CursorMode::Auto);
  EXPECT_EQ(Cursor::texture(), arrows);
  EXPECT_EQ(Cursor::hotspot(), Vector2(16, 16));
  EXPECT_EQ(Cursor::mode(), CursorMode::Auto);
  // The same texture with another hotspot and mode still replaces both values.
  Cursor::SetCursor(arrows, {4, 8}, CursorMode::ForceSoftware);
  EXPECT_EQ(Cursor::hotspot(), Vector2(4, 8));
  EXPECT_EQ(Cursor::mode(), CursorMode::ForceSoftware);
  // Null goes back to the default; a destroyed texture reads as the default too.
  Cursor::SetCursor(nullptr, {0, 0}, CursorMode::Auto);
  EXPECT_EQ(Cursor::texture(), nullptr);
  Cursor::SetCursor(arrows, {16, 16}, CursorMode::Auto);
  Object::DestroyImmediate(arrows, true);
  EXPECT_EQ(Cursor::texture(), nullptr);
  // Three calls with the texture and one with null make 4; destroying the texture is not counted.
  EXPECT_EQ(Cursor::setCount(), 4);
}

}  // namespace
}  // namespace engine
