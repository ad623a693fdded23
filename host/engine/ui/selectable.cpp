/*
 * Implements the interactive controls on a common base that turns pointer, press and selection
 * flags into one visual state. Event handlers set a flag and ask for the state to be evaluated
 * again, or check that the control is usable before acting. Controls with a value pass changes
 * through one setter that cleans the input, stores it, redraws and then notifies if asked, so a
 * listener finds the control already updated. Enabled controls are kept in a shared list that they
 * join and leave with their lifecycle.
 */
#include "host/engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "host/engine/core/log.h"
#include "host/engine/math/mathf.h"
#include "host/engine/platform/input.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/font.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/text.h"

namespace engine {

namespace {
// Built on first use, so it exists however early a control is enabled. The pointers do not own
// anything, which is why disabling and destruction both remove the entry.
std::vector<Selectable*>& AllSelectables() {
  static std::vector<Selectable*> list;
  return list;
}
bool Left(const PointerEventData& d) { return d.button == PointerEventData::InputButton::Left; }
}  // namespace

// --- Selectable ---

Selectable::~Selectable() {
  auto& l = AllSelectables();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void Selectable::Awake() {
  // An assigned graphic wins; otherwise the one on the same object is tinted.
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  auto& l = AllSelectables();
  // The search keeps a repeated enable from adding a second entry.
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
  EventSystem* es = EventSystem::current();
  // The object may have been selected before this component was enabled, so the flag is taken from
  // the event system.
  if (es && es->currentSelectedGameObject() == gameObject()) hasSelection_ = true;
  Evaluate();
}

void Selectable::OnDisable() {
  auto& l = AllSelectables();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  // Cleared so that a press or hover from before does not come back on the next enable.
  pointerInside_ = pointerDown_ = hasSelection_ = false;
  // Called directly because Evaluate does nothing once the component is no longer active.
  DoStateTransition(SelectionState::Normal);
}

// Returns a copy, so a caller may enable or disable controls while walking through it.
std::vector<Selectable*> Selectable::allSelectablesArray() { return AllSelectables(); }

void Selectable::setInteractable(bool v) {
  if (v == interactable_) return;
  interactable_ = v;
  if (!v) {
    EventSystem* es = EventSystem::current();
    // A control that cannot be used gives up the selection and any press. The hover flag stays, so
    // it can be highlighted as soon as it is usable again.
    if (es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
    pointerDown_ = false;
  }
  Evaluate();
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::AllowsInteraction(gameObject());
}

Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic_.get()); }

// The order of tests is the priority. A control that is hovered, selected and pressed shows
// Pressed, and after release Selected; Highlighted appears only without a selection.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Evaluate() {
  if (!isActiveAndEnabled()) return;
  DoStateTransition(currentSelectionState());
}

void Selectable::DoStateTransition(SelectionState state) {
  // Only the colour tint is handled here; with any other transition or no graphic the call has no
  // effect.
  if (transition_ != Transition::ColorTint || !targetGraphic_) return;
  Color c;
  switch (state) {
    case SelectionState::Normal: c = colors_.normalColor; break;
    case SelectionState::Highlighted: c = colors_.highlightedColor; break;
    case SelectionState::Pressed: c = colors_.pressedColor; break;
    case SelectionState::Selected: c = colors_.selectedColor; break;
    case SelectionState::Disabled: c = colors_.disabledColor; break;
  }
  targetGraphic_->CrossFadeColor(c * colors_.colorMultiplier, colors_.fadeDuration, true, true);
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  // Selecting from inside a selection change is refused, so callbacks cannot nest one change in
  // another.
  if (!es || es->alreadySelecting()) return;
  es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& d) {
  if (!Left(d)) return;
  // Selection comes first, so the Evaluate at the end has the last word and shows the pressed
  // state.
  if (IsInteractable() && navigation_.mode != Navigation::Mode::None && d.eventSystem())
    d.eventSystem()->SetSelectedGameObject(gameObject(), d);
  // Set even when the control is not interactable, because the state function tests for Disabled
  // first.
  pointerDown_ = true;
  Evaluate();
}
void Selectable::OnPointerUp(PointerEventData& d) {
  if (!Left(d)) return;
  pointerDown_ = false;
  Evaluate();
}
void Selectable::OnPointerEnter(PointerEventData&) {
  // Hover is tracked regardless of the pointer button or whether the control can be used, so the
  // flag is right when it becomes usable.
  pointerInside_ = true;
  Evaluate();
}
void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  Evaluate();
}
void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  Evaluate();
}
void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  Evaluate();
}

