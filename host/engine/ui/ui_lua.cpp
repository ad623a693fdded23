// Lua exports of the UI system: rect transforms, canvases, graphics, selectables, the event
// system, the scroll rect, the layout components and their events.
#include "host/engine/ui/ui_lua.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "host/engine/assets/sprite.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/engine_lua.h"
#include "host/engine/media/camera.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/content_size_fitter.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/event_trigger.h"
#include "host/engine/ui/font.h"
#include "host/engine/ui/graphic.h"
#include "host/engine/ui/grid_layout_group.h"
#include "host/engine/ui/horizontal_layout_group.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/layout.h"
#include "host/engine/ui/layout_element.h"
#include "host/engine/ui/layout_group.h"
#include "host/engine/ui/material.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "host/engine/ui/ui_behaviour.h"
#include "host/engine/ui/ui_types.h"
#include "host/engine/ui/unity_event.h"
#include "host/engine/ui/unity_event_lua.h"
#include "host/engine/ui/vertical_layout_group.h"

template <>
struct luakit::ValueTraits<engine::RectOffset> {
  static constexpr bool kValue = true;
};
template <>
struct luakit::ValueTraits<engine::ColorBlock> {
  static constexpr bool kValue = true;
};

namespace engine::lua {

namespace {

// Nested enums: a table of named values set on a class table (engine.Image.Type.Filled).
template <class E>
luakit::LuaTableRef EnumTable(lua_State* L, std::initializer_list<std::pair<const char*, E>> members) {
  lua_createtable(L, 0, static_cast<int>(members.size()));
  for (const auto& [k, v] : members) {
    luakit::Stack<E>::Push(L, v);
    lua_setfield(L, -2, k);
  }
  luakit::LuaTableRef t(luakit::LuaRef::FromStack(L, -1));
  lua_pop(L, 1);
  return t;
}

// ---------------------------------------------------------------------------------------------
// Adapters
// ---------------------------------------------------------------------------------------------

// Corners as an array of four Vector3 (bottom-left, top-left, top-right, bottom-right); a table
// that is passed is filled as well.
std::vector<Vector3> FillCorners(std::vector<Vector3> c, const std::optional<luakit::LuaTableRef>& out) {
  if (out && out->valid())
    for (int i = 0; i < 4; ++i) out->Set(i + 1, c[i]);
  return c;
}
std::vector<Vector3> WorldCorners(const RectTransform& r, std::optional<luakit::LuaTableRef> out) {
  return FillCorners(r.GetWorldCorners(), out);
}
std::vector<Vector3> LocalCorners(const RectTransform& r, std::optional<luakit::LuaTableRef> out) {
  return FillCorners(r.GetLocalCorners(), out);
}

std::tuple<bool, Vector2> ScreenToLocal(const RectTransform* rect, Vector2 screen, std::optional<Camera*> cam) {
  Vector2 local;
  bool hit = RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, cam.value_or(nullptr), local);
  return {hit, local};
}
std::tuple<bool, Vector3> ScreenToWorld(const RectTransform* rect, Vector2 screen, std::optional<Camera*> cam) {
  Vector3 world;
  bool hit = RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, screen, cam.value_or(nullptr), world);
  return {hit, world};
}
bool ContainsScreenPoint(const RectTransform* rect, Vector2 screen, std::optional<Camera*> cam) {
  return RectTransformUtility::RectangleContainsScreenPoint(rect, screen, cam.value_or(nullptr));
}
Vector2 WorldToScreen(std::optional<Camera*> cam, Vector3 world) {
  return RectTransformUtility::WorldToScreenPoint(cam.value_or(nullptr), world);
}

void SetSizeWithAnchors(RectTransform& r, RectTransform::Axis axis, float size) { r.SetSizeWithCurrentAnchors(axis, size); }
void SetInsetAndSize(RectTransform& r, RectTransform::Edge edge, float inset, float size) {
  r.SetInsetAndSizeFromParentEdge(edge, inset, size);
}

// Dropdown options: an array of strings and/or OptionData.
std::vector<Dropdown::OptionData> ReadOptions(const luakit::LuaTableRef& t) {
  lua_State* L = t.state();
  if (!L) throw std::invalid_argument("AddOptions: an array of options is required");
  std::vector<Dropdown::OptionData> out;
  t.Push(L);
  const int idx = lua_gettop(L);
  const int n = static_cast<int>(lua_objlen(L, idx));
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, idx, i);
    if (lua_type(L, -1) == LUA_TSTRING) {
      out.emplace_back(luakit::Stack<std::string>::Get(L, -1));
    } else if (luakit::detail::IsObject<Dropdown::OptionData>(L, -1, false)) {
      out.push_back(luakit::Stack<Dropdown::OptionData>::Get(L, -1));
    } else {
      lua_settop(L, idx - 1);
      throw std::invalid_argument("AddOptions: option " + std::to_string(i) + " is neither a string nor an OptionData");
    }
    lua_pop(L, 1);
  }
  lua_settop(L, idx - 1);
  return out;
}
void AddOptions(Dropdown& d, luakit::LuaTableRef options) { d.AddOptions(ReadOptions(options)); }
std::vector<Dropdown::OptionData> GetOptions(const Dropdown& d) { return d.options(); }
void SetOptions(Dropdown& d, luakit::LuaTableRef options) { d.setOptions(ReadOptions(options)); }
std::string OptionText(const Dropdown::OptionData& o) { return o.text; }
void SetOptionText(Dropdown::OptionData& o, std::string t) { o.text = std::move(t); }
Sprite* OptionImage(const Dropdown::OptionData& o) { return o.image; }
void SetOptionImage(Dropdown::OptionData& o, Sprite* s) { o.image = s; }

