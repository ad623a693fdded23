/*
 * Runs the record lists that share one control panel. The base class starts the list and handles
 * the buttons, DemoRecordList supplies rows of a given script type, and DemoSnapFadeList adds its
 * own jump and a per-frame fade. Typed numbers are turned into a new item count by demo_rules,
 * which is given the record count as the limit; an unreadable number or a refused count changes
 * nothing.
 */
#include "src/samples/scroll/demo_control_panel_lists.h"

#include <algorithm>
#include <cmath>

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/canvas.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/demo_panel_controls.h"
#include "src/samples/scroll/demo_panel_rules.h"
#include "src/samples/scroll/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(DemoControlPanelList, "DemoControlPanelList", engine::MonoBehaviour) {
  t.Field("List", &DemoControlPanelList::List);
}
ENGINE_REGISTER_COMPONENT(ListViewDemo01, "ListViewDemo01", DemoControlPanelList) {}
ENGINE_REGISTER_COMPONENT(ListViewDemo02, "ListViewDemo02", DemoControlPanelList) {}
ENGINE_REGISTER_COMPONENT(ListViewDemo10, "ListViewDemo10", DemoControlPanelList) {}
ENGINE_REGISTER_COMPONENT(ListViewDemo11, "ListViewDemo11", DemoControlPanelList) {}

DemoControlPanelList::~DemoControlPanelList() = default;
ListViewDemo01::~ListViewDemo01() = default;
ListViewDemo02::~ListViewDemo02() = default;
ListViewDemo10::~ListViewDemo10() = default;
ListViewDemo11::~ListViewDemo11() = default;

// The factor is 1 at the snap point and falls evenly on both sides, as the sign of the distance is
// dropped. The lower limit keeps far rows from shrinking away.
float DemoSnapFade(float distance) {
  return std::clamp(1.0f - std::fabs(distance) / demo_names::kFadeDistance, demo_names::kFadeMinFactor, 1.0f);
}

void DemoControlPanelList::Start() {
  if (RecycledListView* list = List.get()) list->Initialize(demo_panel::RecordCount(), demo_panel::ListItems(this));
  demo_panel::WireCountControls(this);
}

// The base class knows no row type, so it offers no items; DemoRecordList overrides this.
RecycledListItem* DemoControlPanelList::OnGetItemByIndex(RecycledListView*, int) { return nullptr; }

void DemoControlPanelList::OnJumpClicked() {
  std::optional<int> n = demo_panel::ReadInt(JumpInput);
  if (!n || !List) return;
  List->ScrollToItem(*n, 0);
}

void DemoControlPanelList::OnAddClicked() {
  // A list whose item count is negative is left as it is, so the sum below starts from 0 or more.
  if (!List || List->ItemCount() < 0) return;
  std::optional<int> n = demo_panel::ReadInt(AddInput);
  if (!n) return;
  if (std::optional<int> count = demo_rules::ListAddCount(List->ItemCount(), *n, demo_panel::RecordCount()))
    List->SetItemCount(*count, false);
}

void DemoControlPanelList::OnSetCountClicked() {
  std::optional<int> n = demo_panel::ReadInt(CountInput);
  if (!n || !List) return;
  if (std::optional<int> count = demo_rules::ListSetCount(*n, demo_panel::RecordCount()))
    List->SetItemCount(*count, false);
}

void DemoControlPanelList::OnBackClicked() { demo_panel::BackToMenu(); }

template <class Row>
RecycledListItem* DemoRecordList<Row>::OnGetItemByIndex(RecycledListView* view, int index) {
  return demo_panel::RecordRow<Row>(view, index, demo_names::kRowPrefab);
}

template <class Row>
void DemoSnapFadeList<Row>::OnJumpClicked() {
  // The this-> is required: the members come from a base class that depends on Row, and a plain
  // name would not be looked up there.
  std::optional<int> n = demo_panel::ReadInt(this->JumpInput);
  RecycledListView* list = this->List.get();
  if (!n || !list) return;
  // Raising n to 2 before subtracting keeps the target at 0 or above and avoids overflow for very
  // low numbers: 5 goes to item 3, while 1 and -4 go to item 0.
  list->ScrollToItem(std::max(*n, 2) - 2, 0);
  list->CompleteSnap();
}

template <class Row>
void DemoSnapFadeList<Row>::UpdateItemEffects() {
  RecycledListView* list = this->List.get();
  if (!list) return;
  // The loop reads each item's SnapDistance, so the distances have to be brought up to date first
  // or the effect would follow old positions.
  list->UpdateSnapDistances();
  for (int i = 0; i < list->VisibleItemCount(); ++i) {
    RecycledListItem* item = list->GetVisibleItemAt(i);
    Row* row = item ? item->GetComponent<Row>() : nullptr;
    engine::GameObject* content = row ? row->Content.get() : nullptr;
    if (!content) continue;
    const float v = DemoSnapFade(item->SnapDistance);
    // A content object without a CanvasGroup does not fade but still shrinks.
    if (auto* group = content->GetComponent<engine::CanvasGroup>()) group->setAlpha(v);
    content->transform()->setLocalScale(engine::Vector3(v, v, 1));
  }
}

// The template members are defined in this source file, so each row type in use has to be
// instantiated here. A list with a new row type needs its own line, or linking fails.
template class DemoRecordList<DemoItem11>;
template class DemoRecordList<DemoItem14>;
template class DemoRecordList<DemoItem17>;
template class DemoSnapFadeList<DemoItem11>;
template class DemoSnapFadeList<DemoItem14>;

}  // namespace shell
