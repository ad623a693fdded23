#pragma once
// What the scroll benchmarks share: a world with a canvas and an event system, a 300 x 400 scroll
// view in it, the views under a common face (BenchView), their floor (the same scroll view with
// the same items moved by hand: no pools, no callbacks, no index, positions by arithmetic), and
// the paired run of one kind of view that prints its result lines.
//
// The paired run, per kind: views of 1k, 100k and 1M items (and the floor, and any other
// reference) live in one world; each is parked at its middle item, later near its end (45 items
// before it), and scrolls at constant speed (1,500 units per second) back and forth over the same
// stretch from there. Item sizes vary by index and are drawn afresh on each pass over the stretch
// (a turn), and the items report them as they are shown, so the views' position indexes take new
// sizes every frame. After a warm-up, rounds of 200 frames alternate between the views (the
// others switched off), timed on the thread's CPU clock; each ratio is the median over rounds.
// Then jumps to random items in the second half of the list (the jump and the frame after it),
// 1M against 1k in turns, and the building of a view (set-up and its first frame). The whole run
// is made in kCopies fresh processes and each line gives the medians over them (in_processes.h).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/in_processes.h"
#include "bench/common/paired.h"
#include "bench/common/result_line.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"

namespace scroll_bench {

constexpr float kDt = 1.0f / 60.0f;
// Every view scrolls at this speed, in units per second.
constexpr float kSpeed = 1500;
// The stretch every view scrolls over, back and forth.
constexpr float kStretch = 4000;
// The view sizes.
constexpr int kCounts[3] = {1000, 100000, 1000000};
// The processes a paired run is made in: a frame of a microsecond or two moves by a few per cent
// with where the process's code and data land, more than between the rounds of one process.
constexpr int kCopies = 5;

inline engine::RectTransform* Rect(const std::string& name, engine::Transform* parent) {
  auto* rt = engine::GameObject::Create(name)->AddComponent<engine::RectTransform>();
  if (parent) rt->SetParent(parent, false);
  return rt;
}

// A fresh engine with an 800 x 600 screen, a canvas with a raycaster and an event system.
inline engine::RectTransform* World() {
  engine::Engine::Reset();
  engine::Logger::Instance().setLogEnabled(false);
  engine::Screen::SetSize(800, 600);
  engine::RectTransform* canvas = Rect("Canvas", nullptr);
  canvas->gameObject()->AddComponent<engine::Canvas>();
  canvas->gameObject()->AddComponent<engine::GraphicRaycaster>();
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  return canvas;
}

// A 300 x 400 scroll view under the canvas: an image, a stretched viewport, a content (its
// anchors and size left to the caller) and a scroll rect without inertia that lets its content
// be placed anywhere (the benchmarks place it).
struct ScrollView {
  engine::RectTransform* rect = nullptr;
  engine::RectTransform* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
};

inline ScrollView MakeScrollView(const std::string& name, engine::RectTransform* canvas) {
  ScrollView v;
  v.rect = Rect(name, canvas);
  v.rect->setSizeDelta({300, 400});
  v.rect->gameObject()->AddComponent<engine::Image>();
  engine::RectTransform* viewport = Rect("Viewport", v.rect);
  viewport->setAnchorMin({0, 0});
  viewport->setAnchorMax({1, 1});
  viewport->setSizeDelta({0, 0});
  v.content = Rect("Content", viewport);
  v.scroll = v.rect->gameObject()->AddComponent<engine::ScrollRect>();
  v.scroll->setContent(v.content);
  v.scroll->setViewport(viewport);
  v.scroll->setInertia(false);
  v.scroll->setMovementType(engine::ScrollRect::MovementType::Unrestricted);
  return v;
}

// A content stretched across the view, of no height, at the middle of the viewport.
inline void StretchAcross(engine::RectTransform* content) {
  content->setAnchorMin({0, 0.5f});
  content->setAnchorMax({1, 0.5f});
  content->setSizeDelta({0, 0});
}

// Item sizes: `low` to `low + spread` in tenths, by index and pass.
inline float VariedSize(int index, int pass, float low, float spread) {
  std::uint32_t h = static_cast<std::uint32_t>(index) * 2654435761u + static_cast<std::uint32_t>(pass) * 40503u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  const auto tenths = static_cast<std::uint32_t>(spread * 10) + 1;
  return low + static_cast<float>(h % tenths) / 10.0f;
}

// One view under test, or a reference, as the paired run drives it.
class BenchView {
 public:
  virtual ~BenchView() = default;
  virtual engine::GameObject* Object() = 0;
  // Shows item index at the viewport's leading edge (a jump).
  virtual void JumpTo(int index) = 0;
  // The scroll position (the content's place along the axis, or the list's own position).
  virtual float Position() = 0;
  virtual void SetPosition(float position) = 0;
  // A new pass over the stretch: items shown from now on report sizes drawn afresh.
  virtual void Turn() { ++pass; }
  virtual int Shown() = 0;
  // Objects the view's pools made so far.
  virtual int Created() = 0;
  int pass = 0;
};

// Objects made so far by every pool of a recycled view (each pool counts its own).
template <class View>
int PoolsCreated(const View& view) {
  int n = 0;
  for (const auto& pool : view.Pools()) n += pool->CreatedCount();
  return n;
}

using MakeView = std::function<std::unique_ptr<BenchView>(engine::RectTransform* canvas, int count)>;

// A view scrolling back and forth over [low, low + kStretch].
struct Scroller {
  BenchView* view = nullptr;
  float low = 0, position = 0, direction = 1;

