/*
 * Shows a growing vector of texts on a recycled list and adds to either end of it when a button is
 * clicked. Entries holds the data while the list is told just the count, so the item callback
 * looks the text up by index. A change therefore goes to Entries first, then to the item count,
 * and last to the items on show.
 */
#include "src/samples/scroll/list_view_demo21.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/demo_panel_controls.h"
#include "src/samples/scroll/demo_panel_rules.h"
#include "src/samples/scroll/names.h"

namespace shell {

// The buttons and the input are not registered, as Start finds them by name.
ENGINE_REGISTER_COMPONENT(ListViewDemo21, "ListViewDemo21", engine::MonoBehaviour) {
  t.Field("List", &ListViewDemo21::List);
}

ListViewDemo21::~ListViewDemo21() = default;

namespace {

using demo_panel::FindControl;

std::string ItemName(size_t i) { return std::string(demo_names::kItemNamePrefix) + std::to_string(i); }

}  // namespace

void ListViewDemo21::Start() {
  Entries.clear();
  for (int i = 0; i < kStartCount; ++i) Entries.push_back({ItemName(static_cast<size_t>(i))});
  if (RecycledListView* list = List.get())
    list->Initialize(kStartCount, [this](RecycledListView* v, int i) { return OnGetItemByIndex(v, i); });
  JumpButton = FindControl<engine::Button>(demo_names::kJumpButton);
  AppendButton = FindControl<engine::Button>(demo_names::kAppendButton);
  PrependButton = FindControl<engine::Button>(demo_names::kPrependButton);
  JumpInput = FindControl<engine::InputField>(demo_names::kJumpInput);
  if (JumpButton) JumpButton->onClick().AddListener([this] { OnJumpClicked(); });
  if (AppendButton) AppendButton->onClick().AddListener([this] { OnAppendClicked(); });
  if (PrependButton) PrependButton->onClick().AddListener([this] { OnPrependClicked(); });
}

RecycledListItem* ListViewDemo21::OnGetItemByIndex(RecycledListView* view, int index) {
  if (!view || index < 0 || index >= static_cast<int>(Entries.size())) return nullptr;
  RecycledListItem* item = view->NewItemByPrefab(std::string(demo_names::kTextRowPrefab));
  if (!item) return nullptr;
  auto* script = item->GetComponent<DemoItem07>();
  if (!script) return item;
  if (!item->IsPrepared()) {
    item->SetIsPrepared(true);
    script->Init();
  }
  // Set on every fetch, because a pooled object may still carry another entry's text.
  if (script->Label) script->Label->setText(Entries[static_cast<size_t>(index)].Text);
  return item;
}

void ListViewDemo21::OnJumpClicked() {
  if (!List || !JumpInput) return;
  // Text that does not parse as a number leaves the list where it is.
  if (std::optional<int> n = demo_rules::ParseInt(JumpInput->text())) List->ScrollToItem(*n, 0);
}

void ListViewDemo21::OnAppendClicked() {
  // The name takes the count before the push: 100 follows the starting 0 to 99. A prepend raises
  // the count as well, so after one prepend the next append is 101.
  Entries.push_back({ItemName(Entries.size())});
  if (!List) return;
  List->SetItemCount(static_cast<int>(Entries.size()), false);
  List->RefreshVisibleItems();
}

void ListViewDemo21::OnPrependClicked() {
  ++PrependCounter;
  Entries.insert(Entries.begin(), DemoTextEntry{std::string(demo_names::kPrependPrefix) + std::to_string(PrependCounter) +
                                                std::string(demo_names::kPrependSuffix)});
  if (!List) return;
  List->SetItemCount(static_cast<int>(Entries.size()), false);
  // The insert moved each older entry up one index, so items already on show must fetch their text
  // again.
  List->RefreshVisibleItems();
}

}  // namespace shell
