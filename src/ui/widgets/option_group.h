#pragma once
// OptionGroup: a tab-style selector. Each option pairs a button with the object it shows;
// exactly one option is selected: its target active and its button not interactable, every
// other target inactive and button interactable. A press and release on an option's button
// (without leaving it) plays the button's audio source and selects the option one frame later.
// Setting up again replaces the handlers of the earlier set-up.

#include <memory>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/coroutine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "src/scripting/pointer_event_relay.h"

namespace shell {

struct OptionGroupEntry {
  engine::Ref<engine::Selectable> button;
  engine::Ref<engine::GameObject> target;
};

class OptionGroup : public engine::MonoBehaviour {
 public:
  struct PressRecord {
    engine::Ref<engine::Selectable> button;
    bool pressed = false;
    engine::Ref<OptionGroup> group;
    int index = 0;
    engine::Ref<PointerEventRelay> relay;
    int downId = 0, upId = 0, exitId = 0;
  };

  std::vector<OptionGroupEntry> options;
  int selectedIndex = 0;

  ~OptionGroup() override;
  void Start() override { SetupAll(); }

  void SetupAll();
  void SetupOption(int index);
  // Clamps the index to the options (0 with none) and shows that option.
  void SetIndex(int index);
  int SelectedIndex() const { return selectedIndex; }

  const std::vector<std::shared_ptr<PressRecord>>& pressRecords() const { return records_; }

 private:
  engine::Routine SelectNextFrame(int index);
  void DropHandlers();
  std::vector<std::shared_ptr<PressRecord>> records_;
};

}  // namespace shell
