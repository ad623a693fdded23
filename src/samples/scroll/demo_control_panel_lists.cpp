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

float DemoSnapFade(float distance) { return std::clamp(1.0f - std::fabs(distance) / 700.0f, 0.4f, 1.0f); }

void DemoControlPanelList::Start() {
  namespace n = demo_names;
  if (RecycledListView* list = List.get()) {
    engine::Ref<DemoControlPanelList> self(this);
    list->Initialize(demo_panel::RecordCount(), [self](RecycledListView* view, int index) -> RecycledListItem* {
      DemoControlPanelList* panel = self.get();
      return panel ? panel->OnGetItemByIndex(view, index) : nullptr;
    });
  }
  SetCountButton = demo_panel::FindButton(n::kSetCountButton);
  JumpButton = demo_panel::FindButton(n::kJumpButton);
  AddButton = demo_panel::FindButton(n::kAddButton);
  CountInput = demo_panel::FindInput(n::kCountInput);
  JumpInput = demo_panel::FindInput(n::kJumpInput);
  AddInput = demo_panel::FindInput(n::kAddInput);
  demo_panel::OnClick(JumpButton.get(), demo_panel::Call(this, &DemoControlPanelList::OnJumpClicked));
  demo_panel::OnClick(AddButton.get(), demo_panel::Call(this, &DemoControlPanelList::OnAddClicked));
  demo_panel::OnClick(SetCountButton.get(), demo_panel::Call(this, &DemoControlPanelList::OnSetCountClicked));
  BackButton = demo_panel::FindButton(n::kBackButton);
  demo_panel::OnClick(BackButton.get(), demo_panel::Call(this, &DemoControlPanelList::OnBackClicked));
}

RecycledListItem* DemoControlPanelList::OnGetItemByIndex(RecycledListView*, int) { return nullptr; }

void DemoControlPanelList::OnJumpClicked() {
  std::optional<int> n = demo_panel::ReadInt(JumpInput);
  if (!n || !List) return;
  List->ScrollToItem(*n, 0);
}

void DemoControlPanelList::OnAddClicked() {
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

RecycledListItem* ListViewDemo01::OnGetItemByIndex(RecycledListView* view, int index) {
  return demo_panel::RecordRow<DemoItem11>(view, index, demo_names::kRowPrefab);
}

RecycledListItem* ListViewDemo02::OnGetItemByIndex(RecycledListView* view, int index) {
  return demo_panel::RecordRow<DemoItem17>(view, index, demo_names::kRowPrefab);
}

RecycledListItem* ListViewDemo10::OnGetItemByIndex(RecycledListView* view, int index) {
  return demo_panel::RecordRow<DemoItem14>(view, index, demo_names::kRowPrefab);
}

void ListViewDemo10::OnJumpClicked() {
  std::optional<int> n = demo_panel::ReadInt(JumpInput);
  if (!n || !List) return;
  List->ScrollToItem(std::max(*n, 2) - 2, 0);
  List->CompleteSnap();
}

void ListViewDemo10::UpdateItemEffects() {
  RecycledListView* list = List.get();
  if (!list) return;
  list->UpdateSnapDistances();
  for (int i = 0; i < list->VisibleItemCount(); ++i) {
    RecycledListItem* item = list->GetVisibleItemAt(i);
    DemoItem14* row = item ? item->GetComponent<DemoItem14>() : nullptr;
    engine::GameObject* content = row ? row->Content.get() : nullptr;
    if (!content) continue;
    const float v = DemoSnapFade(item->SnapDistance);
    if (auto* group = content->GetComponent<engine::CanvasGroup>()) group->setAlpha(v);
    content->transform()->setLocalScale(engine::Vector3(v, v, 1));
  }
}

RecycledListItem* ListViewDemo11::OnGetItemByIndex(RecycledListView* view, int index) {
  return demo_panel::RecordRow<DemoItem14>(view, index, demo_names::kRowPrefab);
}

}  // namespace shell
