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
#include "src/ui/scroll/recycled_list_view.h"
#include "src/ui/scroll/recycled_scroll_rect.h"

namespace {

using namespace shell;
using namespace scroll_bench;

constexpr float kSpeed = 1500;
constexpr float kRow = 50;
constexpr float kRange = 40000;

// A recycled list view whose content is moved directly.
struct ViewList {
  RecycledListView* view = nullptr;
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
};

ViewList MakeViewList(engine::RectTransform* canvas, int count) {
  engine::RectTransform* rt = Rect("List", canvas);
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
  engine::GameObject* row = engine::GameObject::CreateTemplate("Row");
  auto* rowRect = row->AddComponent<engine::RectTransform>();
  rowRect->setAnchorMin({0, 0.5f});
  rowRect->setAnchorMax({1, 0.5f});
  rowRect->setSizeDelta({0, kRow});
  auto* view = rt->gameObject()->AddComponent<RecycledListView>();
  auto entry = std::make_shared<ListPrefabEntry>();
  entry->Prefab = row;
  view->PrefabEntries = {entry};
  ListViewItemConfig config;
  config.DefaultItemSize = kRow;
  view->Initialize(count, [](RecycledListView* v, int) { return v->NewItemByPrefab("Row"); }, config);
  return ViewList{view, content};
}

void BM_ScrollFrame(benchmark::State& state) {
  engine::RectTransform* canvas = World();
  ViewList list = MakeViewList(canvas, static_cast<int>(state.range(0)));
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
  state.counters["shown"] = list.view->VisibleItemCount();
  engine::Engine::Reset();
}
BENCHMARK(BM_ScrollFrame)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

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
    position += direction * kSpeed * kDt;
    if (position > kRange || position < 0) {
      direction = -direction;
      position = std::clamp(position, 0.0f, kRange);
    }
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
  engine::RectTransform* canvas = World();
  RectList l = MakeRectList(canvas, static_cast<int>(state.range(0)));
  for (int i = 0; i < 120; ++i) {
    l.Move();
    engine::Engine::Step(kDt);
  }
  const int made = l.Created();
  std::int64_t frames = 0;
  for (auto _ : state) {
    l.Move();
    engine::Engine::Step(kDt);
    ++frames;
  }
  const double seconds = static_cast<double>(frames) * kDt;
  state.counters["made/s"] = seconds > 0 ? (l.Created() - made) / seconds : 0;
  state.counters["shown"] = l.list->ShownCells().size;
  engine::Engine::Reset();
}
BENCHMARK(BM_ScrollRectFrame)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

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
