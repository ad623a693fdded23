#pragma once
// The UI-extension kit's vertical scroller: a column of element objects under a scrolling panel
// that settles with one element centred on a centre mark. Its owner builds it from the panel,
// the elements and the mark, runs Start once and Update every frame:
//
//   auto s = std::make_unique<kits::UIVerticalScroller>(column, elements, centre);
//   s->Start();
//   ... each frame: s->Update(); label = s->Result();
//
// Update, for every live element, with d its vertical world distance to the centre mark:
// scales it by max(0.7, 1 / (1 + |d| / 200)); makes only the nearest element's CanvasGroup
// interactable; remembers the nearest element's label (the first Text in it or its active
// children) as the result and its index as the selected index, raising onSelectedIndexChanged
// when that index changes; then moves the panel toward centring the nearest element, covering
// deltaTime × snapSpeed of the remaining distance (all of it once that reaches 1). Inertia is the
// panel's own scroll rect (the first ScrollRect among the panel's parents, when there is one):
// while it is dragged, or still gliding faster than settleSpeed, the scroller does not pull;
// when it pulls it stops the scroll rect's leftover motion.
// SnapToElement centres an element at once; an index outside the column moves the panel as far
// as the element would be, continuing the spacing of the first two elements (nothing with fewer
// than two), and the next Update glides back to the nearest real element. ScrollUp / ScrollDown
// move the panel up / down by the first element's height / 1.2.

#include <string>
#include <vector>

#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/unity_event.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace kits {

class UIVerticalScroller {
 public:
  UIVerticalScroller(engine::RectTransform* scrollingPanel, std::vector<engine::GameObject*> elements,
                     engine::RectTransform* center);

  // The set-up step: finds the panel's scroll rect and the element height. Update runs it when
  // it has not run.
  void Start();
  void Update();

  // The label text of the element nearest the centre at the last Update ("" before it).
  const std::string& Result() const { return result_; }
  // Its index among the elements; -1 before the first Update or with no live element.
  int selectedIndex() const { return selected_; }
  engine::UnityEvent<int>& onSelectedIndexChanged() { return onSelectedIndexChanged_; }

  void SnapToElement(int index);
  void ScrollUp();
  void ScrollDown();

  int elementCount() const { return static_cast<int>(elements_.size()); }
  engine::GameObject* element(int index) const;

  // Fraction of the remaining distance covered per second of the glide (see above).
  float snapSpeed = 1.0f;
  // Scroll-rect speed (units per second) under which the scroller takes over.
  float settleSpeed = 50.0f;

 private:
  // Moves the panel by a vertical world distance.
  void MovePanel(float worldDy);
  // The world y of the element's pivot, or false when it is gone.
  bool WorldY(int index, float& y) const;

  engine::Ref<engine::RectTransform> panel_;
  std::vector<engine::Ref<engine::GameObject>> elements_;
  engine::Ref<engine::RectTransform> center_;
  engine::Ref<engine::ScrollRect> scrollRect_;
  bool started_ = false;
  float elementHeight_ = 0;
  std::string result_;
  int selected_ = -1;
  engine::UnityEvent<int> onSelectedIndexChanged_;
};

}  // namespace kits