  // Parks the view at item index and takes the stretch from there.
  void Park(int index) {
    view->JumpTo(index);
    engine::Engine::Step(kDt);
    low = position = view->Position();
    direction = 1;
  }
  void Move() {
    position += direction * kSpeed * kDt;
    if (position > low + kStretch || position < low) {
      direction = -direction;
      position = std::clamp(position, low, low + kStretch);
      view->Turn();
    }
    view->SetPosition(position);
  }
};

// The floor of a view: the scroll view with item objects of one template in lanes (one for a
// list, several for a staggered grid; a lane's slot may hold a row of cells), placed by hand from
// sizes computed like the view's. Each frame the content moves; slots that leave the covered range
// (the view's create and recycle distances) are moved to the end that needs one and sized. No
// pools, no callbacks, no index, no transform queries.
class HandMoved : public BenchView {
 public:
  struct Spec {
    engine::GameObject* itemTemplate = nullptr;
    int lanes = 1, across = 1;          // lanes side by side; cells per slot (a grid's row)
    float crossStep = 0;                // distance between lanes, or between the cells of a row
    float padding = 0;                  // between slots along the axis
    float createFront = 200, createBack = 200, recycleFront = 300, recycleBack = 300;
    float viewLength = 400;
    std::function<float(int lane, int slot, int pass)> size;  // along the axis
  };

  HandMoved(engine::RectTransform* canvas, Spec spec) : spec_(std::move(spec)) {
    view_ = MakeScrollView("Floor", canvas);
    view_.content->setAnchorMin({0, 1});
    view_.content->setAnchorMax({1, 1});
    view_.content->setPivot({0, 1});
    view_.content->setSizeDelta({0, 1e7f});
    lanes_.resize(static_cast<size_t>(spec_.lanes));
    SetPosition(0);
  }
  engine::GameObject* Object() override { return view_.rect->gameObject(); }
  void JumpTo(int) override {}
  float Position() override { return position_; }
  int Shown() override {
    int n = 0;
    for (const Lane& l : lanes_) n += static_cast<int>(l.shown.size()) * spec_.across;
    return n;
  }
  int Created() override { return made_; }

