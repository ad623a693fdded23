/*
 * Fills a recycled list with one more item than there are records and uses the extra last item as
 * the load-more row. The row callback reads LoadState to draw that row, a click moves LoadState
 * from idle to loading, and the data source's callback moves it back. The record count is read
 * afresh on each use, so the load-more index moves on by itself when records arrive.
 */
#include "src/samples/scroll/list_view_demo05.h"

#include <string>

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/demo_panel_controls.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ListViewDemo05, "ListViewDemo05", engine::MonoBehaviour) {
  t.Field("List", &ListViewDemo05::List).Field("LoadMoreCount", &ListViewDemo05::LoadMoreCount);
}

ListViewDemo05::~ListViewDemo05() = default;

void ListViewDemo05::Start() {
  namespace n = demo_names;
  if (RecycledListView* list = List.get()) {
    engine::Ref<ListViewDemo05> self(this);
    // The callback holds a reference to the panel and tests it, so once the panel is gone the list
    // gets a null row instead of a call into it.
    list->Initialize(demo_panel::RecordCount() + 1, [self](RecycledListView* view, int index) -> RecycledListItem* {
      ListViewDemo05* panel = self.get();
      return panel ? panel->OnGetItemByIndex(view, index) : nullptr;
    });
  }
  JumpButton = demo_panel::FindButton(n::kJumpButton);
  JumpInput = demo_panel::FindInput(n::kJumpInput);
  BackButton = demo_panel::FindButton(n::kBackButton);
  demo_panel::OnClick(JumpButton.get(), demo_panel::Call(this, &ListViewDemo05::OnJumpClicked));
  demo_panel::OnClick(BackButton.get(), demo_panel::Call(this, &ListViewDemo05::OnBackClicked));
}

RecycledListItem* ListViewDemo05::OnGetItemByIndex(RecycledListView* view, int index) {
  if (!view || index < 0) return nullptr;
  // The index equal to the record count is the load-more row: with 100 records, 0 to 99 are
  // records and 100 is that row.
  if (index != demo_panel::RecordCount())
    return demo_panel::RecordRow<DemoItem11>(view, index, demo_names::kRowPrefab);
  RecycledListItem* item = view->NewItemByPrefab(std::string(demo_names::kThirdPrefab));
  if (!item) return nullptr;
  // The list reuses its items, so the listener is added only the first time an item is handed out;
  // adding it on each pass would make one click call the handler several times.
  if (!item->IsPrepared()) {
    item->SetIsPrepared(true);
    auto* row = item->GetComponent<DemoItem02>();
    if (row && row->LoadButton) {
      engine::Ref<ListViewDemo05> self(this);
      row->LoadButton->onClick().AddListener([self] {
        if (ListViewDemo05* panel = self.get()) panel->OnLoadMoreClicked();
      });
    }
  }
  // Runs for reused items too, since their tip may date from another state.
  UpdateLoadTip(item);
  return item;
}

void ListViewDemo05::UpdateLoadTip(RecycledListItem* item) {
  DemoItem02* row = item ? item->GetComponent<DemoItem02>() : nullptr;
  if (!row) return;
  if (LoadState == kIdle) {
    if (row->TipText) row->TipText->setText(std::string(demo_names::kLoadMoreIdleText));
    if (row->Spinner) row->Spinner->SetActive(false);
  } else if (LoadState == kLoading) {
    if (row->Spinner) row->Spinner->SetActive(true);
    if (row->TipText) row->TipText->setText(std::string(demo_names::kLoadMoreLoadingText));
  }
}

void ListViewDemo05::OnLoadMoreClicked() {
  RecycledListView* list = List.get();
  if (!list || list->VisibleItemCount() == 0 || LoadState != kIdle) return;
  // The row and the source are looked up before the state changes, so a return here leaves the
  // panel idle and clickable.
  RecycledListItem* row = list->FindVisibleItem(demo_panel::RecordCount());
  DemoDataSource* source = DemoDataSource::Instance();
  if (!row || !source) return;
  // Set before the request, because OnLoadMoreFinished ignores an answer in any other state, even
  // one that came within the call.
  LoadState = kLoading;
  UpdateLoadTip(row);
  engine::Ref<ListViewDemo05> self(this);
  source->RequestLoadMore(LoadMoreCount, [self] {
    if (ListViewDemo05* panel = self.get()) panel->OnLoadMoreFinished();
  });
}

void ListViewDemo05::OnLoadMoreFinished() {
  if (LoadState != kLoading) return;
  LoadState = kIdle;
  RecycledListView* list = List.get();
  if (!list) return;
  // The state is already idle here, so the refreshed row draws its idle tip. Going from 100 to 120
  // records gives 121 items.
  list->SetItemCount(demo_panel::RecordCount() + 1, false);
  list->RefreshVisibleItems();
}

void ListViewDemo05::OnJumpClicked() {
  std::optional<int> n = demo_panel::ReadInt(JumpInput);
  if (!n || *n < 0 || !List) return;
  List->ScrollToItem(*n, 0);
}

void ListViewDemo05::OnBackClicked() { demo_panel::BackToMenu(); }

}  // namespace shell
