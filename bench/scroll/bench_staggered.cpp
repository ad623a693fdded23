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

#include <cstdint>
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
#include "src/ui/scroll/staggered_grid_view.h"

namespace {

using namespace shell;
using namespace scroll_bench;

constexpr float kRange = 30000;
constexpr int kLanes = 3;

float Length(int i) {
  std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return 30.0f + static_cast<float>(h % 1710u) / 10.0f;
}

using Grid = MovedList<StaggeredGridView>;

int Shown(const Grid& grid) {
  int n = 0;
  for (const auto& lane : grid.view->ColumnGroups()) n += static_cast<int>(lane->ShownItems().size());
  return n;
}

Grid MakeGrid(engine::RectTransform* canvas, int count) {
  ScrollView sv = MakeScrollView("Grid", canvas);
  StretchAcross(sv.content);
  sv.scroll->setMovementType(engine::ScrollRect::MovementType::Unrestricted);
  engine::GameObject* cell = engine::GameObject::CreateTemplate("Cell");
  auto* cellRect = cell->AddComponent<engine::RectTransform>();
  cellRect->setAnchorMin({0, 0.5f});
  cellRect->setAnchorMax({0, 0.5f});
  cellRect->setPivot({0, 0.5f});
  cellRect->setSizeDelta({80, 50});
  auto* view = sv.rect->gameObject()->AddComponent<StaggeredGridView>();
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
  return Grid{view, sv.content, kRange};
}

void BM_StaggeredFrame(benchmark::State& state) { FrameBench(state, &MakeGrid, &Shown); }
BENCHMARK(BM_StaggeredFrame)->Apply(ListSizes);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  const Paired p = PairedRun<Grid>(&MakeGrid, [](const Grid& g) { return g.view->gameObject(); },
                                    // every grid scrolls the whole stretch once, assigning its items
                                    static_cast<int>(2 * kRange / (kSpeed * kDt)) + 10);
  // Items entering the view per second: the scrolled distance over the mean item length (115
  // plus the padding of 4), for each of the lanes.
  Report("staggered ", "items", "items", p, kLanes * kSpeed / (115.0 + 4.0));
  benchmark::Shutdown();
  return 0;
}
