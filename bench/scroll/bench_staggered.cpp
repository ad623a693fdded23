// A staggered grid of three lanes scrolling at constant speed (1,500 units per second, items of
// 30 to 201 units in tenths, a 400-unit viewport), one engine frame per step, with 1k, 100k and 1M items.
// Every grid scrolls over the same stretch (ping-pong between 0 and 30,000), so the grids differ
// only in their length.
//
//   BM_StaggeredFrame/N   one frame of a world holding one grid of N items.
//   ratio lines           the three grids live in one world; rounds of 200 frames alternate
//                         between them (the others switched off), timed on the thread's CPU
//                         clock; the median over rounds of each grid's frame time over the 1k
//                         grid's (goal: within 1.2x). Objects made per second of scrolling once
//                         warm, beside the items that enter the view per second (what a grid
//                         without recycling would make).

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "src/ui/scroll/staggered_grid_view.h"

namespace {

using namespace shell;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kSpeed = 1500;
constexpr float kRange = 30000;
constexpr int kLanes = 3;

float Length(int i) {
  std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return 30.0f + static_cast<float>(h % 1710u) / 10.0f;
}

engine::RectTransform* Rect(const std::string& name, engine::Transform* parent) {
  auto* rt = engine::GameObject::Create(name)->AddComponent<engine::RectTransform>();
  if (parent) rt->SetParent(parent, false);
  return rt;
}

engine::RectTransform* World() {
  engine::Engine::Reset();
  engine::Logger::Instance().setLogEnabled(false);
  engine::Screen::SetSize(800, 600);
  engine::RectTransform* canvas = Rect("Canvas", nullptr);
  canvas->gameObject()->AddComponent<engine::Canvas>();
  canvas->gameObject()->AddComponent<engine::GraphicRaycaster>();
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  return canvas;
}

struct Grid {
  StaggeredGridView* view = nullptr;
  engine::RectTransform* content = nullptr;
  float direction = 1;

  // Moves the content by one frame of constant speed, turning at the ends of the stretch.
  void Move() {
    engine::Vector2 p = content->anchoredPosition();
    p.y += direction * kSpeed * kDt;
    if (p.y > kRange || p.y < 0) {
      direction = -direction;
      p.y = std::clamp(p.y, 0.0f, kRange);
    }
    content->setAnchoredPosition(p);
  }
  int Created() const {
    int n = 0;
    for (const auto& pool : view->Pools()) n += pool->CreatedCount();
    return n;
  }
  int Shown() const {
    int n = 0;
    for (const auto& lane : view->ColumnGroups()) n += static_cast<int>(lane->ShownItems().size());
    return n;
  }
};

Grid MakeGrid(engine::RectTransform* canvas, int count) {
  engine::RectTransform* rt = Rect("Grid", canvas);
  rt->setSizeDelta({300, 400});
  rt->gameObject()->AddComponent<engine::Image>();
  engine::RectTransform* viewport = Rect("Viewport", rt);
  viewport->setAnchorMin({0, 0});
  viewport->setAnchorMax({1, 1});
  viewport->setSizeDelta({0, 0});
  engine::RectTransform* content = Rect("Content", viewport);
  content->setAnchorMin({0, 0.5f});
  content->setAnchorMax({1, 0.5f});
  content->setSizeDelta({0, 0});
  auto* scroll = rt->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->setContent(content);
  scroll->setViewport(viewport);
  scroll->setInertia(false);
  scroll->setMovementType(engine::ScrollRect::MovementType::Unrestricted);
  engine::GameObject* cell = engine::GameObject::CreateTemplate("Cell");
  auto* cellRect = cell->AddComponent<engine::RectTransform>();
  cellRect->setAnchorMin({0, 0.5f});
  cellRect->setAnchorMax({0, 0.5f});
  cellRect->setPivot({0, 0.5f});
  cellRect->setSizeDelta({80, 50});
  auto* view = rt->gameObject()->AddComponent<StaggeredGridView>();
  StaggeredPrefabEntry entry;
  entry.Prefab = cell;
  entry.Padding = 4;
  view->PrefabEntries = {entry};
  auto params = std::make_shared<StaggeredLayoutParams>();
  params->ColumnCount = kLanes;
  params->ItemCrossSize = 80;
  params->PaddingStart = 10;
  params->PaddingEnd = 10;
  view->Initialize(count, params, [](StaggeredGridView* v, int i) {
    StaggeredGridItem* item = v->NewItemByPrefab("Cell");
    if (item) item->RectTransform()->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, Length(i));
    return item;
  });
  return Grid{view, content};
}