// --- Button ---

void Button::Press() {
  // Shared gate for click and submit, so neither can fire the event on an inactive or blocked
  // button.
  if (!IsActive() || !IsInteractable()) return;
  onClick_.Invoke();
}
void Button::OnPointerClick(PointerEventData& d) {
  if (!Left(d)) return;
  Press();
}
void Button::OnSubmit(BaseEventData&) { Press(); }

// --- Toggle ---

Toggle::~Toggle() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::setGroup(ToggleGroup* g) {
  group_ = g;
  // The group is joined before the graphic is drawn, since joining may affect the toggles' states.
  SetToggleGroup(g, true);
  PlayEffect();
}

// Leaves every group found, then joins the given one if this toggle is enabled. OnEnable passes
// false because group_ already holds the group.
void Toggle::SetToggleGroup(ToggleGroup* g, bool setMemberValue) {
  // Unregister from every group this toggle may be in, then join the new one.
  for (ToggleGroup* other : GameObject::FindObjectsOfType<ToggleGroup>()) other->UnregisterToggle(this);
  if (setMemberValue) group_ = g;
  if (g && isActiveAndEnabled()) g->RegisterToggle(this);
  // A toggle that joins while on switches the other members off, so the newcomer wins.
  if (g && isOn_ && isActiveAndEnabled()) g->NotifyToggleOn(this);
}

void Toggle::setGraphic(Graphic* g) {
  graphic_ = g;
  PlayEffect();
}

// Changes the state under the rules of the group. If the only active toggle of a group that
// forbids switching off is turned off, no member is on any more, so it is set back to true, equals
// the old value and raises no event.
void Toggle::Set(bool value, bool sendCallback) {
  if (isOn_ == value) return;
  bool old = isOn_;
  // Stored before the group is asked, because AnyTogglesOn reads this toggle's state as well.
  isOn_ = value;
  ToggleGroup* g = group_.get();
  if (g && g->isActiveAndEnabled() && IsActive()) {
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
      isOn_ = true;
      // The others go off while this one is already on, so the rule against an empty group does
      // not hold them on.
      g->NotifyToggleOn(this, sendCallback);
    }
  }
  PlayEffect();
  if (sendCallback && isOn_ != old) onValueChanged_.Invoke(isOn_);
}

void Toggle::PlayEffect() {
  // A duration of 0 applies the alpha at once.
  if (Graphic* g = graphic_.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0, true);
}

void Toggle::InternalToggle() {
  if (!IsActive() || !IsInteractable()) return;
  setIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& d) {
  if (!Left(d)) return;
  InternalToggle();
}
void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::OnEnable() {
  Selectable::OnEnable();
  // Joining again on every enable restores the membership that OnDisable gave up.
  SetToggleGroup(group_.get(), false);
  PlayEffect();
}
void Toggle::OnDisable() {
  // Leaves the group but keeps isOn_, so a disabled toggle no longer counts for the others and
  // returns with its old state.
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
  Selectable::OnDisable();
}

// --- ToggleGroup ---

void ToggleGroup::RegisterToggle(Toggle* t) {
  // Keeps members unique, so one toggle is not notified twice.
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.emplace_back(t);
}
void ToggleGroup::UnregisterToggle(Toggle* t) {
  // Empty references are dropped in the same pass, which cleans the list as members leave.
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(), [t](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                 toggles_.end());
}
void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  // Walks a copy, because switching a toggle off can run listeners that add or remove members.
  auto copy = toggles_;
  for (auto& r : copy) {
    Toggle* t = r.get();
    if (!t || t == toggle) continue;
    if (sendCallback) t->setIsOn(false);
    else t->SetIsOnWithoutNotify(false);
  }
}
bool ToggleGroup::AnyTogglesOn() const {
  for (auto& r : toggles_)
    if (r && r->isOn()) return true;
  return false;
}
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_)
    if (r && r->isOn()) out.push_back(r.get());
  return out;
}
void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool old = allowSwitchOff_;
  // Lifted for the duration of the loop; otherwise the last active toggle would put itself back
  // on. The old setting is restored at the end.
  allowSwitchOff_ = true;
  auto copy = toggles_;
  for (auto& r : copy)
    if (Toggle* t = r.get()) {
      if (sendCallback) t->setIsOn(false);
      else t->SetIsOnWithoutNotify(false);
    }
  allowSwitchOff_ = old;
}
// Makes the group obey its rule: at least one toggle on unless switching off is allowed, and at
// most one in any case.
void ToggleGroup::EnsureValidState() {
  if (!allowSwitchOff_ && !AnyTogglesOn() && !toggles_.empty())
    if (Toggle* t = toggles_.front().get()) {
      t->setIsOn(true);
      // Repeated here because the toggle notifies the group only when both are active.
      NotifyToggleOn(t);
    }
  auto on = ActiveToggles();
  if (on.size() > 1) {
    // Among several active toggles the one registered first is kept.
    Toggle* first = on.front();
    for (Toggle* t : on)
      if (t != first) t->setIsOn(false);
  }
}