  void SetPosition(float p) override {
    position_ = p;
    view_.content->setAnchoredPosition({0, p});
    const float from = p - spec_.createFront, to = p + spec_.viewLength + spec_.createBack;
    for (int l = 0; l < spec_.lanes; ++l) {
      Lane& lane = lanes_[static_cast<size_t>(l)];
      while (!lane.shown.empty() && lane.shown.front().end < p - spec_.recycleFront) Drop(lane, true);
      while (!lane.shown.empty() && lane.shown.front().start > p + spec_.viewLength + spec_.recycleBack) Drop(lane, true);
      while (!lane.shown.empty() && lane.shown.back().start > p + spec_.viewLength + spec_.recycleBack) Drop(lane, false);
      if (lane.shown.empty()) {
        // Restart at the slot covering p, walking from the last known one.
        while (lane.startAt > p && lane.first > 0) lane.startAt -= SlotLength(l, --lane.first);
        while (lane.startAt + SlotLength(l, lane.first) < p) lane.startAt += SlotLength(l, lane.first++);
        Show(l, lane, lane.first, lane.startAt, false);
      }
      while (lane.shown.back().end < to) Show(l, lane, lane.shown.back().slot + 1, lane.shown.back().end + spec_.padding, false);
      while (lane.shown.front().start > from && lane.shown.front().slot > 0) {
        const int s = lane.shown.front().slot - 1;
        Show(l, lane, s, lane.shown.front().start - spec_.padding - spec_.size(l, s, pass), true);
      }
      lane.first = lane.shown.front().slot;
      lane.startAt = lane.shown.front().start;
    }
  }

 private:
  struct Slot {
    int slot = 0;
    float start = 0, end = 0;
    std::vector<engine::RectTransform*> cells;
  };
  struct Lane {
    std::deque<Slot> shown;
    std::vector<std::vector<engine::RectTransform*>> spare;
    int first = 0;
    float startAt = 0;
  };

  float SlotLength(int lane, int slot) { return spec_.size(lane, slot, pass) + spec_.padding; }

  void Drop(Lane& lane, bool front) {
    Slot& s = front ? lane.shown.front() : lane.shown.back();
    lane.spare.push_back(std::move(s.cells));
    if (front)
      lane.shown.pop_front();
    else
      lane.shown.pop_back();
  }

  void Show(int l, Lane& lane, int slot, float start, bool front) {
    Slot s;
    s.slot = slot;
    s.start = start;
    const float size = spec_.size(l, slot, pass);
    s.end = start + size;
    if (!lane.spare.empty()) {
      s.cells = std::move(lane.spare.back());
      lane.spare.pop_back();
    } else {
      for (int c = 0; c < spec_.across; ++c) {
        engine::GameObject* go = engine::GameObject::Instantiate(spec_.itemTemplate, view_.content, false);
        auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
        rt->setAnchorMin({0, 1});
        rt->setAnchorMax({0, 1});
        rt->setPivot({0, 1});
        s.cells.push_back(rt);
        ++made_;
      }
    }
    for (int c = 0; c < spec_.across; ++c) {
      engine::RectTransform* rt = s.cells[static_cast<size_t>(c)];
      rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size);
      rt->setAnchoredPosition({static_cast<float>(l * spec_.across + c) * spec_.crossStep, -start});
    }
    if (front)
      lane.shown.push_front(std::move(s));
    else
      lane.shown.push_back(std::move(s));
  }

  Spec spec_;
  ScrollView view_;
  std::vector<Lane> lanes_;
  float position_ = 0;
  int made_ = 0;
};

using bench::Median;
using bench::ThreadSeconds;

// The sizes the Google Benchmark table runs with.
inline void ListSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
}

// One frame of a world holding one view of state.range(0) items, parked at its middle (or at its
// start), after 120 frames of warm-up; counters: objects made per second of scrolling once warm
// and items shown.
inline void FrameBench(benchmark::State& state, const MakeView& make, bool park = true) {
  engine::RectTransform* canvas = World();
  const int count = static_cast<int>(state.range(0));
  std::unique_ptr<BenchView> view = make(canvas, count);
  Scroller s{view.get()};
  s.Park(park ? count / 2 : 0);
  for (int i = 0; i < 120; ++i) {
    s.Move();
    engine::Engine::Step(kDt);
  }
  const int created = view->Created();
  std::int64_t frames = 0;
  for (auto _ : state) {
    s.Move();
    engine::Engine::Step(kDt);
    ++frames;
  }
  const double seconds = static_cast<double>(frames) * kDt;
  state.counters["made/s"] = seconds > 0 ? (view->Created() - created) / seconds : 0;
  state.counters["shown"] = view->Shown();
  view.reset();
  engine::Engine::Reset();
}

