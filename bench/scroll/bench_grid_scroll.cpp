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

constexpr float kRow = 60;
constexpr int kColumns = 4;
constexpr float kRange = 14000;

using Grid = MovedList<RecycledGridView>;

int Shown(const Grid& grid) {
  int n = 0;
  for (const RecycledGridItemGroup* g : grid.view->ShownGroups()) n += g->Count();
  return n;
}

Grid MakeGrid(engine::RectTransform* canvas, int count) {
  ScrollView sv = MakeScrollView("Grid", canvas);
  engine::GameObject* cell = engine::GameObject::CreateTemplate("Cell");
  cell->AddComponent<engine::RectTransform>()->setSizeDelta({75, kRow});
  auto* view = sv.rect->gameObject()->AddComponent<RecycledGridView>();
  auto entry = std::make_shared<GridPrefabEntry>();
  entry->Prefab = cell;
  view->PrefabEntries = {entry};
  view->FixedCount = kColumns;
  view->InitGrid(count, [](RecycledGridView* v, int, int, int) { return v->NewItemFromPool("Cell"); });
  return Grid{view, sv.content, kRange};
}

void BM_GridScrollFrame(benchmark::State& state) { FrameBench(state, &MakeGrid, &Shown); }
BENCHMARK(BM_GridScrollFrame)->Apply(ListSizes);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  const Paired p = PairedRun<Grid>(&MakeGrid, [](const Grid& g) { return g.view->gameObject(); });
  Report("grid ", "cells", "items", p, kSpeed / kRow * kColumns);
  benchmark::Shutdown();
  return 0;
}
