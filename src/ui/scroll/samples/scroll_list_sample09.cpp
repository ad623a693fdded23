/*
 * Shows one set of records in two lists at once, with detailed cells in the first and compact ones
 * in the second. Start applies the toggles, makes this component the data source of both lists and
 * calls LoadData, which builds the records and refills; the lists then ask for counts, lengths and
 * cells through the data source methods. A click travels from the cell's button through its
 * clicked handler to Select, which sets the flags on the shared records. Bound cells hear the
 * change through the record's event and recolour themselves.
 */
#include "src/ui/scroll/samples/scroll_list_sample09.h"

#include "host/engine/assets/resources.h"
#include "host/engine/assets/sprite.h"
#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/samples/sample_helpers.h"
#include "src/ui/scroll/samples/sample_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ScrollListSampleCell13, "ScrollListSampleCell13", RecycledCell) {
  t.Field("nameLabel", &ScrollListSampleCell13::nameLabel)
      .Field(
          "numberLabels",
          [](ScrollListSampleCell13& self, const nlohmann::json& j, const engine::SerializeContext& ctx) {
            // The label array is read by hand: it takes four references in label order, and any
            // other shape stops with a FieldError.
            if (!j.is_array() || j.size() != 4) throw engine::FieldError("numberLabels", "expected four references");
            for (int i = 0; i < 4; ++i) {
              engine::Object* o = ctx.ReadRef(j[static_cast<size_t>(i)], typeid(engine::Text));
              // The cast gives null for an object that is not a Text, so a label slot can be empty
              // after loading.
              self.numberLabels[i] = dynamic_cast<engine::Text*>(o);
            }
          },
          [](const ScrollListSampleCell13& self, const engine::SerializeContext& ctx) {
            nlohmann::json a = nlohmann::json::array();
            for (const auto& l : self.numberLabels) a.push_back(ctx.WriteRef(l.get()));
            return a;
          })
      .Field("descriptionLabel", &ScrollListSampleCell13::descriptionLabel)
      .Field("image", &ScrollListSampleCell13::image)
      .Field("selectedColor", &ScrollListSampleCell13::selectedColor)
      .Field("normalColor", &ScrollListSampleCell13::normalColor)
      .Field("button", &ScrollListSampleCell13::button);
}

ENGINE_REGISTER_COMPONENT(ScrollListSample09, "ScrollListSample09", engine::MonoBehaviour) {
  t.Field("firstList", &ScrollListSample09::firstList)
      .Field("secondList", &ScrollListSample09::secondList)
      .Field("detailedPrefab", &ScrollListSample09::detailedPrefab)
      .Field("compactPrefab", &ScrollListSample09::compactPrefab)
      .Field("detailImage", &ScrollListSample09::detailImage)
      .Field("detailText", &ScrollListSample09::detailText)
      .Field("spriteFolder", &ScrollListSample09::spriteFolder);
}

ScrollListSampleCell13::~ScrollListSampleCell13() = default;

void ScrollListSampleCell13::Awake() { samples::OnClick(button.get(), [this] { NotifyClicked(); }); }

// Listeners are added with the cell as their key, so this takes away this cell's own and leaves
// that of a cell in the other list showing the same record.
void ScrollListSampleCell13::Unsubscribe() {
  if (item_) item_->selectedChanged.RemoveListener(this);
}

// The listener captures a raw pointer to the cell, and the record can outlive the cell, so the
// subscription has to end here.
void ScrollListSampleCell13::OnDestroy() { Unsubscribe(); }

void ScrollListSampleCell13::SetData(int dataIndex, const std::shared_ptr<SampleCellEvents>& item, bool detailed) {
  // The former record is left before item_ changes; otherwise a reused cell would still be
  // recoloured by a record it no longer shows.
  Unsubscribe();
  index_ = dataIndex;
  item_ = item;
  if (!item) return;
  samples::SetText(nameLabel.get(), item->name);
  // A number of zero or less is shown as kNoNumber: {80, 0, 60, 50} gives 80, kNoNumber, 60 and
  // 50.
  for (int i = 0; i < 4; ++i)
    samples::SetText(numberLabels[i].get(),
                     item->numbers[i] > 0 ? std::to_string(item->numbers[i]) : std::string(sample_names::kNoNumber));
  if (detailed) samples::SetText(descriptionLabel.get(), item->description);
  if (engine::Image* i = image.get())
    i->setSprite(engine::Resources::Load<engine::Sprite>(
        item->spritePath + (detailed ? sample_names::kLargeSuffix : sample_names::kSmallSuffix)));
  // Subscribed once, however often the cell is given the same record.
  item->selectedChanged.RemoveListener(this);
  item->selectedChanged.AddListener([this](bool selected) { ApplySelectedColour(selected); }, this);
  // The listener only hears later changes, while a reused cell still has the colour of its former
  // record, so the present state is applied at once.
  ApplySelectedColour(item->Selected());
}

void ScrollListSampleCell13::ApplySelectedColour(bool selected) {
  if (engine::Image* i = image.get()) i->setColor(selected ? selectedColor : normalColor);
}

void ScrollListSampleCell13::NotifyClicked() {
  if (clicked) clicked(this);
}

