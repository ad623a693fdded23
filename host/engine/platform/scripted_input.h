#pragma once
// Scripted input: a small text file of timed pointer, touch and key events that a headless run
// feeds through the injection API (InputInjection), so every event reaches the game as a
// person's would: through the input phase of the frame and, for pointers, the event system's
// raycasts and handlers.
//
// One event per line; blank lines and lines starting with '#' are ignored:
//   frame N ACTION ARGS...     before the input phase of frame N (the first frame is 1)
//   time S ACTION ARGS...      before the first frame that starts at S seconds of the run or later
// Actions (X, Y are screen pixels from the bottom-left corner; BUTTON is left, right or middle,
// default left):
//   click X Y [BUTTON]         mouse to X, Y and the button down; up on the next frame
//   mouse down X Y [BUTTON]    mouse up X Y [BUTTON]    mouse move X Y    scroll DX DY
//   drag X1 Y1 X2 Y2 [FRAMES]  the left button down at X1, Y1, moved in FRAMES steps (default 10),
//                              one a frame, to X2, Y2, and up there on the frame after
//   tap X Y                    a touch (finger 0) begins at X, Y and ends on the next frame
//   touch begin ID X Y         touch move ID X Y    touch end ID [X Y]    touch cancel ID
//   key NAME                   the key down, up on the next frame (NAME as Input.GetKey spells
//   key down NAME              it: a, space, return, left shift, f1, ...)
//   key up NAME
//   type TEXT                  the rest of the line as typed characters
//   axis NAME VALUE            button NAME down|up      (virtual axes and buttons by name)
// Events due at the same frame go in the file's order. Actions that span frames (click, drag,
// tap, key) take their later steps on the frames that follow the one they start in.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A line that cannot be read: what() is "FILE:LINE: problem".
class ScriptedInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ScriptedInput {
 public:
  ScriptedInput() = default;
  // Reads a script; `sourceName` names it in errors. Throws ScriptedInputError.
  static ScriptedInput Parse(std::string_view text, const std::string& sourceName);
  static ScriptedInput Load(const std::string& path);

  // Injects every step due before frame `frame` (1-based) that starts `seconds` into the run.
  // Call once per frame, before the frame runs, with increasing frames.
  void Feed(std::int64_t frame, double seconds);
  // Every event has been injected.
  bool finished() const { return startedCount_ == events_.size() && pending_.empty(); }
  std::size_t eventCount() const { return events_.size(); }

 private:
  // Step k of an event runs k frames after the event starts. Steps are made when they run, so a
  // long drag costs no more memory than a click.
  using Step = std::function<void(std::size_t k)>;
  struct Event {
    bool byTime = false;
    std::int64_t frame = 0;
    double seconds = 0;
    std::size_t stepCount = 0;
    Step step;
  };
  // The next step of an event that has started: step `next` of events_[event], due at `frame`.
  struct Pending {
    std::int64_t frame;
    std::size_t event;
    std::size_t next;
  };
  std::vector<Event> events_;  // in the file's order
  std::vector<bool> started_;
  std::size_t startedCount_ = 0;
  std::vector<Pending> pending_;  // in the order the events started
};

}  // namespace engine
