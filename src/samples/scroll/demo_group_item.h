#pragma once
// DemoItem04: the child row of a tree list, a star row (name, icon, stars, number, description)
// of one record of DemoGroupData. A star click fetches the record again by its group and item
// index and changes nothing when the data no longer has it.

#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/math/color.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/text.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_items.h"

namespace shell {

class DemoItem04 : public engine::MonoBehaviour {
 public:
  ~DemoItem04() override;
  engine::Ref<engine::Text> NameText;
  engine::Ref<engine::Image> Icon;
  std::vector<engine::Ref<engine::Image>> Stars;
  engine::Ref<engine::Text> NumberText;
  engine::Ref<engine::Text> DescriptionText;
  engine::Color32 LitColor = demo_colors::kRowStarLit;
  engine::Color32 UnlitColor = demo_colors::kRowStarUnlit;
  engine::Ref<engine::GameObject> Spare;
  int GroupIndex = -1;
  int ItemIndex = -1;

  void Init();
  void SetItemData(const DemoItemRecord& record, int groupIndex, int itemIndex);
  void OnStarClicked(int starIndex);
  void ShowStars(int count);
};

}  // namespace shell
