/*
 * Holds the state and input entry points of the interactive UI controls, which share one base
 * class for pointer flags, interactability and visual transitions. Pointer and selection events
 * arrive through the handler interfaces, and the base class turns its flags into a selection state
 * that Evaluate applies. Each control with a value has a notifying setter and a silent one, and
 * both lead into a single private set method that differs only by a bool. Linked components are
 * held in Ref members and handed out as raw pointers, which can be null when nothing was assigned.
 */
#pragma once
// Selectables: Selectable (interactable, transition state), Button, Toggle and ToggleGroup,
// Slider, Scrollbar, Dropdown and InputField, with their UnityEvent-style events.
// A selectable is interactable when its own flag is set and every CanvasGroup above allows
// interaction; non-interactable selectables ignore pointer input. Value setters fire the
// value-changed event synchronously, only when the value really changed.

#include <string>
#include <string_view>
#include <vector>

#include "host/engine/math/color.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/graphic.h"
#include "host/engine/ui/unity_event.h"

namespace engine {

class Image;
class RectTransform;
class Sprite;
class Text;

// Tints for the selection states, with channels from 0 to 1. The defaults are byte values divided
// by 255: 245 / 255 = 0.9607843, 200 / 255 = 0.7843137 and 128 / 255 = 0.5019608. Highlighted and
// selected therefore look the same by default, and disabled is the pressed grey at about half
// alpha.
struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
  // Value-initializes a new block, so the member initializers above stay the single place where
  // the defaults are set.
  static ColorBlock defaultColorBlock() { return ColorBlock{}; }
};

// Plain value copied in and out of a Selectable; changing a returned copy has no effect until it
// is passed to setNavigation.
struct Navigation {
  enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
  Mode mode = Mode::Automatic;
};

// Base of the controls below. The pointer and selection flags are private, so a subclass that
// overrides one of these handlers can't update them itself: it has to call the Selectable version
// for the flags and the visual state to follow.
class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
  // State derived from the flags; no field stores it, so it can't get out of step with them.
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  bool interactable() const { return interactable_; }
  // Changes only this object's own flag. IsInteractable can still return false afterwards, because
  // a canvas group above may block interaction.
  void setInteractable(bool v);
  // Own flag and the canvas groups above.
  virtual bool IsInteractable() const;

  Transition transition() const { return transition_; }
  // Stores first and evaluates second, so the new mode is used at once rather than at the next
  // pointer event. setColors and setTargetGraphic keep the same order.
  void setTransition(Transition t) { transition_ = t; Evaluate(); }
  // Returns a copy. To change one tint, take the block, edit it and pass it back through
  // setColors, which also re-evaluates the visuals.
  ColorBlock colors() const { return colors_; }
  void setColors(const ColorBlock& c) { colors_ = c; Evaluate(); }
  Navigation navigation() const { return navigation_; }
  // Has no Evaluate call, unlike the setters around it, since navigation has no part in how the
  // current state is drawn.
  void setNavigation(Navigation n) { navigation_ = n; }
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void setTargetGraphic(Graphic* g) { targetGraphic_ = g; Evaluate(); }
  Image* image() const;

  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }
  bool hasSelection() const { return hasSelection_; }

  virtual void Select();
  // Builds a separate vector for the caller, so it is a snapshot: selectables added or removed
  // later don't show up in it, and the raw pointers don't keep their objects alive.
  static std::vector<Selectable*> allSelectablesArray();

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // IsInteractable depends on the groups above, so a change there can enable or disable this
  // object without any of its own setters running. Evaluating here keeps the visuals in line with
  // that.
  void OnCanvasGroupChanged() override { Evaluate(); }

 protected:
  // Protected along with the destructor: outside code can neither create a bare Selectable nor
  // delete a control through a Selectable pointer.
  Selectable() = default;
  ~Selectable() override;
  void Evaluate();
  virtual void DoStateTransition(SelectionState state);

 private:
  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  Navigation navigation_;
  Ref<Graphic> targetGraphic_;
  bool pointerInside_ = false, pointerDown_ = false, hasSelection_ = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  ButtonClickedEvent& onClick() { return onClick_; }
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

 private:
  // Takes no event data, which lets pointer clicks and submits share one path to the click event.
  void Press();
  ButtonClickedEvent onClick_;
};

class ToggleGroup;

