/*
 * Describes the UI and renderer components to the engine's type registry, giving each type a
 * parent and a set of named fields that convert to and from JSON. A field pairs a string key with
 * a getter and a setter, so loaded data passes through the component's own setters instead of
 * being written into its members. RegisterUiTypes is the one way in: it runs the table below, then
 * the layout types, once per process. A constant at the end of the file calls it during static
 * initialisation, and an explicit call after that changes nothing.
 */
#include "host/engine/ui/ui_types.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "host/engine/assets/sprite.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/event_trigger.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/layout_types.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/renderer.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "host/engine/ui/ui_fields.h"

namespace engine {

namespace {

using json = nlohmann::json;


// Wraps a type builder in the typed field helpers (Vec2, Value, Enum, Reference, Colour), deducing
// T from the builder. The wrapper is a temporary that lasts for one chained statement, while the
// builder stays usable, so a block can mix P(t) chains with direct t.Field calls.
template <class T>
ui_fields::FieldSet<T> P(TypeBuilder<T>& t) {
  return ui_fields::FieldSet<T>{t};
}

// Bases declared here are registered ahead of the types derived from them, so keep that order when
// adding one. A derived type lists just its own fields; what it shares with its base is tied to it
// through the parent type argument. The string keys are the data format: renaming a C++ accessor
// is harmless, but changing a key stops existing data from matching it.
void RegisterAll() {
  // Bound by reference, since a copy would collect the registrations and then be thrown away at
  // the end of the function.
  auto& reg = TypeRegistry::Instance();
  {
    auto t = reg.Register<RectTransform, Transform>("RectTransform");
    P(t).Vec2("anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin)
        .Vec2("anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax)
        .Vec2("pivot", &RectTransform::pivot, &RectTransform::setPivot)
        .Vec2("sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta)
        .Vec2("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition);
  }
  reg.Register<UIBehaviour, MonoBehaviour>("UIBehaviour");
  {
    auto t = reg.Register<Canvas, UIBehaviour>("Canvas");
    P(t).Enum<RenderMode>("renderMode", &Canvas::renderMode, &Canvas::setRenderMode)
        .Value<bool>("overrideSorting", &Canvas::overrideSorting, &Canvas::setOverrideSorting)
        .Value<int>("sortingOrder", &Canvas::sortingOrder, &Canvas::setSortingOrder);
    // String fields are written out by hand in this function. The is_string check comes first so
    // that a number or null raises a FieldError naming the key, where json's own get would throw a
    // type error that doesn't. An empty string passes the check and reaches the setter.
    t.Field(
        "sortingLayerName",
        [](Canvas& self, const json& j, const SerializeContext&) {
          if (!j.is_string()) throw FieldError("sortingLayerName", "expected a string");
          self.setSortingLayerName(j.get<std::string>());
        },
        [](const Canvas& self, const SerializeContext&) { return json(self.sortingLayerName()); });
  }
  {
    auto t = reg.Register<CanvasScaler, UIBehaviour>("CanvasScaler");
    P(t).Enum<CanvasScaler::ScaleMode>("uiScaleMode", &CanvasScaler::uiScaleMode, &CanvasScaler::setUiScaleMode)
        .Vec2("referenceResolution", &CanvasScaler::referenceResolution, &CanvasScaler::setReferenceResolution)
        .Enum<CanvasScaler::ScreenMatchMode>("screenMatchMode", &CanvasScaler::screenMatchMode,
                                             &CanvasScaler::setScreenMatchMode)
        .Value<float>("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight, &CanvasScaler::setMatchWidthOrHeight)
        .Value<float>("scaleFactor", &CanvasScaler::scaleFactor, &CanvasScaler::setScaleFactor);
  }
  {
    auto t = reg.Register<CanvasGroup, UIBehaviour>("CanvasGroup");
    P(t).Value<float>("alpha", &CanvasGroup::alpha, &CanvasGroup::setAlpha)
        .Value<bool>("interactable", &CanvasGroup::interactable, &CanvasGroup::setInteractable)
        .Value<bool>("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::setBlocksRaycasts)
        .Value<bool>("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, &CanvasGroup::setIgnoreParentGroups);
  }
  reg.Register<BaseRaycaster, UIBehaviour>("BaseRaycaster");
  reg.Register<GraphicRaycaster, BaseRaycaster>("GraphicRaycaster");
  {
    auto t = reg.Register<Graphic, UIBehaviour>("Graphic");
    P(t).Colour("color", &Graphic::color, &Graphic::setColor)
        .Value<bool>("raycastTarget", &Graphic::raycastTarget, &Graphic::setRaycastTarget);
  }
  // Adds no fields, but has to be registered because Text, Image and RawImage name it as their
  // parent.
  reg.Register<MaskableGraphic, Graphic>("MaskableGraphic");
  {
    auto t = reg.Register<Text, MaskableGraphic>("Text");
    t.Field(
        "text",
        [](Text& self, const json& j, const SerializeContext&) {
          if (!j.is_string()) throw FieldError("text", "expected a string");
          self.setText(j.get<std::string>());
        },
        [](const Text& self, const SerializeContext&) { return json(self.text()); });
    P(t).Value<int>("fontSize", &Text::fontSize, &Text::setFontSize)
        .Enum<FontStyle>("fontStyle", &Text::fontStyle, &Text::setFontStyle)
        .Enum<TextAnchor>("alignment", &Text::alignment, &Text::setAlignment)
        .Value<bool>("supportRichText", &Text::supportRichText, &Text::setSupportRichText)
        .Value<bool>("alignByGeometry", &Text::alignByGeometry, &Text::setAlignByGeometry)
        .Enum<HorizontalWrapMode>("horizontalOverflow", &Text::horizontalOverflow, &Text::setHorizontalOverflow)
        .Enum<VerticalWrapMode>("verticalOverflow", &Text::verticalOverflow, &Text::setVerticalOverflow)
        .Value<float>("lineSpacing", &Text::lineSpacing, &Text::setLineSpacing)
        .Value<bool>("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::setResizeTextForBestFit)
        .Value<int>("resizeTextMinSize", &Text::resizeTextMinSize, &Text::setResizeTextMinSize)
        .Value<int>("resizeTextMaxSize", &Text::resizeTextMaxSize, &Text::setResizeTextMaxSize);
  }
  {
    auto t = reg.Register<Image, MaskableGraphic>("Image");
    // The key is imageType although the accessors are type and setType, so data that uses "type"
    // does not match this field.
    P(t).Reference<Sprite>("sprite", &Image::sprite, &Image::setSprite)
        .Enum<Image::Type>("imageType", &Image::type, &Image::setType)
        .Enum<Image::FillMethod>("fillMethod", &Image::fillMethod, &Image::setFillMethod)
        .Value<float>("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .Value<int>("fillOrigin", &Image::fillOrigin, &Image::setFillOrigin)
        .Value<bool>("preserveAspect", &Image::preserveAspect, &Image::setPreserveAspect);
  }
  reg.Register<RawImage, MaskableGraphic>("RawImage");
  {
    auto t = reg.Register<Mask, UIBehaviour>("Mask");
    P(t).Value<bool>("showMaskGraphic", &Mask::showMaskGraphic, &Mask::setShowMaskGraphic);
  }
  reg.Register<RectMask2D, UIBehaviour>("RectMask2D");
  {
    // Button, Toggle, Slider, Scrollbar, Dropdown and InputField all have this type as parent, so
    // a change to these three fields affects every one of them.
    auto t = reg.Register<Selectable, UIBehaviour>("Selectable");
    P(t).Value<bool>("interactable", &Selectable::interactable, &Selectable::setInteractable)
        .Enum<Selectable::Transition>("transition", &Selectable::transition, &Selectable::setTransition)
        .Reference<Graphic>("targetGraphic", &Selectable::targetGraphic, &Selectable::setTargetGraphic);
  }
  // No fields of its own: the click event is not part of the serialized data registered here, so
  // listeners are attached at run time.
  reg.Register<Button, Selectable>("Button");
  {
    auto t = reg.Register<Toggle, Selectable>("Toggle");
    // State is loaded through SetIsOnWithoutNotify, so restoring a saved toggle does not look like
    // a user change to its listeners. Slider, Scrollbar, Dropdown and InputField load their values
    // the same way. The group reference names ToggleGroup, which is registered only in the next
    // block, so Reference must not need its target type to be in the registry yet.
    P(t).Value<bool>("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
        .Reference<ToggleGroup>("group", &Toggle::group, &Toggle::setGroup)
        .Reference<Graphic>("graphic", &Toggle::graphic, &Toggle::setGraphic);
  }
  {
    auto t = reg.Register<ToggleGroup, UIBehaviour>("ToggleGroup");
    P(t).Value<bool>("allowSwitchOff", &ToggleGroup::allowSwitchOff, &ToggleGroup::setAllowSwitchOff);
  }
  {
    auto t = reg.Register<Slider, Selectable>("Slider");
    // The range and wholeNumbers are listed ahead of value. Where fields are applied in
    // registration order, a slider with minValue 0, maxValue 10 and value 7 has its range in place
    // before the 7 arrives.
    P(t).Value<float>("minValue", &Slider::minValue, &Slider::setMinValue)
        .Value<float>("maxValue", &Slider::maxValue, &Slider::setMaxValue)
        .Value<bool>("wholeNumbers", &Slider::wholeNumbers, &Slider::setWholeNumbers)
        .Value<float>("value", &Slider::value, &Slider::SetValueWithoutNotify)
        .Enum<Slider::Direction>("direction", &Slider::direction, &Slider::setDirection)
        .Reference<RectTransform>("fillRect", &Slider::fillRect, &Slider::setFillRect)
        .Reference<RectTransform>("handleRect", &Slider::handleRect, &Slider::setHandleRect);
  }
  {
    auto t = reg.Register<Scrollbar, Selectable>("Scrollbar");
    P(t).Value<float>("value", &Scrollbar::value, &Scrollbar::SetValueWithoutNotify)
        .Value<float>("size", &Scrollbar::size, &Scrollbar::setSize)
        .Value<int>("numberOfSteps", &Scrollbar::numberOfSteps, &Scrollbar::setNumberOfSteps)
        .Enum<Scrollbar::Direction>("direction", &Scrollbar::direction, &Scrollbar::setDirection)
        .Reference<RectTransform>("handleRect", &Scrollbar::handleRect, &Scrollbar::setHandleRect);
  }
  {
    auto t = reg.Register<Dropdown, Selectable>("Dropdown");
    // The key "template" is a C++ keyword and cannot name a method, hence the accessor
    // templateRect.
    P(t).Reference<Text>("captionText", &Dropdown::captionText, &Dropdown::setCaptionText)
        .Reference<RectTransform>("template", &Dropdown::templateRect, &Dropdown::setTemplate);
    // Options are stored as a plain array of texts, and anything but an array is rejected. An
    // entry that is not a string becomes an option with empty text instead of being dropped, which
    // keeps later indices stable: ["A", 5, "B"] loads as "A", "", "B", so a value of 2 still
    // selects "B". An empty array replaces the list with an empty one. Writing back emits only
    // each option's text.
    t.Field(
        "options",
        [](Dropdown& self, const json& j, const SerializeContext&) {
          if (!j.is_array()) throw FieldError("options", "expected an array of texts");
          std::vector<Dropdown::OptionData> o;
          for (const auto& e : j) o.emplace_back(e.is_string() ? e.get<std::string>() : std::string());
          self.setOptions(std::move(o));
        },
        [](const Dropdown& self, const SerializeContext&) {
          json a = json::array();
          for (const auto& o : self.options()) a.push_back(o.text);
          return a;
        });
    // Kept in a separate chain so that the selected index is registered after the options it
    // points into.
    P(t).Value<int>("value", &Dropdown::value, &Dropdown::SetValueWithoutNotify);
  }
  {
    auto t = reg.Register<InputField, Selectable>("InputField");
    P(t).Reference<Text>("textComponent", &InputField::textComponent, &InputField::setTextComponent)
        .Reference<Graphic>("placeholder", &InputField::placeholder, &InputField::setPlaceholder)
        .Value<int>("characterLimit", &InputField::characterLimit, &InputField::setCharacterLimit)
        .Enum<InputField::ContentType>("contentType", &InputField::contentType, &InputField::setContentType)
        .Enum<InputField::LineType>("lineType", &InputField::lineType, &InputField::setLineType)
        .Value<bool>("readOnly", &InputField::readOnly, &InputField::setReadOnly);
    // Registered last, after characterLimit, contentType and lineType, so applying fields in this
    // order sets up the limits before the text.
    t.Field(
        "text",
        [](InputField& self, const json& j, const SerializeContext&) {
          if (!j.is_string()) throw FieldError("text", "expected a string");
          self.SetTextWithoutNotify(j.get<std::string>());
        },
        [](const InputField& self, const SerializeContext&) { return json(self.text()); });
  }
  {
    auto t = reg.Register<EventSystem, UIBehaviour>("EventSystem");
    P(t).Value<int>("pixelDragThreshold", &EventSystem::pixelDragThreshold, &EventSystem::setPixelDragThreshold);
  }
  reg.Register<BaseInputModule, UIBehaviour>("BaseInputModule");
  reg.Register<StandaloneInputModule, BaseInputModule>("StandaloneInputModule");
  reg.Register<TouchInputModule, BaseInputModule>("TouchInputModule");
  // Derives from MonoBehaviour directly, not from UIBehaviour, and registers no fields, so its
  // listeners are not part of the serialized data.
  reg.Register<EventTrigger, MonoBehaviour>("EventTrigger");
  {
    // Renderers descend from Behaviour and share no UI base with Canvas, which is why the two
    // sorting keys are declared again here. SpriteRenderer and MeshRenderer take them from this
    // type.
    auto t = reg.Register<Renderer, Behaviour>("Renderer");
    P(t).Value<int>("sortingOrder", &Renderer::sortingOrder, &Renderer::setSortingOrder);
    t.Field(
        "sortingLayerName",
        [](Renderer& self, const json& j, const SerializeContext&) {
          if (!j.is_string()) throw FieldError("sortingLayerName", "expected a string");
          self.setSortingLayerName(j.get<std::string>());
        },
        [](const Renderer& self, const SerializeContext&) { return json(self.sortingLayerName()); });
  }
  {
    auto t = reg.Register<SpriteRenderer, Renderer>("SpriteRenderer");
    P(t).Reference<Sprite>("sprite", &SpriteRenderer::sprite, &SpriteRenderer::setSprite)
        .Colour("color", &SpriteRenderer::color, &SpriteRenderer::setColor)
        .Vec2("size", &SpriteRenderer::size, &SpriteRenderer::setSize);
  }
  reg.Register<MeshRenderer, Renderer>("MeshRenderer");
}

}  // namespace

// The function-local static makes repeated calls harmless and, by the language rules, concurrent
// first calls wait for the one doing the work. If registration throws, the static stays
// uninitialised and the next call starts again from the top. Nothing called from the initialiser
// may call this function back, because re-entering a static's own initialisation is undefined.
void RegisterUiTypes() {
  static const bool done = [] {
    RegisterAll();
    // Runs second so that the layout types can name any type registered above as their parent.
    RegisterLayoutTypes();  // scroll rect and layout components
    return true;
  }();
  (void)done;
}

namespace {
// Registers the types when this object file is initialised, before main in a normally linked
// program. A linker may leave an unreferenced object out of a static library, and an explicit
// RegisterUiTypes call elsewhere both pulls it in and covers code that needs the types earlier. An
// exception escaping here would end the program.
const bool kRegistered = [] {
  RegisterUiTypes();
  return true;
}();
}  // namespace

}  // namespace engine
