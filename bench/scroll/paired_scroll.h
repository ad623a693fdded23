#pragma once
// What the scroll benchmarks share: a world with a canvas and an event system, a scroll view in
// it, the constant-speed scrolling of a list, the one-list frame benchmark, and the paired run of
// one kind of list. Three lists of 1k, 100k and 1M items live in one world; after a
// warm-up, rounds of 200 frames alternate between them (the others switched off), timed on the
// thread's CPU clock; the medians over rounds of each list's frame time over the 1k list's, and
// the objects made per second of scrolling once warm, are printed as the goal lines.
//
// A list type L has Move() (one frame of constant-speed scrolling) and Created() (objects made).

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
// Every list scrolls at this speed, in units per second.
constexpr float kSpeed = 1500;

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
// anchors and size left to the caller) and a scroll rect without inertia.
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
  return v;
}

// A content stretched across the view, of no height, at the middle of the viewport.
inline void StretchAcross(engine::RectTransform* content) {
  content->setAnchorMin({0, 0.5f});
  content->setAnchorMax({1, 0.5f});
  content->setSizeDelta({0, 0});
}

// One frame of constant-speed scrolling from `position` over [0, range], turning (and flipping
// `direction`) at the ends.
inline float PingPong(float position, float& direction, float range) {
  position += direction * kSpeed * kDt;
  if (position > range || position < 0) {
    direction = -direction;
    position = std::clamp(position, 0.0f, range);
  }
  return position;
}

// A view whose content is moved directly, ping-ponging over [0, range]; it counts the objects
// its pools made.
template <class View>
struct MovedList {
  View* view = nullptr;
  engine::RectTransform* content = nullptr;
  float range = 0;
  float direction = 1;

  void Move() {
    engine::Vector2 p = content->anchoredPosition();
    p.y = PingPong(p.y, direction, range);
    content->setAnchoredPosition(p);
  }
  int Created() const {
    int n = 0;
    for (const auto& pool : view->Pools()) n += pool->CreatedCount();
    return n;
  }
};

// The list sizes every scroll benchmark runs with.
inline void ListSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
}

// One frame of a world holding one list of state.range(0) items (made by `make`), after 120
// frames of warm-up; its counters are the objects made per second of scrolling once warm and
// `shown(list)` at the end.
template <class Make, class Shown>
void FrameBench(benchmark::State& state, Make make, Shown shown) {
  engine::RectTransform* canvas = World();
  auto list = make(canvas, static_cast<int>(state.range(0)));
  for (int i = 0; i < 120; ++i) {
    list.Move();
    engine::Engine::Step(kDt);
  }
  const int created = list.Created();
  std::int64_t frames = 0;
  for (auto _ : state) {
    list.Move();
    engine::Engine::Step(kDt);
    ++frames;
  }
  const double seconds = static_cast<double>(frames) * kDt;
  state.counters["made/s"] = seconds > 0 ? (list.Created() - created) / seconds : 0;
  state.counters["shown"] = shown(list);
  engine::Engine::Reset();
}

inline double ThreadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Paired {
  double frame1k = 0, frame1m = 0, ratio100k = 0, ratio1m = 0, madePerSecond = 0;
};

// The paired run of one kind of list; `object` gives a list's object (switched on for its turn),
// `warmFrames` the frames each list scrolls before the timing.
template <class L, class Make, class Object>
Paired PairedRun(Make make, Object object, int warmFrames = 200) {
  engine::RectTransform* canvas = World();
  const int counts[3] = {1000, 100000, 1000000};
  L lists[3];
  for (int k = 0; k < 3; ++k) lists[k] = make(canvas, counts[k]);
  auto only = [&](int k) {
    for (int j = 0; j < 3; ++j) object(lists[j])->SetActive(j == k);
  };
  for (int k = 0; k < 3; ++k) {  // warm-up: every list fills and makes its objects
    only(k);
    for (int i = 0; i < warmFrames; ++i) {
      lists[k].Move();
      engine::Engine::Step(kDt);
    }
  }
  int created[3];
  for (int k = 0; k < 3; ++k) created[k] = lists[k].Created();
  constexpr int kRounds = 41, kFrames = 200;
  std::vector<double> ratio100k, ratio1m, frame1k, frame1m;
  double scrolled = 0;
  for (int r = 0; r < kRounds; ++r) {
    double t[3];
    for (int k = 0; k < 3; ++k) {
      only(k);
      const double t0 = ThreadSeconds();
      for (int i = 0; i < kFrames; ++i) {
        lists[k].Move();
        engine::Engine::Step(kDt);
      }
      t[k] = (ThreadSeconds() - t0) / kFrames;
    }
    scrolled += kFrames * kDt;
    ratio100k.push_back(t[1] / t[0]);
    ratio1m.push_back(t[2] / t[0]);
    frame1k.push_back(t[0]);
    frame1m.push_back(t[2]);
  }
  int made = 0;
  for (int k = 0; k < 3; ++k) made += lists[k].Created() - created[k];
  Paired p;
  p.frame1k = Median(frame1k);
  p.frame1m = Median(frame1m);
  p.ratio100k = Median(ratio100k);
  p.ratio1m = Median(ratio1m);
  p.madePerSecond = made / (3 * scrolled);
  engine::Engine::Reset();
  return p;
}

// The three goal lines of one kind of list: `what` leads each line, `unit` names its items in
// the cost lines, `madeWhat` in the line of objects made; `enteringPerSecond` is what a list
// without recycling would make.
inline void Report(const std::string& what, const std::string& unit, const std::string& madeWhat, const Paired& p,
                   double enteringPerSecond) {
  bench::ResultLine(what + "per-frame cost, 100k " + unit, p.frame1k * p.ratio100k * 1e6, "1k " + unit,
                    p.frame1k * 1e6, "us", 1.2, p.ratio100k);
  bench::ResultLine(what + "per-frame cost, 1M " + unit, p.frame1m * 1e6, "1k " + unit, p.frame1k * 1e6, "us", 1.2,
                    p.ratio1m);
  bench::ResultLine(what + madeWhat + " made per second of scrolling", p.madePerSecond, unit + " entering the view",
                    enteringPerSecond, "", 0.01);
}

}  // namespace scroll_bench
