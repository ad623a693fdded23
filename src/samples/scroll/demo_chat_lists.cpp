/*
 * Connects a recycled list to the chat messages. At start the list gets the message count and a
 * callback; it then asks for rows by index, and the callback takes a row from the speaker's pool
 * and fills it from the data source. The panel keeps no messages of its own, so a change is made
 * in the data source first and the list is told the new count afterwards.
 */
#include "src/samples/scroll/demo_chat_lists.h"

#include <string>

#include "host/engine/core/type_registry.h"
#include "src/samples/scroll/demo_chat_data_source.h"
#include "src/samples/scroll/demo_chat_item.h"
#include "src/samples/scroll/demo_panel_controls.h"
#include "src/samples/scroll/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(DemoChatList, "DemoChatList", engine::MonoBehaviour) { t.Field("List", &DemoChatList::List); }
ENGINE_REGISTER_COMPONENT(ListViewDemo03, "ListViewDemo03", DemoChatList) {
  t.Field("ResizeHandle", &ListViewDemo03::ResizeHandle);
}
ENGINE_REGISTER_COMPONENT(ListViewDemo04, "ListViewDemo04", DemoChatList) {}

DemoChatList::~DemoChatList() = default;
ListViewDemo03::~ListViewDemo03() = default;
ListViewDemo04::~ListViewDemo04() = default;

namespace {
// Zero without a data source, so the list starts empty.
int MessageCount() {
  DemoChatDataSource* source = DemoChatDataSource::Instance();
  return source ? source->Count() : 0;
}
}  // namespace

void DemoChatList::Start() {
  namespace n = demo_names;
  if (RecycledListView* list = List.get()) {
    // The callback holds a Ref and resolves it on each call, so a list that outlives this panel
    // gets no item instead of calling into a destroyed object.
    engine::Ref<DemoChatList> self(this);
    list->Initialize(MessageCount(), [self](RecycledListView* view, int index) -> RecycledListItem* {
      DemoChatList* panel = self.get();
      return panel ? panel->OnGetItemByIndex(view, index) : nullptr;
    });
  }
  JumpButton = demo_panel::FindButton(n::kJumpButton);
  JumpInput = demo_panel::FindInput(n::kJumpInput);
  AppendButton = demo_panel::FindButton(n::kAppendButton);
  BackButton = demo_panel::FindButton(n::kBackButton);
  demo_panel::OnClick(JumpButton.get(), demo_panel::Call(this, &DemoChatList::OnJumpClicked));
  demo_panel::OnClick(AppendButton.get(), demo_panel::Call(this, &DemoChatList::OnAppendClicked));
  demo_panel::OnClick(BackButton.get(), demo_panel::Call(this, &DemoChatList::OnBackClicked));
}

// Returns null, meaning no item, for a missing source, an index outside the messages or a failed
// row creation. A row without a DemoItem13 is still returned, but unfilled.
RecycledListItem* DemoChatList::OnGetItemByIndex(RecycledListView* view, int index) {
  DemoChatDataSource* source = DemoChatDataSource::Instance();
  if (!view || !source || index < 0 || index >= source->Count()) return nullptr;
  DemoChatMessage* message = source->GetMessage(index);
  if (!message) return nullptr;
  const std::string_view prefab = message->SpeakerId == 0 ? demo_names::kRowPrefab : demo_names::kSecondRowPrefab;
  RecycledListItem* item = view->NewItemByPrefab(std::string(prefab));
  if (!item) return nullptr;
  // The chat rows have no one-time set-up.
  if (!item->IsPrepared()) item->SetIsPrepared(true);
  if (auto* row = item->GetComponent<DemoItem13>()) row->SetItemData(*message, index);
  return item;
}

void DemoChatList::OnJumpClicked() {
  std::optional<int> n = demo_panel::ReadInt(JumpInput);
  // Only negative numbers are stopped here; an index past the last message is passed on to the
  // list.
  if (!n || *n < 0 || !List) return;
  List->ScrollToItem(*n, 0);
}

void DemoChatList::OnAppendClicked() {
  DemoChatDataSource* source = DemoChatDataSource::Instance();
  if (!source || !List) return;
  source->AppendRandomMessage();
  const int count = source->Count();
  // The count has to grow before the scroll, because the new message lies outside the old count:
  // with 100 messages the new one has index 100 and the count becomes 101.
  List->SetItemCount(count, false);
  List->ScrollToItem(count - 1, 0);
}

void DemoChatList::OnBackClicked() { demo_panel::BackToMenu(); }

void ListViewDemo03::Start() {
  // The base class initialises the list first, so it is ready before a finished drag can ask for a
  // refresh. The drag action holds a Ref for the same reason as the item callback.
  DemoChatList::Start();
  if (DemoResizeHandle* handle = ResizeHandle.get()) handle->EndDragAction = [self = engine::Ref<ListViewDemo03>(this)] {
      if (ListViewDemo03* panel = self.get()) panel->OnViewResized();
    };
}

void ListViewDemo03::OnViewResized() {
  if (List) List->RefreshViewportBounds(false);
}

}  // namespace shell