// --- Slider ---

float Slider::ClampValue(float v) const {
  // NaN has no place in the range, so the current value is returned.
  if (std::isnan(v)) return value_;
  // The limits may be given in either order; a minimum of 10 and a maximum of 0 clamp to 0..10.
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  float c = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers_) c = std::round(c);
  return c;
}

float Slider::value() const { return wholeNumbers_ ? std::round(value_) : value_; }

void Slider::Set(float v, bool send) {
  if (std::isnan(v)) {
    Debug::LogError("Slider value must be a number (ignored)");
    return;
  }
  float nv = ClampValue(v);
  // Equal values end here, after clamping, so pushing past a limit again neither redraws nor
  // notifies.
  if (value_ == nv) return;
  value_ = nv;
  UpdateVisuals();
  if (send) onValueChanged_.Invoke(nv);
}

void Slider::setMinValue(float v) {
  if (!std::isfinite(v) || v == minValue_) return;
  minValue_ = v;
  // Brings the current value into the new range and notifies if that changed it.
  Set(value_, true);
  UpdateVisuals();
}
void Slider::setMaxValue(float v) {
  if (!std::isfinite(v) || v == maxValue_) return;
  maxValue_ = v;
  Set(value_, true);
  // Needed even when the value stays, because its share of the range moves: 5 in 0..10 is 0.5, but
  // with a maximum of 20 it is 0.25.
  UpdateVisuals();
}
void Slider::setWholeNumbers(bool v) {
  if (v == wholeNumbers_) return;
  wholeNumbers_ = v;
  Set(value_, true);
  UpdateVisuals();
}
float Slider::normalizedValue() const {
  // Equal limits leave no range to divide by.
  if (Mathf::Approximately(minValue_, maxValue_)) return 0;
  return Mathf::InverseLerp(minValue_, maxValue_, value());
}
void Slider::setNormalizedValue(float v) { setValue(Mathf::Lerp(minValue_, maxValue_, v)); }
void Slider::setDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}
void Slider::setFillRect(RectTransform* r) {
  fillRect_ = r;
  UpdateVisuals();
}
void Slider::setHandleRect(RectTransform* r) {
  handleRect_ = r;
  UpdateVisuals();
}
void Slider::OnEnable() {
  Selectable::OnEnable();
  // Stored values are brought into range without an event, since enabling is not a user change.
  Set(value_, false);
  UpdateVisuals();
}

// Shows the value through anchors, so fill and handle scale with their parents. At 0.25 the fill
// spans 0..0.25 and the handle sits at 0.25; reversed, the fill spans 0.75..1 and the handle sits
// at 0.75. The other axis is stretched over the full parent.
void Slider::UpdateVisuals() {
  int a = axis();
  float n = normalizedValue();
  if (RectTransform* f = fillRect_.get()) {
    Vector2 mn(0, 0), mx(1, 1);
    if (reverse()) mn[a] = 1 - n;
    else mx[a] = n;
    f->setAnchorMin(mn);
    f->setAnchorMax(mx);
  }
  if (RectTransform* h = handleRect_.get()) {
    Vector2 mn(0, 0), mx(1, 1);
    mn[a] = mx[a] = reverse() ? 1 - n : n;
    h->setAnchorMin(mn);
    h->setAnchorMax(mx);
  }
}