void SetText(Text& t, std::string_view v) { t.setText(v); }
void SetInputText(InputField& f, std::string_view v) { f.setText(v); }
void SetSelected(EventSystem& es, GameObject* go) { es.SetSelectedGameObject(go); }
bool PointerOver(const EventSystem& es, std::optional<int> pointerId) { return es.IsPointerOverGameObject(pointerId.value_or(-1)); }
void CrossFadeColor(Graphic& g, Color c, float duration, bool ignoreTimeScale, bool useAlpha) {
  g.CrossFadeColor(c, duration, ignoreTimeScale, useAlpha);
}
void SetAllTogglesOff(ToggleGroup& g, std::optional<bool> send) { g.SetAllTogglesOff(send.value_or(true)); }
void NotifyToggleOn(ToggleGroup& g, Toggle* t, std::optional<bool> send) { g.NotifyToggleOn(t, send.value_or(true)); }
Toggle* FirstActiveToggle(const ToggleGroup& g) {
  auto v = g.ActiveToggles();
  return v.empty() ? nullptr : v.front();
}

GameObject* EventSelectedObject(const BaseEventData& d) { return d.selectedObject(); }
GameObject* PointerPress(const PointerEventData& d) { return d.pointerPress(); }
GameObject* PointerEnter(const PointerEventData& d) { return d.pointerEnter.get(); }
GameObject* PointerDrag(const PointerEventData& d) { return d.pointerDrag.get(); }
GameObject* CurrentRaycastObject(const PointerEventData& d) { return d.pointerCurrentRaycast.gameObject.get(); }
GameObject* PressRaycastObject(const PointerEventData& d) { return d.pointerPressRaycast.gameObject.get(); }

float MinSize(RectTransform* r, int axis) { return LayoutUtility::GetMinSize(r, axis); }
float PreferredSize(RectTransform* r, int axis) { return LayoutUtility::GetPreferredSize(r, axis); }
float FlexibleSize(RectTransform* r, int axis) { return LayoutUtility::GetFlexibleSize(r, axis); }

ColorBlock DefaultColorBlock() { return ColorBlock::defaultColorBlock(); }

Material* CreateMaterial(Shader* s) { return Material::Create(s); }
Material* InstantiateMaterial(const Material* m) { return Material::Instantiate(m); }

}  // namespace

