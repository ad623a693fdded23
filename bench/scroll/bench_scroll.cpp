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

#include <time.h>

#include <algorithm>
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
#include "src/ui/scroll/recycled_list_view.h"
#include "src/ui/scroll/recycled_scroll_rect.h"

namespace {

using namespace shell;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kSpeed = 1500;
constexpr float kRow = 50;
constexpr float kRange = 40000;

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

double ThreadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Paired {
  double frame1k = 0, frame1m = 0, ratio100k = 0, ratio1m = 0, madePerSecond = 0;
};

// The paired run of one kind of list: three lists in one world, taking turns.
template <class L>
Paired PairedRun(L (*make)(engine::RectTransform*, int), engine::GameObject* (*object)(const L&)) {
  engine::RectTransform* canvas = World();
  const int counts[3] = {1000, 100000, 1000000};
  L lists[3];
  for (int k = 0; k < 3; ++k) lists[k] = make(canvas, counts[k]);
  auto only = [&](int k) {
    for (int j = 0; j < 3; ++j) object(lists[j])->SetActive(j == k);
  };
  for (int k = 0; k < 3; ++k) {  // warm-up: every list fills and makes its objects
    only(k);
    for (int i = 0; i < 200; ++i) {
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

// Prints the three lines of one kind of list; `what` leads each line, `unit` names its items.
void Report(const char* what, const char* unit, const Paired& p) {
  const double enteringPerSecond = kSpeed / kRow;
  std::printf("%sper-frame cost, 100k %s: ours %.2f us, reference (1k %s) %.2f us, ratio %.2fx, goal <= 1.2x\n", what,
              unit, p.frame1k * p.ratio100k * 1e6, unit, p.frame1k * 1e6, p.ratio100k);
  std::printf("%sper-frame cost, 1M %s: ours %.2f us, reference (1k %s) %.2f us, ratio %.2fx, goal <= 1.2x\n", what,
              unit, p.frame1m * 1e6, unit, p.frame1k * 1e6, p.ratio1m);
  std::printf("%s%s made per second of scrolling: ours %.2f, reference %.2f (%s entering the view), "
              "ratio %.3f, goal <= 0.01\n",
              what, unit, p.madePerSecond, enteringPerSecond, unit, p.madePerSecond / enteringPerSecond);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const Paired view = PairedRun<ViewList>(&MakeViewList, [](const ViewList& l) { return l.view->gameObject(); });
  const Paired rect = PairedRun<RectList>(&MakeRectList, [](const RectList& l) { return l.list->gameObject(); });
  Report("", "items", view);
  Report("scroll rect ", "cells", rect);
  benchmark::Shutdown();
  return 0;
}
