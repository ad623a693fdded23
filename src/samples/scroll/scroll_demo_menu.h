#pragma once
// ScrollDemoMenu: the menu scene of the scroll-view demos. Its first 18 buttons (the children of
// ButtonContainer, in order) are labelled with the entries' titles and each opens its entry's
// scene; further children are hidden. It also makes sure one frame-rate label lives through every
// scene change.

#include <array>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/core/transform.h"

namespace shell {

struct DemoPairRecord {
  std::string Title;
  std::string SceneName;
};

class ScrollDemoMenu : public engine::MonoBehaviour {
 public:
  static constexpr int kEntryCount = 18;
  // The program's table of demo scenes, in menu order.
  static const std::array<DemoPairRecord, kEntryCount>& DefaultEntries();

  ScrollDemoMenu();
  ~ScrollDemoMenu() override;

  engine::Ref<engine::Transform> ButtonContainer;
  std::array<DemoPairRecord, kEntryCount> Entries;

  void Start() override;
  // Creates the frame-rate label (kept across scene loads) unless one is active already.
  static void EnsureFpsLabel();
  // Opens an entry's scene in single mode. The load completes in a later frame, never inside the
  // click that asked for it (the clicked button belongs to the scene being replaced).
  static void OpenScene(const std::string& sceneName);
};

}  // namespace shell
