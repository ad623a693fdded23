#pragma once
// Shared helpers of the list view tests, on the scroll view fixture (screen, canvas, event system,
// the 300 x 400 scroll view, drags, error capture): the scroll view carrying a RecycledListView,
// item templates made in code, a C++ item callback that records its calls, and the check that no
// item object is in two places at once.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/engine/core/time.h"
#include "src/ui/scroll/recycled_list_view.h"
#include "tests/src/ui/scroll/scroll_view_fixture.h"

namespace shell::testing {

// Every item object a view knows is in exactly one place, in the state that place needs: shown
// items active with consecutive ascending indexes, recycled-this-pass items active, pooled items
// inactive; and every pool-made item under the content is known to the view (none is lost).
inline void ExpectEveryObjectOnce(const RecycledListView& view, const std::string& where = "") {
  SCOPED_TRACE(where);
  ItemPlaces<RecycledListItem> places;
  int previous = 0;
  bool first = true;
  for (const auto& ref : view.VisibleItems()) {
    const RecycledListItem* item = ref.get();
    places.Note(item, "shown");
    if (!item) continue;
    EXPECT_EQ(item->place(), RecycledListItem::Place::Shown);
    EXPECT_TRUE(item->gameObject()->activeSelf()) << "shown item " << item->ItemIndex << " is inactive";
    if (!first) {
      EXPECT_EQ(item->ItemIndex, previous + 1) << "shown indexes are not consecutive";
    }
    previous = item->ItemIndex;
    first = false;
  }
  places.NotePoolsAndCheckContent(view);
}

class ListTest : public ScrollViewTest {
 public:
  void SetUp() override {
    ScrollViewTest::SetUp();
    RecycledListItemPool::SerialCounter = 0;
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

  // The scroll view carrying the list view; a row template of 50 ("Row") unless entries are given.
  RecycledListView* MakeView(ListArrangement arrangement = ListArrangement::TopToBottom,
                             std::vector<std::shared_ptr<ListPrefabEntry>> entries = {}) {
    engine::RectTransform* rt = MakeScrollView("List");
    const bool vertical = IsVerticalArrangement(arrangement);
    AnchorContentAcross(vertical);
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
  // A new view of 100 items of 50 shown for a frame; the index of its last shown item (-1: none).
  int ShowHundredItems() {
    MakeView();
    ListViewItemConfig config;
    config.DefaultItemSize = 50;
    view->Initialize(100, Callback(), config);
    Step();
    const std::vector<int> shown = ShownIndexes();
    return shown.empty() ? -1 : shown.back();
  }
  int CreatedObjects() const {
    int n = 0;
    for (const auto& p : view->Pools()) n += p->CreatedCount();
    return n;
  }

  RecycledListView* view = nullptr;
  std::vector<int> requested;
  std::function<bool(int)> exists;
  std::function<std::string(int)> prefabFor;
};

}  // namespace shell::testing
