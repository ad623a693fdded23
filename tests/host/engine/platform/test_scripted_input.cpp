// Scripted input: when each step reaches the engine's input, and which lines are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/engine/platform/input.h"
#include "host/engine/platform/input_doc.h"
#include "host/engine/platform/scripted_input.h"

using namespace engine;

namespace {

// Feeds `frames` frames of `dt` seconds and records what Input says after each input phase.
struct Recorder {
  // One entry for each frame on which the probe returned text, as the frame number, a colon and
  // the text; quiet frames leave no entry.
  std::vector<std::string> lines;
  void Run(ScriptedInput& script, int frames, double dt, const std::function<std::string()>& probe) {
    for (int f = 1; f <= frames; ++f) {
      // Frame f starts at (f - 1) * dt, so frame 1 is at time 0. The order matters: Feed hands
      // over the steps that are due, ProcessFrame turns them into this frame's input state, and
      // only then does the probe read it.
      script.Feed(f, (f - 1) * dt);
      Input::ProcessFrame();
      std::string s = probe();
      if (!s.empty()) lines.push_back(std::to_string(f) + ":" + s);
    }
  }
};

class ScriptedInputTest : public ::testing::Test {
 protected:
  // Input is static, so a button or key left down by one test would otherwise still be held in the
  // next.
  void SetUp() override { Input::ResetAll(); }
  void TearDown() override { Input::ResetAll(); }
};

// Describes the left button's press and release, the right button's press, and the position. The
// position is added on such a change or while the left button is held, so the steps of a drag show
// as bare coordinates and an idle mouse gives an empty string.
std::string Mouse() {
  std::string s;
  if (Input::GetMouseButtonDown(0)) s += "down ";
  if (Input::GetMouseButtonUp(0)) s += "up ";
  if (Input::GetMouseButtonDown(1)) s += "right-down ";
  if (!s.empty() || Input::GetMouseButton(0)) {
    Vector3 p = Input::mousePosition();
    s += std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
  }
  return s;
}

}  // namespace

TEST_F(ScriptedInputTest, StepsArriveOnTheirFrames) {
  ScriptedInput script = ScriptedInput::Parse(
      "# a comment\n"
      "\n"
      "frame 2 click 10 20\n"
      "time 0.1 click 30 40 right\n"   // frame 6 at 0.02 s a frame starts at 0.1
      "frame 8 drag 0 0 30 60 3\n",
      "input.txt");
  // Comments and blank lines are not events, and a click or drag counts once although it spreads
  // over several frames.
  EXPECT_EQ(script.eventCount(), 3u);
  Recorder r;
  r.Run(script, 14, 0.02, Mouse);
  // A click is pressed on its own frame and released on the next; the right button's release is
  // missing because Mouse() does not ask for it. The drag presses on frame 8, moves by (10, 20) on
  // each of its 3 steps and releases on frame 12, one frame after the last step.
  EXPECT_EQ(r.lines, (std::vector<std::string>{"2:down 10,20", "3:up 10,20", "6:right-down 30,40", "8:down 0,0",
                                               "9:10,20", "10:20,40", "11:30,60", "12:up 30,60"}));
  EXPECT_TRUE(script.finished());
}

TEST_F(ScriptedInputTest, TouchesAndKeys) {
  ScriptedInput script = ScriptedInput::Parse(
      "frame 1 tap 5 6\n"
      "frame 3 touch begin 2 100 100\n"
      "frame 4 touch move 2 110 100\n"
      "frame 5 touch end 2\n"
      "frame 6 key space\n"
      "frame 8 key down left shift\n"
      "frame 9 key up left shift\n"
      "frame 10 type hi there\n",
      "input.txt");
  Recorder r;
  r.Run(script, 11, 0.02, [] {
    std::string s;
    // A touch is written as finger/phase@x, with the phase as its enum number.
    for (const Touch& t : Input::touches())
      s += "touch" + std::to_string(t.fingerId) + "/" + std::to_string(static_cast<int>(t.phase)) + "@" +
           std::to_string(static_cast<int>(t.position.x)) + " ";
    if (Input::GetKeyDown(KeyCode::Space)) s += "space-down ";
    if (Input::GetKeyUp(KeyCode::Space)) s += "space-up ";
    if (Input::GetKeyDown(KeyCode::LeftShift)) s += "shift-down ";
    if (Input::GetKeyUp(KeyCode::LeftShift)) s += "shift-up ";
    s += Input::inputString();
    return s;
  });
  // A tap is finger 0 beginning on one frame and ending on the next, and "key space" is likewise a
  // press and then a release. "touch end" gives no position, so the last one, 110, stays. Typed
  // text arrives whole on one frame with its inner space.
  EXPECT_EQ(r.lines, (std::vector<std::string>{"1:touch0/0@5 ", "2:touch0/3@5 ", "3:touch2/0@100 ", "4:touch2/1@110 ",
                                               "5:touch2/3@110 ", "6:space-down ", "7:space-up ", "8:shift-down ",
                                               "9:shift-up ", "10:hi there"}));
}

