#pragma once
// Shared helpers of the grid view tests: a screen of 800 x 600 with an overlay canvas and an event
// system, a scroll view (300 x 400 at screen (100, 100), a stretched viewport, a content) carrying
// a RecycledGridView, cell templates made in code, a C++ item callback that records its calls,
// drags by injected touches on the simulated clock, and the check that no item object is in two
// places at once.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/input.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "src/ui/scroll/recycled_grid_view.h"

namespace shell::testing {

constexpr float kGridDt = 1.0f / 60.0f;

// Every item object the view knows is in exactly one place, in the state that place needs: shown
// items active, each group a gap-free chain of its row (or column) at the cells' positions and the
// groups one run of indexes; recycled-this-pass items active, pooled items inactive; and every
// pool-made item under the content is known to the view (none is lost).
inline void ExpectEveryGridObjectOnce(const RecycledGridView& view, const std::string& where = "") {
  SCOPED_TRACE(where);
  std::map<const RecycledGridItem*, std::string> seen;
  auto note = [&](const RecycledGridItem* item, const std::string& place) {
    ASSERT_NE(item, nullptr) << place << " holds a destroyed item";
    auto [it, fresh] = seen.emplace(item, place);
    EXPECT_TRUE(fresh) << "item " << item->GetInstanceID() << " is both " << it->second << " and " << place;
  };
  const bool rows = IsFixedColumns(view.FixedKind);
  int previousGroup = 0;
  bool firstGroup = true;
  for (const RecycledGridItemGroup* g : view.ShownGroups()) {
    if (!firstGroup) {
      EXPECT_EQ(g->GroupIndex(), previousGroup + 1) << "shown groups are not one run";
    }
    previousGroup = g->GroupIndex();
    firstGroup = false;
    int count = 0;
    const RecycledGridItem* prev = nullptr;
    for (const RecycledGridItem* item = g->First(); item; item = item->Next.get()) {
      note(item, "shown in group " + std::to_string(g->GroupIndex()));
      ++count;
      EXPECT_EQ(item->place(), RecycledGridItem::Place::Shown);
      EXPECT_TRUE(item->gameObject()->activeSelf()) << "shown item " << item->ItemIndex << " is inactive";
      EXPECT_EQ(item->Prev.get(), prev) << "broken back link at item " << item->ItemIndex;
      EXPECT_EQ(rows ? item->Row : item->Column, g->GroupIndex());
      if (prev) {
        EXPECT_EQ(rows ? item->Column : item->Row, (rows ? prev->Column : prev->Row) + 1) << "gap in a group";
      }
      EXPECT_EQ(item->ItemIndex, view.GetItemIndex(item->Row, item->Column));
      const engine::Vector2 at = view.GetCellPosition(item->Row, item->Column);
      auto* rt = const_cast<RecycledGridItem*>(item)->RectTransform();
      EXPECT_EQ(rt->anchoredPosition(), at) << "item " << item->ItemIndex << " is not at its cell";
      prev = item;
      if (count > 100000) break;
    }
    EXPECT_EQ(g->Last(), prev);
    EXPECT_EQ(g->Count(), count);
  }
  for (const auto& pool : view.Pools()) {
    for (const auto& ref : pool->RecycledThisPass()) {
      note(ref.get(), "recycled this pass in " + pool->PrefabName());
      if (ref.get()) {
        EXPECT_EQ(ref->place(), RecycledGridItem::Place::RecycledThisPass);
      }
    }
    for (const auto& ref : pool->Pooled()) {
      note(ref.get(), "pooled in " + pool->PrefabName());
      if (!ref.get()) continue;
      EXPECT_EQ(ref->place(), RecycledGridItem::Place::Pooled);
      EXPECT_FALSE(ref->gameObject()->activeSelf()) << "a pooled item is active";
    }
  }
  if (engine::RectTransform* content = view.Content()) {
    for (int i = 0; i < content->childCount(); ++i) {
      engine::GameObject* child = content->GetChild(i)->gameObject();
      auto* item = child->GetComponent<RecycledGridItem>();
      if (!item || item->PrefabName.empty()) continue;
      EXPECT_TRUE(seen.count(item)) << "item object " << child->name() << " under the content is in no list";
    }
  }
}

// The shown items as (index) lists in group order.
inline std::vector<int> ShownIndexes(const RecycledGridView& view) {
  std::vector<int> out;
  for (const RecycledGridItemGroup* g : view.ShownGroups())
    for (const RecycledGridItem* item = g->First(); item; item = item->Next.get()) out.push_back(item->ItemIndex);
  return out;
}

class GridTest : public ::testing::Test {
 public:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Input::ResetAll();
    engine::Screen::SetSize(800, 600);
    engine::Logger::Instance().Reset();
    logId_ = engine::Logger::Instance().AddMainThreadCallback(
        [this](std::string_view m, std::string_view, engine::LogType t) {
          if (t == engine::LogType::Error || t == engine::LogType::Exception) errors.emplace_back(m);
        });
    RecycledGridItemPool::SerialCounter = 0;
    canvasRect = Rect("Canvas", nullptr);
    canvasRect->gameObject()->AddComponent<engine::Canvas>();
    canvasRect->gameObject()->AddComponent<engine::GraphicRaycaster>();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  }
  void TearDown() override {
    engine::Logger::Instance().RemoveMainThreadCallback(logId_);
    engine::Engine::Reset();
    engine::Input::ResetAll();
  }

