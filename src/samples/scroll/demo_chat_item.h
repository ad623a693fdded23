#pragma once
// DemoItem13: one chat message in a bubble, coloured by its speaker. The bubble is its content's
// size plus a margin; the row is at least 75 high.

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/graphic.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/text.h"
#include "src/samples/scroll/demo_chat_data_source.h"

namespace shell {

class DemoItem13 : public engine::MonoBehaviour {
 public:
  ~DemoItem13() override;
  engine::Ref<engine::Text> MessageText;
  engine::Ref<engine::Image> Picture;
  engine::Ref<engine::Image> SpeakerIcon;
  engine::Ref<engine::Image> Bubble;
  engine::Ref<engine::Graphic> BubbleTail;
  engine::Ref<engine::Text> IndexText;
  int ItemIndex = -1;

  void SetItemData(const DemoChatMessage& message, int index);
};

}  // namespace shell
