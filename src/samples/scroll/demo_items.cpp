/*
 * Registers the demo item components and implements how they draw a record and write clicks back
 * to it. Init hooks up the handlers; SetItemData stores the index and paints. A later click passes
 * that index to RecordAt, changes the record and, for stars and expanding, updates the row from
 * the result. Container rows just pass Init on to their cells. SetItemData is not virtual, so the
 * static type of the pointer decides which version runs.
 */
#include "src/samples/scroll/demo_items.h"

#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/rect_transform.h"
#include "src/samples/scroll/demo_sprite_table.h"
#include "src/samples/scroll/names.h"
#include "src/ui/scroll/recycled_list_item.h"
#include "src/ui/scroll/recycled_list_view.h"
#include "src/ui/scroll/scroll_item_event_listener.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(DemoItem11, "DemoItem11", engine::MonoBehaviour) {
  t.Field("NameText", &DemoItem11::NameText)
      .Field("Icon", &DemoItem11::Icon)
      .Field("Stars", &DemoItem11::Stars)
      .Field("NumberText", &DemoItem11::NumberText)
      .Field("DescriptionText", &DemoItem11::DescriptionText)
      .Field("Content", &DemoItem11::Content);
}
// Lists just the fields this class adds; the last macro argument names DemoItem11, its direct
// base.
ENGINE_REGISTER_COMPONENT(DemoItem17, "DemoItem17", DemoItem11) {
  t.Field("Detail", &DemoItem17::Detail)
      .Field("ExpandButtonText", &DemoItem17::ExpandButtonText)
      .Field("ExpandButton", &DemoItem17::ExpandButton);
}
ENGINE_REGISTER_COMPONENT(DemoItem14, "DemoItem14", engine::MonoBehaviour) {
  t.Field("NameText", &DemoItem14::NameText)
      .Field("Icon", &DemoItem14::Icon)
      .Field("Star", &DemoItem14::Star)
      .Field("CountText", &DemoItem14::CountText)
      .Field("NumberText", &DemoItem14::NumberText)
      .Field("Content", &DemoItem14::Content);
}
ENGINE_REGISTER_COMPONENT(DemoItem18, "DemoItem18", DemoItem14) { t.Field("CheckToggle", &DemoItem18::CheckToggle); }
ENGINE_REGISTER_COMPONENT(DemoItem09, "DemoItem09", DemoItem14) {
  t.Field("RowText", &DemoItem09::RowText).Field("ColumnText", &DemoItem09::ColumnText);
}
ENGINE_REGISTER_COMPONENT(DemoItem10, "DemoItem10", DemoItem09) { t.Field("CheckToggle", &DemoItem10::CheckToggle); }
ENGINE_REGISTER_COMPONENT(DemoItem12, "DemoItem12", engine::MonoBehaviour) {
  t.Field("NameText", &DemoItem12::NameText)
      .Field("Icon", &DemoItem12::Icon)
      .Field("DescriptionText", &DemoItem12::DescriptionText)
      .Field("CheckToggle", &DemoItem12::CheckToggle);
}
ENGINE_REGISTER_COMPONENT(DemoItem07, "DemoItem07", engine::MonoBehaviour) { t.Field("Label", &DemoItem07::Label); }
ENGINE_REGISTER_COMPONENT(DemoItem01, "DemoItem01", engine::MonoBehaviour) { t.Field("Columns", &DemoItem01::Columns); }
ENGINE_REGISTER_COMPONENT(DemoItem06, "DemoItem06", engine::MonoBehaviour) { t.Field("Cells", &DemoItem06::Cells); }
ENGINE_REGISTER_COMPONENT(DemoItem15, "DemoItem15", engine::MonoBehaviour) { t.Field("Cells", &DemoItem15::Cells); }
ENGINE_REGISTER_COMPONENT(DemoItem05, "DemoItem05", engine::MonoBehaviour) {}
ENGINE_REGISTER_COMPONENT(DemoItem16, "DemoItem16", engine::MonoBehaviour) {
  t.Field("ValueText", &DemoItem16::ValueText).Field("Value", &DemoItem16::Value);
}
ENGINE_REGISTER_COMPONENT(DemoItem03, "DemoItem03", engine::MonoBehaviour) {
  t.Field("TitleText", &DemoItem03::TitleText)
      .Field("Arrow", &DemoItem03::Arrow)
      .Field("HeaderButton", &DemoItem03::HeaderButton);
}
ENGINE_REGISTER_COMPONENT(DemoItem02, "DemoItem02", engine::MonoBehaviour) {
  t.Field("LoadButton", &DemoItem02::LoadButton).Field("TipText", &DemoItem02::TipText).Field("Spinner", &DemoItem02::Spinner);
}
ENGINE_REGISTER_COMPONENT(DemoItem08, "DemoItem08", engine::MonoBehaviour) {
  t.Field("IdleHint", &DemoItem08::IdleHint)
      .Field("TipRoot", &DemoItem08::TipRoot)
      .Field("TipText", &DemoItem08::TipText)
      .Field("Arrow", &DemoItem08::Arrow)
      .Field("Spinner", &DemoItem08::Spinner);
}
ENGINE_REGISTER_COMPONENT(DemoLoadTipRow, "DemoLoadTipRow", engine::MonoBehaviour) {
  t.Field("Root", &DemoLoadTipRow::Root)
      .Field("TipText", &DemoLoadTipRow::TipText)
      .Field("Arrow", &DemoLoadTipRow::Arrow)
      .Field("Spinner", &DemoLoadTipRow::Spinner);
}
ENGINE_REGISTER_COMPONENT(DemoSpareRow, "DemoSpareRow", engine::MonoBehaviour) {
  t.Field("Spare0", &DemoSpareRow::Spare0)
      .Field("Spare1", &DemoSpareRow::Spare1)
      .Field("Spare2", &DemoSpareRow::Spare2)
      .Field("Spare3", &DemoSpareRow::Spare3);
}