  static engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 size = {100, 100}) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* rt = go->AddComponent<engine::RectTransform>();
    if (parent) rt->SetParent(parent, false);
    rt->setSizeDelta(size);
    return rt;
  }

  // A cell template of that size, anchored at its centre (the view moves anchors and pivot).
  static engine::GameObject* Template(const std::string& name, engine::Vector2 size = {100, 100}) {
    engine::GameObject* go = engine::GameObject::CreateTemplate(name);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->setAnchorMin({0.5f, 0.5f});
    rt->setAnchorMax({0.5f, 0.5f});
    rt->setSizeDelta(size);
    return go;
  }

  static std::shared_ptr<GridPrefabEntry> Entry(engine::GameObject* prefab, int prewarm = 0) {
    auto e = std::make_shared<GridPrefabEntry>();
    e->Prefab = prefab;
    e->PrewarmCount = prewarm;
    return e;
  }

  // The scroll view: 300 x 400 at screen (100, 100); elastic with inertia; both axes on. Cells of
  // 100 x 100 ("Cell"), fixed count 3 unless the caller changes it before InitGrid.
  RecycledGridView* MakeView(GridArrangement arrangement = GridArrangement::TopLeftToBottomRight,
                             std::vector<std::shared_ptr<GridPrefabEntry>> entries = {}) {
    engine::RectTransform* rt = Rect("Grid", canvasRect);
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({0, 0});
    rt->setPivot({0, 0});
    rt->setSizeDelta({300, 400});
    rt->setAnchoredPosition({100, 100});
    rt->gameObject()->AddComponent<engine::Image>();
    viewport = Rect("Viewport", rt);
    viewport->setAnchorMin({0, 0});
    viewport->setAnchorMax({1, 1});
    viewport->setSizeDelta({0, 0});
    content = Rect("Content", viewport, {0, 0});
    scroll = rt->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->setContent(content);
    scroll->setViewport(viewport);
    view = rt->gameObject()->AddComponent<RecycledGridView>();
    view->Arrangement = arrangement;
    view->FixedCount = 3;
    if (entries.empty()) entries.push_back(Entry(Template("Cell")));
    view->PrefabEntries = std::move(entries);
    return view;
  }

  // The default callback: items of the first entry's prefab for every index the `exists` test
  // accepts (all by default); each call is recorded as (index, row, column).
  RecycledGridView::ItemCallback Callback() {
    return [this](RecycledGridView* v, int index, int row, int column) -> RecycledGridItem* {
      calls.push_back({index, row, column});
      if (exists && !exists(index)) return nullptr;
      return v->NewItemFromPool(v->PrefabEntries.front()->Prefab->name());
    };
  }

  void Init(int count, const GridViewParams* params = nullptr, const GridViewItemConfig* config = nullptr) {
    view->InitGrid(count, Callback(), params, config);
  }

  void Step(int frames = 1, float dt = kGridDt) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(dt);
  }

  // Drags with one finger from `from` by `by` in `frames` equal steps (one frame each) and, with
  // `release`, lifts the finger in the next frame.
  void Drag(engine::Vector2 from, engine::Vector2 by, int frames, bool release = true, float dt = kGridDt) {
    engine::InputInjection::TouchBegin(0, from);
    Step(1, dt);
    for (int i = 1; i <= frames; ++i) {
      engine::InputInjection::TouchMove(0, from + by * (static_cast<float>(i) / static_cast<float>(frames)));
      Step(1, dt);
    }
    if (release) {
      engine::InputInjection::TouchEnd(0, from + by);
      Step(1, dt);
    }
  }

  int CreatedObjects() const {
    int n = 0;
    for (const auto& p : view->Pools()) n += p->CreatedCount();
    return n;
  }
  int ShownCount() const { return static_cast<int>(ShownIndexes(*view).size()); }

  struct Call {
    int index, row, column;
    bool operator==(const Call& o) const { return index == o.index && row == o.row && column == o.column; }
  };

  engine::RectTransform* canvasRect = nullptr;
  engine::RectTransform* viewport = nullptr;
  engine::RectTransform* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  RecycledGridView* view = nullptr;
  std::vector<Call> calls;
  std::function<bool(int)> exists;
  std::vector<std::string> errors;

 private:
  int logId_ = 0;
};

inline std::ostream& operator<<(std::ostream& os, const GridTest::Call& c) {
  return os << "(" << c.index << ": " << c.row << "," << c.column << ")";
}

}  // namespace shell::testing