void Slider::UpdateDrag(PointerEventData& d) {
  RectTransform* clickRect = nullptr;
  // The handle's parent is the track if there is one; otherwise the fill's parent takes that role.
  if (handleRect_) clickRect = handleRect_->parentRect();
  if (!clickRect && fillRect_) clickRect = fillRect_->parentRect();
  if (!clickRect) return;
  Rect r = clickRect->rect();
  int a = axis();
  if (r.size()[a] <= 0) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, d.position, nullptr, local)) return;
  // Makes the point relative to the track's corner. On a 200-wide track, a point 50 from the left
  // with no grab offset gives 0.25.
  local -= r.position();
  float val = Mathf::Clamp01((local - offset_)[a] / r.size()[a]);
  setNormalizedValue(reverse() ? 1 - val : val);
}

void Slider::OnPointerDown(PointerEventData& d) {
  if (!IsActive() || !IsInteractable() || !Left(d)) return;
  Selectable::OnPointerDown(d);
  offset_ = Vector2();
  // A press on the handle only remembers where it was grabbed, so the value does not jump; a press
  // elsewhere on the track moves the value there at once.
  if (handleRect_ && RectTransformUtility::RectangleContainsScreenPoint(handleRect_.get(), d.position, nullptr)) {
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handleRect_.get(), d.position, nullptr, local))
      offset_ = local;
  } else {
    UpdateDrag(d);
  }
}

void Slider::OnDrag(PointerEventData& d) {
  if (!IsActive() || !IsInteractable() || !Left(d)) return;
  UpdateDrag(d);
}

// --- Scrollbar ---

float Scrollbar::value() const {
  float v = value_;
  // Snaps to evenly spaced stops, both ends included. With 5 steps 0.3 becomes round(1.2) / 4 =
  // 0.25; 0 or 1 steps leave the value continuous.
  if (steps_ > 1) v = std::round(v * (steps_ - 1)) / (steps_ - 1);
  return v;
}

void Scrollbar::Set(float v, bool send) {
  if (std::isnan(v)) {
    Debug::LogError("Scrollbar value must be a number (ignored)");
    return;
  }
  float old = value();
  // The unsnapped value is stored, so the step count can change without losing it.
  value_ = Mathf::Clamp01(v);
  // Compares what readers see. With 5 steps, going from 0.26 to 0.3 stays at 0.25 and raises no
  // event.
  if (old == value()) {
    UpdateVisuals();
    return;
  }
  UpdateVisuals();
  if (send) onValueChanged_.Invoke(value());
}

void Scrollbar::setSize(float v) {
  if (std::isnan(v)) return;
  // The size changes only the handle's length, so no value event is raised.
  size_ = Mathf::Clamp01(v);
  UpdateVisuals();
}
void Scrollbar::setNumberOfSteps(int n) {
  steps_ = std::clamp(n, 0, 11);
  Set(value_, true);
  UpdateVisuals();
}
void Scrollbar::setDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}
void Scrollbar::setHandleRect(RectTransform* r) {
  handleRect_ = r;
  UpdateVisuals();
}
void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* h = handleRect_.get();
  if (!h) return;
  int a = axis();
  // The handle travels only in the space it does not fill. With size 0.2 and value 0.25 it starts
  // at 0.2 and spans 0.2..0.4; reversed, it spans 0.6..0.8.
  float movement = Mathf::Clamp01(value()) * (1 - size_);
  Vector2 mn(0, 0), mx(1, 1);
  if (reverse()) {
    mn[a] = 1 - movement - size_;
    mx[a] = 1 - movement;
  } else {
    mn[a] = movement;
    mx[a] = movement + size_;
  }
  h->setAnchorMin(mn);
  h->setAnchorMax(mx);
}

void Scrollbar::UpdateDrag(PointerEventData& d) {
  RectTransform* h = handleRect_.get();
  RectTransform* container = h ? h->parentRect() : nullptr;
  if (!container) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(container, d.position, nullptr, local)) return;
  Rect cr = container->rect();
  Vector2 handleCenter = local - offset_ - cr.position();
  // Subtracting half of the anchored size, without the extra size delta, turns the centre into the
  // low corner that the value is measured from.
  Vector2 handleCorner = handleCenter - (h->rect().size() - h->sizeDelta()) * 0.5f;
  int a = axis();
  float parentSize = a == 0 ? cr.width : cr.height;
  float remaining = parentSize * (1 - size_);
  // A handle that fills the track has no travel, and dividing by it would be meaningless.
  if (remaining <= 0) return;
  // On a 200-long track with size 0.2 and no size delta, a centre at 100 puts the corner at 80 of
  // 160 left, so the value is 0.5.
  float v = handleCorner[a] / remaining;
  setValue(reverse() ? 1 - v : v);
}

