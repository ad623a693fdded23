#pragma once
// What the scroll benchmarks share: a world with a canvas and an event system, and the paired
// run of one kind of list. Three lists of 1k, 100k and 1M items live in one world; after a
// warm-up, rounds of 200 frames alternate between them (the others switched off), timed on the
// thread's CPU clock; the medians over rounds of each list's frame time over the 1k list's, and
// the objects made per second of scrolling once warm, are printed as the goal lines.
//
// A list type L has Move() (one frame of constant-speed scrolling) and Created() (objects made).

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/rect_transform.h"

namespace scroll_bench {

constexpr float kDt = 1.0f / 60.0f;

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
inline void Report(const char* what, const char* unit, const char* madeWhat, const Paired& p,
                   double enteringPerSecond) {
  std::printf("%sper-frame cost, 100k %s: ours %.2f us, reference (1k %s) %.2f us, ratio %.2fx, goal <= 1.2x\n", what,
              unit, p.frame1k * p.ratio100k * 1e6, unit, p.frame1k * 1e6, p.ratio100k);
  std::printf("%sper-frame cost, 1M %s: ours %.2f us, reference (1k %s) %.2f us, ratio %.2fx, goal <= 1.2x\n", what,
              unit, p.frame1m * 1e6, unit, p.frame1k * 1e6, p.ratio1m);
  std::printf("%s%s made per second of scrolling: ours %.2f, reference %.2f (%s entering the view), "
              "ratio %.3f, goal <= 0.01\n",
              what, madeWhat, p.madePerSecond, enteringPerSecond, unit, p.madePerSecond / enteringPerSecond);
}

}  // namespace scroll_bench