DemoItem11::~DemoItem11() = default;
DemoItem17::~DemoItem17() = default;
DemoItem14::~DemoItem14() = default;
DemoItem18::~DemoItem18() = default;
DemoItem09::~DemoItem09() = default;
DemoItem10::~DemoItem10() = default;
DemoItem12::~DemoItem12() = default;
DemoItem07::~DemoItem07() = default;
DemoItem01::~DemoItem01() = default;
DemoItem06::~DemoItem06() = default;
DemoItem15::~DemoItem15() = default;
DemoItem05::~DemoItem05() = default;
DemoItem16::~DemoItem16() = default;
DemoItem03::~DemoItem03() = default;
DemoItem02::~DemoItem02() = default;
DemoItem08::~DemoItem08() = default;
DemoLoadTipRow::~DemoLoadTipRow() = default;
DemoSpareRow::~DemoSpareRow() = default;

namespace {

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->setText(value);
}

// A missing table sets a null sprite instead of returning early, so a recycled object does not go
// on showing the icon of its previous record.
void SetIcon(const engine::Ref<engine::Image>& image, const std::string& name) {
  if (!image) return;
  DemoSpriteTable* table = DemoSpriteTable::Instance();
  image->setSprite(table ? table->GetSprite(name) : nullptr);
}

std::string NumberText(int number) { return std::to_string(number) + std::string(demo_names::kNumberSuffix); }

// The single way the handlers here reach a record. Null when there is no data source or the source
// returns none for the index, so each caller tests the result.
DemoItemRecord* RecordAt(int index) {
  DemoDataSource* source = DemoDataSource::Instance();
  return source ? source->GetItemByIndex(index) : nullptr;
}

// The lambda holds its own copy of action, so the caller's temporary may go away. The clicked
// object is ignored; whatever the action needs must be in its captures.
void OnStarClick(const engine::Ref<engine::Image>& star, std::function<void()> action) {
  if (!star) return;
  ScrollItemEventListener::GetOrAdd(star->gameObject())->SetHandler([action](engine::GameObject*) { action(); });
}

// The toggle writes its new value into the record shown at the time.
void WireCheck(const engine::Ref<engine::Toggle>& toggle, const int& itemIndex) {
  if (!toggle) return;
  // Keeps the address of the item's index field, not its value: Init runs before a record is
  // shown, so a copy would stay at the initial -1. The argument must therefore be a member that
  // lives as long as the listener, never a local or a temporary.
  const int* index = &itemIndex;
  toggle->onValueChanged().AddListener([index](bool on) {
    if (DemoItemRecord* r = RecordAt(*index)) r->IsChecked = on;
  });
}

}  // namespace