void Scrollbar::OnPointerDown(PointerEventData& d) {
  if (!IsActive() || !IsInteractable() || !Left(d)) return;
  Selectable::OnPointerDown(d);
  RectTransform* h = handleRect_.get();
  if (!h) return;
  // A press on the handle leaves the value alone; moving it is left to the drag handlers.
  if (RectTransformUtility::RectangleContainsScreenPoint(h, d.position, nullptr)) return;
  // A press beside the handle moves the value one page toward the pointer.
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(h, d.position, nullptr, local)) return;
  float coord = axis() == 0 ? local.x : local.y;
  // One page is the visible share. With size 0.2 and value 0.5, a press on the low side leads to
  // 0.3, or to 0.7 when reversed.
  float step = coord < 0 ? -size_ : size_;
  setValue(value() + (reverse() ? -step : step));
}

void Scrollbar::OnPointerUp(PointerEventData& d) { Selectable::OnPointerUp(d); }

void Scrollbar::OnBeginDrag(PointerEventData& d) {
  if (!IsActive() || !IsInteractable() || !Left(d)) return;
  // With no offset the handle centres on the pointer, which applies when the press was outside it.
  offset_ = Vector2();
  RectTransform* h = handleRect_.get();
  // Where the press grabbed the handle (relative to its centre) is kept while dragging.
  if (h && RectTransformUtility::RectangleContainsScreenPoint(h, d.pressPosition, nullptr)) {
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(h, d.pressPosition, nullptr, local))
      offset_ = local - h->rect().center();
  }
}

void Scrollbar::OnDrag(PointerEventData& d) {
  if (!IsActive() || !IsInteractable() || !Left(d)) return;
  UpdateDrag(d);
}

// --- Dropdown ---

void Dropdown::setOptions(std::vector<OptionData> o) {
  options_ = std::move(o);
  RefreshShownValue();
}
void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options_.emplace_back(t);
  RefreshShownValue();
}
void Dropdown::AddOptions(const std::vector<OptionData>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  RefreshShownValue();
}
void Dropdown::ClearOptions() {
  options_.clear();
  // Back to the first index without an event, since there is nothing left to choose.
  value_ = 0;
  RefreshShownValue();
}
void Dropdown::Set(int v, bool send) {
  int count = static_cast<int>(options_.size());
  // Clamps to the existing options: 7 with three options becomes 2. An empty list gives 0, because
  // a clamp with an upper bound of -1 would be invalid.
  int nv = count == 0 ? 0 : std::clamp(v, 0, count - 1);
  if (nv != v)
    Debug::LogWarning("Dropdown value " + std::to_string(v) + " is out of range for " + std::to_string(count) +
                      " options; using " + std::to_string(nv));
  if (nv == value_) return;
  value_ = nv;
  RefreshShownValue();
  if (send) onValueChanged_.Invoke(value_);
}
void Dropdown::setCaptionText(Text* t) {
  captionText_ = t;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  Text* t = captionText_.get();
  if (!t) return;
  // The index is checked here because the options can be replaced without touching value_; an
  // index outside them shows an empty caption.
  if (value_ >= 0 && value_ < static_cast<int>(options_.size())) t->setText(options_[static_cast<size_t>(value_)].text);
  else t->setText("");
}
void Dropdown::setTemplate(RectTransform* t) {
  template_ = t;
  // The template is only a model to copy, so it stays hidden and Show activates the copy.
  if (t) t->gameObject()->SetActive(false);
}

