/*
 * Shows one grouped record in a child row and turns star clicks into rating changes on that
 * record. Init gives each star image a handler with its own index; SetItemData stores the group
 * and item indices and paints the texts, icon and stars. OnStarClicked relies on those stored
 * indices, which start at -1, a value for which GetItem finds nothing.
 */
#include "src/samples/scroll/demo_group_item.h"

#include <string>

#include "host/engine/core/type_registry.h"
#include "src/samples/scroll/demo_group_data.h"
#include "src/samples/scroll/demo_sprite_table.h"
#include "src/samples/scroll/names.h"
#include "src/ui/scroll/scroll_item_event_listener.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(DemoItem04, "DemoItem04", engine::MonoBehaviour) {
  t.Field("NameText", &DemoItem04::NameText)
      .Field("Icon", &DemoItem04::Icon)
      .Field("Stars", &DemoItem04::Stars)
      .Field("NumberText", &DemoItem04::NumberText)
      .Field("DescriptionText", &DemoItem04::DescriptionText)
      .Field("Spare", &DemoItem04::Spare);
}

DemoItem04::~DemoItem04() = default;

void DemoItem04::Init() {
  for (size_t i = 0; i < Stars.size(); ++i) {
    if (!Stars[i]) continue;
    // Captured by value, so each handler keeps its own index; an empty slot is skipped without
    // shifting the later ones.
    const int star = static_cast<int>(i);
    ScrollItemEventListener::GetOrAdd(Stars[i]->gameObject())->SetHandler([this, star](engine::GameObject*) {
      OnStarClicked(star);
    });
  }
}

void DemoItem04::OnStarClicked(int starIndex) {
  DemoGroupData* data = DemoGroupData::Instance();
  DemoItemRecord* r = data ? data->GetItem(GroupIndex, ItemIndex) : nullptr;
  if (!r) return;
  // With 1 star lit, a click on index 0 gives 0; with 4 lit, a click on index 1 gives 2.
  r->StarCount = DemoStarRowClick(r->StarCount, starIndex);
  ShowStars(r->StarCount);
}

void DemoItem04::ShowStars(int count) {
  for (size_t i = 0; i < Stars.size(); ++i)
    if (Stars[i]) Stars[i]->setColor(static_cast<int>(i) < count ? LitColor : UnlitColor);
}

void DemoItem04::SetItemData(const DemoItemRecord& record, int groupIndex, int itemIndex) {
  GroupIndex = groupIndex;
  ItemIndex = itemIndex;
  if (NameText) NameText->setText(record.Name);
  if (NumberText) NumberText->setText(std::to_string(record.Number) + std::string(demo_names::kNumberSuffix));
  if (DescriptionText) DescriptionText->setText(record.Description);
  if (Icon) {
    DemoSpriteTable* table = DemoSpriteTable::Instance();
    // Without a table the sprite is set to null, so a reused row does not keep the previous
    // record's icon.
    Icon->setSprite(table ? table->GetSprite(record.IconName) : nullptr);
  }
  ShowStars(record.StarCount);
}

}  // namespace shell
