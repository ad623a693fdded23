#include "host/engine/platform/scripted_input.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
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

// The text after the first `skip` words (for names with spaces and typed text).
std::string Rest(const std::string& line, std::size_t skip) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < skip; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return {};
  }
  pos = line.find_first_not_of(" \t", pos);
  if (pos == std::string::npos) return {};
  std::string rest = line.substr(pos);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
  return rest;
}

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
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || errno || !end || *end || !std::isfinite(v)) Fail(std::string(what) + " must be a number, got \"" + s + "\"");
    return v;
  }
  std::int64_t Whole(std::size_t i, const char* what, std::int64_t low) const {
    if (i >= w.size()) Fail(std::string("missing ") + what);
    const std::string& s = w[i];
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (s.empty() || errno || !end || *end || v < low)
      Fail(std::string(what) + " must be a whole number >= " + std::to_string(low) + ", got \"" + s + "\"");
    return v;
  }
  Vector2 Point(std::size_t i) const { return Vector2(static_cast<float>(Number(i, "x")), static_cast<float>(Number(i + 1, "y"))); }
  int Button(std::size_t i) const {
    if (i >= w.size()) return 0;
    if (w[i] == "left") return 0;
    if (w[i] == "right") return 1;
    if (w[i] == "middle") return 2;
    Fail("the button is left, right or middle, got \"" + w[i] + "\"");
  }
  void NoMoreAfter(std::size_t n) const {
    if (w.size() > n) Fail("unexpected \"" + w[n] + "\"");
  }
  KeyCode Key(const std::string& name) const {
    if (name.empty()) Fail("missing key name");
    KeyCode k = KeyCodeFromName(name);
    if (k == KeyCode::None) Fail("unknown key \"" + name + "\"");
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
      r.Fail("a line starts with \"frame N\" or \"time S\", got \"" + w[0] + "\"");
    }
    if (w.size() < 3) r.Fail("missing action after \"" + w[0] + " " + w[1] + "\"");
    const std::string& action = w[2];
    const std::size_t a = 3;  // first argument
    if (action == "click") {
      Vector2 p = r.Point(a);
      int b = r.Button(a + 2);
      r.NoMoreAfter(a + 3);
      e.steps = {[p, b] { InputInjection::MouseDown(b, p); }, [p, b] { InputInjection::MouseUp(b, p); }};
    } else if (action == "mouse") {
      r.Need(a, 1, "mouse down|up|move X Y");
      const std::string& what = w[a];
      Vector2 p = r.Point(a + 1);
      if (what == "down" || what == "up") {
        int b = r.Button(a + 3);
        r.NoMoreAfter(a + 4);
        bool down = what == "down";
        e.steps = {[p, b, down] { down ? InputInjection::MouseDown(b, p) : InputInjection::MouseUp(b, p); }};
      } else if (what == "move") {
        r.NoMoreAfter(a + 3);
        e.steps = {[p] { InputInjection::MouseMove(p); }};
      } else {
        r.Fail("mouse down, up or move, got \"" + what + "\"");
      }
    } else if (action == "scroll") {
      Vector2 d = r.Point(a);
      r.NoMoreAfter(a + 2);
      e.steps = {[d] { InputInjection::MouseScroll(d); }};
    } else if (action == "drag") {
      Vector2 from = r.Point(a), to = r.Point(a + 2);
      std::int64_t n = w.size() > a + 4 ? r.Whole(a + 4, "the number of steps", 1) : 10;
      r.NoMoreAfter(a + 5);
      if (n > 100000) r.Fail("a drag takes at most 100000 steps");
      e.steps.push_back([from] { InputInjection::MouseDown(0, from); });
      for (std::int64_t i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        Vector2 p(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        e.steps.push_back([p] { InputInjection::MouseMove(p); });
      }
      e.steps.push_back([to] { InputInjection::MouseUp(0, to); });
    } else if (action == "tap") {
      Vector2 p = r.Point(a);
      r.NoMoreAfter(a + 2);
      e.steps = {[p] { InputInjection::TouchBegin(0, p); }, [p] { InputInjection::TouchEnd(0, p); }};
    } else if (action == "touch") {
      r.Need(a, 2, "touch begin|move|end|cancel ID ...");
      const std::string& what = w[a];
      int id = static_cast<int>(r.Whole(a + 1, "the finger id", 0));
      if (what == "begin" || what == "move") {
        Vector2 p = r.Point(a + 2);
        r.NoMoreAfter(a + 4);
        bool begin = what == "begin";
        e.steps = {[id, p, begin] { begin ? InputInjection::TouchBegin(id, p) : InputInjection::TouchMove(id, p); }};
      } else if (what == "end") {
        if (w.size() > a + 2) {
          Vector2 p = r.Point(a + 2);
          r.NoMoreAfter(a + 4);
          e.steps = {[id, p] { InputInjection::TouchEnd(id, p); }};
        } else {
          e.steps = {[id] { InputInjection::TouchEnd(id); }};
        }
      } else if (what == "cancel") {
        r.NoMoreAfter(a + 2);
        e.steps = {[id] { InputInjection::TouchCancel(id); }};
      } else {
        r.Fail("touch begin, move, end or cancel, got \"" + what + "\"");
      }
    } else if (action == "key") {
      r.Need(a, 1, "key NAME, key down NAME or key up NAME");
      if (w[a] == "down" || w[a] == "up") {
        KeyCode k = r.Key(Rest(line, a + 1));
        bool down = w[a] == "down";
        e.steps = {[k, down] { InputInjection::Key(k, down); }};
      } else {
        KeyCode k = r.Key(Rest(line, a));
        e.steps = {[k] { InputInjection::KeyDown(k); }, [k] { InputInjection::KeyUp(k); }};
      }
    } else if (action == "type") {
      std::string typed = Rest(line, a);
      if (typed.empty()) r.Fail("missing text after \"type\"");
      e.steps = {[typed] { InputInjection::TypeText(typed); }};
    } else if (action == "axis") {
      r.Need(a, 2, "axis NAME VALUE");
      std::string name = w[a];
      float v = static_cast<float>(r.Number(a + 1, "the axis value"));
      r.NoMoreAfter(a + 2);
      e.steps = {[name, v] { InputInjection::SetAxis(name, v); }};
    } else if (action == "button") {
      r.Need(a, 2, "button NAME down|up");
      std::string name = w[a];
      if (w[a + 1] != "down" && w[a + 1] != "up") r.Fail("button NAME down or up, got \"" + w[a + 1] + "\"");
      bool down = w[a + 1] == "down";
      r.NoMoreAfter(a + 2);
      e.steps = {[name, down] { InputInjection::Button(name, down); }};
    } else {
      r.Fail("unknown action \"" + action + "\" (click, mouse, scroll, drag, tap, touch, key, type, axis, button)");
    }
    out.events_.push_back(std::move(e));
  }
  out.started_.assign(out.events_.size(), false);
  return out;
}

ScriptedInput ScriptedInput::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptedInputError(path + ": cannot read the input script");
  std::ostringstream s;
  s << in.rdbuf();
  return Parse(s.str(), path);
}

void ScriptedInput::Feed(std::int64_t frame, double seconds) {
  // Later steps of events that started on earlier frames come first: they are older.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->frame <= frame) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : due) p.step();
  for (std::size_t i = 0; i < events_.size(); ++i) {
    if (started_[i]) continue;
    Event& e = events_[i];
    if (e.byTime ? seconds + 1e-9 < e.seconds : frame < e.frame) continue;
    started_[i] = true;
    ++startedCount_;
    for (std::size_t k = 0; k < e.steps.size(); ++k) {
      if (k == 0)
        e.steps[k]();
      else
        pending_.push_back({frame + static_cast<std::int64_t>(k), std::move(e.steps[k])});
    }
    e.steps.clear();
  }
}

}  // namespace engine
