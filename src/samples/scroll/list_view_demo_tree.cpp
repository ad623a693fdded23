/*
 * Shows groups of items as one flat list of rows, a header followed by the group's children while
 * it is expanded. Model maps row numbers to groups, so Start fills it before the list gets its
 * count and row callback. Clicks that change the rows edit Model first and then call
 * ApplyModelChange, which hands the list the new count and refreshes it. ListViewDemo23 tags each
 * row item with its group as the row is filled; on scrolling, UpdateStickyHeader reads the tags
 * back and PlaceStickyHeader decides which header to pin and how far to push it up.
 */
#include "src/samples/scroll/list_view_demo_tree.h"

#include <algorithm>
#include <string>

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/random.h"
#include "src/samples/scroll/demo_group_item.h"
#include "src/samples/scroll/demo_panel_controls.h"
#include "src/samples/scroll/demo_panel_rules.h"
#include "src/samples/scroll/names.h"
#include "src/samples/scroll/scroll_demo_menu.h"

namespace shell {

// Only List is registered as a field; Start finds the buttons and inputs by name.
ENGINE_REGISTER_COMPONENT(DemoTreeListPanel, "DemoTreeListPanel", engine::MonoBehaviour) {
  t.Field("List", &DemoTreeListPanel::List);
}
ENGINE_REGISTER_COMPONENT(ListViewDemo22, "ListViewDemo22", DemoTreeListPanel) {}
ENGINE_REGISTER_COMPONENT(ListViewDemo23, "ListViewDemo23", DemoTreeListPanel) {
  t.Field("StickyHeader", &ListViewDemo23::StickyHeader);
}

namespace demo_tree {

// The header sits at FirstRow, so child value 1 is the row right after it. With FirstRow 10 and 5
// children, value 3 gives row 13 and value 8 is capped to row 15. A negative value would land
// above the header; OnJumpClicked avoids that by reading the value through ParseIndex.
int JumpTargetRow(const DemoGroupEntry& entry, int childValue) {
  if (entry.Expanded && entry.ChildCount != 0 && childValue != 0)
    return entry.FirstRow + std::min(childValue, entry.ChildCount);
  return entry.FirstRow;
}

StickyPlacement PlaceStickyHeader(float firstTop, const std::vector<StickyRow>& rows, float stickyHeight,
                                  DemoItemList& model) {
  StickyPlacement hidden;
  // Nothing shown, or the list is at (or pulled past) its start.
  if (rows.empty() || firstTop <= 0) return hidden;
  // The row that straddles the top edge.
  size_t anchor = 0;
  // bottom is the y of the current row's lower end, negative once the row reaches below the edge.
  // With firstTop 50 and extents 30 and 40 it goes 20, then -20, so the second row becomes the
  // anchor.
  float bottom = firstTop - rows[0].Extent;
  if (bottom >= 0) {
    size_t k = 1;
    for (; k < rows.size(); ++k) {
      bottom -= rows[k].Extent;
      if (bottom <= 0) break;
    }
    // Every shown row ends above the edge, so there is no row to take a group from.
    if (k == rows.size()) return hidden;
    anchor = k;
  }
  const int group = rows[anchor].Group;
  const DemoGroupEntry* entry = model.GetGroup(group);
  if (!entry || !entry->Expanded || entry->ChildCount == 0) return hidden;

  StickyPlacement placed{true, group, 0};
  // Room below the edge left to the group's rows, without the gap after the last of them.
  float below = -bottom;
  float room = below - rows[anchor].Padding;
  if (stickyHeight <= room) return placed;
  // Adds the following rows of the same group until the header fits. Say the header is 60 high,
  // the anchor reaches 20 below the edge and each padding is 5: room is 15. One more row of extent
  // 30 makes below 50 and room 45. If the next row belongs to another group, PushUp is 60 - 45 =
  // 15.
  for (size_t k = anchor + 1; k < rows.size() && rows[k].Group == group; ++k) {
    below += rows[k].Extent;
    room = below - rows[k].Padding;
    if (stickyHeight <= room) return placed;
  }
  placed.PushUp = stickyHeight - room;
  return placed;
}

}  // namespace demo_tree

namespace {

using demo_panel::FindControl;

// Returns a reference, so the fallback is a static string that outlives the call.
const std::string& GroupName(int group) {
  static const std::string none;
  DemoGroupData* data = DemoGroupData::Instance();
  DemoItemCollection* c = data ? data->GetCollection(group) : nullptr;
  return c ? c->Name : none;
}

// The input's text as a count that may not be negative: 0 when it does not parse or is below 0.
int ParseIndex(const engine::Ref<engine::InputField>& input) {
  std::optional<int> v = input ? demo_rules::ParseInt(input->text()) : std::nullopt;
  return v && *v >= 0 ? *v : 0;
}

}  // namespace

DemoTreeListPanel::~DemoTreeListPanel() = default;
ListViewDemo22::~ListViewDemo22() = default;
ListViewDemo23::~ListViewDemo23() = default;

void DemoTreeListPanel::Start() {
  // Groups are added in collection order, which makes a group's index in Model the same as its
  // index in DemoGroupData. The other methods use one number for both.
  if (DemoGroupData* data = DemoGroupData::Instance())
    for (int i = 0; i < data->CollectionCount(); ++i) Model.AddGroup(data->GetCollection(i)->Count(), true);
  // The row callback is handed over before StartMore runs, so OnHeaderRow and OnChildRow must not
  // depend on anything StartMore sets.
  if (List)
    List->Initialize(Model.TotalRowCount(),
                     [this](RecycledListView* list, int row) { return OnGetItemByIndex(list, row); });

  JumpButton = FindControl<engine::Button>(demo_names::kJumpButton);
  ExpandAllButton = FindControl<engine::Button>(demo_names::kExpandAllButton);
  CollapseAllButton = FindControl<engine::Button>(demo_names::kCollapseAllButton);
  JumpGroupInput = FindControl<engine::InputField>(demo_names::kJumpInput);
  JumpChildInput = FindControl<engine::InputField>(demo_names::kJumpChildInput);
  BackButton = FindControl<engine::Button>(demo_names::kBackButton);
  if (JumpButton) JumpButton->onClick().AddListener([this] { OnJumpClicked(); });
  if (ExpandAllButton) ExpandAllButton->onClick().AddListener([this] { OnExpandAllClicked(); });
  if (CollapseAllButton) CollapseAllButton->onClick().AddListener([this] { OnCollapseAllClicked(); });
  if (BackButton) BackButton->onClick().AddListener([this] { OnBackClicked(); });
  StartMore();
}

// Fills one row for the list: the model finds the group, then the row is built either as its
// header or as one of its children. Returns null for a row outside the model or a child without a
// record. A header whose collection is missing is still shown, with an empty title.
RecycledListItem* DemoTreeListPanel::OnGetItemByIndex(RecycledListView* list, int row) {
  if (row < 0 || !list) return nullptr;
  DemoGroupEntry* entry = Model.FindGroupByRow(row);
  if (!entry) return nullptr;
  const int group = entry->GroupIndex;
  DemoGroupData* data = DemoGroupData::Instance();
  DemoItemCollection* collection = data ? data->GetCollection(group) : nullptr;

  if (!entry->IsChildRow(row)) {
    RecycledListItem* item = list->NewItemByPrefab(std::string(demo_names::kGroupHeaderPrefab));
    if (!item) return nullptr;
    auto* header = item->GetComponent<DemoItem03>();
    // Items are reused for other rows, so Init and the click handler are set up once per item. The
    // handler receives the group as an argument instead of capturing it, because the item may show
    // a different group by the time it is clicked.
    if (!item->IsPrepared()) {
      item->SetIsPrepared(true);
      if (header) {
        header->Init();
        header->ClickHandler = [this](int g) { OnHeaderClicked(g); };
      }
    }
    OnHeaderRow(item, group);
    if (header) {
      if (header->TitleText) header->TitleText->setText(collection ? collection->Name : std::string());
      header->SetData(group, entry->Expanded);
    }
    return item;
  }

  const int child = entry->ChildIndexOfRow(row);
  DemoItemRecord* record = collection ? collection->GetItem(child) : nullptr;
  // Checked before an item is requested, so no item is taken from the list for a row that cannot
  // be filled.
  if (!record) return nullptr;
  RecycledListItem* item = list->NewItemByPrefab(std::string(demo_names::kGroupChildPrefab));
  if (!item) return nullptr;
  auto* script = item->GetComponent<DemoItem04>();
  if (!item->IsPrepared()) {
    item->SetIsPrepared(true);
    if (script) script->Init();
  }
  if (script) script->SetItemData(*record, group, child);
  OnChildRow(item, group, child, *record);
  return item;
}

// Call after every change to Model. The refresh is needed as well as the count, because a row
// number that still exists may now stand for another group or child.
void DemoTreeListPanel::ApplyModelChange() {
  if (!List) return;
  List->SetItemCount(Model.TotalRowCount(), false);
  List->RefreshVisibleItems();
}

void DemoTreeListPanel::OnHeaderClicked(int group) {
  Model.ToggleExpanded(group);
  ApplyModelChange();
}

void DemoTreeListPanel::OnExpandAllClicked() {
  for (int i = 0; i < Model.GroupCount(); ++i) Model.SetExpanded(i, true);
  ApplyModelChange();
}

void DemoTreeListPanel::OnCollapseAllClicked() {
  for (int i = 0; i < Model.GroupCount(); ++i) Model.SetExpanded(i, false);
  ApplyModelChange();
}

// The group number counts from 0 and must parse, or nothing happens. The child number is optional:
// without a valid one it is 0, which jumps to the header.
void DemoTreeListPanel::OnJumpClicked() {
  std::optional<int> group = JumpGroupInput ? demo_rules::ParseInt(JumpGroupInput->text()) : std::nullopt;
  if (!group) return;
  const int child = ParseIndex(JumpChildInput);
  DemoGroupEntry* entry = Model.GetGroup(*group);
  if (!entry || !List) return;
  // The model's rows are current before the entry's first row is read.
  Model.TotalRowCount();
  // JumpOffset lets ListViewDemo23 leave room for its sticky header, so the target row is not
  // placed underneath it.
  List->ScrollToItem(demo_tree::JumpTargetRow(*entry, child), JumpOffset());
}

void DemoTreeListPanel::OnBackClicked() { ScrollDemoMenu::OpenScene(std::string(demo_names::kMenuScene)); }

void ListViewDemo23::StartMore() {
  AddItemButton = FindControl<engine::Button>(demo_names::kAddButton);
  AddGroupInput = FindControl<engine::InputField>(demo_names::kAddInput);
  AddIndexInput = FindControl<engine::InputField>(demo_names::kAddIndexInput);
  if (AddItemButton) AddItemButton->onClick().AddListener([this] { OnAddItemClicked(); });
  if (StickyHeader) {
    StickyHeaderTransform = StickyHeader->GetComponent<engine::RectTransform>();
    if (StickyHeaderTransform) StickyHeight = StickyHeaderTransform->rect().height;
    StickyHeader->Init();
    // Same handler as the headers inside the list, so a click on the pinned header toggles the
    // group it shows.
    StickyHeader->ClickHandler = [this](int g) { OnHeaderClicked(g); };
  }
  if (List && List->ScrollRect())
    List->ScrollRect()->onValueChanged().AddListener([this](engine::Vector2 p) { OnScrollChanged(p); });
  // Places the header once for the starting position, without waiting for a scroll event.
  UpdateStickyHeader();
}

// Draws a random height on the first request for a record and returns the stored one afterwards.
// The key is the record's address, so callers must pass the data's own record and not a copy.
float ListViewDemo23::RowHeightOf(const DemoItemRecord& record) {
  auto it = rowHeights_.find(&record);
  if (it != rowHeights_.end()) return it->second;
  const float height =
      static_cast<float>(engine::Random::Range(demo_names::kTreeRowMinHeight, demo_names::kTreeRowMaxHeight));
  rowHeights_.emplace(&record, height);
  return height;
}

// UserIntA carries the group that UpdateStickyHeader reads back. It is written on every fill
// because a reused item still holds the tag of its former row.
void ListViewDemo23::OnHeaderRow(RecycledListItem* row, int group) {
  row->UserIntA = group;
  row->UserIntB = 0;
}

void ListViewDemo23::OnChildRow(RecycledListItem* row, int group, int child, const DemoItemRecord& record) {
  row->UserIntA = group;
  row->UserIntB = child;
  // The height is set on every fill too, since a reused item keeps the size of the record it
  // showed before.
  if (engine::RectTransform* rect = row->RectTransform())
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, RowHeightOf(record));
}