void RegisterUi(lua_State* L) {
  RegisterUiTypes();
  luakit::Module m(L, kLuaNamespace);

  // Values and events.
  m.Class<RectOffset>("RectOffset")
      .Constructor<luakit::Ctor<>, luakit::Ctor<int, int, int, int>>()
      .Property<&RectOffset::left>("left")
      .Property<&RectOffset::right>("right")
      .Property<&RectOffset::top>("top")
      .Property<&RectOffset::bottom>("bottom")
      .Property<&RectOffset::horizontal>("horizontal")
      .Property<&RectOffset::vertical>("vertical");
  m.Class<ColorBlock>("ColorBlock")
      .Constructor<luakit::Ctor<>>()
      .StaticProperty<&DefaultColorBlock>("defaultColorBlock")
      .Property<&ColorBlock::normalColor>("normalColor")
      .Property<&ColorBlock::highlightedColor>("highlightedColor")
      .Property<&ColorBlock::pressedColor>("pressedColor")
      .Property<&ColorBlock::selectedColor>("selectedColor")
      .Property<&ColorBlock::disabledColor>("disabledColor")
      .Property<&ColorBlock::colorMultiplier>("colorMultiplier")
      .Property<&ColorBlock::fadeDuration>("fadeDuration");

  BindUnityEvent<UnityEvent<>>(m, "UnityEvent");
  BindUnityEvent<UnityEvent<bool>>(m, "UnityEventBool");
  BindUnityEvent<UnityEvent<float>>(m, "UnityEventFloat");
  BindUnityEvent<UnityEvent<int>>(m, "UnityEventInt");
  BindUnityEvent<UnityEvent<const std::string&>>(m, "UnityEventString");
  BindUnityEvent<UnityEvent<const std::string&, int>>(m, "UnityEventStringInt");
  BindUnityEvent<UnityEvent<Vector2>>(m, "UnityEventVector2");
  BindUnityEvent<UnityEvent<BaseEventData&>>(m, "UnityEventEventData");

  m.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                    {"UpperCenter", TextAnchor::UpperCenter},
                                    {"UpperRight", TextAnchor::UpperRight},
                                    {"MiddleLeft", TextAnchor::MiddleLeft},
                                    {"MiddleCenter", TextAnchor::MiddleCenter},
                                    {"MiddleRight", TextAnchor::MiddleRight},
                                    {"LowerLeft", TextAnchor::LowerLeft},
                                    {"LowerCenter", TextAnchor::LowerCenter},
                                    {"LowerRight", TextAnchor::LowerRight}});
  m.Enum<FontStyle>("FontStyle", {{"Normal", FontStyle::Normal},
                                  {"Bold", FontStyle::Bold},
                                  {"Italic", FontStyle::Italic},
                                  {"BoldAndItalic", FontStyle::BoldAndItalic}});
  m.Enum<HorizontalWrapMode>("HorizontalWrapMode",
                             {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
  m.Enum<VerticalWrapMode>("VerticalWrapMode",
                           {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
  m.Enum<RenderMode>("RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                    {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                    {"WorldSpace", RenderMode::WorldSpace}});
  m.Enum<EventTriggerType>("EventTriggerType", {{"PointerEnter", EventTriggerType::PointerEnter},
                                                {"PointerExit", EventTriggerType::PointerExit},
                                                {"PointerDown", EventTriggerType::PointerDown},
                                                {"PointerUp", EventTriggerType::PointerUp},
                                                {"PointerClick", EventTriggerType::PointerClick},
                                                {"Drag", EventTriggerType::Drag},
                                                {"Drop", EventTriggerType::Drop},
                                                {"Scroll", EventTriggerType::Scroll},
                                                {"UpdateSelected", EventTriggerType::UpdateSelected},
                                                {"Select", EventTriggerType::Select},
                                                {"Deselect", EventTriggerType::Deselect},
                                                {"Move", EventTriggerType::Move},
                                                {"InitializePotentialDrag", EventTriggerType::InitializePotentialDrag},
                                                {"BeginDrag", EventTriggerType::BeginDrag},
                                                {"EndDrag", EventTriggerType::EndDrag},
                                                {"Submit", EventTriggerType::Submit},
                                                {"Cancel", EventTriggerType::Cancel}});

  // Rect transforms.
  m.Class<RectTransform, Transform>("RectTransform")
      .Constant("Edge", EnumTable<RectTransform::Edge>(L, {{"Left", RectTransform::Edge::Left},
                                                          {"Right", RectTransform::Edge::Right},
                                                          {"Top", RectTransform::Edge::Top},
                                                          {"Bottom", RectTransform::Edge::Bottom}}))
      .Constant("Axis", EnumTable<RectTransform::Axis>(L, {{"Horizontal", RectTransform::Axis::Horizontal},
                                                          {"Vertical", RectTransform::Axis::Vertical}}))
      .Property<&RectTransform::anchorMin, &RectTransform::setAnchorMin>("anchorMin")
      .Property<&RectTransform::anchorMax, &RectTransform::setAnchorMax>("anchorMax")
      .Property<&RectTransform::pivot, &RectTransform::setPivot>("pivot")
      .Property<&RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition>("anchoredPosition")
      .Property<&RectTransform::anchoredPosition3D, &RectTransform::setAnchoredPosition3D>("anchoredPosition3D")
      .Property<&RectTransform::sizeDelta, &RectTransform::setSizeDelta>("sizeDelta")
      .Property<&RectTransform::offsetMin, &RectTransform::setOffsetMin>("offsetMin")
      .Property<&RectTransform::offsetMax, &RectTransform::setOffsetMax>("offsetMax")
      .Property<&RectTransform::rect>("rect")
      .Method<&SetSizeWithAnchors>("SetSizeWithCurrentAnchors")
      .Method<&SetInsetAndSize>("SetInsetAndSizeFromParentEdge")
      .Method<&WorldCorners>("GetWorldCorners")
      .Method<&LocalCorners>("GetLocalCorners")
      .Method<&RectTransform::UpdatePlacement>("ForceUpdateRectTransforms");
  m.Class<RectTransformUtility>("RectTransformUtility")
      .Static<&ScreenToLocal>("ScreenPointToLocalPointInRectangle")
      .Static<&ScreenToWorld>("ScreenPointToWorldPointInRectangle")
      .Static<&ContainsScreenPoint>("RectangleContainsScreenPoint")
      .Static<&WorldToScreen>("WorldToScreenPoint");

  m.Class<UIBehaviour, MonoBehaviour>("UIBehaviour")
      .Method<&UIBehaviour::IsActive>("IsActive")
      .Method<&UIBehaviour::IsDestroyed>("IsDestroyed")
      .Property<&UIBehaviour::rectTransform>("rectTransform");

  // Canvases.
  m.Class<Canvas, UIBehaviour>("Canvas")
      .Property<&Canvas::renderMode, &Canvas::setRenderMode>("renderMode")
      .Property<&Canvas::isRootCanvas>("isRootCanvas")
      .Property<&Canvas::rootCanvas>("rootCanvas")
      .Property<&Canvas::overrideSorting, &Canvas::setOverrideSorting>("overrideSorting")
      .Property<&Canvas::sortingOrder, &Canvas::setSortingOrder>("sortingOrder")
      .Property<&Canvas::sortingLayerID, &Canvas::setSortingLayerID>("sortingLayerID")
      .Property<&Canvas::sortingLayerName, &Canvas::setSortingLayerName>("sortingLayerName")
      .Property<&Canvas::renderOrder>("renderOrder")
      .Property<&Canvas::scaleFactor, &Canvas::setScaleFactor>("scaleFactor")
      .Property<&Canvas::referencePixelsPerUnit, &Canvas::setReferencePixelsPerUnit>("referencePixelsPerUnit")
      .Property<&Canvas::pixelPerfect, &Canvas::setPixelPerfect>("pixelPerfect")
      .Property<&Canvas::planeDistance, &Canvas::setPlaneDistance>("planeDistance")
      .Static<&Canvas::ForceUpdateCanvases>("ForceUpdateCanvases");
  m.Class<CanvasScaler, UIBehaviour>("CanvasScaler")
      .Constant("ScaleMode",
                EnumTable<CanvasScaler::ScaleMode>(L, {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                                                       {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize},
                                                       {"ConstantPhysicalSize", CanvasScaler::ScaleMode::ConstantPhysicalSize}}))
      .Constant("ScreenMatchMode",
                EnumTable<CanvasScaler::ScreenMatchMode>(
                    L, {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
                        {"Expand", CanvasScaler::ScreenMatchMode::Expand},
                        {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}}))
      .Property<&CanvasScaler::uiScaleMode, &CanvasScaler::setUiScaleMode>("uiScaleMode")
      .Property<&CanvasScaler::scaleFactor, &CanvasScaler::setScaleFactor>("scaleFactor")
      .Property<&CanvasScaler::referenceResolution, &CanvasScaler::setReferenceResolution>("referenceResolution")
      .Property<&CanvasScaler::screenMatchMode, &CanvasScaler::setScreenMatchMode>("screenMatchMode")
      .Property<&CanvasScaler::matchWidthOrHeight, &CanvasScaler::setMatchWidthOrHeight>("matchWidthOrHeight")
      .Property<&CanvasScaler::referencePixelsPerUnit, &CanvasScaler::setReferencePixelsPerUnit>(
          "referencePixelsPerUnit");
  m.Class<CanvasGroup, UIBehaviour>("CanvasGroup")
      .Property<&CanvasGroup::alpha, &CanvasGroup::setAlpha>("alpha")
      .Property<&CanvasGroup::interactable, &CanvasGroup::setInteractable>("interactable")
      .Property<&CanvasGroup::blocksRaycasts, &CanvasGroup::setBlocksRaycasts>("blocksRaycasts")
      .Property<&CanvasGroup::ignoreParentGroups, &CanvasGroup::setIgnoreParentGroups>("ignoreParentGroups");
  m.Class<BaseRaycaster, UIBehaviour>("BaseRaycaster");
  m.Class<GraphicRaycaster, BaseRaycaster>("GraphicRaycaster")
      .Property<&GraphicRaycaster::ignoreReversedGraphics, &GraphicRaycaster::setIgnoreReversedGraphics>(
          "ignoreReversedGraphics");

  // Materials and fonts.
  m.Class<Shader, Asset>("Shader").Static<&Shader::Find>("Find").Static<&Shader::PropertyToID>("PropertyToID");
  m.Class<Material, Asset>("Material")
      .Static<&CreateMaterial>("New")
      .Static<&InstantiateMaterial>("Instantiate")
      .Property<&Material::shader, &Material::setShader>("shader")
      .Property<&Material::color, &Material::setColor>("color")
      .Property<&Material::mainTexture, &Material::setMainTexture>("mainTexture")
      .Property<&Material::renderQueue, &Material::setRenderQueue>("renderQueue")
      .Method<&Material::SetFloat>("SetFloat")
      .Method<&Material::GetFloat>("GetFloat")
      .Method<&Material::SetInt>("SetInt")
      .Method<&Material::GetInt>("GetInt")
      .Method<&Material::SetColor>("SetColor")
      .Method<&Material::GetColor>("GetColor")
      .Method<&Material::SetVector>("SetVector")
      .Method<&Material::GetVector>("GetVector")
      .Method<&Material::SetTexture>("SetTexture")
      .Method<&Material::GetTexture>("GetTexture")
      .Method<&Material::HasProperty>("HasProperty")
      .Method<&Material::EnableKeyword>("EnableKeyword")
      .Method<&Material::DisableKeyword>("DisableKeyword")
      .Method<&Material::IsKeywordEnabled>("IsKeywordEnabled");
  m.Class<Font, Object>("Font").Property<&Font::dynamic>("dynamic").Property<&Font::lineHeight>("lineHeight");

  // Graphics.
  m.Class<Graphic, UIBehaviour>("Graphic")
      .Property<&Graphic::color, &Graphic::setColor>("color")
      .Property<&Graphic::raycastTarget, &Graphic::setRaycastTarget>("raycastTarget")
      .Property<&Graphic::material, &Graphic::setMaterial>("material")
      .Property<&Graphic::defaultMaterial>("defaultMaterial")
      .Property<&Graphic::materialForRendering>("materialForRendering")
      .Property<&Graphic::mainTexture>("mainTexture")
      .Property<&Graphic::canvas>("canvas")
      .Property<&Graphic::depth>("depth")
      .Method<&Graphic::SetAllDirty>("SetAllDirty")
      .Method<&Graphic::SetLayoutDirty>("SetLayoutDirty")
      .Method<&Graphic::SetVerticesDirty>("SetVerticesDirty")
      .Method<&Graphic::SetMaterialDirty>("SetMaterialDirty")
      .Method<&Graphic::SetNativeSize>("SetNativeSize")
      .Method<&Graphic::GetPixelAdjustedRect>("GetPixelAdjustedRect")
      .Method<&CrossFadeColor, &Graphic::CrossFadeColor>("CrossFadeColor")
      .Method<&Graphic::CrossFadeAlpha>("CrossFadeAlpha");
  m.Class<MaskableGraphic, Graphic>("MaskableGraphic")
      .Property<&MaskableGraphic::maskable, &MaskableGraphic::setMaskable>("maskable");
  m.Class<Text, MaskableGraphic>("Text")
      .Property<&Text::text, &SetText>("text")
      .Property<&Text::font, &Text::setFont>("font")
      .Property<&Text::fontSize, &Text::setFontSize>("fontSize")
      .Property<&Text::fontStyle, &Text::setFontStyle>("fontStyle")
      .Property<&Text::alignment, &Text::setAlignment>("alignment")
      .Property<&Text::supportRichText, &Text::setSupportRichText>("supportRichText")
      .Property<&Text::alignByGeometry, &Text::setAlignByGeometry>("alignByGeometry")
      .Property<&Text::horizontalOverflow, &Text::setHorizontalOverflow>("horizontalOverflow")
      .Property<&Text::verticalOverflow, &Text::setVerticalOverflow>("verticalOverflow")
      .Property<&Text::lineSpacing, &Text::setLineSpacing>("lineSpacing")
      .Property<&Text::resizeTextForBestFit, &Text::setResizeTextForBestFit>("resizeTextForBestFit")
      .Property<&Text::resizeTextMinSize, &Text::setResizeTextMinSize>("resizeTextMinSize")
      .Property<&Text::resizeTextMaxSize, &Text::setResizeTextMaxSize>("resizeTextMaxSize")
      .Property<&Text::pixelsPerUnit>("pixelsPerUnit")
      .Property<&Text::preferredWidth>("preferredWidth")
      .Property<&Text::preferredHeight>("preferredHeight");
  m.Class<Image, MaskableGraphic>("Image")
      .Constant("Type", EnumTable<Image::Type>(L, {{"Simple", Image::Type::Simple},
                                                   {"Sliced", Image::Type::Sliced},
                                                   {"Tiled", Image::Type::Tiled},
                                                   {"Filled", Image::Type::Filled}}))
      .Constant("FillMethod", EnumTable<Image::FillMethod>(L, {{"Horizontal", Image::FillMethod::Horizontal},
                                                               {"Vertical", Image::FillMethod::Vertical},
                                                               {"Radial90", Image::FillMethod::Radial90},
                                                               {"Radial180", Image::FillMethod::Radial180},
                                                               {"Radial360", Image::FillMethod::Radial360}}))
      .Property<&Image::sprite, &Image::setSprite>("sprite")
      .Property<&Image::overrideSprite, &Image::setOverrideSprite>("overrideSprite")
      .Property<&Image::type, &Image::setType>("type")
      .Property<&Image::fillMethod, &Image::setFillMethod>("fillMethod")
      .Property<&Image::fillAmount, &Image::setFillAmount>("fillAmount")
      .Property<&Image::fillOrigin, &Image::setFillOrigin>("fillOrigin")
      .Property<&Image::fillClockwise, &Image::setFillClockwise>("fillClockwise")
      .Property<&Image::fillCenter, &Image::setFillCenter>("fillCenter")
      .Property<&Image::preserveAspect, &Image::setPreserveAspect>("preserveAspect")
      .Property<&Image::alphaHitTestMinimumThreshold, &Image::setAlphaHitTestMinimumThreshold>(
          "alphaHitTestMinimumThreshold")
      .Property<&Image::pixelsPerUnit>("pixelsPerUnit")
      .Property<&Image::preferredWidth>("preferredWidth")
      .Property<&Image::preferredHeight>("preferredHeight");
  m.Class<RawImage, MaskableGraphic>("RawImage")
      .Property<&RawImage::texture, &RawImage::setTexture>("texture")
      .Property<&RawImage::uvRect, &RawImage::setUvRect>("uvRect");
  m.Class<Mask, UIBehaviour>("Mask")
      .Property<&Mask::showMaskGraphic, &Mask::setShowMaskGraphic>("showMaskGraphic")
      .Property<&Mask::graphic>("graphic")
      .Method<&Mask::MaskEnabled>("MaskEnabled");
  m.Class<RectMask2D, UIBehaviour>("RectMask2D").Property<&RectMask2D::canvasRect>("canvasRect");

  // Selectables.
  m.Class<Selectable, UIBehaviour>("Selectable")
      .Constant("Transition", EnumTable<Selectable::Transition>(L, {{"None", Selectable::Transition::None},
                                                                    {"ColorTint", Selectable::Transition::ColorTint},
                                                                    {"SpriteSwap", Selectable::Transition::SpriteSwap},
                                                                    {"Animation", Selectable::Transition::Animation}}))
      .Property<&Selectable::interactable, &Selectable::setInteractable>("interactable")
      .Property<&Selectable::transition, &Selectable::setTransition>("transition")
      .Property<&Selectable::colors, &Selectable::setColors>("colors")
      .Property<&Selectable::targetGraphic, &Selectable::setTargetGraphic>("targetGraphic")
      .Property<&Selectable::image>("image")
      .Method<&Selectable::IsInteractable>("IsInteractable")
      .Method<&Selectable::Select>("Select");
  m.Class<Button, Selectable>("Button").Property<&Button::onClick>("onClick");
  m.Class<Toggle, Selectable>("Toggle")
      .Constant("ToggleTransition", EnumTable<Toggle::ToggleTransition>(L, {{"None", Toggle::ToggleTransition::None},
                                                                            {"Fade", Toggle::ToggleTransition::Fade}}))
      .Property<&Toggle::isOn, &Toggle::setIsOn>("isOn")
      .Property<&Toggle::group, &Toggle::setGroup>("group")
      .Property<&Toggle::graphic, &Toggle::setGraphic>("graphic")
      .Property<&Toggle::toggleTransition, &Toggle::setToggleTransition>("toggleTransition")
      .Property<&Toggle::onValueChanged>("onValueChanged")
      .Method<&Toggle::SetIsOnWithoutNotify>("SetIsOnWithoutNotify");
  m.Class<ToggleGroup, UIBehaviour>("ToggleGroup")
      .Property<&ToggleGroup::allowSwitchOff, &ToggleGroup::setAllowSwitchOff>("allowSwitchOff")
      .Method<&ToggleGroup::AnyTogglesOn>("AnyTogglesOn")
      .Method<&ToggleGroup::ActiveToggles>("ActiveToggles")
      .Method<&FirstActiveToggle>("GetFirstActiveToggle")
      .Method<&SetAllTogglesOff>("SetAllTogglesOff")
      .Method<&NotifyToggleOn>("NotifyToggleOn")
      .Method<&ToggleGroup::RegisterToggle>("RegisterToggle")
      .Method<&ToggleGroup::UnregisterToggle>("UnregisterToggle")
      .Method<&ToggleGroup::EnsureValidState>("EnsureValidState");
  m.Class<Slider, Selectable>("Slider")
      .Constant("Direction", EnumTable<Slider::Direction>(L, {{"LeftToRight", Slider::Direction::LeftToRight},
                                                              {"RightToLeft", Slider::Direction::RightToLeft},
                                                              {"BottomToTop", Slider::Direction::BottomToTop},
                                                              {"TopToBottom", Slider::Direction::TopToBottom}}))
      .Property<&Slider::minValue, &Slider::setMinValue>("minValue")
      .Property<&Slider::maxValue, &Slider::setMaxValue>("maxValue")
      .Property<&Slider::wholeNumbers, &Slider::setWholeNumbers>("wholeNumbers")
      .Property<&Slider::value, &Slider::setValue>("value")
      .Property<&Slider::normalizedValue, &Slider::setNormalizedValue>("normalizedValue")
      .Property<&Slider::direction, &Slider::setDirection>("direction")
      .Property<&Slider::fillRect, &Slider::setFillRect>("fillRect")
      .Property<&Slider::handleRect, &Slider::setHandleRect>("handleRect")
      .Property<&Slider::onValueChanged>("onValueChanged")
      .Method<&Slider::SetValueWithoutNotify>("SetValueWithoutNotify");
  m.Class<Scrollbar, Selectable>("Scrollbar")
      .Constant("Direction", EnumTable<Scrollbar::Direction>(L, {{"LeftToRight", Scrollbar::Direction::LeftToRight},
                                                                 {"RightToLeft", Scrollbar::Direction::RightToLeft},
                                                                 {"BottomToTop", Scrollbar::Direction::BottomToTop},
                                                                 {"TopToBottom", Scrollbar::Direction::TopToBottom}}))
      .Property<&Scrollbar::value, &Scrollbar::setValue>("value")
      .Property<&Scrollbar::size, &Scrollbar::setSize>("size")
      .Property<&Scrollbar::numberOfSteps, &Scrollbar::setNumberOfSteps>("numberOfSteps")
      .Property<&Scrollbar::direction, &Scrollbar::setDirection>("direction")
      .Property<&Scrollbar::handleRect, &Scrollbar::setHandleRect>("handleRect")
      .Property<&Scrollbar::onValueChanged>("onValueChanged")
      .Method<&Scrollbar::SetValueWithoutNotify>("SetValueWithoutNotify");
  m.Class<Dropdown::OptionData>("OptionData")
      .Constructor<luakit::Ctor<>, luakit::Ctor<std::string>, luakit::Ctor<std::string, Sprite*>>()
      .Property<&OptionText, &SetOptionText>("text")
      .Property<&OptionImage, &SetOptionImage>("image");
  m.Class<Dropdown, Selectable>("Dropdown")
      .Property<&GetOptions, &SetOptions>("options")
      .Property<&Dropdown::value, &Dropdown::setValue>("value")
      .Property<&Dropdown::captionText, &Dropdown::setCaptionText>("captionText")
      .Property<&Dropdown::templateRect, &Dropdown::setTemplate>("template")
      .Property<&Dropdown::onValueChanged>("onValueChanged")
      .Method<&AddOptions>("AddOptions")
      .Method<&Dropdown::ClearOptions>("ClearOptions")
      .Method<&Dropdown::RefreshShownValue>("RefreshShownValue")
      .Method<&Dropdown::SetValueWithoutNotify>("SetValueWithoutNotify")
      .Method<&Dropdown::IsExpanded>("IsExpanded")
      .Method<&Dropdown::Show>("Show")
      .Method<&Dropdown::Hide>("Hide");
  m.Class<InputField, Selectable>("InputField")
      .Constant("ContentType", EnumTable<InputField::ContentType>(
                                   L, {{"Standard", InputField::ContentType::Standard},
                                       {"Autocorrected", InputField::ContentType::Autocorrected},
                                       {"IntegerNumber", InputField::ContentType::IntegerNumber},
                                       {"DecimalNumber", InputField::ContentType::DecimalNumber},
                                       {"Alphanumeric", InputField::ContentType::Alphanumeric},
                                       {"Name", InputField::ContentType::Name},
                                       {"EmailAddress", InputField::ContentType::EmailAddress},
                                       {"Password", InputField::ContentType::Password},
                                       {"Pin", InputField::ContentType::Pin},
                                       {"Custom", InputField::ContentType::Custom}}))
      .Constant("LineType", EnumTable<InputField::LineType>(L, {{"SingleLine", InputField::LineType::SingleLine},
                                                                {"MultiLineSubmit", InputField::LineType::MultiLineSubmit},
                                                                {"MultiLineNewline", InputField::LineType::MultiLineNewline}}))
      .Property<&InputField::text, &SetInputText>("text")
      .Property<&InputField::characterLimit, &InputField::setCharacterLimit>("characterLimit")
      .Property<&InputField::contentType, &InputField::setContentType>("contentType")
      .Property<&InputField::lineType, &InputField::setLineType>("lineType")
      .Property<&InputField::readOnly, &InputField::setReadOnly>("readOnly")
      .Property<&InputField::isFocused>("isFocused")
      .Property<&InputField::textComponent, &InputField::setTextComponent>("textComponent")
      .Property<&InputField::placeholder, &InputField::setPlaceholder>("placeholder")
      .Property<&InputField::onValueChanged>("onValueChanged")
      .Property<&InputField::onEndEdit>("onEndEdit")
      .Method<&InputField::SetTextWithoutNotify>("SetTextWithoutNotify")
      .Method<&InputField::ActivateInputField>("ActivateInputField")
      .Method<&InputField::DeactivateInputField>("DeactivateInputField");

  // The event system.
  m.Class<BaseEventData>("BaseEventData")
      .Property<&BaseEventData::used>("used")
      .Property<&EventSelectedObject, &BaseEventData::setSelectedObject>("selectedObject")
      .Method<&BaseEventData::Use>("Use");
  m.Class<PointerEventData, BaseEventData>("PointerEventData")
      .Constant("InputButton", EnumTable<PointerEventData::InputButton>(
                                   L, {{"Left", PointerEventData::InputButton::Left},
                                       {"Right", PointerEventData::InputButton::Right},
                                       {"Middle", PointerEventData::InputButton::Middle}}))
      .ReadOnly<&PointerEventData::pointerId>("pointerId")
      .ReadOnly<&PointerEventData::position>("position")
      .ReadOnly<&PointerEventData::delta>("delta")
      .ReadOnly<&PointerEventData::pressPosition>("pressPosition")
      .ReadOnly<&PointerEventData::clickTime>("clickTime")
      .ReadOnly<&PointerEventData::clickCount>("clickCount")
      .ReadOnly<&PointerEventData::scrollDelta>("scrollDelta")
      .ReadOnly<&PointerEventData::dragging>("dragging")
      .ReadOnly<&PointerEventData::button>("button")
      .Property<&PointerEventData::useDragThreshold>("useDragThreshold")
      .Property<&PointerEventData::eligibleForClick>("eligibleForClick")
      .Property<&PointerPress>("pointerPress")
      .Property<&PointerEnter>("pointerEnter")
      .Property<&PointerDrag>("pointerDrag")
      .Property<&CurrentRaycastObject>("pointerCurrentRaycastObject")
      .Property<&PressRaycastObject>("pointerPressRaycastObject")
      .Method<&PointerEventData::IsPointerMoving>("IsPointerMoving")
      .Method<&PointerEventData::IsScrolling>("IsScrolling");
  m.Class<AxisEventData, BaseEventData>("AxisEventData").ReadOnly<&AxisEventData::moveVector>("moveVector");
  m.Class<EventSystem, UIBehaviour>("EventSystem")
      .StaticProperty<&EventSystem::current, &EventSystem::setCurrent>("current")
      .Property<&EventSystem::currentSelectedGameObject>("currentSelectedGameObject")
      .Property<&EventSystem::firstSelectedGameObject, &EventSystem::setFirstSelectedGameObject>(
          "firstSelectedGameObject")
      .Property<&EventSystem::alreadySelecting>("alreadySelecting")
      .Property<&EventSystem::pixelDragThreshold, &EventSystem::setPixelDragThreshold>("pixelDragThreshold")
      .Property<&EventSystem::sendNavigationEvents, &EventSystem::setSendNavigationEvents>("sendNavigationEvents")
      .Method<&SetSelected>("SetSelectedGameObject")
      .Method<&PointerOver>("IsPointerOverGameObject");
  m.Class<EventTrigger, MonoBehaviour>("EventTrigger").Method<&EventTrigger::AddEntry>("AddEntry");

  // Scrolling and layout.
  m.Class<ScrollRect, UIBehaviour>("ScrollRect")
      .Constant("MovementType", EnumTable<ScrollRect::MovementType>(
                                    L, {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                        {"Elastic", ScrollRect::MovementType::Elastic},
                                        {"Clamped", ScrollRect::MovementType::Clamped}}))
      .Constant("ScrollbarVisibility",
                EnumTable<ScrollRect::ScrollbarVisibility>(
                    L, {{"Permanent", ScrollRect::ScrollbarVisibility::Permanent},
                        {"AutoHide", ScrollRect::ScrollbarVisibility::AutoHide},
                        {"AutoHideAndExpandViewport", ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport}}))
      .Property<&ScrollRect::content, &ScrollRect::setContent>("content")
      .Property<&ScrollRect::viewport, &ScrollRect::setViewport>("viewport")
      .Property<&ScrollRect::viewRect>("viewRect")
      .Property<&ScrollRect::horizontal, &ScrollRect::setHorizontal>("horizontal")
      .Property<&ScrollRect::vertical, &ScrollRect::setVertical>("vertical")
      .Property<&ScrollRect::movementType, &ScrollRect::setMovementType>("movementType")
      .Property<&ScrollRect::elasticity, &ScrollRect::setElasticity>("elasticity")
      .Property<&ScrollRect::inertia, &ScrollRect::setInertia>("inertia")
      .Property<&ScrollRect::decelerationRate, &ScrollRect::setDecelerationRate>("decelerationRate")
      .Property<&ScrollRect::scrollSensitivity, &ScrollRect::setScrollSensitivity>("scrollSensitivity")
      .Property<&ScrollRect::horizontalScrollbar, &ScrollRect::setHorizontalScrollbar>("horizontalScrollbar")
      .Property<&ScrollRect::verticalScrollbar, &ScrollRect::setVerticalScrollbar>("verticalScrollbar")
      .Property<&ScrollRect::horizontalScrollbarVisibility, &ScrollRect::setHorizontalScrollbarVisibility>(
          "horizontalScrollbarVisibility")
      .Property<&ScrollRect::verticalScrollbarVisibility, &ScrollRect::setVerticalScrollbarVisibility>(
          "verticalScrollbarVisibility")
      .Property<&ScrollRect::horizontalScrollbarSpacing, &ScrollRect::setHorizontalScrollbarSpacing>(
          "horizontalScrollbarSpacing")
      .Property<&ScrollRect::verticalScrollbarSpacing, &ScrollRect::setVerticalScrollbarSpacing>(
          "verticalScrollbarSpacing")
      .Property<&ScrollRect::velocity, &ScrollRect::setVelocity>("velocity")
      .Property<&ScrollRect::normalizedPosition, &ScrollRect::setNormalizedPosition>("normalizedPosition")
      .Property<&ScrollRect::horizontalNormalizedPosition, &ScrollRect::setHorizontalNormalizedPosition>(
          "horizontalNormalizedPosition")
      .Property<&ScrollRect::verticalNormalizedPosition, &ScrollRect::setVerticalNormalizedPosition>(
          "verticalNormalizedPosition")
      .Property<&ScrollRect::isDragging>("isDragging")
      .Property<&ScrollRect::onValueChanged>("onValueChanged")
      .Method<&ScrollRect::StopMovement>("StopMovement");

  m.Class<LayoutGroup, UIBehaviour>("LayoutGroup")
      .Property<&LayoutGroup::padding, &LayoutGroup::setPadding>("padding")
      .Property<&LayoutGroup::childAlignment, &LayoutGroup::setChildAlignment>("childAlignment")
      .Property<&LayoutGroup::minWidth>("minWidth")
      .Property<&LayoutGroup::preferredWidth>("preferredWidth")
      .Property<&LayoutGroup::flexibleWidth>("flexibleWidth")
      .Property<&LayoutGroup::minHeight>("minHeight")
      .Property<&LayoutGroup::preferredHeight>("preferredHeight")
      .Property<&LayoutGroup::flexibleHeight>("flexibleHeight")
      .Method<&LayoutGroup::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal")
      .Method<&LayoutGroup::CalculateLayoutInputVertical>("CalculateLayoutInputVertical")
      .Method<&LayoutGroup::SetLayoutHorizontal>("SetLayoutHorizontal")
      .Method<&LayoutGroup::SetLayoutVertical>("SetLayoutVertical");
  using HV = HorizontalOrVerticalLayoutGroup;
  m.Class<HV, LayoutGroup>("HorizontalOrVerticalLayoutGroup")
      .Property<&HV::spacing, &HV::setSpacing>("spacing")
      .Property<&HV::childForceExpandWidth, &HV::setChildForceExpandWidth>("childForceExpandWidth")
      .Property<&HV::childForceExpandHeight, &HV::setChildForceExpandHeight>("childForceExpandHeight")
      .Property<&HV::childControlWidth, &HV::setChildControlWidth>("childControlWidth")
      .Property<&HV::childControlHeight, &HV::setChildControlHeight>("childControlHeight")
      .Property<&HV::childScaleWidth, &HV::setChildScaleWidth>("childScaleWidth")
      .Property<&HV::childScaleHeight, &HV::setChildScaleHeight>("childScaleHeight")
      .Property<&HV::reverseArrangement, &HV::setReverseArrangement>("reverseArrangement");
  m.Class<HorizontalLayoutGroup, HV>("HorizontalLayoutGroup");
  m.Class<VerticalLayoutGroup, HV>("VerticalLayoutGroup");
  m.Class<GridLayoutGroup, LayoutGroup>("GridLayoutGroup")
      .Constant("Corner", EnumTable<GridLayoutGroup::Corner>(L, {{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                                                                 {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                                                                 {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                                                                 {"LowerRight", GridLayoutGroup::Corner::LowerRight}}))
      .Constant("Axis", EnumTable<GridLayoutGroup::Axis>(L, {{"Horizontal", GridLayoutGroup::Axis::Horizontal},
                                                             {"Vertical", GridLayoutGroup::Axis::Vertical}}))
      .Constant("Constraint",
                EnumTable<GridLayoutGroup::Constraint>(L, {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                                           {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                                           {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}}))
      .Property<&GridLayoutGroup::startCorner, &GridLayoutGroup::setStartCorner>("startCorner")
      .Property<&GridLayoutGroup::startAxis, &GridLayoutGroup::setStartAxis>("startAxis")
      .Property<&GridLayoutGroup::cellSize, &GridLayoutGroup::setCellSize>("cellSize")
      .Property<&GridLayoutGroup::spacing, &GridLayoutGroup::setSpacing>("spacing")
      .Property<&GridLayoutGroup::constraint, &GridLayoutGroup::setConstraint>("constraint")
      .Property<&GridLayoutGroup::constraintCount, &GridLayoutGroup::setConstraintCount>("constraintCount");
  m.Class<LayoutElement, UIBehaviour>("LayoutElement")
      .Property<&LayoutElement::ignoreLayout, &LayoutElement::setIgnoreLayout>("ignoreLayout")
      .Property<&LayoutElement::minWidth, &LayoutElement::setMinWidth>("minWidth")
      .Property<&LayoutElement::minHeight, &LayoutElement::setMinHeight>("minHeight")
      .Property<&LayoutElement::preferredWidth, &LayoutElement::setPreferredWidth>("preferredWidth")
      .Property<&LayoutElement::preferredHeight, &LayoutElement::setPreferredHeight>("preferredHeight")
      .Property<&LayoutElement::flexibleWidth, &LayoutElement::setFlexibleWidth>("flexibleWidth")
      .Property<&LayoutElement::flexibleHeight, &LayoutElement::setFlexibleHeight>("flexibleHeight")
      .Property<&LayoutElement::layoutPriority, &LayoutElement::setLayoutPriority>("layoutPriority");
  m.Class<ContentSizeFitter, UIBehaviour>("ContentSizeFitter")
      .Constant("FitMode", EnumTable<ContentSizeFitter::FitMode>(
                               L, {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                   {"MinSize", ContentSizeFitter::FitMode::MinSize},
                                   {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}}))
      .Property<&ContentSizeFitter::horizontalFit, &ContentSizeFitter::setHorizontalFit>("horizontalFit")
      .Property<&ContentSizeFitter::verticalFit, &ContentSizeFitter::setVerticalFit>("verticalFit")
      .Method<&ContentSizeFitter::SetLayoutHorizontal>("SetLayoutHorizontal")
      .Method<&ContentSizeFitter::SetLayoutVertical>("SetLayoutVertical");
  m.Class<LayoutRebuilder>("LayoutRebuilder")
      .Static<&LayoutRebuilder::MarkLayoutForRebuild>("MarkLayoutForRebuild")
      .Static<&LayoutRebuilder::ForceRebuildLayoutImmediate>("ForceRebuildLayoutImmediate");
  m.Class<LayoutUtility>("LayoutUtility")
      .Static<&LayoutUtility::GetMinWidth>("GetMinWidth")
      .Static<&LayoutUtility::GetPreferredWidth>("GetPreferredWidth")
      .Static<&LayoutUtility::GetFlexibleWidth>("GetFlexibleWidth")
      .Static<&LayoutUtility::GetMinHeight>("GetMinHeight")
      .Static<&LayoutUtility::GetPreferredHeight>("GetPreferredHeight")
      .Static<&LayoutUtility::GetFlexibleHeight>("GetFlexibleHeight")
      .Static<&MinSize>("GetMinSize")
      .Static<&PreferredSize>("GetPreferredSize")
      .Static<&FlexibleSize>("GetFlexibleSize");
}

}  // namespace engine::lua
