// The circle gesture that opens the console and the double tap, driven by injected touches (the
// phone) and by the mouse (other platforms).
#include <gtest/gtest.h>

#include <cmath>

#include "tests/src/debug/console_fixture.h"

namespace shell::testing {
namespace {

using engine::InputInjection;
using engine::Vector2;

// One injected input step, followed by a frame.
struct Step {
  enum Kind { Down, Move, Up, SecondDown, SecondUp, Wait } kind;
  // Position for presses and moves. Run ignores it for the two releases and lets go of the mouse
  // at the last position played.
  Vector2 p;
};
using Path = std::vector<Step>;

// The 800 x 600 screen: a closed loop needs a path longer than (800 + 600) / 4 = 350 pixels that
// ends less than (800 + 600) / 8 = 175 pixels from where it began.
Path Circle(Vector2 centre, float radius, float degrees, float stepDegrees = 15) {
  Path path;
  path.push_back({Step::Down, centre + Vector2(radius, 0)});
  // At 15 degrees a step a full circle takes 24 moves, and the small slack keeps rounding from
  // dropping the last. With radius 100 each chord is about 26 pixels, so the loop is about 627
  // long; with radius 40 it is about 251, short of the 350 needed.
  for (float a = stepDegrees; a <= degrees + 1e-3f; a += stepDegrees) {
    float r = a * 3.14159265f / 180;
    path.push_back({Step::Move, centre + Vector2(radius * std::cos(r), radius * std::sin(r))});
  }
  return path;
}
// The first path is taken by value and extended, so a chain of + plays its parts from left to
// right.
Path operator+(Path a, const Path& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Path Lift() { return {{Step::Up, {}}}; }
// Goes down and up again while the first finger still rests on the screen. Run plays it for touch
// only; with the mouse these steps just pass a frame each.
Path SecondFinger() { return {{Step::SecondDown, {600, 100}}, {Step::SecondUp, {}}}; }
// Right and straight back: long and closed, but it turns back sharply.
Path BackAndForth() {
  Path path{{Step::Down, {200, 300}}};
  for (int i = 1; i <= 10; ++i) path.push_back({Step::Move, {200.0f + 20 * i, 300}});
  // Out to x = 400 and back to 200 makes 400 pixels with no gap, so length and closeness are met
  // and the sharp turn alone keeps the console shut.
  for (int i = 9; i >= 0; --i) path.push_back({Step::Move, {200.0f + 20 * i, 300}});
  return path;
}

class GestureTest : public ConsoleTest {
 protected:
  // Runs the path; true when the console opened.
  bool Run(LogConsole* c, const Path& path, bool touch) {
    for (const Step& s : path) {
      switch (s.kind) {
        case Step::Down:
          if (touch) InputInjection::TouchBegin(0, s.p);
          else InputInjection::MouseDown(0, s.p);
          last_ = s.p;
          break;
        case Step::Move:
          if (touch) InputInjection::TouchMove(0, s.p);
          else InputInjection::MouseMove(s.p);
          last_ = s.p;
          break;
        case Step::Up:
          if (touch) InputInjection::TouchEnd(0);
          else InputInjection::MouseUp(0, last_);
          break;
        case Step::SecondDown:
          if (touch) InputInjection::TouchBegin(1, s.p);
          break;
        case Step::SecondUp:
          if (touch) InputInjection::TouchEnd(1);
          break;
        case Step::Wait: break;
      }
      // Each step gets its own frame, so the console sees the positions one by one and not just
      // the latest.
      Frames(1);
      // Returning here leaves the rest of the path unplayed, possibly with the finger or button
      // still down.
      if (c->isOpen) return true;
    }
    return false;
  }
  Vector2 last_;
};

TEST_F(GestureTest, CirclesOpenTheConsoleByTheRules) {
  const Vector2 centre{400, 300};
  struct Case {
    const char* name;
    bool touch;
    int circlesToOpen;
    Path path;
    bool opens;
  };
  // The three quarter circle is long enough, at about 705 pixels, but ends some 212 from its
  // start, over the limit of 175. With two circles needed, lifting the finger between them keeps
  // the first one counted, while releasing the mouse button or touching with a second finger loses
  // it.
  const Case cases[] = {
      {"a circle (touch)", true, 1, Circle(centre, 100, 360), true},
      {"a circle (mouse)", false, 1, Circle(centre, 100, 360), true},
      {"too small: one loop of 251 px", true, 1, Circle(centre, 40, 360) + Lift(), false},
      {"not closed: three quarters of a wide circle", true, 1, Circle(centre, 150, 270) + Lift(), false},
      {"turns back sharply", true, 1, BackAndForth() + Lift(), false},
      {"turns back sharply (mouse)", false, 1, BackAndForth() + Lift(), false},
      {"two circles with the finger lifted between", true, 2, Circle(centre, 100, 360) + Lift() + Circle(centre, 100, 360),
       true},
      {"two circles with the button released between", false, 2,
       Circle(centre, 100, 360) + Lift() + Circle(centre, 100, 360), false},
      {"a second finger between two circles", true, 2,
       Circle(centre, 100, 360) + SecondFinger() + Lift() + Circle(centre, 100, 360), false},
      {"two circles in one stroke", false, 2, Circle(centre, 100, 360) + Circle(centre, 100, 360), true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The case before may have returned with a press still held, so engine and input both start
    // afresh.
    engine::Engine::Reset();
    engine::Input::ResetAll();
    engine::Application::setPlatform(k.touch ? engine::RuntimePlatform::IPhonePlayer
                                              : engine::RuntimePlatform::LinuxPlayer);
    LogConsole* c = MakeConsole();
    c->circlesToOpen = k.circlesToOpen;
    bool opened = Run(c, k.path + Lift(), k.touch);
    EXPECT_EQ(opened, k.opens);
    if (opened) {
      // Opening adds the toggle and shows the list page.
      EXPECT_EQ(c->gameObject()->GetComponents<LogConsoleToggle>().size(), 1u);
      EXPECT_EQ(c->currentPage, 1);
      EXPECT_GE(c->circleCount, k.circlesToOpen);
    }
  }
}

TEST_F(GestureTest, PointsAreRecordedOnlyWhenTheFingerMovesFarEnough) {
  engine::Application::setPlatform(engine::RuntimePlatform::IPhonePlayer);
  LogConsole* c = MakeConsole();
  InputInjection::TouchBegin(0, {100, 100});
  Frames(1);
  EXPECT_TRUE(c->gesturePoints.empty());  // the press itself is no point
  // 5-pixel moves: a point, then one each time the finger is more than 10 pixels from the last.
  std::vector<std::size_t> counts;
  // A point needs more than 10 pixels from the last one: x = 105 is the first, 110 and 115 are too
  // near (115 is exactly 10 away), 120 is the second and 135 the third.
  for (int i = 1; i <= 9; ++i) {
    InputInjection::TouchMove(0, {100.0f + 5 * i, 100});
    Frames(1);
    counts.push_back(c->gesturePoints.size());
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 1, 2, 2, 2, 3, 3, 3}));
  // A resting finger adds nothing.
  Frames(5);
  EXPECT_EQ(c->gesturePoints.size(), 3u);
  InputInjection::TouchEnd(0);
  Frames(1);
  EXPECT_TRUE(c->gesturePoints.empty());
  EXPECT_FALSE(c->isOpen);
}

TEST_F(GestureTest, DoubleTapWithinAFifthOfASecond) {
  struct Case {
    bool touch;
    float gap;
    bool second;
  };
  const Case cases[] = {{true, 0.1f, true}, {true, 0.3f, false}, {false, 0.1f, true}, {false, 0.3f, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.touch ? "touch " : "mouse ") + std::to_string(k.gap));
    engine::Engine::Reset();
    engine::Input::ResetAll();
    engine::Application::setPlatform(k.touch ? engine::RuntimePlatform::IPhonePlayer
                                              : engine::RuntimePlatform::LinuxPlayer);
    LogConsole* c = MakeConsole();
    auto press = [&] {
      if (k.touch) InputInjection::TouchBegin(0, {50, 50});
      else InputInjection::MouseDown(0, {50, 50});
      engine::Engine::Step(0.01f);
      // Asked after the frame that sees the press and before the release.
      bool tapped = c->DetectDoubleTap();
      if (k.touch) InputInjection::TouchEnd(0);
      else InputInjection::MouseUp(0, {50, 50});
      engine::Engine::Step(0.01f);
      return tapped;
    };
    EXPECT_FALSE(press());
    // The presses add 0.02 seconds of their own, so the two checks are 0.12 or 0.32 seconds apart,
    // on either side of the 0.2 limit.
    engine::Engine::Step(k.gap);
    EXPECT_EQ(press(), k.second);
  }
}

}  // namespace
}  // namespace shell::testing
