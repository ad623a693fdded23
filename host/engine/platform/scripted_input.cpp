/*
 * Turns a text script into timed events and plays them into InputInjection. Parse checks the whole
 * text up front and stores each action as a step function with a step count, so a malformed line
 * throws before anything is injected. Feed, called with the current frame and time ahead of that
 * frame's input phase, starts the events that are due by running their step 0. Later steps wait in
 * pending_ and normally run one per frame. The three lists are tied together by event index, so
 * finished events stay in events_.
 */
#include "host/engine/platform/scripted_input.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "host/engine/platform/input.h"

namespace engine {

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The white space that separates words (what a stream's >> skips).
constexpr const char* kSpace = " \t\n\v\f\r";

// The text after the first `skip` words (for names with spaces and typed text).
std::string Rest(const std::string& line, std::size_t skip) {
  // Each round passes over white space and then one word, leaving pos just after that word. For
  // `frame 29 key down left shift` and skip 4, the result is `left shift`.
  std::size_t pos = 0;
  for (std::size_t i = 0; i < skip; ++i) {
    pos = line.find_first_not_of(kSpace, pos);
    pos = line.find_first_of(kSpace, pos);
    if (pos == std::string::npos) return {};
  }
  pos = line.find_first_not_of(kSpace, pos);
  if (pos == std::string::npos) return {};
  // Spacing inside the text is kept as written, which joining the split words would lose. White
  // space at the end of the line is dropped.
  std::string rest = line.substr(pos, line.find_last_not_of(kSpace) + 1 - pos);
  return rest;
}

// A word of the file as an error quotes it: in quotes, and cut (at a character boundary) when it
// is long, so that a stray line of junk gives a readable message.
constexpr std::size_t kQuotedLimit = 40;
std::string Quoted(std::string_view word) {
  std::string out = "\"";
  if (word.size() <= kQuotedLimit) {
    out.append(word);
  } else {
    // word[cut] is the first byte left out. If it is a continuation byte, the cut moves back to
    // the lead byte, dropping that character whole: a two-byte character at bytes 39 and 40 gives
    // a cut of 39.
    std::size_t cut = kQuotedLimit;
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;  // inside a UTF-8 sequence
    out.append(word.substr(0, cut));
    out += "...";
  }
  out += '"';
  return out;
}

// Checks and converts the words of one line; failures throw with the source name and line number
// in front, as in `demo.txt:3: ...`. It holds references, so it must not outlive the pass of
// Parse's loop that owns the words. Indexes count from the line's first word, so 0 is `frame` or
// `time`.
struct LineReader {
  const std::string& source;
  int lineNo;
  const std::vector<std::string>& w;

  [[noreturn]] void Fail(const std::string& what) const {
    throw ScriptedInputError(source + ":" + std::to_string(lineNo) + ": " + what);
  }
  void Need(std::size_t at, std::size_t count, const char* usage) const {
    if (w.size() < at + count) Fail(std::string("expected ") + usage);
  }
  double Number(std::size_t i, const char* what) const {
    if (i >= w.size()) Fail(std::string("missing ") + what);
    const std::string& s = w[i];
    char* end = nullptr;
    // Cleared first because strtod sets errno on a range error but doesn't reset it on success.
    // The test below also needs *end to reject `12px`, and isfinite to reject `inf` and `nan`,
    // which strtod accepts.
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || errno || !end || *end || !std::isfinite(v)) Fail(std::string(what) + " must be a number, got " + Quoted(s));
    return v;
  }
  std::int64_t Whole(std::size_t i, const char* what, std::int64_t low,
                     std::int64_t high = std::numeric_limits<std::int64_t>::max()) const {
    if (i >= w.size()) Fail(std::string("missing ") + what);
    const std::string& s = w[i];
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // errno matters here because strtoll clamps a value that is too large to its limit, which
    // could otherwise pass the range test.
    if (s.empty() || errno || !end || *end || v < low || v > high) {
      std::string range = ">= " + std::to_string(low);
      if (high != std::numeric_limits<std::int64_t>::max()) range += " and <= " + std::to_string(high);
      Fail(std::string(what) + " must be a whole number " + range + ", got " + Quoted(s));
    }
    return v;
  }
  Vector2 Point(std::size_t i) const { return Vector2(static_cast<float>(Number(i, "x")), static_cast<float>(Number(i + 1, "y"))); }
  int Button(std::size_t i) const {
    // The button is optional and defaults to left.
    if (i >= w.size()) return 0;
    if (w[i] == "left") return 0;
    if (w[i] == "right") return 1;
    if (w[i] == "middle") return 2;
    Fail("the button is left, right or middle, got " + Quoted(w[i]));
  }
  // n is the number of words the action may use, counted from the start of the line, so w[n] is
  // the first one too many.
  void NoMoreAfter(std::size_t n) const {
    if (w.size() > n) Fail("unexpected " + Quoted(w[n]));
  }
  KeyCode Key(const std::string& name) const {
    if (name.empty()) Fail("missing key name");
    KeyCode k = KeyCodeFromName(name);
    if (k == KeyCode::None) Fail("unknown key " + Quoted(name));
    return k;
  }
};

}  // namespace

