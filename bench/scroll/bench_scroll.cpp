// The two recycled lists of src/ui/scroll at 1k, 100k and 1M items of 30 to 200 units (a
// 400-unit viewport), scrolling at constant speed through the middle and near the end of the
// list (bench/scroll/paired_scroll.h has the run), each beside its reference in the same world:
//
//   list          RecycledListView, its content moved each frame; rows sized by the item callback
//                 and drawn afresh on each pass, so its position index takes new sizes every frame.
//                 Judged against its floor: the same scroll view with the same rows moved by hand.
//   second core   RecycledScrollRect, its content moved each frame as the list view's is (as a
//                 drag or the scroll rect's inertia moves it); its data source gives the cell
//                 sizes. Judged against the list view showing the same cells (create and recycle
//                 distances of 0), moved the same way. For attribution: its floor, and the same
//                 list with its scroll position set through the list each frame instead (as a
//                 script or a tween sets it: the scroll rect measures its bounds twice more).
//
// Also the jump to a random item in the second half (1M beside 1k) and the building of a view.
//
//   BM_ScrollFrame/N       one frame of a world holding one list view of N items.
//   BM_ScrollRectFrame/N   the same with one second-core list of N cells.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/scroll/paired_scroll.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "src/ui/scroll/recycled_list_view.h"
#include "src/ui/scroll/recycled_scroll_rect.h"

namespace {

using namespace shell;
using namespace scroll_bench;

constexpr float kLow = 30, kSpread = 170;  // item sizes 30 to 200, 115 on average
constexpr float kMean = kLow + kSpread / 2;

float Size(int index, int pass) { return VariedSize(index, pass, kLow, kSpread); }

engine::GameObject* RowTemplate(const char* name) {
  engine::GameObject* row = engine::GameObject::CreateTemplate(name);
  auto* rt = row->AddComponent<engine::RectTransform>();
  rt->setAnchorMin({0, 0.5f});
  rt->setAnchorMax({1, 0.5f});
  rt->setSizeDelta({0, 50});
  return row;
}

// A recycled list view; `fresh`: sizes drawn afresh on each pass (else those of the first pass).
class ListView : public BenchView {
 public:
  ListView(engine::RectTransform* canvas, int count, bool fresh, float distance) {
    ScrollView sv = MakeScrollView("List", canvas);
    StretchAcross(sv.content);
    content_ = sv.content;
    view_ = sv.rect->gameObject()->AddComponent<RecycledListView>();
    auto entry = std::make_shared<ListPrefabEntry>();
    entry->Prefab = RowTemplate("Row");
    view_->PrefabEntries = {entry};
    ListViewItemConfig config;
    config.DefaultItemSize = 50;
    if (distance >= 0) {
      config.CreateDistanceFront = config.CreateDistanceBack = distance;
      config.RecycleDistanceFront = config.RecycleDistanceBack = distance;
    }
    view_->Initialize(
        count,
        [this, fresh](RecycledListView* v, int i) {
          RecycledListItem* item = v->NewItemByPrefab("Row");
          if (item)
            item->RectTransform()->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                                             Size(i, fresh ? pass : 0));
          return item;
        },
        config);
  }
  engine::GameObject* Object() override { return view_->gameObject(); }
  void JumpTo(int index) override { view_->ScrollToItem(index, 0); }
  float Position() override { return content_->anchoredPosition().y; }
  void SetPosition(float p) override { content_->setAnchoredPosition({content_->anchoredPosition().x, p}); }
  int Shown() override { return view_->VisibleItemCount(); }
  int Created() override { return PoolsCreated(*view_); }

 private:
  RecycledListView* view_ = nullptr;
  engine::RectTransform* content_ = nullptr;
};

std::unique_ptr<BenchView> MakeList(engine::RectTransform* canvas, int count) {
  return std::make_unique<ListView>(canvas, count, true, -1);
}

