// A recycled grid (4 columns of 75 x 60 cells, a 300 x 400 viewport) at 1k, 100k and 1M cells,
// scrolling at constant speed through the middle and near the end (bench/scroll/paired_scroll.h
// has the run), beside its floor: the same scroll view with the same rows of cells moved by hand.
// A grid's cells share one size, so its sizes do not vary. Also the jump to a random cell in the
// second half (1M beside 1k) and the building of a grid.
//
//   BM_GridScrollFrame/N   one frame of a world holding one grid of N cells.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/scroll/paired_scroll.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/ui/rect_transform.h"
#include "src/ui/scroll/recycled_grid_view.h"

namespace {

using namespace shell;
using namespace scroll_bench;

constexpr float kRow = 60;
constexpr int kColumns = 4;

engine::GameObject* CellTemplate(const char* name) {
  engine::GameObject* cell = engine::GameObject::CreateTemplate(name);
  cell->AddComponent<engine::RectTransform>()->setSizeDelta({75, kRow});
  return cell;
}

class GridView : public BenchView {
 public:
  GridView(engine::RectTransform* canvas, int count) {
    ScrollView sv = MakeScrollView("Grid", canvas);
    content_ = sv.content;
    view_ = sv.rect->gameObject()->AddComponent<RecycledGridView>();
    auto entry = std::make_shared<GridPrefabEntry>();
    entry->Prefab = CellTemplate("Cell");
    view_->PrefabEntries = {entry};
    view_->FixedCount = kColumns;
    view_->InitGrid(count, [](RecycledGridView* v, int, int, int) { return v->NewItemFromPool("Cell"); });
  }
  engine::GameObject* Object() override { return view_->gameObject(); }
  void JumpTo(int index) override { view_->MoveToItem(index); }
  float Position() override { return content_->anchoredPosition().y; }
  void SetPosition(float p) override { content_->setAnchoredPosition({content_->anchoredPosition().x, p}); }
  int Shown() override {
    int n = 0;
    for (const RecycledGridItemGroup* g : view_->ShownGroups()) n += g->Count();
    return n;
  }
  int Created() override { return PoolsCreated(*view_); }

 private:
  RecycledGridView* view_ = nullptr;
  engine::RectTransform* content_ = nullptr;
};

std::unique_ptr<BenchView> MakeGrid(engine::RectTransform* canvas, int count) {
  return std::make_unique<GridView>(canvas, count);
}

// The grid's range: the viewport plus its recycle distance (50) on each side.
std::unique_ptr<BenchView> GridFloor(engine::RectTransform* canvas, int) {
  HandMoved::Spec spec;
  spec.itemTemplate = CellTemplate("FloorCell");
  spec.across = kColumns;
  spec.crossStep = 75;
  spec.createFront = spec.createBack = spec.recycleFront = spec.recycleBack = 50;
  spec.size = [](int, int, int) { return kRow; };
  return std::make_unique<HandMoved>(canvas, spec);
}

void BM_GridScrollFrame(benchmark::State& state) { FrameBench(state, &MakeGrid); }
BENCHMARK(BM_GridScrollFrame)->Apply(ListSizes);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!bench::InCopy()) benchmark::RunSpecifiedBenchmarks();
  const int status = bench::InProcesses(kCopies, [] {
    RunKind({"grid", "cells", &MakeGrid, {{"its floor", "the same rows moved by hand", &GridFloor, 1.3}},
             kSpeed / kRow * kColumns, {}});
  });
  benchmark::Shutdown();
  return status;
}
