// The recycled scroll rect scrolling at constant speed (1,500 units per second, cells of 50, a
// 400-unit viewport), one engine frame per step, with 1k, 100k and 1M cells. Every list scrolls
// over the same stretch (ping-pong between 0 and 40,000), so the lists differ only in their
// length.
//
//   BM_ScrollRectFrame/N   one frame of a world holding one list of N cells.
//   ratio lines            the three lists live in one world; rounds of 200 frames alternate
//                          between them (the others switched off), timed on the thread's CPU
//                          clock; the median over rounds of each list's frame time over the 1k
//                          list's (goal: the 1M list within 1.2x). Cells made per second of
//                          scrolling once warm, beside the cells that enter the view per second
//                          (what a list without recycling would make).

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
#include "src/ui/scroll/recycled_scroll_rect.h"

namespace {

using namespace shell;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kSpeed = 1500;
constexpr float kCell = 50;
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

// N cells of one length from one prefab; counts the cells it had to make.
class Source : public IRecycledScrollDataSource {
 public:
  explicit Source(int count) : count_(count) {
    engine::GameObject* go = engine::GameObject::CreateTemplate("Cell");
    go->AddComponent<engine::RectTransform>()->setSizeDelta({300, kCell});
    prefab_ = go->AddComponent<EmptyRecycledCell>();
    prefab_->cellIdentifier = "cell";
  }
  int GetCellCount(RecycledScrollRect*) override { return count_; }
  float GetCellSize(RecycledScrollRect*, int) override { return kCell; }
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

struct List {
  RecycledScrollRect* list = nullptr;
  std::unique_ptr<Source> source;
  float position = 0, direction = 1;

  // Moves the list by one frame of constant speed, turning at the ends of the stretch.
  void Move() {
    position += direction * kSpeed * kDt;
    if (position > kRange || position < 0) {
      direction = -direction;
      position = std::clamp(position, 0.0f, kRange);
    }
    list->SetScrollPosition(position);
  }
};

List MakeList(engine::RectTransform* canvas, int count) {
  engine::RectTransform* rt = Rect("List", canvas);
  rt->setSizeDelta({300, 400});
  rt->gameObject()->AddComponent<engine::Image>();
  auto* scroll = rt->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->setInertia(false);
  List l;
  l.list = rt->gameObject()->AddComponent<RecycledScrollRect>();
  l.source = std::make_unique<Source>(count);
  l.list->SetDataSource(l.source.get());
  engine::Engine::Step(kDt);  // the refill
  return l;
}

void BM_ScrollRectFrame(benchmark::State& state) {
  engine::RectTransform* canvas = World();
  List l = MakeList(canvas, static_cast<int>(state.range(0)));
  for (int i = 0; i < 120; ++i) {
    l.Move();
    engine::Engine::Step(kDt);
  }
  const int made = l.source->made;
  std::int64_t frames = 0;
  for (auto _ : state) {
    l.Move();
    engine::Engine::Step(kDt);
    ++frames;
  }
  const double seconds = static_cast<double>(frames) * kDt;
  state.counters["made/s"] = seconds > 0 ? (l.source->made - made) / seconds : 0;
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  // The paired run: three lists in one world, taking turns.
  engine::RectTransform* canvas = World();
  const int counts[3] = {1000, 100000, 1000000};
  List lists[3];
  for (int k = 0; k < 3; ++k) lists[k] = MakeList(canvas, counts[k]);
  auto only = [&](int k) {
    for (int j = 0; j < 3; ++j) lists[j].list->gameObject()->SetActive(j == k);
  };
  for (int k = 0; k < 3; ++k) {  // warm-up: every list fills and makes its cells
    only(k);
    for (int i = 0; i < 200; ++i) {
      lists[k].Move();
      engine::Engine::Step(kDt);
    }
  }
  int made[3];
  for (int k = 0; k < 3; ++k) made[k] = lists[k].source->made;
  constexpr int kRounds = 41, kFrames = 200;
  std::vector<double> ratio100k, ratio1m, frame1k, frame100k, frame1m;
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
    frame100k.push_back(t[1]);
    frame1m.push_back(t[2]);
  }
  int cells = 0;
  for (int k = 0; k < 3; ++k) cells += lists[k].source->made - made[k];
  const double madePerSecond = cells / (3 * scrolled);
  const double enteringPerSecond = kSpeed / kCell;
  std::printf("scroll rect per-frame cost, 100k cells: ours %.2f us, reference (1k cells) %.2f us, ratio %.2fx, "
              "goal <= 1.2x\n",
              Median(frame100k) * 1e6, Median(frame1k) * 1e6, Median(ratio100k));
  std::printf("scroll rect per-frame cost, 1M cells: ours %.2f us, reference (1k cells) %.2f us, ratio %.2fx, "
              "goal <= 1.2x\n",
              Median(frame1m) * 1e6, Median(frame1k) * 1e6, Median(ratio1m));
  std::printf("scroll rect cells made per second of scrolling: ours %.2f, reference %.2f (cells entering the view), "
              "ratio %.3f, goal <= 0.01\n",
              madePerSecond, enteringPerSecond, madePerSecond / enteringPerSecond);
  engine::Engine::Reset();
  benchmark::Shutdown();
  return 0;
}
