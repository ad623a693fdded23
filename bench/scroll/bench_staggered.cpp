// A staggered grid of three lanes (items 80 wide and 30 to 200 long with a padding of 4, a 400-unit
// viewport) at 1k, 100k and 1M items, scrolling at constant speed from the start (the grid lays its
// items out in order as it scrolls, so it cannot be parked further on; bench/scroll/paired_scroll.h
// has the run); the item callback sizes the items, drawn afresh
// on each pass, so the lanes' position indexes take new sizes every frame. Beside its floor: the
// same scroll view with three lanes of items moved by hand. Also the building of a grid.
//
//   BM_StaggeredFrame/N   one frame of a world holding one grid of N items.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/scroll/paired_scroll.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/ui/rect_transform.h"
#include "src/ui/scroll/staggered_grid_view.h"

namespace {

using namespace shell;
using namespace scroll_bench;

constexpr int kLanes = 3;
constexpr float kLow = 30, kSpread = 170, kPadding = 4;

float Size(int index, int pass) { return VariedSize(index, pass, kLow, kSpread); }

engine::GameObject* CellTemplate(const char* name) {
  engine::GameObject* cell = engine::GameObject::CreateTemplate(name);
  auto* rt = cell->AddComponent<engine::RectTransform>();
  rt->setAnchorMin({0, 0.5f});
  rt->setAnchorMax({0, 0.5f});
  rt->setPivot({0, 0.5f});
  rt->setSizeDelta({80, 50});
  return cell;
}

class Staggered : public BenchView {
 public:
  Staggered(engine::RectTransform* canvas, int count) {
    ScrollView sv = MakeScrollView("Grid", canvas);
    StretchAcross(sv.content);
    content_ = sv.content;
    view_ = sv.rect->gameObject()->AddComponent<StaggeredGridView>();
    StaggeredPrefabEntry entry;
    entry.Prefab = CellTemplate("Cell");
    entry.Padding = kPadding;
    view_->PrefabEntries = {entry};
    auto params = std::make_shared<StaggeredLayoutParams>();
    params->ColumnCount = kLanes;
    params->ItemCrossSize = 80;
    params->PaddingStart = 10;
    params->PaddingEnd = 10;
    view_->Initialize(count, params, [this](StaggeredGridView* v, int i) {
      StaggeredGridItem* item = v->NewItemByPrefab("Cell");
      if (item) item->RectTransform()->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, Size(i, pass));
      return item;
    });
  }
  engine::GameObject* Object() override { return view_->gameObject(); }
  void JumpTo(int index) override { view_->ScrollToItem(index, 0); }
  float Position() override { return content_->anchoredPosition().y; }
  void SetPosition(float p) override { content_->setAnchoredPosition({content_->anchoredPosition().x, p}); }
  int Shown() override {
    int n = 0;
    for (const auto& lane : view_->ColumnGroups()) n += static_cast<int>(lane->ShownItems().size());
    return n;
  }
  int Created() override { return PoolsCreated(*view_); }

 private:
  StaggeredGridView* view_ = nullptr;
  engine::RectTransform* content_ = nullptr;
};

std::unique_ptr<BenchView> MakeStaggered(engine::RectTransform* canvas, int count) {
  return std::make_unique<Staggered>(canvas, count);
}

std::unique_ptr<BenchView> StaggeredFloor(engine::RectTransform* canvas, int) {
  HandMoved::Spec spec;
  spec.itemTemplate = CellTemplate("FloorCell");
  spec.lanes = kLanes;
  spec.crossStep = 90;
  spec.padding = kPadding;
  spec.size = [](int lane, int slot, int pass) { return Size(slot * kLanes + lane, pass); };
  return std::make_unique<HandMoved>(canvas, spec);
}

void BM_StaggeredFrame(benchmark::State& state) { FrameBench(state, &MakeStaggered, false); }
BENCHMARK(BM_StaggeredFrame)->Apply(ListSizes);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!bench::InCopy()) benchmark::RunSpecifiedBenchmarks();
  const int status = bench::InProcesses(kCopies, [] {
    // Items entering the view per second: the scrolled distance over the mean item length (115
    // plus the padding of 4), for each of the lanes.
    RunKind({"staggered", "items", &MakeStaggered,
             {{"its floor", "the same items moved by hand", &StaggeredFloor, 1.3}},
             kLanes * kSpeed / (kLow + kSpread / 2 + kPadding),
             "the grid places items in order as it scrolls: a jump reaches only items placed before"});
  });
  benchmark::Shutdown();
  return status;
}
