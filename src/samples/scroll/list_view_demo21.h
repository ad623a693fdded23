#pragma once
// ListViewDemo21: a list of its own texts (100 at start) with a jump, an append (numbering goes
// on from the entry count) and a prepend (a counted text inserted at the top; the view keeps its
// position, so the shown entries move down by one). Entries are never removed.

#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell {

struct DemoTextEntry {
  std::string Text;
};

class ListViewDemo21 : public engine::MonoBehaviour {
 public:
  static constexpr int kStartCount = 100;
  ~ListViewDemo21() override;

  engine::Ref<RecycledListView> List;
  engine::Ref<engine::Button> JumpButton;
  engine::Ref<engine::Button> AppendButton;
  engine::Ref<engine::Button> PrependButton;
  engine::Ref<engine::InputField> JumpInput;
  std::vector<DemoTextEntry> Entries;
  int PrependCounter = 0;

  void Start() override;
  RecycledListItem* OnGetItemByIndex(RecycledListView* view, int index);
  void OnJumpClicked();
  void OnAppendClicked();
  void OnPrependClicked();
};

}  // namespace shell
