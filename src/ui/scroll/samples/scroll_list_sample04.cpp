/*
 * Turns groups of records into one flat list and shows it in a single scroller with three kinds of
 * cell. Start sets this object as data source, fills records_ and then refills; from there the
 * scroller asks by data index for a size and a cell, and the record's kind decides both.
 * CellForIndex gives the record to the cell through the virtual SetRecord, so the cell's class
 * decides what is drawn. A new kind therefore needs a branch in GetCellSize and in CellForIndex.
 */
#include "src/ui/scroll/samples/scroll_list_sample04.h"

#include "host/engine/assets/resources.h"
#include "host/engine/assets/sprite.h"
#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/samples/sample_helpers.h"
#include "src/ui/scroll/samples/sample_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ScrollListSampleCell04, "ScrollListSampleCell04", RecycledCell) {}
ENGINE_REGISTER_COMPONENT(ScrollListSampleCell05, "ScrollListSampleCell05", ScrollListSampleCell04) {}
ENGINE_REGISTER_COMPONENT(ScrollListSampleCell06, "ScrollListSampleCell06", ScrollListSampleCell04) {
  t.Field("title", &ScrollListSampleCell06::title);
}
ENGINE_REGISTER_COMPONENT(ScrollListSampleCell07, "ScrollListSampleCell07", ScrollListSampleCell04) {
  t.Field("nameLabel", &ScrollListSampleCell07::nameLabel)
      .Field("icon", &ScrollListSampleCell07::icon)
      .Field("valueLabel", &ScrollListSampleCell07::valueLabel);
}
ENGINE_REGISTER_COMPONENT(ScrollListSample04, "ScrollListSample04", engine::MonoBehaviour) {
  t.Field("scroller", &ScrollListSample04::scroller)
      .Field("headerPrefab", &ScrollListSample04::headerPrefab)
      .Field("rowPrefab", &ScrollListSample04::rowPrefab)
      .Field("footerPrefab", &ScrollListSample04::footerPrefab)
      .Field("iconFolder", &ScrollListSample04::iconFolder);
}

ScrollListSampleCell04::~ScrollListSampleCell04() = default;

// The base call comes first and stores the record even when it is null; the title then keeps its
// last text.
void ScrollListSampleCell06::SetRecord(const std::shared_ptr<SampleGroupRecord>& record) {
  ScrollListSampleCell04::SetRecord(record);
  if (record) samples::SetText(title.get(), record->text);
}

void ScrollListSampleCell07::SetRecord(const std::shared_ptr<SampleGroupRecord>& record) {
  ScrollListSampleCell04::SetRecord(record);
  if (!record) return;
  samples::SetText(nameLabel.get(), record->text);
  // The sprite is loaded inside the test, so a row without an image component loads nothing.
  if (engine::Image* image = icon.get()) image->setSprite(engine::Resources::Load<engine::Sprite>(record->iconPath));
  samples::SetText(valueLabel.get(), sample_names::kValueFormat + std::to_string(record->value));
}

ScrollListSample04::~ScrollListSample04() = default;

void ScrollListSample04::Start() {
  if (RecycledScrollRect* s = scroller.get()) s->SetDataSource(this);
  // Indexed by the running row number, so it needs as many values as kRowsPerGroup adds up to: 3 +
  // 2 + 9 = 14.
  static constexpr std::int64_t kValues[14] = {21323199, 11428899, 8542917, 5323000, 2888888, 1922222, 972233,
                                               553344,   324455,   123456,  98765,   43210,   9876,    2918};
  static constexpr int kRowsPerGroup[3] = {3, 2, 9};
  records_.Clear();
  int row = 0;
  for (int g = 0; g < 3; ++g) {
    auto header = std::make_shared<SampleGroupRecord>();
    header->kind = SampleGroupRecord::Kind::Header;
    header->text = sample_names::kGroupTitle + std::to_string(g + 1);
    records_.Add(header);
    // r restarts in each group but row runs on. The first row of the second group has row 3: its
    // name ends in 4, its icon is kIconB and its value is 5323000.
    for (int r = 0; r < kRowsPerGroup[g]; ++r, ++row) {
      auto rec = std::make_shared<SampleGroupRecord>();
      rec->text = sample_names::kPlayerName + std::to_string(row + 1);
      rec->iconPath = iconFolder + (row % 2 == 0 ? sample_names::kIconA : sample_names::kIconB);
      rec->value = kValues[row];
      records_.Add(rec);
    }
    // Only the kind is set, as a footer cell draws nothing from its record. With headers and
    // footers the list has 14 + 6 = 20 records; the first group takes indices 0 to 4.
    auto footer = std::make_shared<SampleGroupRecord>();
    footer->kind = SampleGroupRecord::Kind::Footer;
    records_.Add(footer);
  }
  if (RecycledScrollRect* s = scroller.get()) s->Refill(0);
}

int ScrollListSample04::GetCellCount(RecycledScrollRect*) { return records_.size; }

float ScrollListSample04::GetCellSize(RecycledScrollRect*, int dataIndex) {
  switch (records_[dataIndex]->kind) {
    case SampleGroupRecord::Kind::Header:
      return 70;
    case SampleGroupRecord::Kind::Footer:
      return 90;
    default:
      return 100;
  }
}

RecycledCell* ScrollListSample04::CellForIndex(RecycledScrollRect* s, int dataIndex, int) {
  const std::shared_ptr<SampleGroupRecord>& record = records_[dataIndex];
  ScrollListSampleCell04* cell = nullptr;
  std::string name;
  switch (record->kind) {
    case SampleGroupRecord::Kind::Header:
      // The cast is not checked at run time: it relies on GetCell returning a cell of the class
      // that the given prefab carries.
      cell = static_cast<ScrollListSampleCell04*>(s->GetCell(samples::CellOf<ScrollListSampleCell06>(headerPrefab)));
      name = sample_names::kHeaderPrefix + record->text;
      break;
    case SampleGroupRecord::Kind::Footer:
      cell = static_cast<ScrollListSampleCell04*>(s->GetCell(samples::CellOf<ScrollListSampleCell05>(footerPrefab)));
      name = sample_names::kFooterName;
      break;
    default:
      cell = static_cast<ScrollListSampleCell04*>(s->GetCell(samples::CellOf<ScrollListSampleCell07>(rowPrefab)));
      name = sample_names::kItemPrefix + record->text;
  }
  // Without a cell, null goes back to the scroller before anything is written to it.
  if (!cell) return nullptr;
  cell->gameObject()->setName(name);
  cell->SetRecord(record);
  return cell;
}

}  // namespace shell