ScriptedInput ScriptedInput::Parse(std::string_view text, const std::string& sourceName) {
  ScriptedInput out;
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    LineReader r{sourceName, lineNo, w};
    Event e;
    if (w[0] == "frame") {
      e.frame = r.Whole(1, "the frame", 1);
    } else if (w[0] == "time") {
      e.byTime = true;
      e.seconds = r.Number(1, "the time");
      if (e.seconds < 0) r.Fail("the time must be >= 0");
    } else {
      r.Fail("a line starts with \"frame N\" or \"time S\", got " + Quoted(w[0]));
    }
    // w[1] can be quoted here because Whole or Number has already failed on a line without it.
    if (w.size() < 3) r.Fail("missing action after " + Quoted(w[0] + " " + w[1]));
    const std::string& action = w[2];
    const std::size_t a = 3;  // first argument
    if (action == "click") {
      Vector2 p = r.Point(a);
      int b = r.Button(a + 2);
      r.NoMoreAfter(a + 3);
      e.stepCount = 2;
      // The lambda captures copies: w is gone after this pass of the loop, while the steps run
      // later from Feed.
      e.step = [p, b](std::size_t k) { k == 0 ? InputInjection::MouseDown(b, p) : InputInjection::MouseUp(b, p); };
    } else if (action == "mouse") {
      r.Need(a, 1, "mouse down|up|move X Y");
      const std::string& what = w[a];
      Vector2 p = r.Point(a + 1);
      if (what == "down" || what == "up") {
        int b = r.Button(a + 3);
        r.NoMoreAfter(a + 4);
        bool down = what == "down";
        e.stepCount = 1;
        e.step = [p, b, down](std::size_t) { down ? InputInjection::MouseDown(b, p) : InputInjection::MouseUp(b, p); };
      } else if (what == "move") {
        r.NoMoreAfter(a + 3);
        e.stepCount = 1;
        e.step = [p](std::size_t) { InputInjection::MouseMove(p); };
      } else {
        r.Fail("mouse down, up or move, got " + Quoted(what));
      }
    } else if (action == "scroll") {
      Vector2 d = r.Point(a);
      r.NoMoreAfter(a + 2);
      e.stepCount = 1;
      e.step = [d](std::size_t) { InputInjection::MouseScroll(d); };
    } else if (action == "drag") {
      Vector2 from = r.Point(a), to = r.Point(a + 2);
      // Given 5 steps, the event has 7: the press, five moves and the release.
      std::int64_t n = w.size() > a + 4 ? r.Whole(a + 4, "the number of steps", 1) : 10;
      r.NoMoreAfter(a + 5);
      if (n > 100000) r.Fail("a drag takes at most 100000 steps");
      // Down at the start, n moves (the last one onto the end point), up there.
      const auto steps = static_cast<std::size_t>(n);
      e.stepCount = steps + 2;
      e.step = [from, to, steps](std::size_t k) {
        if (k == 0) {
          InputInjection::MouseDown(0, from);
        } else if (k <= steps) {
          // k runs from 1 to steps, so t ends at 1. From y 500 to 200 in 5 steps, k = 2 gives t =
          // 0.4 and y = 380.
          float t = static_cast<float>(k) / static_cast<float>(steps);
          InputInjection::MouseMove(Vector2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        } else {
          // Uses the end point itself, so the release doesn't carry rounding from the
          // interpolation above.
          InputInjection::MouseUp(0, to);
        }
      };
    } else if (action == "tap") {
      Vector2 p = r.Point(a);
      r.NoMoreAfter(a + 2);
      e.stepCount = 2;
      e.step = [p](std::size_t k) { k == 0 ? InputInjection::TouchBegin(0, p) : InputInjection::TouchEnd(0, p); };
    } else if (action == "touch") {
      r.Need(a, 2, "touch begin|move|end|cancel ID ...");
      const std::string& what = w[a];
      // The upper bound keeps the cast to int from changing the id.
      int id = static_cast<int>(r.Whole(a + 1, "the finger id", 0, std::numeric_limits<int>::max()));
      if (what == "begin" || what == "move") {
        Vector2 p = r.Point(a + 2);
        r.NoMoreAfter(a + 4);
        bool begin = what == "begin";
        e.stepCount = 1;
        e.step = [id, p, begin](std::size_t) { begin ? InputInjection::TouchBegin(id, p) : InputInjection::TouchMove(id, p); };
      } else if (what == "end") {
        // One extra word is enough to choose this form, so `touch end 1 330` fails with a missing
        // y.
        if (w.size() > a + 2) {
          Vector2 p = r.Point(a + 2);
          r.NoMoreAfter(a + 4);
          e.stepCount = 1;
          e.step = [id, p](std::size_t) { InputInjection::TouchEnd(id, p); };
        } else {
          e.stepCount = 1;
          e.step = [id](std::size_t) { InputInjection::TouchEnd(id); };
        }
      } else if (what == "cancel") {
        r.NoMoreAfter(a + 2);
        e.stepCount = 1;
        e.step = [id](std::size_t) { InputInjection::TouchCancel(id); };
      } else {
        r.Fail("touch begin, move, end or cancel, got " + Quoted(what));
      }
    } else if (action == "key") {
      r.Need(a, 1, "key NAME, key down NAME or key up NAME");
      if (w[a] == "down" || w[a] == "up") {
        // Key names may contain spaces, so the name is the rest of the line. Extra words then make
        // it an unknown key, and NoMoreAfter isn't needed.
        KeyCode k = r.Key(Rest(line, a + 1));
        bool down = w[a] == "down";
        e.stepCount = 1;
        e.step = [k, down](std::size_t) { InputInjection::Key(k, down); };
      } else {
        KeyCode k = r.Key(Rest(line, a));
        e.stepCount = 2;
        e.step = [k](std::size_t step) { step == 0 ? InputInjection::KeyDown(k) : InputInjection::KeyUp(k); };
      }
    } else if (action == "type") {
      std::string typed = Rest(line, a);
      if (typed.empty()) r.Fail("missing text after \"type\"");
      e.stepCount = 1;
      e.step = [typed](std::size_t) { InputInjection::TypeText(typed); };
    } else if (action == "axis") {
      r.Need(a, 2, "axis NAME VALUE");
      std::string name = w[a];
      float v = static_cast<float>(r.Number(a + 1, "the axis value"));
      r.NoMoreAfter(a + 2);
      e.stepCount = 1;
      e.step = [name, v](std::size_t) { InputInjection::SetAxis(name, v); };
    } else if (action == "button") {
      r.Need(a, 2, "button NAME down|up");
      std::string name = w[a];
      if (w[a + 1] != "down" && w[a + 1] != "up") r.Fail("button NAME down or up, got " + Quoted(w[a + 1]));
      bool down = w[a + 1] == "down";
      r.NoMoreAfter(a + 2);
      e.stepCount = 1;
      e.step = [name, down](std::size_t) { InputInjection::Button(name, down); };
    } else {
      r.Fail("unknown action " + Quoted(action) + " (click, mouse, scroll, drag, tap, touch, key, type, axis, button)");
    }
    out.events_.push_back(std::move(e));
  }
  // One flag per event at the same index; Feed relies on the two sizes matching.
  out.started_.assign(out.events_.size(), false);
  return out;
}