void BM_StaggeredFrame(benchmark::State& state) {
  engine::RectTransform* canvas = World();
  Grid grid = MakeGrid(canvas, static_cast<int>(state.range(0)));
  for (int i = 0; i < 120; ++i) {
    grid.Move();
    engine::Engine::Step(kDt);
  }
  const int created = grid.Created();
  std::int64_t frames = 0;
  for (auto _ : state) {
    grid.Move();
    engine::Engine::Step(kDt);
    ++frames;
  }
  const double seconds = static_cast<double>(frames) * kDt;
  state.counters["made/s"] = seconds > 0 ? (grid.Created() - created) / seconds : 0;
  state.counters["shown"] = grid.Shown();
  engine::Engine::Reset();
}
BENCHMARK(BM_StaggeredFrame)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

double ThreadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  // The paired run: three grids in one world, taking turns.
  engine::RectTransform* canvas = World();
  const int counts[3] = {1000, 100000, 1000000};
  Grid grids[3];
  for (int k = 0; k < 3; ++k) grids[k] = MakeGrid(canvas, counts[k]);
  auto only = [&](int k) {
    for (int j = 0; j < 3; ++j) grids[j].view->gameObject()->SetActive(j == k);
  };
  // Warm-up: every grid scrolls the whole stretch once, assigning its items and making its objects.
  const int warmFrames = static_cast<int>(2 * kRange / (kSpeed * kDt)) + 10;
  for (int k = 0; k < 3; ++k) {
    only(k);
    for (int i = 0; i < warmFrames; ++i) {
      grids[k].Move();
      engine::Engine::Step(kDt);
    }
  }
  int created[3];
  for (int k = 0; k < 3; ++k) created[k] = grids[k].Created();
  constexpr int kRounds = 41, kFrames = 200;
  std::vector<double> ratio100k, ratio1m, frame1k, frame1m;
  double scrolled = 0;
  for (int r = 0; r < kRounds; ++r) {
    double t[3];
    for (int k = 0; k < 3; ++k) {
      only(k);
      const double t0 = ThreadSeconds();
      for (int i = 0; i < kFrames; ++i) {
        grids[k].Move();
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
  for (int k = 0; k < 3; ++k) made += grids[k].Created() - created[k];
  const double madePerSecond = made / (3 * scrolled);
  // Items entering the view per second: the scrolled distance over the mean item length (115
  // plus the padding of 4), for each of the lanes.
  const double enteringPerSecond = kLanes * kSpeed / (115.0 + 4.0);
  std::printf("staggered per-frame cost, 100k items: ours %.2f us, reference (1k items) %.2f us, ratio %.2fx, goal <= 1.2x\n",
              Median(frame1k) * Median(ratio100k) * 1e6, Median(frame1k) * 1e6, Median(ratio100k));
  std::printf("staggered per-frame cost, 1M items: ours %.2f us, reference (1k items) %.2f us, ratio %.2fx, goal <= 1.2x\n",
              Median(frame1m) * 1e6, Median(frame1k) * 1e6, Median(ratio1m));
  std::printf("staggered items made per second of scrolling: ours %.2f, reference %.2f (items entering the view), "
              "ratio %.3f, goal <= 0.01\n",
              madePerSecond, enteringPerSecond, madePerSecond / enteringPerSecond);
  engine::Engine::Reset();
  benchmark::Shutdown();
  return 0;
}