// On/off control that can belong to a ToggleGroup. The link runs both ways, through group_ here
// and toggles_ in the group, so a change of group has to update both sides.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  enum class ToggleTransition { None = 0, Fade = 1 };

  bool isOn() const { return isOn_; }
  void setIsOn(bool v) { Set(v, true); }
  // Suits code that mirrors a model into the UI: listeners aren't called, so the write doesn't
  // echo back into the model.
  void SetIsOnWithoutNotify(bool v) { Set(v, false); }
  ToggleEvent& onValueChanged() { return onValueChanged_; }
  ToggleGroup* group() const { return group_.get(); }
  void setGroup(ToggleGroup* g);
  Graphic* graphic() const { return graphic_.get(); }
  void setGraphic(Graphic* g);
  ToggleTransition toggleTransition() const { return toggleTransition_; }
  // Stores the mode only; nothing is redrawn by this call.
  void setToggleTransition(ToggleTransition t) { toggleTransition_ = t; }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnEnable() override;
  void OnDisable() override;
  ~Toggle() override;

 private:
  // Lets the group reach the private Set, with its choice of whether listeners are called, when it
  // switches members on or off.
  friend class ToggleGroup;
  void Set(bool value, bool sendCallback);
  void InternalToggle();
  void SetToggleGroup(ToggleGroup* g, bool setMemberValue);
  void PlayEffect();
  bool isOn_ = false;
  ToggleEvent onValueChanged_;
  Ref<ToggleGroup> group_;
  Ref<Graphic> graphic_;
  ToggleTransition toggleTransition_ = ToggleTransition::Fade;
};

// Coordinates a set of toggles in which one being switched on affects the others. Toggles report
// to it through NotifyToggleOn, and the sendCallback argument carries the silent or notifying
// choice on to the members.
class ToggleGroup : public UIBehaviour {
 public:
  bool allowSwitchOff() const { return allowSwitchOff_; }
  // Stores the flag without calling EnsureValidState, so the toggles keep their present states
  // during this call.
  void setAllowSwitchOff(bool v) { allowSwitchOff_ = v; }
  void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  bool AnyTogglesOn() const;
  // Returns a new vector, so a caller can switch toggles or change their group while looping over
  // it without invalidating the loop.
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool sendCallback = true);
  void EnsureValidState();
  // The check runs on start as well as on each enable, so it has to be harmless when repeated on a
  // group that is already valid.
  void Start() override { EnsureValidState(); }
  void OnEnable() override { EnsureValidState(); }

 private:
  std::vector<Ref<Toggle>> toggles_;
  bool allowSwitchOff_ = false;
};

// Value control with a configurable range, 0 to 1 by default. Presses and drags both carry pointer
// data, while code can set the value directly or through its normalized form.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  float minValue() const { return minValue_; }
  void setMinValue(float v);
  float maxValue() const { return maxValue_; }
  void setMaxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void setWholeNumbers(bool v);
  float value() const;
  void setValue(float v) { Set(v, true); }
  // Useful inside a value-changed listener: events fire synchronously, so calling setValue there
  // re-enters the listeners before the outer call has returned.
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void setNormalizedValue(float v);
  Direction direction() const { return direction_; }
  void setDirection(Direction d);
  RectTransform* fillRect() const { return fillRect_.get(); }
  void setFillRect(RectTransform* r);
  RectTransform* handleRect() const { return handleRect_.get(); }
  void setHandleRect(RectTransform* r);
  SliderEvent& onValueChanged() { return onValueChanged_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  // Written into the shared event data before the drag begins, so dragging starts without first
  // having to cross the movement threshold. With the threshold left on, small adjustments would be
  // swallowed.
  void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }
  void OnEnable() override;

 private:
  void Set(float v, bool send);
  float ClampValue(float v) const;
  void UpdateVisuals();
  void UpdateDrag(PointerEventData& eventData);
  // 0 is horizontal and 1 is vertical. Together with reverse() it splits the direction into two
  // independent parts: RightToLeft gives axis 0 reversed, BottomToTop gives axis 1 not reversed.
  int axis() const { return (direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft) ? 0 : 1; }
  bool reverse() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
  float minValue_ = 0, maxValue_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fillRect_, handleRect_;
  Vector2 offset_;
  SliderEvent onValueChanged_;
};