// The data and Model each hold a child count for the group, so both change here before the list is
// refreshed. Group and data are checked first, so that neither is changed alone. An index that is
// missing or invalid becomes 0.
void ListViewDemo23::OnAddItemClicked() {
  std::optional<int> group = AddGroupInput ? demo_rules::ParseInt(AddGroupInput->text()) : std::nullopt;
  if (!group) return;
  const int index = ParseIndex(AddIndexInput);
  DemoGroupEntry* entry = Model.GetGroup(*group);
  DemoGroupData* data = DemoGroupData::Instance();
  if (!entry || !data) return;
  data->InsertItem(*group, index);
  Model.SetChildCount(*group, entry->ChildCount + 1);
  ApplyModelChange();
}

void ListViewDemo23::OnScrollChanged(engine::Vector2) { UpdateStickyHeader(); }

void ListViewDemo23::HideSticky() {
  if (StickyHeader && StickyHeader->gameObject()->activeSelf()) StickyHeader->gameObject()->SetActive(false);
}

// Gathers the shown rows, asks PlaceStickyHeader for a placement and applies it to the header
// object. Each case without a placement ends in HideSticky.
void ListViewDemo23::UpdateStickyHeader() {
  if (!StickyHeader) return;
  if (!List || List->VisibleItemCount() == 0) return HideSticky();
  std::vector<demo_tree::StickyRow> rows;
  rows.reserve(static_cast<size_t>(List->VisibleItemCount()));
  for (const auto& ref : List->VisibleItems()) {
    RecycledListItem* item = ref.get();
    // Stops instead of skipping: the placement adds up extents from the first row on, so a gap
    // would shift all rows after it.
    if (!item) break;
    rows.push_back({item->SizeWithPadding(), item->Padding, item->UserIntA});
  }
  if (rows.empty()) return HideSticky();
  // Must be measured on the item that gave rows[0], because the placement starts from this y and
  // subtracts that row's extent first.
  const float firstTop = List->ItemCornerInViewport(List->GetVisibleItemAt(0), 1).y;
  const demo_tree::StickyPlacement at = demo_tree::PlaceStickyHeader(firstTop, rows, StickyHeight, Model);
  if (!at.Visible) return HideSticky();

  engine::GameObject* go = StickyHeader->gameObject();
  if (!go->activeSelf()) go->SetActive(true);
  // Title and state are rewritten only when the group changes, not on every scroll event.
  // IsExpanded is true at this point, as only expanded groups get a visible placement.
  if (StickyHeader->Value != at.Group) {
    if (StickyHeader->TitleText) StickyHeader->TitleText->setText(GroupName(at.Group));
    StickyHeader->SetData(at.Group, Model.IsExpanded(at.Group));
  }
  // Back to the pinned place first, which clears the push of an earlier call; the push is then
  // applied only if there is one.
  StickyHeader->transform()->setLocalPosition(engine::Vector3(0, 0, 0));
  if (at.PushUp > 0 && StickyHeaderTransform) StickyHeaderTransform->setAnchoredPosition(engine::Vector2(0, at.PushUp));
}

}  // namespace shell