// A reference a kind of view is judged against beside the view of 1k items parked at its middle.
struct Reference {
  std::string measure;  // the line's measure
  std::string what;     // the reference's name
  MakeView make;        // built with 1000 as its count
  double goal = bench::kNoGoal;
};

struct Kind {
  std::string name;  // leads every line ("list", "grid", ...)
  std::string unit;  // "items", "cells"
  MakeView make;
  std::vector<Reference> references;
  double enteringPerSecond = 0;  // items entering the view per second of scrolling (what a view without recycling makes)
  // Empty: the views park at their middle and near their end and jump; else why they cannot (they
  // scroll from their start, and the jump line says why it is not measured).
  std::string noJumps;
};

// Rounds of `frames` frames alternating between the scrollers (only one switched on at a time);
// per round and scroller, the seconds per frame.
inline std::vector<std::vector<double>> Rounds(std::vector<Scroller*> scrollers, int rounds, int frames,
                                               int warmFrames) {
  auto only = [&](size_t k) {
    for (size_t j = 0; j < scrollers.size(); ++j) scrollers[j]->view->Object()->SetActive(j == k);
  };
  for (size_t k = 0; k < scrollers.size(); ++k) {
    only(k);
    for (int i = 0; i < warmFrames; ++i) {
      scrollers[k]->Move();
      engine::Engine::Step(kDt);
    }
  }
  std::vector<std::vector<double>> t(static_cast<size_t>(rounds), std::vector<double>(scrollers.size()));
  for (int r = 0; r < rounds; ++r) {
    for (size_t k = 0; k < scrollers.size(); ++k) {
      only(k);
      const double t0 = ThreadSeconds();
      for (int i = 0; i < frames; ++i) {
        scrollers[k]->Move();
        engine::Engine::Step(kDt);
      }
      t[static_cast<size_t>(r)][k] = (ThreadSeconds() - t0) / frames;
    }
  }
  for (Scroller* s : scrollers) s->view->Object()->SetActive(true);
  return t;
}

// The median over the rounds of measure a's time over measure b's.
inline double RoundsRatio(const std::vector<std::vector<double>>& t, size_t a, size_t b) {
  std::vector<double> r;
  for (const auto& round : t) r.push_back(round[a] / round[b]);
  return Median(r);
}

inline double MedianOf(const std::vector<std::vector<double>>& t, size_t a) {
  std::vector<double> v;
  for (const auto& round : t) v.push_back(round[a]);
  return Median(v);
}