// With 1 star, a click on index 0 gives 0; with 3 stars the same click gives 1, and a click on
// index 4 gives 5.
int DemoStarRowClick(int starCount, int starIndex) { return starIndex == 0 && starCount == 1 ? 0 : starIndex + 1; }

// Wraps at exactly 5: 4 becomes 5, and 5 becomes 0.
int DemoSingleStarClick(int starCount) { return starCount == 5 ? 0 : starCount + 1; }

void DemoItem11::Init() {
  for (size_t i = 0; i < Stars.size(); ++i) {
    // A copy per pass, captured by value, so each handler reports its own star.
    int star = static_cast<int>(i);
    OnStarClick(Stars[i], [this, star] { OnStarClicked(star); });
  }
}

void DemoItem11::OnStarClicked(int starIndex) {
  DemoItemRecord* r = RecordAt(ItemIndex);
  if (!r) return;
  r->StarCount = DemoStarRowClick(r->StarCount, starIndex);
  ShowStars(r->StarCount);
}

// A count of 3 lights indices 0, 1 and 2 and sets the rest to UnlitColor. The unlit ones are
// written too, because a recycled row may still have them lit.
void DemoItem11::ShowStars(int count) {
  for (size_t i = 0; i < Stars.size(); ++i)
    if (Stars[i]) Stars[i]->setColor(static_cast<int>(i) < count ? LitColor : UnlitColor);
}

// Shared by the plain and the expandable row. Without the description, DescriptionText is left
// untouched, not emptied.
void DemoItem11::ShowRecord(const DemoItemRecord& record, int index, bool withDescription) {
  ItemIndex = index;
  SetText(NameText, record.Name);
  // The shell:: prefix is needed: inside the class, NumberText alone would name the text member
  // and hide the helper function.
  SetText(NumberText, shell::NumberText(record.Number));
  if (withDescription) SetText(DescriptionText, record.Description);
  SetIcon(Icon, record.IconName);
  ShowStars(record.StarCount);
}

void DemoItem11::SetItemData(const DemoItemRecord& record, int index) { ShowRecord(record, index, true); }

void DemoItem17::Init() {
  // Init is not virtual in DemoItem11, so the star handlers are wired only through this explicit
  // call.
  DemoItem11::Init();
  if (ExpandButton) ExpandButton->onClick().AddListener([this] { OnExpandClicked(); });
}

// Brings height, detail object and button text in line with Expanded. It neither reads nor writes
// the record and does not inform the list view, so a caller that changes the state of a visible
// row must do that itself.
void DemoItem17::ApplyExpanded() {
  if (auto* rect = GetComponent<engine::RectTransform>())
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                    Expanded ? demo_names::kExpandedHeight : demo_names::kCollapsedHeight);
  if (Detail) Detail->SetActive(Expanded);
  SetText(ExpandButtonText,
          std::string(Expanded ? demo_names::kExpandedButtonText : demo_names::kCollapsedButtonText));
}

void DemoItem17::OnExpandClicked() {
  DemoItemRecord* r = RecordAt(ItemIndex);
  // Leaves before Expanded is flipped, so the row does not change state without a record to store
  // it in.
  if (!r) return;
  Expanded = !Expanded;
  r->IsExpanded = Expanded;
  ApplyExpanded();
  // Comes after ApplyExpanded, so the row already has its new height when the view is told of the
  // size change. A row without a RecycledListItem, or without a parent view, just skips this.
  if (auto* item = GetComponent<RecycledListItem>())
    if (RecycledListView* view = item->ParentListView()) view->OnItemSizeChanged(item->ItemId());
}

void DemoItem17::SetItemData(const DemoItemRecord& record, int index) {
  ShowRecord(record, index, false);
  // Taken from the record, since this object may last have shown one in the other state.
  Expanded = record.IsExpanded;
  ApplyExpanded();
}

void DemoItem14::Init() { OnStarClick(Star, [this] { OnStarClicked(); }); }

void DemoItem14::OnStarClicked() {
  DemoItemRecord* r = RecordAt(ItemIndex);
  if (!r) return;
  r->StarCount = DemoSingleStarClick(r->StarCount);
  ShowStar(r->StarCount);
}

// The single star shows lit for any count but 0; the number beside it carries the actual rating.
void DemoItem14::ShowStar(int count) {
  SetText(CountText, std::to_string(count));
  if (Star) Star->setColor(count != 0 ? LitColor : UnlitColor);
}