ScriptedInput ScriptedInput::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptedInputError(path + ": cannot read the input script");
  std::ostringstream s;
  // An empty file leaves s empty, and Parse then returns a script with no events.
  s << in.rdbuf();
  return Parse(s.str(), path);
}

void ScriptedInput::Feed(std::int64_t frame, double seconds) {
  constexpr std::int64_t kLastFrame = std::numeric_limits<std::int64_t>::max();
  // Later steps of events that started on earlier frames come first: they are older. An event
  // whose steps fell behind (frames were skipped) catches up here, its steps in order.
  for (auto it = pending_.begin(); it != pending_.end();) {
    Event& e = events_[it->event];
    // An entry waiting for frame 11 when Feed is next called with 14 runs up to four steps here,
    // for frames 11 to 14, and then waits for 15.
    while (it->next < e.stepCount && it->frame <= frame) {
      e.step(it->next++);
      // Incrementing the largest value would be signed overflow. Leaving the loop keeps it to one
      // step per call.
      if (it->frame == kLastFrame) break;  // no later frame to wait for
      ++it->frame;
    }
    if (it->next >= e.stepCount) {
      // Releases what the step captured. The entry itself stays, because erasing it would shift
      // the indexes held in pending_ and started_.
      e.step = nullptr;
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (std::size_t i = 0; i < events_.size(); ++i) {
    if (started_[i]) continue;
    Event& e = events_[i];
    // Due means at or after the given moment, so an event on a skipped frame starts late instead
    // of being lost. The small tolerance absorbs rounding in summed frame times: ten steps of 0.1
    // add up to just under 1 and still start `time 1`.
    if (e.byTime ? seconds + 1e-9 < e.seconds : frame < e.frame) continue;
    started_[i] = true;
    ++startedCount_;
    if (e.stepCount > 0) e.step(0);
    // Step 1 is due one frame after the actual start, not after the scripted frame, so a late
    // click still holds its button until the next frame.
    if (e.stepCount > 1)
      pending_.push_back({frame == kLastFrame ? frame : frame + 1, i, 1});
    else
      e.step = nullptr;
  }
}

}  // namespace engine