// The paired run of one kind of view; prints its result lines.
inline void RunKind(const Kind& kind) {
  constexpr int kRounds = 31, kFrames = 200;
  const std::string& u = kind.unit;
  {
    engine::RectTransform* canvas = World();
    std::vector<std::unique_ptr<BenchView>> views;
    for (int count : kCounts) views.push_back(kind.make(canvas, count));
    for (const Reference& ref : kind.references) views.push_back(ref.make(canvas, kCounts[0]));
    std::vector<Scroller> scrollers(views.size());
    std::vector<Scroller*> all;
    for (size_t k = 0; k < views.size(); ++k) {
      scrollers[k].view = views[k].get();
      all.push_back(&scrollers[k]);
    }
    const bool parks = kind.noJumps.empty();
    const char* where[2] = {parks ? "middle" : "from the start", "near the end"};
    for (int phase = 0; phase < (parks ? 2 : 1); ++phase) {
      for (size_t k = 0; k < views.size(); ++k) {
        const int count = k < 3 ? kCounts[k] : kCounts[0];
        scrollers[k].Park(!parks ? 0 : phase == 0 ? count / 2 : count - 45);
      }
      int created[3];
      for (int k = 0; k < 3; ++k) created[k] = views[static_cast<size_t>(k)]->Created();
      // Warm-up: every view scrolls the whole stretch once.
      const auto t = Rounds(all, kRounds, kFrames, static_cast<int>(2 * kStretch / (kSpeed * kDt)) + 10);
      for (int k = 1; k < 3; ++k)
        bench::ResultLine(kind.name + " frame, " + where[phase] + ", " + (k == 1 ? "100k " : "1M ") + u,
                          MedianOf(t, static_cast<size_t>(k)) * 1e6, "1k " + u, MedianOf(t, 0) * 1e6, "us", 1.2,
                          RoundsRatio(t, static_cast<size_t>(k), 0));
      if (phase == 0) {
        for (size_t r = 0; r < kind.references.size(); ++r) {
          const Reference& ref = kind.references[r];
          bench::ResultLine(kind.name + " frame, 1k " + u + ", " + ref.measure, MedianOf(t, 0) * 1e6, ref.what,
                            MedianOf(t, 3 + r) * 1e6, "us", ref.goal, RoundsRatio(t, 0, 3 + r));
        }
        int made = 0;
        for (int k = 0; k < 3; ++k) made += views[static_cast<size_t>(k)]->Created() - created[k];
        const double seconds = 3.0 * (kRounds * kFrames + 2 * kStretch / (kSpeed * kDt) + 10) * kDt;
        bench::ResultLine(kind.name + " objects made per second of scrolling", made / seconds,
                          u + " entering the view", kind.enteringPerSecond, "", 0.01);
      }
    }
    views.clear();
    engine::Engine::Reset();
  }
  if (!kind.noJumps.empty()) {
    bench::NotMeasured(kind.name + " jump to a random item in the second half, 1M " + u, kind.noJumps, 2.0);
  } else {
    // Jumps to random items in the second half, 1k and 1M in turns (only the jumping view on).
    engine::RectTransform* canvas = World();
    std::unique_ptr<BenchView> small = kind.make(canvas, kCounts[0]);
    std::unique_ptr<BenchView> large = kind.make(canvas, kCounts[2]);
    BenchView* v[2] = {small.get(), large.get()};
    const int counts[2] = {kCounts[0], kCounts[2]};
    std::uint32_t seed = 12345;
    auto next = [&](int count) {
      seed = seed * 1664525u + 1013904223u;
      return count / 2 + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(count / 2));
    };
    for (int k = 0; k < 2; ++k) {  // warm: fill once
      v[1 - k]->Object()->SetActive(false);
      v[k]->Object()->SetActive(true);
      for (int i = 0; i < 20; ++i) {
        v[k]->JumpTo(next(counts[k]));
        engine::Engine::Step(kDt);
      }
    }
    std::vector<double> times[2], ratio;
    for (int j = 0; j < 101; ++j) {
      double t[2];
      for (int k = 0; k < 2; ++k) {
        v[1 - k]->Object()->SetActive(false);
        v[k]->Object()->SetActive(true);
        const int index = next(counts[k]);
        const double t0 = ThreadSeconds();
        v[k]->JumpTo(index);
        engine::Engine::Step(kDt);
        t[k] = ThreadSeconds() - t0;
        times[k].push_back(t[k]);
      }
      ratio.push_back(t[1] / t[0]);
    }
    bench::ResultLine(kind.name + " jump to a random item in the second half, 1M " + u, Median(times[1]) * 1e6,
                      "1k " + u, Median(times[0]) * 1e6, "us", 2.0, Median(ratio));
    small.reset();
    large.reset();
    engine::Engine::Reset();
  }
  {
    // Building a view: set-up and its first frame, 1M beside 1k (each in a fresh world).
    std::vector<double> times[2];
    for (int r = 0; r < 5; ++r) {
      for (int k = 0; k < 2; ++k) {
        engine::RectTransform* canvas = World();
        const double t0 = ThreadSeconds();
        std::unique_ptr<BenchView> view = kind.make(canvas, k == 0 ? kCounts[0] : kCounts[2]);
        engine::Engine::Step(kDt);
        times[k].push_back(ThreadSeconds() - t0);
        view.reset();
        engine::Engine::Reset();
      }
    }
    bench::ResultLine(kind.name + " build and first frame, 1M " + u, Median(times[1]) * 1e3, "1k " + u,
                      Median(times[0]) * 1e3, "ms", bench::kNoGoal);
  }
}

}  // namespace scroll_bench