std::unique_ptr<BenchView> ListFloor(engine::RectTransform* canvas, int, float distance, bool fresh) {
  HandMoved::Spec spec;
  spec.itemTemplate = RowTemplate("FloorRow");
  if (distance >= 0) spec.createFront = spec.createBack = spec.recycleFront = spec.recycleBack = distance;
  spec.size = [fresh](int, int slot, int pass) { return Size(slot, fresh ? pass : 0); };
  return std::make_unique<HandMoved>(canvas, spec);
}

// N cells of the sizes above from one prefab; counts the cells it had to make.
class CellSource : public IRecycledScrollDataSource {
 public:
  explicit CellSource(int count) : count_(count) {
    engine::GameObject* go = engine::GameObject::CreateTemplate("Cell");
    go->AddComponent<engine::RectTransform>()->setSizeDelta({300, 50});
    prefab_ = go->AddComponent<EmptyRecycledCell>();
    prefab_->cellIdentifier = "cell";
  }
  int GetCellCount(RecycledScrollRect*) override { return count_; }
  float GetCellSize(RecycledScrollRect*, int i) override { return Size(i, 0); }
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

// `scripted`: its scroll position set through the list (else its content moved).
class SecondCore : public BenchView {
 public:
  SecondCore(engine::RectTransform* canvas, int count, bool scripted) : source_(count), scripted_(scripted) {
    engine::RectTransform* rt = Rect("List", canvas);
    rt->setSizeDelta({300, 400});
    rt->gameObject()->AddComponent<engine::Image>();
    auto* scroll = rt->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->setInertia(false);
    list_ = rt->gameObject()->AddComponent<RecycledScrollRect>();
    list_->SetDataSource(&source_);
  }
  ~SecondCore() override { list_->SetDataSource(nullptr); }
  engine::GameObject* Object() override { return list_->gameObject(); }
  void JumpTo(int index) override { list_->ScrollToIndex(index); }
  float Position() override { return scripted_ ? list_->ScrollPosition() : list_->Content()->anchoredPosition().y; }
  void SetPosition(float p) override {
    if (scripted_) {
      list_->SetScrollPosition(p);
      return;
    }
    engine::RectTransform* content = list_->Content();
    content->setAnchoredPosition({content->anchoredPosition().x, p});
  }
  void Turn() override {}  // the data source's sizes stay
  int Shown() override { return list_->ShownCells().size; }
  int Created() override { return source_.made; }

 private:
  CellSource source_;
  bool scripted_;
  RecycledScrollRect* list_ = nullptr;
};

std::unique_ptr<BenchView> MakeSecondCore(engine::RectTransform* canvas, int count) {
  return std::make_unique<SecondCore>(canvas, count, false);
}

void BM_ScrollFrame(benchmark::State& state) { FrameBench(state, &MakeList); }
BENCHMARK(BM_ScrollFrame)->Apply(ListSizes);

void BM_ScrollRectFrame(benchmark::State& state) { FrameBench(state, &MakeSecondCore); }
BENCHMARK(BM_ScrollRectFrame)->Apply(ListSizes);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!bench::InCopy()) benchmark::RunSpecifiedBenchmarks();
  const int status = bench::InProcesses(kCopies, [] {
  Kind list{"list", "items", &MakeList,
            {{"its floor", "the same rows moved by hand",
              [](engine::RectTransform* c, int n) { return ListFloor(c, n, -1, true); }, 1.3}},
            kSpeed / kMean, {}};
  RunKind(list);
  Kind core{"second core", "cells", &MakeSecondCore,
            {{"the list view with the same shown cells", "list view, distances 0",
              [](engine::RectTransform* c, int n) { return std::make_unique<ListView>(c, n, false, 0.0f); }, 1.5},
             {"its floor", "the same cells moved by hand",
              [](engine::RectTransform* c, int n) { return ListFloor(c, n, 0, false); }, bench::kNoGoal},
             {"moved as a drag moves it, beside its scroll position set through the list",
              "the same list, its scroll position set",
              [](engine::RectTransform* c, int n) { return std::make_unique<SecondCore>(c, n, true); },
              bench::kNoGoal}},
            kSpeed / kMean, {}};
  RunKind(core);
  });
  benchmark::Shutdown();
  return status;
}