// Leaves out the number so that the grid cells, which show row and column in its place, can use it
// as well.
void DemoItem14::ShowCommon(const DemoItemRecord& record, int index) {
  ItemIndex = index;
  SetText(NameText, record.Name);
  SetIcon(Icon, record.IconName);
  ShowStar(record.StarCount);
}

void DemoItem14::SetItemData(const DemoItemRecord& record, int index) {
  ShowCommon(record, index);
  SetText(NumberText, shell::NumberText(record.Number));
}

void DemoItem18::Init() {
  DemoItem14::Init();
  // Passes the member itself, as WireCheck holds on to its address.
  WireCheck(CheckToggle, ItemIndex);
}

void DemoItem18::SetItemData(const DemoItemRecord& record, int index) {
  DemoItem14::SetItemData(record, index);
  // Runs after the base call has stored the new index. If setting the toggle raises
  // onValueChanged, the listener then writes to the record being shown, not to the one shown
  // before.
  if (CheckToggle) CheckToggle->setIsOn(record.IsChecked);
}

// Row and column are printed as passed in, with no offset added; the caller decides whether they
// count from 0 or 1.
void DemoItem09::SetItemData(const DemoItemRecord& record, int index, int row, int column) {
  ShowCommon(record, index);
  SetText(RowText, std::string(demo_names::kRowPrefix) + std::to_string(row));
  SetText(ColumnText, std::string(demo_names::kColumnPrefix) + std::to_string(column));
}

void DemoItem10::Init() {
  // DemoItem09 has no Init of its own, so this resolves to the one in DemoItem14 and wires the
  // star.
  DemoItem09::Init();
  WireCheck(CheckToggle, ItemIndex);
}

void DemoItem10::SetItemData(const DemoItemRecord& record, int index, int row, int column) {
  DemoItem09::SetItemData(record, index, row, column);
  if (CheckToggle) CheckToggle->setIsOn(record.IsChecked);
}

void DemoItem12::Init() { WireCheck(CheckToggle, ItemIndex); }

void DemoItem12::SetItemData(const DemoItemRecord& record, int index) {
  // Stored first for the sake of the toggle at the end, whose listener reads this index.
  ItemIndex = index;
  SetText(NameText, record.Name);
  SetText(DescriptionText, record.Description);
  SetIcon(Icon, record.IconName);
  if (CheckToggle) CheckToggle->setIsOn(record.IsChecked);
}

// Empty slots are skipped. Init is virtual in the cell's base, so a cell of a derived class runs
// its own version.
void DemoItem01::Init() {
  for (auto& c : Columns)
    if (c) c->Init();
}
void DemoItem06::Init() {
  for (auto& c : Cells)
    if (c) c->Init();
}
void DemoItem15::Init() {
  for (auto& c : Cells)
    if (c) c->Init();
}

// Appends to Entries without clearing it, so a second run would list each child twice.
void DemoItem05::Init() {
  engine::Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i) {
    engine::Transform* child = t->GetChild(i);
    Entry e;
    e.Cell = child->gameObject();
    // A child lacking the icon or name path still gets an entry, with that reference left empty.
    // Entry i thus stays matched to child i, and users of the entries must test both references.
    if (engine::Transform* icon = child->Find(demo_names::kPageCellIconPath))
      e.Icon = icon->GetComponent<engine::Image>();
    if (engine::Transform* name = child->Find(demo_names::kPageCellNamePath))
      e.Name = name->GetComponent<engine::Text>();
    Entries.push_back(std::move(e));
  }
}

void DemoItem03::Init() {
  // ClickHandler and Value are read at the time of the click, so the handler may be assigned or
  // replaced after Init, and a recycled header reports its current value. With no handler set, a
  // click does nothing.
  if (HeaderButton) HeaderButton->onClick().AddListener([this] {
      if (ClickHandler) ClickHandler(Value);
    });
}

void DemoItem03::SetData(int value, bool expanded) {
  Value = value;
  // Sets an absolute angle, -90 degrees about z when expanded and 90 when collapsed, so repeated
  // calls do not add up.
  if (Arrow) Arrow->transform()->setLocalEulerAngles(engine::Vector3(0, 0, expanded ? -90.0f : 90.0f));
}

}  // namespace shell
