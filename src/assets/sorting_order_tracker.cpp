/*
 * Turns changes of a tracker's order into canvas, renderer and nested tracker orders. Writing the
 * order has no effect by itself: Start or Update calls Apply, which works with the difference from
 * appliedOrder. ApplyParentOrder adds the nearest ancestor's order, and the remembered offset lets
 * it take the earlier one out first; for renderers that offset lives in a table shared by all
 * trackers.
 */
#include "src/assets/sorting_order_tracker.h"

#include <unordered_map>

#include "host/engine/core/type_registry.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/renderer.h"
#include "src/assets/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(SortingOrderTracker, assets::kSortingOrderTrackerType, engine::MonoBehaviour) {
  t.Field("order", &SortingOrderTracker::order).Field("propagate", &SortingOrderTracker::propagate);
}

std::string SortingOrderTracker::SortingLayerName = assets::kSortingLayerName;

namespace {
// Offsets from ancestor trackers applied to renderers that carry no tracker, by instance id.
std::unordered_map<int, int>& RendererOffsets() {
  static std::unordered_map<int, int> offsets;
  return offsets;
}
void PruneOffsets() {
  auto& offsets = RendererOffsets();
  if (offsets.size() < 4096) return;
  for (auto it = offsets.begin(); it != offsets.end();)
    it = engine::Object::FindObjectFromInstanceID(it->first) ? std::next(it) : offsets.erase(it);
}
void SetLayer(engine::Renderer* r) {
  engine::SortingLayer::Define(SortingOrderTracker::SortingLayerName);
  r->setSortingLayerName(SortingOrderTracker::SortingLayerName);
}
}  // namespace

int& SortingOrderTracker::RendererOffset(const engine::Renderer* r) {
  PruneOffsets();
  return RendererOffsets()[r->GetInstanceID()];
}

void SortingOrderTracker::ShiftRenderer(engine::Renderer* r, int delta) {
  SetLayer(r);
  r->setSortingOrder(r->sortingOrder() + delta);
  auto& offsets = RendererOffsets();
  auto it = offsets.find(r->GetInstanceID());
  // Only a renderer with a recorded offset has it adjusted. At sorting order 103 with offset 100,
  // a shift of 50 gives 153 and 150, so a later ApplyParentOrder still recovers the base of 3.
  if (it != offsets.end()) it->second += delta;
}

engine::Canvas* SortingOrderTracker::canvas() const { return canvas_.get(); }
engine::GraphicRaycaster* SortingOrderTracker::raycaster() const { return raycaster_.get(); }

void SortingOrderTracker::Awake() {
  engine::GameObject* go = gameObject();
  engine::Canvas* c = go->GetComponent<engine::Canvas>();
  if (!c) c = go->AddComponent<engine::Canvas>();
  canvas_ = c;
  engine::GraphicRaycaster* g = go->GetComponent<engine::GraphicRaycaster>();
  if (!g) g = go->AddComponent<engine::GraphicRaycaster>();
  raycaster_ = g;
}

void SortingOrderTracker::Start() { Apply(); }

void SortingOrderTracker::Update() {
  if (order != appliedOrder) Apply();
}