// Differs from Slider in having no configurable range or fill: it keeps a value, a handle size and
// a step count. It also handles the start of a drag and the pointer release itself.
class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  // Same names and numbers as Slider::Direction but a distinct type, so passing one for the other
  // needs a cast.
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  float value() const;
  void setValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float size() const { return size_; }
  void setSize(float v);
  int numberOfSteps() const { return steps_; }
  void setNumberOfSteps(int n);
  Direction direction() const { return direction_; }
  void setDirection(Direction d);
  RectTransform* handleRect() const { return handleRect_.get(); }
  void setHandleRect(RectTransform* r);
  ScrollbarEvent& onValueChanged() { return onValueChanged_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }
  void OnEnable() override;

 private:
  void Set(float v, bool send);
  void UpdateVisuals();
  void UpdateDrag(PointerEventData& eventData);
  int axis() const { return (direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft) ? 0 : 1; }
  // True for the two directions that run against the axis, right to left and top to bottom.
  bool reverse() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
  float value_ = 0, size_ = 0.2f;
  int steps_ = 0;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> handleRect_;
  Vector2 offset_;
  ScrollbarEvent onValueChanged_;
};

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
 public:
  struct OptionData {
    std::string text;
    // Not owned: the struct never frees the sprite, and copies of an option share the pointer. The
    // sprite has to stay alive as long as an option refers to it.
    Sprite* image = nullptr;
    OptionData() = default;
    OptionData(std::string t, Sprite* i = nullptr) : text(std::move(t)), image(i) {}
  };

  // Reference to the live vector. Replacing, adding or clearing options can invalidate iterators
  // and element references taken from it.
  const std::vector<OptionData>& options() const { return options_; }
  void setOptions(std::vector<OptionData> o);
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& options);
  void ClearOptions();
  int value() const { return value_; }
  // Out of range values are clamped to the options (with a warning).
  void setValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  Text* captionText() const { return captionText_.get(); }
  void setCaptionText(Text* t);
  void RefreshShownValue();
  DropdownEvent& onValueChanged() { return onValueChanged_; }
  // The (inactive) list template: Show clones it under the dropdown and fills one copy of the
  // first Toggle below it per option (its first Text shows the option); clicking an item
  // selects that option and closes the list. Without a template the list is only a state.
  RectTransform* templateRect() const { return template_.get(); }
  void setTemplate(RectTransform* t);
  // The open list (null while closed).
  GameObject* list() const { return list_.get(); }
  // Use this rather than list() to test for an open dropdown: without a template it can be
  // expanded while there is no list object.
  bool IsExpanded() const { return expanded_; }
  void Show();
  void Hide();

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  // Cancel closes the list and leaves the selected value alone.
  void OnCancel(BaseEventData& eventData) override { Hide(); }

 private:
  void Set(int v, bool send);
  std::vector<OptionData> options_;
  // Index into options_, counted from 0. With three options the range is 0 to 2, so setValue(7)
  // ends at 2. It is also 0 while there are no options, so check that options() isn't empty before
  // indexing with it.
  int value_ = 0;
  Ref<Text> captionText_;
  DropdownEvent onValueChanged_;
  bool expanded_ = false;
  Ref<RectTransform> template_;
  Ref<GameObject> list_;
};

// Editable text control. Text set by code passes through the character limit and content type
// before it is stored, so text() can differ from what was passed in. Editing has its own focus
// flag, apart from the selection flag in the base class, and the end of an edit has its own event
// besides the value-changed one.
class InputField : public Selectable,
                   public IPointerClickHandler,
                   public IUpdateSelectedHandler,
                   public ISubmitHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class ContentType {
    Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4, Name = 5,
    EmailAddress = 6, Password = 7, Pin = 8, Custom = 9
  };
  enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

  // Returns a copy, which stays valid and unchanged while the field is edited further.
  std::string text() const { return text_; }
  // Applies the character limit and the content type; fires onValueChanged when it changed.
  void setText(std::string_view v) { SetText(v, true); }
  void SetTextWithoutNotify(std::string_view v) { SetText(v, false); }
  int characterLimit() const { return characterLimit_; }
  void setCharacterLimit(int n);
  ContentType contentType() const { return contentType_; }
  void setContentType(ContentType t);
  LineType lineType() const { return lineType_; }
  // Affects later handling only: the text already in the field isn't filtered again here.
  void setLineType(LineType t) { lineType_ = t; }
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool v) { readOnly_ = v; }
  bool isFocused() const { return focused_; }
  Text* textComponent() const { return textComponent_.get(); }
  void setTextComponent(Text* t);
  Graphic* placeholder() const { return placeholder_.get(); }
  void setPlaceholder(Graphic* g);
  InputFieldOnChangeEvent& onValueChanged() { return onValueChanged_; }
  InputFieldSubmitEvent& onEndEdit() { return onEndEdit_; }

  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& eventData) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnUpdateSelected(BaseEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;
  // The three drag handlers accept the events and do nothing, so dragging over the field doesn't
  // change its text.
  void OnBeginDrag(PointerEventData&) override {}
  void OnDrag(PointerEventData&) override {}
  void OnEndDrag(PointerEventData&) override {}
  void OnDisable() override;

 private:
  void SetText(std::string_view v, bool send);
  // Const and returning a new string, so the filtered result can be compared with text_ before
  // anything is stored. That comparison is what keeps the event from firing when filtering leaves
  // the text as it was.
  std::string Filter(std::string_view v) const;
  // Decides on one whole code point, not on a single byte of a longer sequence. It also gets the
  // text accepted so far, so the answer can depend on position: a minus sign, for instance, makes
  // sense in a number only at the start.
  bool Accepts(const std::u32string& soFar, char32_t c) const;
  void UpdateLabel();
  std::string text_;
  int characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  LineType lineType_ = LineType::SingleLine;
  bool readOnly_ = false;
  bool focused_ = false;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  InputFieldOnChangeEvent onValueChanged_;
  InputFieldSubmitEvent onEndEdit_;
};

}  // namespace engine
