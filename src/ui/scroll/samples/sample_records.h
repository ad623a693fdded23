#pragma once
// Records of the scroll-list sample panels (plain data held in growable lists).

#include <functional>
#include <string>

#include "host/engine/assets/sprite.h"
#include "host/engine/core/object.h"
#include "host/engine/math/vector2.h"
#include "host/luakit/event.h"

namespace shell {

struct SampleTextItem {
  std::string text;
};

struct SampleImageItem {
  engine::Vector2 size;
  std::string url;
};

struct SampleSpriteItem {
  engine::Ref<engine::Sprite> sprite;
};

// A record shown by both lists of sample 09; the lists' cells follow its selection.
class SampleCellEvents {
 public:
  using SelectedChangedHandler = std::function<void(bool selected)>;

  std::string name;
  int numbers[4] = {0, 0, 0, 0};
  std::string description;
  std::string spritePath;
  // Subscribers, keyed by who subscribed.
  luakit::Event<bool> selectedChanged;

  bool Selected() const { return selected_; }
  // Nothing when unchanged; otherwise stores the value and tells the subscribers.
  void SetSelected(bool value) {
    if (value == selected_) return;
    selected_ = value;
    selectedChanged(value);
  }

 private:
  bool selected_ = false;
};

// A text and the cell length measured for it (sample 12).
struct ScrollCellData {
  std::string text;
  float cellSize = 0;
};

}  // namespace shell
