// The two recycled lists of src/ui/scroll scrolling at constant speed (1,500 units per second,
// rows or cells of 50, a 400-unit viewport), one engine frame per step, with 1k, 100k and 1M
// items. Every list scrolls over the same stretch (ping-pong between 0 and 40,000), so the lists
// differ only in their length.
//
//   BM_ScrollFrame/N       one frame of a world holding one recycled list view of N items.
//   BM_ScrollRectFrame/N   the same with one recycled scroll rect of N cells (its position set
//                          each frame, as a script or a tween sets it).
//   ratio lines            per kind of list, the three lists live in one world; rounds of 200
//                          frames alternate between them (the others switched off), timed on the
//                          thread's CPU clock; the median over rounds of each list's frame time
//                          over the 1k list's (goal: the 1M list within 1.2x). Objects made per
//                          second of scrolling once warm, beside the items that enter the view per
//                          second (what a list without recycling would make).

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
#include "src/ui/scroll/recycled_list_view.h"
#include "src/ui/scroll/recycled_scroll_rect.h"

namespace {

using namespace shell;
using namespace scroll_bench;

constexpr float kRow = 50;
constexpr float kRange = 40000;

// A recycled list view whose content is moved directly.
using ViewList = MovedList<RecycledListView>;

ViewList MakeViewList(engine::RectTransform* canvas, int count) {
  ScrollView sv = MakeScrollView("List", canvas);
  StretchAcross(sv.content);
  engine::GameObject* row = engine::GameObject::CreateTemplate("Row");
  auto* rowRect = row->AddComponent<engine::RectTransform>();
  rowRect->setAnchorMin({0, 0.5f});
  rowRect->setAnchorMax({1, 0.5f});
  rowRect->setSizeDelta({0, kRow});
  auto* view = sv.rect->gameObject()->AddComponent<RecycledListView>();
  auto entry = std::make_shared<ListPrefabEntry>();
  entry->Prefab = row;
  view->PrefabEntries = {entry};
  ListViewItemConfig config;
  config.DefaultItemSize = kRow;
  view->Initialize(count, [](RecycledListView* v, int) { return v->NewItemByPrefab("Row"); }, config);
  return ViewList{view, sv.content, kRange};
}

void BM_ScrollFrame(benchmark::State& state) {
  FrameBench(state, &MakeViewList, [](const ViewList& l) { return l.view->VisibleItemCount(); });
}
BENCHMARK(BM_ScrollFrame)->Apply(ListSizes);

// N cells of one length from one prefab; counts the cells it had to make.
class CellSource : public IRecycledScrollDataSource {
 public:
  explicit CellSource(int count) : count_(count) {
    engine::GameObject* go = engine::GameObject::CreateTemplate("Cell");
    go->AddComponent<engine::RectTransform>()->setSizeDelta({300, kRow});
    prefab_ = go->AddComponent<EmptyRecycledCell>();
    prefab_->cellIdentifier = "cell";
  }
  int GetCellCount(RecycledScrollRect*) override { return count_; }
  float GetCellSize(RecycledScrollRect*, int) override { return kRow; }
  RecycledCell* CellForIndex(RecycledScrollRect* list, int, int) override {
    const int pooled = list->PooledCells().size;
    RecycledCell* cell = list->GetCell(prefab_);
    if (list->PooledCells().size == pooled) ++made;
    return cell;
  }
  int made = 0;

 private:
  int count_;
  RecycledCell* prefab_ = nullptr;
};

// A recycled scroll rect whose scroll position is set each frame.
struct RectList {
  RecycledScrollRect* list = nullptr;
  std::unique_ptr<CellSource> source;
  float position = 0, direction = 1;

  void Move() {
    position = PingPong(position, direction, kRange);
    list->SetScrollPosition(position);
  }
  int Created() const { return source->made; }
};

RectList MakeRectList(engine::RectTransform* canvas, int count) {
  engine::RectTransform* rt = Rect("List", canvas);
  rt->setSizeDelta({300, 400});
  rt->gameObject()->AddComponent<engine::Image>();
  auto* scroll = rt->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->setInertia(false);
  RectList l;
  l.list = rt->gameObject()->AddComponent<RecycledScrollRect>();
  l.source = std::make_unique<CellSource>(count);
  l.list->SetDataSource(l.source.get());
  engine::Engine::Step(kDt);  // the refill
  return l;
}

void BM_ScrollRectFrame(benchmark::State& state) {
  FrameBench(state, &MakeRectList, [](const RectList& l) { return l.list->ShownCells().size; });
}
BENCHMARK(BM_ScrollRectFrame)->Apply(ListSizes);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const Paired view = PairedRun<ViewList>(&MakeViewList, [](const ViewList& l) { return l.view->gameObject(); });
  const Paired rect = PairedRun<RectList>(&MakeRectList, [](const RectList& l) { return l.list->gameObject(); });
  Report("", "items", "items", view, kSpeed / kRow);
  Report("scroll rect ", "cells", "cells", rect, kSpeed / kRow);
  benchmark::Shutdown();
  return 0;
}
