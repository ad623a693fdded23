/*
 * Feeds records from DemoDataSource into a staggered grid whose items differ in length. The two
 * derived classes only supply a layout; the shared base does the rest. Start draws the table of
 * random steps and initializes the view, which then requests items through OnGetItemByIndex, where
 * ItemLength turns an index into a size. The panel's buttons change only the view's item count or
 * scroll position, never the records.
 */
#include "src/samples/scroll/staggered_view_demo.h"

#include <memory>
#include <optional>
#include <string>

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/random.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/demo_panel_controls.h"
#include "src/samples/scroll/demo_panel_rules.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(StaggeredViewDemo, "StaggeredViewDemo", engine::MonoBehaviour) {
  t.Field("View", &StaggeredViewDemo::View);
}
ENGINE_REGISTER_COMPONENT(StaggeredViewDemo01, "StaggeredViewDemo01", StaggeredViewDemo) {}
ENGINE_REGISTER_COMPONENT(StaggeredViewDemo02, "StaggeredViewDemo02", StaggeredViewDemo) {}

namespace {

using demo_panel::FindControl;
using demo_panel::RecordCount;

std::optional<int> ParseInput(const engine::Ref<engine::InputField>& input) { return demo_panel::ReadInt(input); }

}  // namespace

StaggeredViewDemo::~StaggeredViewDemo() = default;

// Lanes, lane width, base length, length axis and prefab, in the order of StaggeredDemoLayout's
// fields.
StaggeredViewDemo01::StaggeredViewDemo01()
    : StaggeredViewDemo({2, 219, 390, engine::RectTransform::Axis::Horizontal, demo_names::kRowPrefab}) {}
StaggeredViewDemo01::~StaggeredViewDemo01() = default;

StaggeredViewDemo02::StaggeredViewDemo02()
    : StaggeredViewDemo({3, 217, 300, engine::RectTransform::Axis::Vertical, demo_names::kSecondRowPrefab}) {}
StaggeredViewDemo02::~StaggeredViewDemo02() = default;

void StaggeredViewDemo::Start() {
  jumpButton_ = FindControl<engine::Button>(demo_names::kJumpButton);
  addButton_ = FindControl<engine::Button>(demo_names::kAddButton);
  setCountButton_ = FindControl<engine::Button>(demo_names::kSetCountButton);
  jumpInput_ = FindControl<engine::InputField>(demo_names::kJumpInput);
  addInput_ = FindControl<engine::InputField>(demo_names::kAddInput);
  setCountInput_ = FindControl<engine::InputField>(demo_names::kCountInput);
  backButton_ = FindControl<engine::Button>(demo_names::kBackButton);
  if (jumpButton_) jumpButton_->onClick().AddListener([this] { OnJumpClicked(); });
  if (addButton_) addButton_->onClick().AddListener([this] { OnAddClicked(); });
  if (setCountButton_) setCountButton_->onClick().AddListener([this] { OnSetCountClicked(); });
  if (backButton_) backButton_->onClick().AddListener([this] { OnBackClicked(); });

  // Drawn before the view is initialized, because the item callback reads the table through
  // ItemLength. Until then every step is 0 and each item would have just the base length.
  for (int& step : steps_) step = engine::Random::Range(0, demo_names::kStaggeredSteps);

  auto params = std::make_shared<StaggeredLayoutParams>();
  params->ColumnCount = layout_.Lanes;
  params->ItemCrossSize = layout_.LaneWidth;
  params->PaddingStart = 10;
  params->PaddingEnd = 10;
  if (StaggeredGridView* view = View.get())
    view->Initialize(RecordCount(), params, [this](StaggeredGridView* v, int i) { return OnGetItemByIndex(v, i); });
}

// The table repeats, so index 205 uses step 5 of the 100. If that step is 7, the first panel gives
// 7 * 10 + 390 = 460. The index must not be negative, as the remainder would be negative too and
// the cast would turn it into a huge subscript.
float StaggeredViewDemo::ItemLength(int index) const {
  const int step = steps_[static_cast<size_t>(index % demo_names::kStaggeredTableSize)];
  return static_cast<float>(step) * demo_names::kStaggeredStepLength + layout_.BaseLength;
}

// Returns null for a negative index or one without a record, before any item is requested from the
// view.
StaggeredGridItem* StaggeredViewDemo::OnGetItemByIndex(StaggeredGridView* view, int index) {
  if (index < 0 || !view) return nullptr;
  DemoDataSource* source = DemoDataSource::Instance();
  DemoItemRecord* record = source ? source->GetItemByIndex(index) : nullptr;
  if (!record) return nullptr;
  StaggeredGridItem* item = view->NewItemByPrefab(std::string(layout_.Prefab));
  if (!item) return nullptr;
  auto* cell = item->gameObject()->GetComponent<DemoItem14>();
  // Init runs once per item, while the data and the length below are set on every fill because the
  // item may have shown another index.
  if (!item->IsPrepared) {
    item->IsPrepared = true;
    if (cell) cell->Init();
  }
  if (cell) cell->SetItemData(*record, index);
  if (engine::RectTransform* rt = item->RectTransform()) rt->SetSizeWithCurrentAnchors(layout_.LengthAxis, ItemLength(index));
  return item;
}

void StaggeredViewDemo::OnJumpClicked() {
  StaggeredGridView* view = View.get();
  std::optional<int> value = ParseInput(jumpInput_);
  if (!view || !value) return;
  // A negative number jumps to the first item.
  view->ScrollToItem(*value < 0 ? 0 : *value, 0);
}

void StaggeredViewDemo::OnAddClicked() {
  StaggeredGridView* view = View.get();
  std::optional<int> value = ParseInput(addInput_);
  if (!view || !value) return;
  // The rule gets the current count, the number entered and the number of records. When it yields
  // no count, the view stays as it is.
  if (std::optional<int> n = demo_rules::ListAddCount(view->ItemCount(), *value, RecordCount()))
    view->SetItemCount(*n, false);
}

void StaggeredViewDemo::OnSetCountClicked() {
  StaggeredGridView* view = View.get();
  std::optional<int> value = ParseInput(setCountInput_);
  if (!view || !value) return;
  // Unlike adding, this takes the number entered as the requested total, so the current count
  // plays no part.
  if (std::optional<int> n = demo_rules::ListSetCount(*value, RecordCount())) view->SetItemCount(*n, false);
}

void StaggeredViewDemo::OnBackClicked() { demo_panel::BackToMenu(); }

}  // namespace shell
