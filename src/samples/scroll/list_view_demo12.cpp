/*
 * Builds the dots, then starts a snapping list whose items are whole pages of record cells. The
 * list drives the rest through handlers: a change of nearest item repaints the dots, and the end
 * of a drag picks a target page from the speed and the page's position. Dot clicks and releases
 * both end in SnapTo, and the current page is read from the list each time, so the dots follow the
 * list and not the click.
 */
#include "src/samples/scroll/list_view_demo12.h"

#include <cmath>
#include <string>

#include "host/engine/core/type_registry.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/demo_panel_controls.h"
#include "src/samples/scroll/demo_sprite_table.h"
#include "src/samples/scroll/names.h"
#include "src/ui/scroll/scroll_item_event_listener.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ListViewDemo12, "ListViewDemo12", engine::MonoBehaviour) {
  t.Field("List", &ListViewDemo12::List)
      .Field("PageCount", &ListViewDemo12::PageCount)
      .Field("DotContainer", &ListViewDemo12::DotContainer);
}

ListViewDemo12::~ListViewDemo12() = default;

// Speed picks the direction and the edge tells which way the page has already moved. From page 2
// with the edge at 30, a velocity of 200 gives page 1 and -200 stays on 2; with the edge at -30,
// 200 stays on 2 and -200 gives page 3. With the edge exactly at 0 the sign of the velocity alone
// decides. The result may be -1 or PageCount.
int ListViewDemo12::PageTarget(int current, float velocity, float leftEdge) {
  if (std::fabs(velocity) < kSwipeSpeed) return current;
  if (leftEdge > 0) return velocity > 0 ? current - 1 : current;
  if (leftEdge < 0) return velocity > 0 ? current : current + 1;
  return velocity > 0 ? current - 1 : current + 1;
}

void ListViewDemo12::Start() {
  // Filled before the list starts, so that the dots exist when the first nearest-item change is
  // reported.
  InitIndicator();
  ListViewItemConfig config = ListViewItemConfig::CreateDefault();
  config.SnapVelocityThreshold = kReleaseSnapThreshold;
  if (RecycledListView* list = List.get()) {
    engine::Ref<ListViewDemo12> self(this);
    list->BeginDragHandler = [] {};
    list->DragHandler = [] {};
    list->EndDragHandler = [self] {
      if (self) self->OnEndDrag();
    };
    list->NearestChangedHandler = [self](RecycledListView* view, RecycledListItem* item) {
      if (self) self->OnNearestItemChanged(view, item);
    };
    list->Initialize(
        PageCount,
        [self](RecycledListView* view, int page) { return self ? self->OnGetItemByIndex(view, page) : nullptr; },
        config);
  }
  BackButton = demo_panel::FindButton(demo_names::kBackButton);
  demo_panel::OnClickBack(BackButton.get());
}

void ListViewDemo12::InitIndicator() {
  engine::Transform* container = DotContainer.get();
  if (!container) return;
  engine::Ref<ListViewDemo12> self(this);
  // The dot's child position is its page number: the click handler captures i, and UpdateIndicator
  // compares it with the nearest item, so the children must stand in page order. Calling this
  // twice would append a second set of entries.
  for (int i = 0; i < container->childCount(); ++i) {
    engine::Transform* child = container->GetChild(i);
    DotEntry entry;
    entry.Dot = child->gameObject();
    if (engine::Transform* t = child->Find(demo_names::kDotNormalPath)) entry.Normal = t->gameObject();
    if (engine::Transform* t = child->Find(demo_names::kDotSelectedPath)) entry.Selected = t->gameObject();
    ScrollItemEventListener::GetOrAdd(child->gameObject())->SetHandler([self, i](engine::GameObject*) {
      if (self) self->OnIndicatorClicked(i);
    });
    Dots.push_back(std::move(entry));
  }
}

RecycledListItem* ListViewDemo12::OnGetItemByIndex(RecycledListView* list, int page) {
  if (!list || page < 0 || page >= PageCount) return nullptr;
  RecycledListItem* item = list->NewItemByPrefab(std::string(demo_names::kRowPrefab));
  if (!item) return nullptr;
  auto* script = item->gameObject()->GetComponent<DemoItem05>();
  if (!script) return item;
  // Init runs once per pooled item, not on each reuse.
  if (!item->IsPrepared()) {
    item->SetIsPrepared(true);
    script->Init();
  }
  DemoDataSource* source = DemoDataSource::Instance();
  DemoSpriteTable* sprites = DemoSpriteTable::Instance();
  const int cells = static_cast<int>(script->Entries.size());
  for (int i = 0; i < cells; ++i) {
    // Pages are consecutive blocks of records: with 6 cells, page 2 starts at record 12. The cell
    // count comes from the prefab's entries, so changing those changes how many records the pages
    // cover.
    DemoItemRecord* record = source ? source->GetItemByIndex(page * cells + i) : nullptr;
    if (!record) {
      // The first missing record ends the page. This cell and the ones after it are hidden,
      // because a reused page may still show cells from its previous use.
      for (int j = i; j < cells; ++j)
        if (auto& cell = script->Entries[static_cast<size_t>(j)].Cell) cell->SetActive(false);
      return item;
    }
    DemoItem05::Entry& entry = script->Entries[static_cast<size_t>(i)];
    // Shown again explicitly, since the same cell may have been hidden on a short page.
    if (entry.Cell) entry.Cell->SetActive(true);
    if (entry.Icon) entry.Icon->setSprite(sprites ? sprites->GetSprite(record->IconName) : nullptr);
    if (entry.Name) entry.Name->setText(record->Name);
  }
  return item;
}

void ListViewDemo12::OnNearestItemChanged(RecycledListView*, RecycledListItem*) { UpdateIndicator(); }

void ListViewDemo12::UpdateIndicator() {
  RecycledListView* list = List.get();
  if (!list) return;
  const int current = list->NearestItemIndex;
  if (current < 0 || current >= PageCount) return;
  const int n = static_cast<int>(Dots.size());
  // A page without a dot leaves the dots as they were.
  if (n == 0 || current >= n) return;
  for (int i = 0; i < n; ++i) {
    DotEntry& dot = Dots[static_cast<size_t>(i)];
    if (dot.Normal) dot.Normal->SetActive(i != current);
    if (dot.Selected) dot.Selected->SetActive(i == current);
  }
}

void ListViewDemo12::OnIndicatorClicked(int index) {
  RecycledListView* list = List.get();
  if (!list) return;
  const int current = list->NearestItemIndex;
  // Clicking the current page's dot does nothing, and neither does a click while the list has no
  // valid nearest page.
  if (current < 0 || current >= PageCount || current == index) return;
  list->SnapTo(index, -1);
}

void ListViewDemo12::OnEndDrag() {
  RecycledListView* list = List.get();
  if (!list) return;
  engine::ScrollRect* scroll = list->ScrollRect();
  const float velocity = scroll ? scroll->velocity().x : 0.0f;
  const int current = list->NearestItemIndex;
  RecycledListItem* item = list->FindVisibleItem(current);
  // Without a shown current page there is no edge to measure, so the snap state is reset instead
  // of aiming at a page.
  if (!item) {
    list->SnapInfo.Reset();
    return;
  }
  const float leftEdge = list->ItemCornerInViewport(item, 1).x;
  list->SnapTo(PageTarget(current, velocity, leftEdge), -1);
}

}  // namespace shell