// Builds the open list from a copy of the template. The first toggle found below it serves option
// 0 and is copied for the rest, each wired to choose its own index and close the list.
void Dropdown::Show() {
  if (!IsActive() || !IsInteractable() || expanded_) return;
  expanded_ = true;
  RectTransform* tpl = template_.get();
  if (!tpl) return;
  GameObject* list = GameObject::Instantiate(tpl->gameObject(), transform(), false);
  if (!list) return;
  list->setName("Dropdown List");
  list->SetActive(true);
  list_ = list;
  Toggle* item = list->GetComponentInChildren<Toggle>(true);
  if (!item) {
    Debug::LogError("The dropdown template has no item (a Toggle below it)");
    return;
  }
  auto* itemRt = dynamic_cast<RectTransform*>(item->transform());
  Transform* content = item->transform()->parent();
  float height = itemRt ? itemRt->rect().height : 0.0f;
  // Taken before the loop moves anything, so every row is placed from the same start: with height
  // 20 and start -10, row 2 lies at -50.
  Vector2 start = itemRt ? itemRt->anchoredPosition() : Vector2();
  for (size_t i = 0; i < options_.size(); ++i) {
    Toggle* t = item;
    if (i > 0) {
      GameObject* copy = GameObject::Instantiate(item->gameObject(), content, false);
      t = copy ? copy->GetComponent<Toggle>() : nullptr;
      if (!t) continue;
    }
    t->gameObject()->setName("Item " + std::to_string(i) + ": " + options_[i].text);
    if (auto* rt = dynamic_cast<RectTransform*>(t->transform()))
      rt->setAnchoredPosition(Vector2(start.x, start.y - height * static_cast<float>(i)));
    if (Text* label = t->GetComponentInChildren<Text>(true)) label->setText(options_[i].text);
    // The mark is set silently and before the listener is attached, so building the list does not
    // count as a choice.
    t->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
    // Clears whatever came with the copied item, so a row reacts only for its own index.
    t->onValueChanged().RemoveAllListeners();
    int index = static_cast<int>(i);
    // The listener holds a reference it can test instead of a bare pointer, since the dropdown may
    // be gone when a row is clicked.
    Ref<Dropdown> self(this);
    // The toggle's new state is ignored, so clicking the current choice, which turns its row off,
    // still closes the list.
    t->onValueChanged().AddListener([self, index](bool) {
      if (Dropdown* d = self.get()) {
        d->Set(index, true);
        d->Hide();
      }
    });
  }
  // Without options the model row would otherwise remain as an empty entry.
  if (options_.empty()) item->gameObject()->SetActive(false);
}

void Dropdown::Hide() {
  // Cleared even when no list was built, so the next click can open again.
  expanded_ = false;
  if (GameObject* list = list_.get()) Object::Destroy(list);
  list_.reset();
}
void Dropdown::OnPointerClick(PointerEventData& d) {
  if (!Left(d)) return;
  if (expanded_) Hide();
  else Show();
}
void Dropdown::OnSubmit(BaseEventData&) { Show(); }

// --- InputField ---

void InputField::setCharacterLimit(int n) {
  characterLimit_ = n < 0 ? 0 : n;
  // Runs the current text through the filter again, so a new limit shortens it at once. Negative
  // limits become 0, which means unlimited.
  SetText(text_, true);
}
void InputField::setContentType(ContentType t) {
  contentType_ = t;
  SetText(text_, true);
}

// Decides on one character given the text accepted before it. For numbers the minus sign is
// allowed only at the start and, for decimals, a single point, so "-1.5" passes but the minus in
// "1-" is dropped.
bool InputField::Accepts(const std::u32string& soFar, char32_t c) const {
  auto digit = c >= '0' && c <= '9';
  auto letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  switch (contentType_) {
    case ContentType::IntegerNumber:
      return digit || (c == '-' && soFar.empty());
    case ContentType::DecimalNumber:
      return digit || (c == '-' && soFar.empty()) || (c == '.' && soFar.find(U'.') == std::u32string::npos);
    case ContentType::Pin:
      return digit;
    case ContentType::Alphanumeric:
      return digit || letter;
    case ContentType::Name:
      // Everything beyond ASCII is let through, so accented and non-Latin names can be entered.
      return letter || c == ' ' || c == '\'' || c == '-' || c > 0x7F;
    case ContentType::EmailAddress:
      return digit || letter || std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.@").find(c) != std::u32string_view::npos;
    default:
      if (lineType_ == LineType::SingleLine && (c == '\n' || c == '\r')) return false;
      // Control characters other than newline and tab are refused.
      return c >= 0x20 || c == '\n' || c == '\t';
  }
}

