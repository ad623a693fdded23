#pragma once
// Shared helpers of the list view tests: a screen of 800 x 600 with an overlay canvas and an event
// system, a scroll view (300 x 400 at screen (100, 100), a stretched viewport, a content) carrying
// a RecycledListView, item templates made in code, a C++ item callback that records its calls,
// drags by injected touches on the simulated clock, and the check that no item object is in two
// places at once.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/platform/input.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell::testing {

constexpr float kDt = 1.0f / 60.0f;

// Every item object a view knows is in exactly one place, in the state that place needs: shown
// items active with consecutive ascending indexes, recycled-this-pass items active, pooled items
// inactive; and every pool-made item under the content is known to the view (none is lost).
inline void ExpectEveryObjectOnce(const RecycledListView& view, const std::string& where = "") {
  SCOPED_TRACE(where);
  std::map<const RecycledListItem*, std::string> seen;
  auto note = [&](const RecycledListItem* item, const std::string& place) {
    ASSERT_NE(item, nullptr) << place << " holds a destroyed item";
    auto [it, fresh] = seen.emplace(item, place);
    EXPECT_TRUE(fresh) << "item " << item->GetInstanceID() << " is both " << it->second << " and " << place;
  };
  int previous = 0;
  bool first = true;
  for (const auto& ref : view.VisibleItems()) {
    const RecycledListItem* item = ref.get();
    note(item, "shown");
    if (!item) continue;
    EXPECT_EQ(item->place(), RecycledListItem::Place::Shown);
    EXPECT_TRUE(item->gameObject()->activeSelf()) << "shown item " << item->ItemIndex << " is inactive";
    if (!first) {
      EXPECT_EQ(item->ItemIndex, previous + 1) << "shown indexes are not consecutive";
    }
    previous = item->ItemIndex;
    first = false;
  }
  for (const auto& pool : view.Pools()) {
    for (const auto& ref : pool->RecycledThisPass()) {
      note(ref.get(), "recycled this pass in " + pool->PrefabName());
      if (ref.get()) {
        EXPECT_EQ(ref->place(), RecycledListItem::Place::RecycledThisPass);
      }
    }
    for (const auto& ref : pool->Pooled()) {
      note(ref.get(), "pooled in " + pool->PrefabName());
      if (!ref.get()) continue;
      EXPECT_EQ(ref->place(), RecycledListItem::Place::Pooled);
      EXPECT_FALSE(ref->gameObject()->activeSelf()) << "a pooled item is active";
    }
  }
  // Nothing lost: every pool-made item under the content is in one of the lists.
  if (engine::RectTransform* content = view.Content()) {
    for (int i = 0; i < content->childCount(); ++i) {
      engine::GameObject* child = content->GetChild(i)->gameObject();
      auto* item = child->GetComponent<RecycledListItem>();
      if (!item || item->PrefabName.empty()) continue;
      EXPECT_TRUE(seen.count(item)) << "item object " << child->name() << " under the content is in no list";
    }
  }
}

class ListTest : public ::testing::Test {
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
    RecycledListItemPool::SerialCounter = 0;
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

  // An item template: `length` along the list's axis, stretched across it.
  static engine::GameObject* Template(const std::string& name, float length, bool vertical = true) {
    engine::GameObject* go = engine::GameObject::CreateTemplate(name);
    auto* rt = go->AddComponent<engine::RectTransform>();
    if (vertical) {
      rt->setAnchorMin({0, 0.5f});
      rt->setAnchorMax({1, 0.5f});
      rt->setSizeDelta({0, length});
    } else {
      rt->setAnchorMin({0.5f, 0});
      rt->setAnchorMax({0.5f, 1});
      rt->setSizeDelta({length, 0});
    }
    return go;
  }

  static std::shared_ptr<ListPrefabEntry> Entry(engine::GameObject* prefab, float padding = 0, int prewarm = 0,
                                                float cross = 0) {
    auto e = std::make_shared<ListPrefabEntry>();
    e->Prefab = prefab;
    e->Padding = padding;
    e->PrewarmCount = prewarm;
    e->CrossOffset = cross;
    return e;
  }

  // The scroll view: 300 x 400 at screen (100, 100); elastic with inertia.
  RecycledListView* MakeView(ListArrangement arrangement = ListArrangement::TopToBottom,
                             std::vector<std::shared_ptr<ListPrefabEntry>> entries = {}) {
    engine::RectTransform* rt = Rect("List", canvasRect);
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
    content = Rect("Content", viewport);
    const bool vertical = IsVerticalArrangement(arrangement);
    content->setAnchorMin(vertical ? engine::Vector2(0, 0.5f) : engine::Vector2(0.5f, 0));
    content->setAnchorMax(vertical ? engine::Vector2(1, 0.5f) : engine::Vector2(0.5f, 1));
    content->setSizeDelta({0, 0});
    scroll = rt->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->setContent(content);
    scroll->setViewport(viewport);
    view = rt->gameObject()->AddComponent<RecycledListView>();
    view->Arrangement = arrangement;
    if (entries.empty()) entries.push_back(Entry(Template("Row", 50, vertical)));
    view->PrefabEntries = std::move(entries);
    return view;
  }

  // The default callback: items of the prefab `prefabFor(index)` (the first entry's by default)
  // for every index the `exists` test accepts (all by default).
  RecycledListView::ItemCallback Callback() {
    return [this](RecycledListView* v, int index) -> RecycledListItem* {
      requested.push_back(index);
      if (exists && !exists(index)) return nullptr;
      std::string name = prefabFor ? prefabFor(index) : v->PrefabEntries.front()->Prefab->name();
      return v->NewItemByPrefab(name);
    };
  }

  void Step(int frames = 1, float dt = kDt) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(dt);
  }

  // Drags with one finger from `from` by `by` in `frames` equal steps (one frame each) and, with
  // `release`, lifts the finger in the next frame.
  void Drag(engine::Vector2 from, engine::Vector2 by, int frames, bool release = true, float dt = kDt) {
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

  // The item's leading edge in the viewport's space, as a distance from the viewport's leading
  // edge (top for TopToBottom).
  float OffsetInView(RecycledListItem* item) const {
    engine::Vector3 tl = view->ItemCornerInViewport(item, 1);
    engine::Vector3 bl = view->ItemCornerInViewport(item, 0);
    engine::Vector3 tr = view->ItemCornerInViewport(item, 2);
    switch (view->Arrangement) {
      case ListArrangement::TopToBottom: return -tl.y;
      case ListArrangement::BottomToTop: return bl.y;
      case ListArrangement::LeftToRight: return bl.x;
      case ListArrangement::RightToLeft: return -tr.x;
    }
    return 0;
  }

  std::vector<int> ShownIndexes() const {
    std::vector<int> out;
    for (const auto& r : view->VisibleItems()) out.push_back(r->ItemIndex);
    return out;
  }
  int CreatedObjects() const {
    int n = 0;
    for (const auto& p : view->Pools()) n += p->CreatedCount();
    return n;
  }

  engine::RectTransform* canvasRect = nullptr;
  engine::RectTransform* viewport = nullptr;
  engine::RectTransform* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  RecycledListView* view = nullptr;
  std::vector<int> requested;
  std::function<bool(int)> exists;
  std::function<std::string(int)> prefabFor;
  std::vector<std::string> errors;

 private:
  int logId_ = 0;
};

}  // namespace shell::testing