void SortingOrderTracker::Apply() {
  const int delta = order - appliedOrder;
  if (engine::Canvas* c = canvas_.get()) {
    engine::SortingLayer::Define(SortingLayerName);
    c->setSortingLayerName(SortingLayerName);
    c->setOverrideSorting(true);
    c->setSortingOrder(order);
  }
  if (delta != 0) {
    engine::GameObject* go = gameObject();
    if (auto* r = go->GetComponent<engine::Renderer>()) ShiftRenderer(r, delta);
    // Descendants, depth first, skipping the subtrees of nested trackers.
    std::vector<engine::Transform*> stack(transform()->children().rbegin(), transform()->children().rend());
    while (!stack.empty()) {
      engine::Transform* t = stack.back();
      stack.pop_back();
      // A nested tracker shifts its own renderers when its order is applied; going into it here
      // would move them twice.
      if (t->gameObject()->GetComponent<SortingOrderTracker>()) continue;
      if (auto* r = t->gameObject()->GetComponent<engine::Renderer>()) ShiftRenderer(r, delta);
      for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
    // Nested trackers get the part of the change that did not come to this one from above.
    const int own = delta - inheritedShift_;
    // GetComponentsInChildren reaches trackers at every depth, so when A over B over C goes up by
    // 100, A adds 100 to both B and C. B then sees delta 100 and inheritedShift_ 100, giving own
    // 0, and does not raise C again.
    if (propagate && own != 0) {
      for (SortingOrderTracker* nested : go->GetComponentsInChildren<SortingOrderTracker>(true)) {
        if (nested == this) continue;
        nested->order += own;
        // Counting the shift as parent offset keeps ApplyParentOrder from adding it again: 5
        // raised to 105 with offset 100 under a parent at 100 stays 105.
        nested->parentOffset_ += own;
        nested->inheritedShift_ += own;
      }
    }
  }
  inheritedShift_ = 0;
  appliedOrder = order;
}

SortingOrderTracker* SortingOrderTracker::Set(engine::GameObject* go, int value) {
  if (!go) return nullptr;
  auto* tracker = go->GetComponent<SortingOrderTracker>();
  if (!tracker) tracker = go->AddComponent<SortingOrderTracker>();
  tracker->order = value;
  tracker->parentOffset_ = 0;  // an absolute order holds no ancestor offset
  tracker->propagate = true;
  return tracker;
}

SortingOrderTracker* SortingOrderTracker::SetAndApply(engine::GameObject* go, int value) {
  SortingOrderTracker* tracker = Set(go, value);
  // Set cleared the offset, so the parent's order is added in full: value 50 under a parent at 100
  // becomes 150.
  if (go) ApplyParentOrder(go->transform());
  return tracker;
}

void SortingOrderTracker::ApplyParentOrder(engine::Transform* t) {
  if (!t) return;
  SortingOrderTracker* ancestor = nullptr;
  for (engine::Transform* p = t->parent(); p && !ancestor; p = p->parent())
    ancestor = p->gameObject()->GetComponent<SortingOrderTracker>();
  const int parentOrder = ancestor ? ancestor->order : 0;
  // With order 105 holding offset 100, a parent now at 200 gives 105 + 200 - 100 = 205. The
  // renderers follow when the tracker next applies.
  if (auto* own = t->gameObject()->GetComponent<SortingOrderTracker>()) {
    // Replace the offset taken earlier (none without an ancestor now).
    own->order += parentOrder - own->parentOffset_;
    own->parentOffset_ = parentOrder;
    return;
  }
  for (engine::Renderer* r : t->gameObject()->GetComponentsInChildren<engine::Renderer>(false)) {
    int& offset = RendererOffset(r);
    // With no ancestor and nothing recorded there is nothing to take out, so the renderer keeps
    // its layer too.
    if (!ancestor && offset == 0) continue;
    SetLayer(r);
    r->setSortingOrder(r->sortingOrder() + parentOrder - offset);
    offset = parentOrder;
  }
}

void SortingOrderTracker::Remove(engine::GameObject* go) {
  if (!go) return;
  // Destruction has to be immediate: ApplyParentOrder below must no longer find the tracker, or it
  // would adjust that instead of the renderers.
  if (auto* tracker = go->GetComponent<SortingOrderTracker>()) engine::Object::DestroyImmediate(tracker);
  if (auto* g = go->GetComponent<engine::GraphicRaycaster>()) engine::Object::DestroyImmediate(g);
  if (auto* c = go->GetComponent<engine::Canvas>()) engine::Object::DestroyImmediate(c);
  ApplyParentOrder(go->transform());
}

}  // namespace shell