std::string InputField::Filter(std::string_view v) const {
  std::u32string in = DecodeUtf8(v), out;
  for (char32_t c : in) {
    // The limit counts decoded characters, not bytes, and rejected ones use up none of it: with a
    // limit of 3, "1a234" in an integer field becomes "123".
    if (characterLimit_ > 0 && static_cast<int>(out.size()) >= characterLimit_) break;
    if (Accepts(out, c)) out.push_back(c);
  }
  return EncodeUtf8(out);
}

void InputField::SetText(std::string_view v, bool send) {
  // Filtered into a separate string first, because v may refer to text_ itself.
  std::string filtered = Filter(v);
  if (filtered == text_) return;
  text_ = std::move(filtered);
  UpdateLabel();
  if (send) onValueChanged_.Invoke(text_);
}

void InputField::setTextComponent(Text* t) {
  textComponent_ = t;
  UpdateLabel();
}

void InputField::setPlaceholder(Graphic* g) {
  placeholder_ = g;
  UpdateLabel();
}

void InputField::UpdateLabel() {
  if (Text* t = textComponent_.get()) {
    if (contentType_ == ContentType::Password || contentType_ == ContentType::Pin) {
      // Masks with one asterisk per character by UTF-8 length; the byte count would show too many
      // for non-ASCII text.
      t->setText(std::string(static_cast<size_t>(Utf8Length(text_)), '*'));
    } else {
      t->setText(text_);
    }
  }
  // The placeholder is visible exactly while the field is empty.
  if (Graphic* p = placeholder_.get()) p->setEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (!IsActive() || !IsInteractable() || readOnly_) return;
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that deactivates the field again does not raise a
  // second one.
  focused_ = false;
  onEndEdit_.Invoke(text_);
}

void InputField::OnPointerDown(PointerEventData& d) {
  if (!Left(d)) return;
  // The base handler runs first, so selection and pressed state are settled before editing begins.
  Selectable::OnPointerDown(d);
  if (IsInteractable()) ActivateInputField();
}

void InputField::OnPointerClick(PointerEventData& d) {
  if (!Left(d)) return;
  ActivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData& d) {
  if (!focused_) return;
  // A field that becomes blocked during editing ends it, and the listener still receives the text.
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  bool endEdit = false;
  if (Input::GetKeyDown(KeyCode::Backspace) && !text_.empty()) {
    std::u32string u = DecodeUtf8(text_);
    // Working on decoded text removes a whole character, not a single byte of a UTF-8 sequence.
    u.pop_back();
    SetText(EncodeUtf8(u), true);
  }
  std::string typed = Input::inputString();
  for (char32_t c : DecodeUtf8(typed)) {
    if (c == '\b') {
      std::u32string u = DecodeUtf8(text_);
      if (!u.empty()) u.pop_back();
      SetText(EncodeUtf8(u), true);
      continue;
    }
    if ((c == '\n' || c == '\r') && lineType_ != LineType::MultiLineNewline) {
      // The text before the line break is already stored, and the rest of this frame's input is
      // dropped. Only MultiLineNewline takes the break as text.
      endEdit = true;
      break;
    }
    // Decoded again for every character, because SetText may have run a listener that changed the
    // text.
    std::u32string u = DecodeUtf8(text_);
    // Skips rather than stops, so a backspace or line break later in the same input still works on
    // a full field.
    if (characterLimit_ > 0 && static_cast<int>(u.size()) >= characterLimit_) continue;
    if (!Accepts(u, c)) continue;
    u.push_back(c);
    SetText(EncodeUtf8(u), true);
  }
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
    // Key and typed character set the same flag, so a Return that arrives both ways ends editing
    // once.
    if (lineType_ != LineType::MultiLineNewline) endEdit = true;
  }
  if (endEdit) DeactivateInputField();
  d.Use();
}

void InputField::OnSubmit(BaseEventData&) {
  if (!IsActive() || !IsInteractable()) return;
  // Submitting a selected field resumes editing after it was ended with Return.
  if (!focused_) ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& d) {
  // Losing the selection finishes the edit, so the final text is reported before the base class
  // updates the look.
  DeactivateInputField();
  Selectable::OnDeselect(d);
}

void InputField::OnDisable() {
  // Ends a running edit with its event before the base class clears the state.
  DeactivateInputField();
  Selectable::OnDisable();
}

}  // namespace engine