ScrollListSample09::~ScrollListSample09() = default;

void ScrollListSample09::Start() {
  engine::GameObject* maskToggle = engine::GameObject::Find(sample_names::kMaskToggleName);
  engine::GameObject* loopToggle = engine::GameObject::Find(sample_names::kLoopToggleName);
  if (auto* t = maskToggle ? maskToggle->GetComponent<engine::Toggle>() : nullptr) {
    // The toggle's present state is applied by hand, as the listener added next only hears later
    // changes.
    SetMasksEnabled(t->isOn());
    t->onValueChanged().AddListener([this](bool on) { SetMasksEnabled(on); });
  }
  if (auto* t = loopToggle ? loopToggle->GetComponent<engine::Toggle>() : nullptr) {
    SetLoop(t->isOn());
    t->onValueChanged().AddListener([this](bool on) { SetLoop(on); });
  }
  Select(nullptr);
  // Both lists need their data source before LoadData refills them, because a refill asks it for
  // the cells.
  if (RecycledScrollRect* s = firstList.get()) s->SetDataSource(this);
  if (RecycledScrollRect* s = secondList.get()) s->SetDataSource(this);
  LoadData();
}

void ScrollListSample09::SetMasksEnabled(bool enabled) {
  for (RecycledScrollRect* s : {firstList.get(), secondList.get()})
    if (s)
      if (auto* mask = s->GetComponent<engine::Mask>()) mask->setEnabled(enabled);
}

void ScrollListSample09::SetLoop(bool loop) {
  for (RecycledScrollRect* s : {firstList.get(), secondList.get()})
    if (s) s->SetLoop(loop);
}

void ScrollListSample09::LoadData() {
  // Cells hold shared pointers to their records, so an old record can outlive the Clear below;
  // dropping its listeners first keeps it from reaching a cell.
  for (int i = 0; i < items_.size; ++i) items_[i]->selectedChanged.RemoveAllListeners();
  static constexpr int kNumbers[9][4] = {{123, 50, 0, 10}, {80, 0, 60, 50}, {260, 0, 0, 1},
                                         {50, 0, 20, 20},  {40, 0, 10, 5},  {30, 0, 20, 10},
                                         {100, 40, 0, 30}, {300, 100, 0, 1}, {22, 0, 0, 0}};
  items_.Clear();
  for (const auto& numbers : kNumbers) {
    auto item = std::make_shared<SampleCellEvents>();
    item->name = sample_names::kHeroName;
    for (int k = 0; k < 4; ++k) item->numbers[k] = numbers[k];
    item->description = sample_names::kHeroDescription;
    item->spritePath = spriteFolder + sample_names::kHeroSpriteName;
    items_.Add(item);
  }
  if (RecycledScrollRect* s = firstList.get()) s->Refill(0);
  if (RecycledScrollRect* s = secondList.get()) s->Refill(0);
}

// A null cell resets the detail view alone and leaves the records' flags as they are; Start uses
// this for the empty state.
void ScrollListSample09::Select(ScrollListSampleCell13* cell) {
  if (!cell) {
    if (engine::Image* i = detailImage.get()) i->gameObject()->SetActive(false);
    samples::SetText(detailText.get(), sample_names::kNothingSelected);
    return;
  }
  const int selected = cell->itemIndex();
  // Setting the flags on the records updates both lists without a refill. With selected = 3,
  // record 3 is set and the other eight are cleared; an index outside the list clears them all,
  // and the detail view then stays unchanged.
  for (int i = 0; i < items_.size; ++i) items_[i]->SetSelected(i == selected);
  if (selected < 0 || selected >= items_.size) return;
  const SampleCellEvents& item = *items_[selected];
  if (engine::Image* i = detailImage.get()) {
    i->gameObject()->SetActive(true);
    i->setSprite(engine::Resources::Load<engine::Sprite>(item.spritePath + sample_names::kLargeSuffix));
  }
  samples::SetText(detailText.get(), item.name);
}

int ScrollListSample09::GetCellCount(RecycledScrollRect*) { return items_.size; }
float ScrollListSample09::GetCellSize(RecycledScrollRect* s, int) { return s == firstList.get() ? 320.0f : 150.0f; }

RecycledCell* ScrollListSample09::CellForIndex(RecycledScrollRect* s, int dataIndex, int) {
  // The asking list decides the prefab, by the same test that gives its length in GetCellSize: 320
  // for the first list, 150 for the other.
  const bool detailed = s == firstList.get();
  auto* cell = static_cast<ScrollListSampleCell13*>(
      s->GetCell(samples::CellOf<ScrollListSampleCell13>(detailed ? detailedPrefab : compactPrefab)));
  if (!cell) return nullptr;
  const std::shared_ptr<SampleCellEvents>& item = items_[dataIndex];
  cell->gameObject()->setName(std::string(detailed ? sample_names::kDetailedPrefix : sample_names::kCompactPrefix) +
                              sample_names::kNameSeparator + item->name);
  // The handler gets the cell and Select reads its index at click time, so a reused cell selects
  // the record it shows now.
  cell->clicked = [this](ScrollListSampleCell13* c) { Select(c); };
  cell->SetData(dataIndex, item, detailed);
  return cell;
}

}  // namespace shell