TEST_F(ScriptedInputTest, BadLinesNameTheirPlace) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"click 1 2\n", "in.txt:1: a line starts with \"frame N\" or \"time S\", got \"click\""},
      {"\n# fine\nframe 0 click 1 2\n", "in.txt:3: the frame must be a whole number >= 1, got \"0\""},
      {"frame x click 1 2\n", "in.txt:1: the frame must be a whole number >= 1, got \"x\""},
      {"time -1 click 1 2\n", "in.txt:1: the time must be >= 0"},
      {"frame 3\n", "in.txt:1: missing action after \"frame 3\""},
      {"frame 3 click 1\n", "in.txt:1: missing y"},
      {"frame 3 click 1 two\n", "in.txt:1: y must be a number, got \"two\""},
      {"frame 3 click 1 2 sideways\n", "in.txt:1: the button is left, right or middle, got \"sideways\""},
      {"frame 3 click 1 2 left extra\n", "in.txt:1: unexpected \"extra\""},
      {"frame 3 key down\n", "in.txt:1: missing key name"},
      {"frame 3 key warp\n", "in.txt:1: unknown key \"warp\""},
      {"frame 3 touch hover 1 2 3\n", "in.txt:1: touch begin, move, end or cancel, got \"hover\""},
      {"frame 3 drag 0 0 1 1 0\n", "in.txt:1: the number of steps must be a whole number >= 1, got \"0\""},
      {"frame 3 button Fire1 maybe\n", "in.txt:1: button NAME down or up, got \"maybe\""},
      {"frame 3 wiggle\n", "in.txt:1: unknown action \"wiggle\""},
  };
  for (const auto& c : cases) {
    try {
      ScriptedInput::Parse(c.text, "in.txt");
      // Reached only when Parse did not throw. The failure is recorded without leaving the loop,
      // so the other cases still run.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const ScriptedInputError& e) {
      // Searching back from position 0 can match only at the start, so a message may say more
      // after the expected text.
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
    }
  }
  // A file that cannot be loaded raises the same error type as a bad line.
  EXPECT_THROW(ScriptedInput::Load("/nonexistent/input.txt"), ScriptedInputError);
}

namespace {

// The reference's example file uses every action the format has, and runs to its end.
TEST_F(ScriptedInputTest, TheReferenceExampleUsesEveryActionAndRuns) {
  const std::string example = kScriptedInputExample;
  // The leading space makes each action match from the start of a word. The plain key press is
  // looked up as " key space" because " key " alone would also be found in " key down ".
  const char* actions[] = {" click ",      " mouse down ", " mouse up ",     " mouse move ",   " scroll ",
                           " drag ",       " tap ",        " touch begin ",  " touch move ",   " touch end ",
                           " touch cancel ", " key space", " key down ",     " key up ",       " type ",
                           " axis ",       " button "};
  for (const char* a : actions) EXPECT_NE(example.find(a), std::string::npos) << a;
  // A line starting with "time" must be there too, so that both ways of placing a step are used.
  EXPECT_NE(example.find("\ntime "), std::string::npos);
  ScriptedInput script = ScriptedInput::Parse(example, "example.txt");
  EXPECT_EQ(script.eventCount(), 21u);
  Recorder r;
  // Presses and typed text last a single frame, so each flag keeps whether its input was seen on
  // any frame so far.
  bool clicked = false, shifted = false, typed = false, escaped = false;
  // 60 frames of 0.1 s cover start times from 0 to 5.9 s, and the whole example has to finish
  // within them.
  r.Run(script, 60, 0.1, [&] {
    clicked = clicked || Input::GetMouseButtonDown(0);
    shifted = shifted || Input::GetKeyDown("left shift");
    typed = typed || Input::inputString() == "hello world";
    escaped = escaped || Input::GetKeyDown("escape");
    // The flags hold the result, so the empty string keeps the recorder from storing lines.
    return std::string();
  });
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(shifted);
  EXPECT_TRUE(typed);
  EXPECT_TRUE(escaped);
}

}  // namespace
