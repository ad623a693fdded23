/*
 * Keeps a column of elements lined up with a center point, treating the nearest one as selected
 * and gliding the panel until it sits at the center. Each Update compares world heights, scales
 * the elements by distance, makes the nearest interactable, stores its label text and reports a
 * changed index, then moves the panel if the scroll rect is at rest. SnapToElement and the two
 * scroll steps move the same panel at once. These entry points run Start first if needed, since it
 * finds the scroll rect and element height.
 */
#include "host/kits/ui_vertical_scroller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/engine/core/time.h"
#include "host/engine/core/transform.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/text.h"

namespace kits {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

UIVerticalScroller::UIVerticalScroller(engine::RectTransform* scrollingPanel, std::vector<GameObject*> elements,
                                       engine::RectTransform* center)
    : panel_(scrollingPanel), center_(center) {
  elements_.reserve(elements.size());
  for (GameObject* e : elements) elements_.emplace_back(e);
}

GameObject* UIVerticalScroller::element(int index) const {
  if (index < 0 || index >= elementCount()) return nullptr;
  return elements_[static_cast<std::size_t>(index)].get();
}

void UIVerticalScroller::Start() {
  started_ = true;
  scrollRect_ = nullptr;
  if (panel_ && panel_->parent()) scrollRect_ = panel_->parent()->GetComponentInParent<engine::ScrollRect>();
  elementHeight_ = 0;
  if (GameObject* first = element(0))
    if (auto* rt = dynamic_cast<engine::RectTransform*>(first->transform())) elementHeight_ = rt->rect().height;
}

bool UIVerticalScroller::WorldY(int index, float& y) const {
  GameObject* e = element(index);
  if (!e) return false;
  y = e->transform()->position().y;
  return true;
}

// Anchored positions are in the parent's units, so the world distance is divided by the parent's
// scale: 10 world units under a scale of 2 become 5. A zero or non-finite scale leaves the
// distance undivided.
void UIVerticalScroller::MovePanel(float worldDy) {
  if (!panel_ || worldDy == 0 || !std::isfinite(worldDy)) return;
  float scale = 1.0f;
  if (engine::Transform* parent = panel_->parent()) scale = parent->lossyScale().y;
  float localDy = (scale != 0 && std::isfinite(scale)) ? worldDy / scale : worldDy;
  Vector2 p = panel_->anchoredPosition();
  panel_->setAnchoredPosition(Vector2(p.x, p.y + localDy));
}

void UIVerticalScroller::Update() {
  if (!started_) Start();
  if (!panel_ || !center_) return;
  const float centerY = center_->position().y;
  int nearest = -1;
  float best = std::numeric_limits<float>::infinity();
  for (int i = 0; i < elementCount(); ++i) {
    float y;
    if (!WorldY(i, y)) continue;
    float d = std::fabs(centerY - y);
    // At distance 50 the scale is 1 / 1.25 = 0.8; from about 86 on, the floor of 0.7 applies.
    float s = std::max(0.7f, 1.0f / (1.0f + d / 200.0f));
    element(i)->transform()->setLocalScale(Vector3(s, s, 1));
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  for (int i = 0; i < elementCount(); ++i)
    if (GameObject* e = element(i))
      if (auto* group = e->GetComponent<engine::CanvasGroup>()) group->setInteractable(i == nearest);
  if (nearest >= 0) {
    auto* label = element(nearest)->GetComponentInChildren<engine::Text>();
    result_ = label ? label->text() : std::string();
  }
  if (nearest != selected_) {
    // Stored before the event, so a handler that causes another update does not trigger the same
    // change again.
    selected_ = nearest;
    if (nearest >= 0) onSelectedIndexChanged_.Invoke(nearest);
  }
  if (nearest < 0) return;

  // The glide toward the nearest element, once the scroll rect lets go.
  if (scrollRect_) {
    // Gliding during a drag or fast scroll would fight the user's movement.
    if (scrollRect_->isDragging() || std::fabs(scrollRect_->velocity().y) > settleSpeed) return;
    scrollRect_->StopMovement();
  }
  float y;
  if (!WorldY(nearest, y)) return;
  // Capped at 1 so that a long frame lands on the center instead of overshooting.
  float step = std::clamp(engine::Time::deltaTime() * snapSpeed, 0.0f, 1.0f);
  MovePanel((centerY - y) * step);
}

void UIVerticalScroller::SnapToElement(int index) {
  if (!started_) Start();
  if (!panel_ || !center_) return;
  float y;
  if (!WorldY(index, y)) {
    float y0, y1;
    if (!WorldY(0, y0) || !WorldY(1, y1)) return;
    // Without a usable element, the height is extrapolated from even spacing: heights 0 and -100
    // put index 5 at -500.
    y = y0 + static_cast<float>(index) * (y1 - y0);
  }
  if (scrollRect_) scrollRect_->StopMovement();
  MovePanel(center_->position().y - y);
}

void UIVerticalScroller::ScrollUp() {
  if (!started_) Start();
  if (!panel_) return;
  Vector2 p = panel_->anchoredPosition();
  panel_->setAnchoredPosition(Vector2(p.x, p.y + elementHeight_ / 1.2f));
}

void UIVerticalScroller::ScrollDown() {
  if (!started_) Start();
  if (!panel_) return;
  Vector2 p = panel_->anchoredPosition();
  panel_->setAnchoredPosition(Vector2(p.x, p.y - elementHeight_ / 1.2f));
}

}  // namespace kits
