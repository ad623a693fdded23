#include "src/samples/scroll/list_view_control_demos.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/canvas.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/demo_panel_rules.h"
#include "src/samples/scroll/names.h"
#include "src/samples/scroll/scroll_demo_menu.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(DemoControlListPanel, "DemoControlListPanel", engine::MonoBehaviour) {
  t.Field("List", &DemoControlListPanel::List);
}
ENGINE_REGISTER_COMPONENT(ListViewDemo18, "ListViewDemo18", DemoControlListPanel) {}
ENGINE_REGISTER_COMPONENT(ListViewDemo20, "ListViewDemo20", DemoControlListPanel) {}
ENGINE_REGISTER_COMPONENT(ListViewDemo24, "ListViewDemo24", DemoControlListPanel) {}

DemoControlListPanel::~DemoControlListPanel() = default;
ListViewDemo18::~ListViewDemo18() = default;
ListViewDemo20::~ListViewDemo20() = default;
ListViewDemo24::~ListViewDemo24() = default;

namespace {

template <class C>
C* FindControl(std::string_view name) {
  engine::GameObject* go = engine::GameObject::Find(name);
  return go ? go->GetComponent<C>() : nullptr;
}

int RecordCount() {
  DemoDataSource* source = DemoDataSource::Instance();
  return source ? source->Count() : 0;
}

std::optional<int> ParseInput(const engine::Ref<engine::InputField>& input) {
  if (!input) return std::nullopt;
  return demo_rules::ParseInt(input->text());
}

}  // namespace

void DemoControlListPanel::Start() {
  if (RecycledListView* list = List.get())
    list->Initialize(RecordCount(), [this](RecycledListView* v, int i) { return OnGetItemByIndex(v, i); });
  SetCountButton = FindControl<engine::Button>(demo_names::kSetCountButton);
  JumpButton = FindControl<engine::Button>(demo_names::kJumpButton);
  AddButton = FindControl<engine::Button>(demo_names::kAddButton);
  CountInput = FindControl<engine::InputField>(demo_names::kCountInput);
  JumpInput = FindControl<engine::InputField>(demo_names::kJumpInput);
  AddInput = FindControl<engine::InputField>(demo_names::kAddInput);
  if (JumpButton) JumpButton->onClick().AddListener([this] { OnJumpClicked(); });
  if (AddButton) AddButton->onClick().AddListener([this] { OnAddClicked(); });
  if (SetCountButton) SetCountButton->onClick().AddListener([this] { OnSetCountClicked(); });
  BackButton = FindControl<engine::Button>(demo_names::kBackButton);
  if (BackButton) BackButton->onClick().AddListener([this] { OnBackClicked(); });
}

void DemoControlListPanel::OnJumpClicked() {
  std::optional<int> n = ParseInput(JumpInput);
  if (n && List) JumpTo(*n);
}

void DemoControlListPanel::JumpTo(int index) { List->ScrollToItem(index, 0); }

void DemoControlListPanel::OnAddClicked() {
  if (!List) return;
  std::optional<int> n = ParseInput(AddInput);
  if (!n) return;
  if (std::optional<int> count = demo_rules::ListAddCount(List->ItemCount(), *n, RecordCount()))
    List->SetItemCount(*count, false);
}

void DemoControlListPanel::OnSetCountClicked() {
  if (!List) return;
  std::optional<int> n = ParseInput(CountInput);
  if (!n) return;
  if (std::optional<int> count = demo_rules::ListSetCount(*n, RecordCount())) List->SetItemCount(*count, false);
}

void DemoControlListPanel::OnBackClicked() { ScrollDemoMenu::OpenScene(std::string(demo_names::kMenuScene)); }

template <class T>
RecycledListItem* DemoControlList<T>::OnGetItemByIndex(RecycledListView* view, int index) {
  DemoDataSource* source = DemoDataSource::Instance();
  if (!view || !source || index < 0 || index >= source->Count()) return nullptr;
  DemoItemRecord* record = source->GetItemByIndex(index);
  if (!record) return nullptr;
  RecycledListItem* item = view->NewItemByPrefab(std::string(demo_names::kRowPrefab));
  if (!item) return nullptr;
  auto* script = item->GetComponent<T>();
  if (!script) return item;
  if (!item->IsPrepared()) {
    item->SetIsPrepared(true);
    script->Init();
  }
  script->SetItemData(*record, index);
  return item;
}

template class DemoControlList<DemoItem14>;
template class DemoControlList<DemoItem11>;

void ListViewDemo24::JumpTo(int index) {
  List->ScrollToItem(std::max(index - 2, 0), 0);
  List->CompleteSnap();
}

float ListViewDemo24::EffectFactor(float distance) {
  return std::clamp(1.0f - std::fabs(distance) / demo_names::kFadeDistance, demo_names::kFadeMinFactor, 1.0f);
}

void ListViewDemo24::UpdateItemEffects() {
  RecycledListView* list = List.get();
  if (!list) return;
  list->UpdateSnapDistances();
  for (int i = 0; i < list->VisibleItemCount(); ++i) {
    RecycledListItem* item = list->GetVisibleItemAt(i);
    auto* row = item ? item->GetComponent<DemoItem11>() : nullptr;
    engine::GameObject* content = row ? row->Content.get() : nullptr;
    if (!content) continue;
    const float v = EffectFactor(item->SnapDistance);
    if (auto* group = content->GetComponent<engine::CanvasGroup>()) group->setAlpha(v);
    content->transform()->setLocalScale(engine::Vector3(v, v, 1));
  }
}

}  // namespace shell
