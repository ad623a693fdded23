// A recycled grid (4 columns of 75 x 60 cells, a 300 x 400 viewport) scrolling at constant speed
// (1,500 units per second), one engine frame per step, with 1k, 100k and 1M cells. Every grid
// scrolls over the same stretch (ping-pong between 0 and 14,000, the 1k grid's full length), so
// the grids differ only in their size.
//
//   BM_GridScrollFrame/N   one frame of a world holding one grid of N cells.
//   ratio lines            the three grids live in one world; rounds of 200 frames alternate
//                          between them (the others switched off), timed on the thread's CPU
//                          clock; the median over rounds of each grid's frame time over the 1k
//                          grid's (goal: within 1.2x, flat). Objects made per second of scrolling
//                          once warm, beside the cells that enter the view per second (what a grid
//                          without recycling would make).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/scroll/paired_scroll.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "src/ui/scroll/recycled_grid_view.h"

namespace {

using namespace shell;
using namespace scroll_bench;

constexpr float kSpeed = 1500;
constexpr float kRow = 60;
constexpr int kColumns = 4;
constexpr float kRange = 14000;

struct Grid {
  RecycledGridView* view = nullptr;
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
    for (const RecycledGridItemGroup* g : view->ShownGroups()) n += g->Count();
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
  auto* scroll = rt->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->setContent(content);
  scroll->setViewport(viewport);
  scroll->setInertia(false);
  engine::GameObject* cell = engine::GameObject::CreateTemplate("Cell");
  cell->AddComponent<engine::RectTransform>()->setSizeDelta({75, kRow});
  auto* view = rt->gameObject()->AddComponent<RecycledGridView>();
  auto entry = std::make_shared<GridPrefabEntry>();
  entry->Prefab = cell;
  view->PrefabEntries = {entry};
  view->FixedCount = kColumns;
  view->InitGrid(count, [](RecycledGridView* v, int, int, int) { return v->NewItemFromPool("Cell"); });
  return Grid{view, content};
}

void BM_GridScrollFrame(benchmark::State& state) {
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
BENCHMARK(BM_GridScrollFrame)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  const Paired p = PairedRun<Grid>(&MakeGrid, [](const Grid& g) { return g.view->gameObject(); });
  Report("grid ", "cells", "items", p, kSpeed / kRow * kColumns);
  benchmark::Shutdown();
  return 0;
}
