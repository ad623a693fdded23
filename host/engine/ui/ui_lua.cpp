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

// Gives Lua scripts the UI system. RegisterUi opens a module in the engine's Lua namespace and
// binds enums, value types, events, components and static helpers to it, with the help text of
// each. Most entries point straight at engine members. Where a C++ signature does not suit a
// script, a small adapter in the unnamed namespace stands between: it turns an out parameter into
// a second result, fills in an omitted argument, unwraps a handle or reads a Lua table. The code
// keeps no state of its own, so a script call runs through luakit, perhaps an adapter, and then
// the engine object.
template <>
struct luakit::ValueTraits<engine::RectOffset> {
  // Marks RectOffset as a value for luakit at compile time. C++ requires such a specialization to
  // be declared before the first use that would instantiate the general template, so it stands
  // ahead of the code that binds RectOffset and the padding property.
  static constexpr bool kValue = true;
};
// Marks ColorBlock as a value too. A script that reads a selectable's colors therefore holds its
// own block: changing pressedColor on it leaves the selectable as it was until the block is
// assigned back, as in reading colors into c, setting c.pressedColor, then setting colors to c.
template <>
struct luakit::ValueTraits<engine::ColorBlock> {
  static constexpr bool kValue = true;
};

namespace engine::lua {

namespace {

// ---------------------------------------------------------------------------------------------
// Adapters
// ---------------------------------------------------------------------------------------------

// Corners as an array of four Vector3 (bottom-left, top-left, top-right, bottom-right); a table
// that is passed is filled as well.
std::vector<Vector3> FillCorners(std::vector<Vector3> c, const std::optional<luakit::LuaTableRef>& out) {
  // Two cases leave the caller without a table to fill: the argument was omitted, or the reference
  // does not hold a valid one. Lua arrays start at 1, so c[0] goes to slot 1 and c[3] to slot 4.
  // The loop reads four elements without looking at the size, so both callers must hand in at
  // least four corners.
  if (out && out->valid())
    for (int i = 0; i < 4; ++i) out->Set(i + 1, c[i]);
  // The vector is returned whether or not a table was filled. The result does not refer to the
  // passed table: a script that gives one gets the corners twice, once in its table and once as
  // the returned array.
  return c;
}
// Taking the table as an optional lets scripts call GetWorldCorners with or without one. The order
// of the corners is the one RectTransform returns; FillCorners copies it without sorting.
std::vector<Vector3> WorldCorners(const RectTransform& r, std::optional<luakit::LuaTableRef> out) {
  return FillCorners(r.GetWorldCorners(), out);
}
// The local-space twin of WorldCorners. Both share FillCorners, so a change to how the table is
// filled reaches both bindings.
std::vector<Vector3> LocalCorners(const RectTransform& r, std::optional<luakit::LuaTableRef> out) {
  return FillCorners(r.GetLocalCorners(), out);
}

// Lua has no reference parameters, so the point that the utility writes into its last argument
// comes back as a second result: local hit, point = ... in a script. An omitted camera and a nil
// one both end as a null pointer here, which is how a script asks about an overlay canvas.
std::tuple<bool, Vector2> ScreenToLocal(const RectTransform* rect, Vector2 screen, std::optional<Camera*> cam) {
  Vector2 local;
  bool hit = RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, cam.value_or(nullptr), local);
  // The point is returned even when hit is false, so a script should look at the first result
  // before it uses the second.
  return {hit, local};
}
// Works as ScreenToLocal does, but the utility writes a Vector3, since the point lies in world
// space and not in the plane of the rectangle. The camera is treated in the same way.
std::tuple<bool, Vector3> ScreenToWorld(const RectTransform* rect, Vector2 screen, std::optional<Camera*> cam) {
  Vector3 world;
  bool hit = RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, screen, cam.value_or(nullptr), world);
  return {hit, world};
}
// Needs no second result, because the utility answers with a plain bool. The adapter is here for
// the camera, which a script may leave out at the end of the call.
bool ContainsScreenPoint(const RectTransform* rect, Vector2 screen, std::optional<Camera*> cam) {
  return RectTransformUtility::RectangleContainsScreenPoint(rect, screen, cam.value_or(nullptr));
}
// The camera is the first argument here and not the last, in the order of the C++ function. A
// script without a camera therefore has to write the nil: WorldToScreenPoint(nil, p). Leaving it
// out would move the point into the camera's place.
Vector2 WorldToScreen(std::optional<Camera*> cam, Vector3 world) {
  return RectTransformUtility::WorldToScreenPoint(cam.value_or(nullptr), world);
}

// A free function whose first parameter is the object is bound with Method just like a member, so
// a script calls it on the rect with a colon. The axis is a value of the RectTransform.Axis table,
// and the check of the size is left to the member.
void SetSizeWithAnchors(RectTransform& r, RectTransform::Axis axis, float size) { r.SetSizeWithCurrentAnchors(axis, size); }
// The inset is measured along the axis that the edge belongs to. With the Left edge, an inset of
// 10 and a size of 100, the rect reaches from 10 to 110 units from the parent's left side; the
// other axis is not part of the call.
void SetInsetAndSize(RectTransform& r, RectTransform::Edge edge, float inset, float size) {
  r.SetInsetAndSizeFromParentEdge(edge, inset, size);
}

// Dropdown options: an array of strings and/or OptionData.
std::vector<Dropdown::OptionData> ReadOptions(const luakit::LuaTableRef& t) {
  // A reference without a Lua state has no table to push, so it is turned down before any stack
  // work. An exception thrown at this point leaves the Lua stack as it was.
  lua_State* L = t.state();
  if (!L) throw std::invalid_argument("AddOptions: an array of options is required");
  std::vector<Dropdown::OptionData> out;
  // Everything below works on this one pushed copy of the table reference. From here on, each way
  // out of the function has to take it off the stack again.
  t.Push(L);
  // The absolute index is kept because the loop pushes elements on top of the table. A relative
  // index such as -1 would mean the element, not the table, as soon as the first one is pushed.
  const int idx = lua_gettop(L);
  // The length is the raw one, without metamethods. An empty table gives 0 and so an empty list.
  // For a table with nil holes Lua may report any border as the length, so the options should be a
  // plain sequence from 1 to n.
  const int n = static_cast<int>(lua_objlen(L, idx));
  for (int i = 1; i <= n; ++i) {
    // The raw read runs no metamethod, so no script code can run between taking the length and
    // reading the elements. A nil found inside the range matches neither branch below and is
    // refused like any other wrong type.
    lua_rawgeti(L, idx, i);
    // The exact type is compared, because lua_isstring also accepts numbers. In {"Low", 5} the
    // first entry is taken and the 5 is refused as option 2, not turned into the text "5".
    if (lua_type(L, -1) == LUA_TSTRING) {
      // Builds the option in place from the text alone, through the same one-string form that
      // scripts can use to construct an OptionData.
      out.emplace_back(luakit::Stack<std::string>::Get(L, -1));
    } else if (luakit::detail::IsObject<Dropdown::OptionData>(L, -1, false)) {
      // The vector gets an option of its own. Changing the script's OptionData afterwards does not
      // change the element that was read here.
      out.push_back(luakit::Stack<Dropdown::OptionData>::Get(L, -1));
    } else {
      // A C++ exception does not unwind the Lua stack, so it is restored by hand before the throw.
      // With the table at index 4 and the bad element at 5, setting the top to 3 removes both at
      // once.
      lua_settop(L, idx - 1);
      throw std::invalid_argument("AddOptions: option " + std::to_string(i) + " is neither a string nor an OptionData");
    }
    // Removes the element so that -1 means the next one on the following round. It also keeps the
    // stack at one level however long the list is; without it a long list would outgrow the slots
    // that Lua guarantees to a C function.
    lua_pop(L, 1);
  }
  // Drops the table itself and leaves the stack as high as it was on entry, the same end state as
  // the failing path.
  lua_settop(L, idx - 1);
  return out;
}
// The whole table is read before the dropdown is touched. If entry 3 of 5 is of a wrong type,
// ReadOptions throws and not even the first two are appended.
void AddOptions(Dropdown& d, luakit::LuaTableRef options) { d.AddOptions(ReadOptions(options)); }
// Returns the list by value, so the script's array is separate from the dropdown. Inserting into
// the array has no effect on the list of options until the array is assigned to the property
// again.
std::vector<Dropdown::OptionData> GetOptions(const Dropdown& d) { return d.options(); }
// The setter side of the options property: it hands over the complete new list where AddOptions
// appends. It accepts the same mix of strings and OptionData, and a bad entry leaves the old
// options in place, because the exception comes before the call to setOptions.
void SetOptions(Dropdown& d, luakit::LuaTableRef options) { d.setOptions(ReadOptions(options)); }
// Text and image are plain fields of the option. This getter and the three functions after it
// present them as properties, the text as a copied string.
std::string OptionText(const Dropdown::OptionData& o) { return o.text; }
void SetOptionText(Dropdown::OptionData& o, std::string t) { o.text = std::move(t); }
// Hands out the pointer as it is stored, so an option without an image gives nil in the script.
Sprite* OptionImage(const Dropdown::OptionData& o) { return o.image; }
// Storing null is the way to take the image away again. Only this option object is changed: when
// it came from the options property it is a copy, and the array has to be set back on the
// dropdown.
void SetOptionImage(Dropdown::OptionData& o, Sprite* s) { o.image = s; }

// Serves as the setter half of the text property, whose getter is the member Text::text. The
// parameter type is written out here, so the binding has one plain signature to convert the Lua
// string to.
void SetText(Text& t, std::string_view v) { t.setText(v); }
// Goes through the ordinary setText and therefore through its notification. The quiet way is bound
// separately as SetTextWithoutNotify.
void SetInputText(InputField& f, std::string_view v) { f.setText(v); }
// Fixes the call to a single argument, the object to select. A null pointer is passed on and
// clears the selection.
void SetSelected(EventSystem& es, GameObject* go) { es.SetSelectedGameObject(go); }
// An omitted id becomes -1, the id of the left mouse button, since mouse buttons have negative ids
// and touches use their finger id. A script that asks about a touch has to pass the id: 0 asks
// about finger 0, not about the mouse.
bool PointerOver(const EventSystem& es, std::optional<int> pointerId) { return es.IsPointerOverGameObject(pointerId.value_or(-1)); }
// The form with four arguments. A member pointer does not carry default arguments, so binding the
// member alone would make useRGB compulsory. This function leaves it to the C++ default, and the
// two are bound together as overloads of one Lua name.
void CrossFadeColor(Graphic& g, Color c, float duration, bool ignoreTimeScale, bool useAlpha) {
  g.CrossFadeColor(c, duration, ignoreTimeScale, useAlpha);
}
// Only a missing value turns into true. An explicit false is kept, because the optional then holds
// a value; the common Lua idiom send or true would lose it.
void SetAllTogglesOff(ToggleGroup& g, std::optional<bool> send) { g.SetAllTogglesOff(send.value_or(true)); }
// Follows the same rule for the flag as SetAllTogglesOff. The toggle passed in is the one that
// stays as it is, and the flag concerns the others that are switched off.
void NotifyToggleOn(ToggleGroup& g, Toggle* t, std::optional<bool> send) { g.NotifyToggleOn(t, send.value_or(true)); }
// Saves scripts from fetching an array to look at one entry. The result is kept in a local, so the
// test for empty and the access to the front look at the same list; calling front on an empty one
// would be undefined. With no toggle on, the script gets nil.
Toggle* FirstActiveToggle(const ToggleGroup& g) {
  auto v = g.ActiveToggles();
  return v.empty() ? nullptr : v.front();
}

// This adapter and the five after it give scripts plain GameObject pointers from event data. Each
// reads the data at the moment of access, so a script that wants the object of an earlier moment
// has to keep it in a variable.
GameObject* EventSelectedObject(const BaseEventData& d) { return d.selectedObject(); }
GameObject* PointerPress(const PointerEventData& d) { return d.pointerPress(); }
// The pointerEnter field is a handle and not a raw pointer; get() takes the pointer out of it, and
// a null one reaches the script as nil. The same goes for pointerDrag, while pointerPress is read
// through a getter.
GameObject* PointerEnter(const PointerEventData& d) { return d.pointerEnter.get(); }
GameObject* PointerDrag(const PointerEventData& d) { return d.pointerDrag.get(); }
// Flattens the raycast result to the object that was hit. The other parts of the result are not
// bound, which is why the Lua name ends in Object.
GameObject* CurrentRaycastObject(const PointerEventData& d) { return d.pointerCurrentRaycast.gameObject.get(); }
// Reads the raycast stored for the press and not that of the current frame. During a drag the two
// can differ: the press result still names the object where the button went down while the current
// one follows the pointer.
GameObject* PressRaycastObject(const PointerEventData& d) { return d.pointerPressRaycast.gameObject.get(); }

// The three functions from here on take the axis as a number, 0 for the width and 1 for the
// height, so a script can run the same code for both axes in a loop. MinSize(r, 1) asks for the
// same thing as GetMinHeight.
float MinSize(RectTransform* r, int axis) { return LayoutUtility::GetMinSize(r, axis); }
float PreferredSize(RectTransform* r, int axis) { return LayoutUtility::GetPreferredSize(r, axis); }
float FlexibleSize(RectTransform* r, int axis) { return LayoutUtility::GetFlexibleSize(r, axis); }

// Returns a new block by value at each read of the property. A script may change what it gets
// without changing the defaults that the next reader sees.
ColorBlock DefaultColorBlock() { return ColorBlock::defaultColorBlock(); }

// Bound as the static Material.New and not as a constructor: the object comes from
// Material::Create, and scripts receive the pointer it returns.
Material* CreateMaterial(Shader* s) { return Material::Create(s); }
// Also static, so the call takes the source as an argument and a nil source can be answered with
// nil. A method call on a nil material would fail in Lua before it reached C++.
Material* InstantiateMaterial(const Material* m) { return Material::Instantiate(m); }

}  // namespace

// Called with the Lua state that is to receive the UI. The sections go from values, events and
// enums to rect transforms, canvases, graphics, controls, event data and layout. A new component
// belongs after its base class, with an adapter above if its C++ signature does not fit a script.
void RegisterUi(lua_State* L) {
  // Comes first so that the UI types are registered before anything about them reaches a script.
  // The UIBehaviour constructor makes the same call for each component created, so this function
  // has to stay harmless when it is repeated.
  RegisterUiTypes();
  // The rest of the function adds to this module. In Class the second template argument names the
  // base, and bases are bound before what derives from them: UIBehaviour, then Graphic, then
  // MaskableGraphic, then Text. Transform, MonoBehaviour, Object and Asset are named as bases
  // without being bound in this function.
  luakit::Module m(L, kLuaNamespace);

  // Values and events.
  m.Class<RectOffset>("RectOffset", "Distances from the four edges of a rectangle, as for the padding of a layout group.")
      .Constructor<luakit::Ctor<>, luakit::Ctor<int, int, int, int>>(
          {"Makes offsets, all 0 or the four given.", {"|", "left: the left distance", "right: the right distance", "top: the top distance",
                                                      "bottom: the bottom distance"}})
      .Property<&RectOffset::left>("left", "The left distance.")
      .Property<&RectOffset::right>("right", "The right distance.")
      .Property<&RectOffset::top>("top", "The top distance.")
      .Property<&RectOffset::bottom>("bottom", "The bottom distance.")
      .Property<&RectOffset::horizontal>("horizontal", "left plus right (read-only).")
      .Property<&RectOffset::vertical>("vertical", "top plus bottom (read-only).");
  // The colours are bound as data members, and Property with a single data member can be read and
  // written. Property with a single getter function is read-only, as with the horizontal sum of a
  // RectOffset. To expose a field for reading alone, ReadOnly is used, as on PointerEventData.
  m.Class<ColorBlock>("ColorBlock", "The tints of a selectable for its states, a value copied on reading and writing.")
      .Constructor<luakit::Ctor<>>("Makes a ColorBlock with the default tints.")
      .StaticProperty<&DefaultColorBlock>("defaultColorBlock", "A new ColorBlock with the default tints (read-only).")
      .Property<&ColorBlock::normalColor>("normalColor", "The tint in the normal state (white by default).")
      .Property<&ColorBlock::highlightedColor>("highlightedColor", "The tint while the pointer is over it.")
      .Property<&ColorBlock::pressedColor>("pressedColor", "The tint while pressed.")
      .Property<&ColorBlock::selectedColor>("selectedColor", "The tint while selected.")
      .Property<&ColorBlock::disabledColor>("disabledColor", "The tint while not interactable.")
      .Property<&ColorBlock::colorMultiplier>("colorMultiplier", "A factor multiplied into the tints (1 by default).")
      .Property<&ColorBlock::fadeDuration>("fadeDuration",
          "The time a tint change takes, in seconds (0.1 by default; tints are applied at once).");

  // Each set of listener arguments is a separate C++ type, so each needs its own binding and its
  // own Lua name. A control whose event has a signature not listed here needs another line. They
  // stand ahead of the controls whose properties hand them out.
  BindUnityEvent<UnityEvent<>>(m, "UnityEvent");
  BindUnityEvent<UnityEvent<bool>>(m, "UnityEventBool");
  BindUnityEvent<UnityEvent<float>>(m, "UnityEventFloat");
  BindUnityEvent<UnityEvent<int>>(m, "UnityEventInt");
  // The argument type has to match the event's declaration to the letter: UnityEvent<std::string>
  // would be another type, and binding it would not cover the events of an InputField.
  BindUnityEvent<UnityEvent<const std::string&>>(m, "UnityEventString");
  BindUnityEvent<UnityEvent<const std::string&, int>>(m, "UnityEventStringInt");
  BindUnityEvent<UnityEvent<Vector2>>(m, "UnityEventVector2");
  // The data travels by reference, so a listener that calls Use or sets selectedObject acts on the
  // event in flight and not on a copy. The class of the data is bound further down; that is early
  // enough, because listeners run after this function has finished.
  BindUnityEvent<UnityEvent<BaseEventData&>>(m, "UnityEventEventData");

  // Enums stand directly in the module when they are not nested in a class in C++. This one serves
  // two properties, the alignment of a Text and the childAlignment of a LayoutGroup. Names are
  // tied to enumerators and not to numbers, so reordering the C++ enum does not disturb scripts
  // that use names. A new enumerator has to be added both to the list and to the help text.
  m.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                    {"UpperCenter", TextAnchor::UpperCenter},
                                    {"UpperRight", TextAnchor::UpperRight},
                                    {"MiddleLeft", TextAnchor::MiddleLeft},
                                    {"MiddleCenter", TextAnchor::MiddleCenter},
                                    {"MiddleRight", TextAnchor::MiddleRight},
                                    {"LowerLeft", TextAnchor::LowerLeft},
                                    {"LowerCenter", TextAnchor::LowerCenter},
                                    {"LowerRight", TextAnchor::LowerRight}},
      "Where text or a block of children sits in a rectangle: UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight.");
  // The value goes into Text.fontStyle. Bold and italic together have a name of their own, so a
  // script picks one entry and need not combine two.
  m.Enum<FontStyle>("FontStyle", {{"Normal", FontStyle::Normal},
                                  {"Bold", FontStyle::Bold},
                                  {"Italic", FontStyle::Italic},
                                  {"BoldAndItalic", FontStyle::BoldAndItalic}},
      "The font styles: Normal, Bold, Italic, BoldAndItalic.");
  // Belongs to Text.horizontalOverflow. With Overflow a line is not broken at the edge, so the
  // drawn text can be wider than the rect that layouts work with.
  m.Enum<HorizontalWrapMode>("HorizontalWrapMode",
                             {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}},
      "What happens to text lines wider than their rectangle: Wrap (onto new lines) or Overflow (drawn past the edge).");
  // Belongs to Text.verticalOverflow. It shares the name Overflow with the horizontal enum but is
  // a different C++ type, so a script should take each value from the table that fits the
  // property.
  m.Enum<VerticalWrapMode>("VerticalWrapMode",
                           {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}},
      "What happens to text taller than its rectangle: Truncate (lines that do not fit are dropped) or Overflow (drawn past the edge).");
  // The choice also decides what a script passes to the RectTransformUtility functions: nil for an
  // overlay canvas, and the canvas camera where one is in use.
  m.Enum<RenderMode>("RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                    {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                    {"WorldSpace", RenderMode::WorldSpace}},
      "How a canvas is placed: ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace (a world-space canvas is not sized to the screen).");
  // A script passes one of these to EventTrigger.AddEntry to choose what the entry listens to. The
  // names follow the events the event system sends, including the steps of a drag:
  // InitializePotentialDrag, BeginDrag, Drag and EndDrag, with Drop for the object below the
  // release.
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
                                                {"Cancel", EventTriggerType::Cancel}},
      "The events an EventTrigger entry can listen for: PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, Drag, Drop, Scroll, UpdateSelected, Select, Deselect, Move, InitializePotentialDrag, BeginDrag, EndDrag, Submit, Cancel.");

  // Rect transforms.
  m.Class<RectTransform, Transform>("RectTransform",
      "A Transform with a rectangle, placed in its parent's rectangle by anchors, a pivot, an anchored position and a size delta.")
      .Constant("Edge", luakit::EnumTable<RectTransform::Edge>(L, {{"Left", RectTransform::Edge::Left},
                                                          {"Right", RectTransform::Edge::Right},
                                                          {"Top", RectTransform::Edge::Top},
                                                          {"Bottom", RectTransform::Edge::Bottom}}),
                "The parent edges for SetInsetAndSizeFromParentEdge: Left, Right, Top, Bottom.")
      .Constant("Axis", luakit::EnumTable<RectTransform::Axis>(L, {{"Horizontal", RectTransform::Axis::Horizontal},
                                                          {"Vertical", RectTransform::Axis::Vertical}}),
                "The axes for SetSizeWithCurrentAnchors: Horizontal, Vertical.")
      .Property<&RectTransform::anchorMin, &RectTransform::setAnchorMin>("anchorMin",
          "The lower-left anchor as a fraction of the parent's rectangle (0 to 1 on each axis).")
      .Property<&RectTransform::anchorMax, &RectTransform::setAnchorMax>("anchorMax",
          "The upper-right anchor as a fraction of the parent's rectangle (0 to 1 on each axis).")
      .Property<&RectTransform::pivot, &RectTransform::setPivot>("pivot",
          "The point the rectangle is placed and scaled around, as a fraction of its own size.")
      .Property<&RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition>("anchoredPosition",
          "The pivot's position relative to the anchors' reference point.")
      .Property<&RectTransform::anchoredPosition3D, &RectTransform::setAnchoredPosition3D>("anchoredPosition3D",
          "The anchored position with the local z position as its third component.")
      .Property<&RectTransform::sizeDelta, &RectTransform::setSizeDelta>("sizeDelta",
          "The rectangle's size minus the size the anchors span in the parent (the whole size when the anchors meet).")
      .Property<&RectTransform::offsetMin, &RectTransform::setOffsetMin>("offsetMin",
          "The lower-left corner's offset from the lower-left anchor.")
      .Property<&RectTransform::offsetMax, &RectTransform::setOffsetMax>("offsetMax",
          "The upper-right corner's offset from the upper-right anchor.")
      .Property<&RectTransform::rect>("rect",
          "The rectangle in this transform's local space (read-only; its position is minus the pivot times the size).")
      .Method<&SetSizeWithAnchors>("SetSizeWithCurrentAnchors",
                                    {"Gives the rectangle a size on one axis, keeping its anchors (non-finite sizes are refused).",
                                     {"axis: RectTransform.Axis.Horizontal or Vertical", "size: the size in local units"}})
      .Method<&SetInsetAndSize>("SetInsetAndSizeFromParentEdge",
                                 {"Anchors the rectangle to one edge of its parent and places it at an inset from that edge with a size.",
                                  {"edge: a RectTransform.Edge", "inset: the distance from the edge", "size: the size along that axis"}})
      .Method<&WorldCorners>("GetWorldCorners",
                              {"The rectangle's four corners in world space: bottom-left, top-left, top-right, bottom-right.",
                               {"corners?: a table that is filled with the corners as well", "-> an array of four Vector3"}})
      .Method<&LocalCorners>("GetLocalCorners",
                              {"The rectangle's four corners in local space: bottom-left, top-left, top-right, bottom-right.",
                               {"corners?: a table that is filled with the corners as well", "-> an array of four Vector3"}})
      .Method<&RectTransform::UpdatePlacement>("ForceUpdateRectTransforms",
          "Re-applies the placement from the parent's rectangle now (it is otherwise applied automatically).");
  // A class of static functions without a constructor, so scripts call it with a dot. The four
  // entries go through the adapters above and not to the utility itself, for the sake of the
  // optional camera and the second result. In the help lists a question mark after a name means
  // that the argument may be left out, and an arrow introduces the result.
  m.Class<RectTransformUtility>("RectTransformUtility",
      "Screen-space helpers for rect transforms; a nil camera (overlay canvases) maps screen to world coordinates one to one.")
      .Static<&ScreenToLocal>("ScreenPointToLocalPointInRectangle",
                               {"Maps a screen point onto the rectangle's plane in its local space.",
                                {"rect: the RectTransform", "screenPoint: the Vector2 screen position", "camera?: the canvas camera (nil for overlay canvases)",
                                 "-> whether the plane was hit, and the local Vector2 point"}})
      .Static<&ScreenToWorld>("ScreenPointToWorldPointInRectangle",
                               {"Maps a screen point onto the rectangle's plane in world space.",
                                {"rect: the RectTransform", "screenPoint: the Vector2 screen position", "camera?: the canvas camera (nil for overlay canvases)",
                                 "-> whether the plane was hit, and the world Vector3 point"}})
      .Static<&ContainsScreenPoint>("RectangleContainsScreenPoint",
                               {"Tells whether a screen point falls inside the rectangle (edges included).",
                                {"rect: the RectTransform", "screenPoint: the Vector2 screen position", "camera?: the canvas camera (nil for overlay canvases)",
                                 "-> true when inside"}})
      .Static<&WorldToScreen>("WorldToScreenPoint",
                               {"The screen position of a world point (its x and y).",
                                {"camera?: the canvas camera (nil accepted)", "worldPoint: the Vector3", "-> the Vector2 screen position"}});

  // Bound before the components so that they inherit these four entries. IsActive is virtual, and
  // a call through a member pointer still dispatches virtually, so a component that overrides it
  // answers for itself. The notification hooks of the class, such as
  // OnRectTransformDimensionsChange, are not bound. rectTransform is nil when the component has no
  // object or when the object's transform is not a RectTransform.
  m.Class<UIBehaviour, MonoBehaviour>("UIBehaviour", "The base of the UI components.")
      .Method<&UIBehaviour::IsActive>("IsActive", {"Tells whether the component is enabled on an active object.", {"-> true when active and enabled"}})
      .Method<&UIBehaviour::IsDestroyed>("IsDestroyed", {"Tells whether the component has been destroyed.", {"-> true once destroyed"}})
      .Property<&UIBehaviour::rectTransform>("rectTransform", "The RectTransform of the component's object, or nil (read-only).");

  // Canvases.
  m.Class<Canvas, UIBehaviour>("Canvas",
      "The area UI graphics are drawn in; a root screen-space canvas maps screen pixels to world units one to one and sorts its graphics.")
      .Property<&Canvas::renderMode, &Canvas::setRenderMode>("renderMode",
          "How the canvas is placed: an engine.RenderMode (ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace).")
      .Property<&Canvas::isRootCanvas>("isRootCanvas", "Whether no enabled canvas is above this one (read-only).")
      .Property<&Canvas::rootCanvas>("rootCanvas", "The top-most enabled canvas above this one, or this one (read-only).")
      .Property<&Canvas::overrideSorting, &Canvas::setOverrideSorting>("overrideSorting",
          "Whether a nested canvas uses its own sorting order and layer instead of its parent's.")
      .Property<&Canvas::sortingOrder, &Canvas::setSortingOrder>("sortingOrder",
          "The drawing order within the sorting layer (higher draws later); a nested canvas reads its parent's unless overriding.")
      .Property<&Canvas::sortingLayerID, &Canvas::setSortingLayerID>("sortingLayerID",
          "The id of the sorting layer (unknown ids select Default).")
      .Property<&Canvas::sortingLayerName, &Canvas::setSortingLayerName>("sortingLayerName",
          "The name of the sorting layer (unknown names select Default).")
      .Property<&Canvas::renderOrder>("renderOrder",
          "The position of this canvas's sorting canvas in the drawing order of all sorting canvases (read-only).")
      .Property<&Canvas::scaleFactor, &Canvas::setScaleFactor>("scaleFactor",
          "The scale of the UI, read from the root canvas; setting it resizes a root screen-space canvas (values not above 0 are refused).")
      .Property<&Canvas::referencePixelsPerUnit, &Canvas::setReferencePixelsPerUnit>("referencePixelsPerUnit",
          "The sprite pixels that make one UI unit (100 by default; values not above 0 are ignored).")
      .Property<&Canvas::pixelPerfect, &Canvas::setPixelPerfect>("pixelPerfect",
          "Whether graphics should snap to pixels (kept for scripts).")
      .Property<&Canvas::planeDistance, &Canvas::setPlaneDistance>("planeDistance",
          "The distance from the camera of a ScreenSpaceCamera canvas (kept for scripts; 100 by default).")
      .Static<&Canvas::ForceUpdateCanvases>("ForceUpdateCanvases",
          "Runs the pending layout and graphic rebuilds of all canvases now.");
  // Which properties matter depends on uiScaleMode. With a reference of 800 x 600 and a screen of
  // 1600 x 900 the ratios are 2 and 1.5: Expand takes 1.5, Shrink takes 2, and MatchWidthOrHeight
  // gives 2 at 0 and 1.5 at 1. The scaleFactor here is an input for ConstantPixelSize, while the
  // property of the same name on Canvas is the scale in effect.
  m.Class<CanvasScaler, UIBehaviour>("CanvasScaler",
      "Sets the scale factor of the root canvas on its object from the screen size.")
      .Constant("ScaleMode",
                luakit::EnumTable<CanvasScaler::ScaleMode>(L, {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                                                       {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize},
                                                       {"ConstantPhysicalSize", CanvasScaler::ScaleMode::ConstantPhysicalSize}}),
                "How the scale is chosen: ConstantPixelSize (the scaleFactor), ScaleWithScreenSize (from the reference resolution), ConstantPhysicalSize (from the screen's dpi).")
      .Constant("ScreenMatchMode",
                luakit::EnumTable<CanvasScaler::ScreenMatchMode>(
                    L, {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
                        {"Expand", CanvasScaler::ScreenMatchMode::Expand},
                        {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}}),
                "How ScaleWithScreenSize matches the screen: MatchWidthOrHeight (blended by matchWidthOrHeight), Expand (the smaller ratio), Shrink (the larger ratio).")
      .Property<&CanvasScaler::uiScaleMode, &CanvasScaler::setUiScaleMode>("uiScaleMode",
          "How the scale is chosen: a CanvasScaler.ScaleMode.")
      .Property<&CanvasScaler::scaleFactor, &CanvasScaler::setScaleFactor>("scaleFactor",
          "The scale used in ConstantPixelSize mode (at least 0.01).")
      .Property<&CanvasScaler::referenceResolution, &CanvasScaler::setReferenceResolution>("referenceResolution",
          "The screen size the UI is laid out for in ScaleWithScreenSize mode, as a Vector2 (800 x 600 by default).")
      .Property<&CanvasScaler::screenMatchMode, &CanvasScaler::setScreenMatchMode>("screenMatchMode",
          "How the screen is matched to the reference resolution: a CanvasScaler.ScreenMatchMode.")
      .Property<&CanvasScaler::matchWidthOrHeight, &CanvasScaler::setMatchWidthOrHeight>("matchWidthOrHeight",
          "For MatchWidthOrHeight: 0 matches the width, 1 the height, values between blend them (clamped to 0 to 1).")
      .Property<&CanvasScaler::referencePixelsPerUnit, &CanvasScaler::setReferencePixelsPerUnit>(
          "referencePixelsPerUnit", "The reference pixels per unit given to the canvas.");
  // Acts on a whole branch without changing the components in it: a button's own interactable flag
  // stays true while a group above forbids its use, so scripts should ask IsInteractable. Alpha is
  // multiplied down the tree, so a group at 0.5 inside another at 0.5 shows its graphics at 0.25,
  // unless the inner one ignores its parent groups.
  m.Class<CanvasGroup, UIBehaviour>("CanvasGroup", "Fades, disables or hides from raycasts the UI below it together.")
      .Property<&CanvasGroup::alpha, &CanvasGroup::setAlpha>("alpha",
          "The opacity multiplied into the graphics below, 0 to 1 (clamped; non-finite values are ignored).")
      .Property<&CanvasGroup::interactable, &CanvasGroup::setInteractable>("interactable",
          "Whether the selectables below may be used.")
      .Property<&CanvasGroup::blocksRaycasts, &CanvasGroup::setBlocksRaycasts>("blocksRaycasts",
          "Whether the graphics below can be hit by raycasts.")
      .Property<&CanvasGroup::ignoreParentGroups, &CanvasGroup::setIgnoreParentGroups>("ignoreParentGroups",
          "Whether the groups above this one are ignored.");
  // Has no members for scripts. It is bound so that the class below has its C++ base in Lua as
  // well.
  m.Class<BaseRaycaster, UIBehaviour>("BaseRaycaster", "The base of the components the event system raycasts pointers against.");
  // Scripts can adjust how hits are filtered, but the raycast itself is not bound; the event
  // system runs it. What was hit reaches a script through the raycast properties of
  // PointerEventData.
  m.Class<GraphicRaycaster, BaseRaycaster>("GraphicRaycaster",
      "Hits the raycast-target graphics of the canvas on its object for the event system.")
      .Property<&GraphicRaycaster::ignoreReversedGraphics, &GraphicRaycaster::setIgnoreReversedGraphics>(
          "ignoreReversedGraphics", "Whether graphics facing away from the screen are left out of hits (true by default).");

  // Materials and fonts.
  m.Class<Shader, Asset>("Shader", "A shader found by name; nothing is compiled or drawn, so materials only keep their values.").Static<&Shader::Find>("Find", {"Finds the shader of a name (the same name gives the same shader).", {"name: the shader name", "-> the Shader, or nil for an empty name"}}).Static<&Shader::PropertyToID>("PropertyToID", {"A number that stands for a property name, the same for the same name.", {"name: the property name", "-> the id"}});
  // Properties are kept by name, and a getter returns a neutral value for a name that was never
  // set. GetFloat gives 0 both for a missing property and for one set to 0, so HasProperty is
  // needed to tell them apart. Integers are kept as floats: up to 16777216 they come back exactly,
  // while 16777217 does not fit a float. GetInt cuts off the fraction, so 2.9 reads as 2.
  m.Class<Material, Asset>("Material",
      "A shader with named float, color, vector and texture properties and keywords, kept so scripts can read them back.")
      .Static<&CreateMaterial>("New", {"Makes a material of a shader, named after it.", {"shader: the Shader (nil accepted)", "-> the Material"}})
      .Static<&InstantiateMaterial>("Instantiate", {"Copies a material with its shader and values, named \"<name> (Instance)\".", {"material: the Material to copy", "-> the copy, or nil for nil"}})
      .Property<&Material::shader, &Material::setShader>("shader", "The material's Shader.")
      .Property<&Material::color, &Material::setColor>("color", "The _Color property (white for a new material).")
      .Property<&Material::mainTexture, &Material::setMainTexture>("mainTexture", "The _MainTex property, a Texture2D or nil.")
      .Property<&Material::renderQueue, &Material::setRenderQueue>("renderQueue",
          "The draw queue: the value set, else the shader's (2000).")
      .Method<&Material::SetFloat>("SetFloat", {"Sets a float property.", {"name: the property name", "value: the number"}})
      .Method<&Material::GetFloat>("GetFloat", {"Reads a float property.", {"name: the property name", "-> the number (0 when not set)"}})
      .Method<&Material::SetInt>("SetInt", {"Sets a property as an integer (kept as a float).", {"name: the property name", "value: the integer"}})
      .Method<&Material::GetInt>("GetInt", {"Reads a float property as an integer (truncated).", {"name: the property name", "-> the integer (0 when not set)"}})
      .Method<&Material::SetColor>("SetColor", {"Sets a color property.", {"name: the property name", "color: the Color"}})
      .Method<&Material::GetColor>("GetColor", {"Reads a color property.", {"name: the property name", "-> the Color (clear when not set)"}})
      .Method<&Material::SetVector>("SetVector", {"Sets a vector property.", {"name: the property name", "vector: the Vector4"}})
      .Method<&Material::GetVector>("GetVector", {"Reads a vector property.", {"name: the property name", "-> the Vector4 (zero when not set)"}})
      .Method<&Material::SetTexture>("SetTexture", {"Sets a texture property.", {"name: the property name", "texture: the Texture2D (nil accepted)"}})
      .Method<&Material::GetTexture>("GetTexture", {"Reads a texture property.", {"name: the property name", "-> the Texture2D, or nil when not set"}})
      .Method<&Material::HasProperty>("HasProperty", {"Tells whether a float, color, vector or texture property of that name is set.", {"name: the property name", "-> true when set"}})
      .Method<&Material::EnableKeyword>("EnableKeyword", {"Turns a shader keyword on.", {"keyword: the keyword"}})
      .Method<&Material::DisableKeyword>("DisableKeyword", {"Turns a shader keyword off.", {"keyword: the keyword"}})
      .Method<&Material::IsKeywordEnabled>("IsKeywordEnabled", {"Tells whether a shader keyword is on.", {"keyword: the keyword", "-> true when on"}});
  // Derives from Object and not from Asset, unlike Shader and Material. There is no constructor or
  // lookup here, so a script gets a font from a Text and can only read it.
  m.Class<Font, Object>("Font", "The built-in font model that texts are drawn with.").Property<&Font::dynamic>("dynamic", "Always true: the font draws any size (read-only).").Property<&Font::lineHeight>("lineHeight",
      "The line height at size 16, in pixels (read-only).");

  // Graphics.
  m.Class<Graphic, UIBehaviour>("Graphic",
      "A UI component that builds a mesh for its rect; dirty graphics are rebuilt once a frame after LateUpdate.")
      .Property<&Graphic::color, &Graphic::setColor>("color", "The vertex color of the graphic.")
      .Property<&Graphic::raycastTarget, &Graphic::setRaycastTarget>("raycastTarget",
          "Whether raycasts can hit the graphic (so it takes pointer events).")
      .Property<&Graphic::material, &Graphic::setMaterial>("material",
          "The Material set on the graphic, or the default one when none is set.")
      .Property<&Graphic::defaultMaterial>("defaultMaterial", "The material used when none is set (read-only).")
      .Property<&Graphic::materialForRendering>("materialForRendering", "The material the graphic is drawn with (read-only).")
      .Property<&Graphic::mainTexture>("mainTexture", "The texture drawn: the material's, else the white texture (read-only).")
      .Property<&Graphic::canvas>("canvas", "The nearest enabled Canvas above or on the object, or nil (read-only).")
      .Property<&Graphic::depth>("depth",
          "The graphic's draw order within its sorting canvas, -1 when not on a canvas (read-only).")
      .Method<&Graphic::SetAllDirty>("SetAllDirty", "Marks the layout, the mesh and the material for rebuilding.")
      .Method<&Graphic::SetLayoutDirty>("SetLayoutDirty", "Marks the layout of the graphic's rect for rebuilding (when active).")
      .Method<&Graphic::SetVerticesDirty>("SetVerticesDirty",
          "Marks the mesh for rebuilding in the next UI update (when active).")
      .Method<&Graphic::SetMaterialDirty>("SetMaterialDirty", "Marks the material for updating (when active).")
      .Method<&Graphic::SetNativeSize>("SetNativeSize",
          "Sizes the rect to the graphic's native size (an image's sprite or a raw image's texture; nothing for others).")
      .Method<&Graphic::GetPixelAdjustedRect>("GetPixelAdjustedRect", {"The rect the graphic is drawn in.", {"-> the RectTransform's rect (an empty Rect without one)"}})
      .Method<&CrossFadeColor, &Graphic::CrossFadeColor>("CrossFadeColor", {"Tints the graphic at once (nothing is animated).", {"color: the Color", "duration: the fade time (unused)", "ignoreTimeScale: unused", "useAlpha: whether the alpha is set too", "|", "color: the Color", "duration: the fade time (unused)", "ignoreTimeScale: unused", "useAlpha: whether the alpha is set too", "useRGB: whether the red, green and blue are set"}})
      .Method<&Graphic::CrossFadeAlpha>("CrossFadeAlpha", {"Sets the tint's alpha at once (nothing is animated).", {"alpha: the alpha, 0 to 1", "duration: the fade time (unused)", "ignoreTimeScale: unused"}});
  // The step between Graphic and the three drawing classes. Color, material and the dirty marks
  // are inherited from Graphic; the flag is the one thing added here.
  m.Class<MaskableGraphic, Graphic>("MaskableGraphic", "The base of Text, Image and RawImage: a graphic with the maskable flag.")
      .Property<&MaskableGraphic::maskable, &MaskableGraphic::setMaskable>("maskable",
          "Whether masks above the graphic should apply to it (kept for scripts; masks limit raycasts either way).");
  // The text property pairs a member getter with the SetText adapter. The two preferred sizes are
  // not symmetrical: the width assumes one line and does not depend on the rect, while the height
  // is worked out for the rect's current width. The width has to be settled before the height is
  // read, or the height belongs to the old line breaks.
  m.Class<Text, MaskableGraphic>("Text",
      "A graphic that draws a string with the built-in font model; as a layout element it reports its preferred size.")
      .Property<&Text::text, &SetText>("text", "The string drawn (rich-text tags are read when supportRichText is set).")
      .Property<&Text::font, &Text::setFont>("font", "The Font the text is drawn with.")
      .Property<&Text::fontSize, &Text::setFontSize>("fontSize", "The font size in pixels (negative sizes become 0).")
      .Property<&Text::fontStyle, &Text::setFontStyle>("fontStyle",
          "The style: an engine.FontStyle (Normal, Bold, Italic, BoldAndItalic).")
      .Property<&Text::alignment, &Text::setAlignment>("alignment", "Where the text sits in its rectangle: an engine.TextAnchor.")
      .Property<&Text::supportRichText, &Text::setSupportRichText>("supportRichText",
          "Whether markup tags in the text are read as styling.")
      .Property<&Text::alignByGeometry, &Text::setAlignByGeometry>("alignByGeometry",
          "Whether lines are aligned by the glyphs' drawn extents (with the built-in font this gives the same positions as by advances).")
      .Property<&Text::horizontalOverflow, &Text::setHorizontalOverflow>("horizontalOverflow",
          "What happens to lines wider than the rectangle: an engine.HorizontalWrapMode (Wrap or Overflow).")
      .Property<&Text::verticalOverflow, &Text::setVerticalOverflow>("verticalOverflow",
          "What happens to text taller than the rectangle: an engine.VerticalWrapMode (Truncate or Overflow).")
      .Property<&Text::lineSpacing, &Text::setLineSpacing>("lineSpacing",
          "The line height as a multiple of the font's (1 by default).")
      .Property<&Text::resizeTextForBestFit, &Text::setResizeTextForBestFit>("resizeTextForBestFit",
          "Whether the font size is chosen between resizeTextMinSize and resizeTextMaxSize to fit the rectangle.")
      .Property<&Text::resizeTextMinSize, &Text::setResizeTextMinSize>("resizeTextMinSize",
          "The smallest font size best fit may choose.")
      .Property<&Text::resizeTextMaxSize, &Text::setResizeTextMaxSize>("resizeTextMaxSize",
          "The largest font size best fit may choose.")
      .Property<&Text::pixelsPerUnit>("pixelsPerUnit",
          "The canvas scale factor the text is generated at (1 without a canvas; read-only).")
      .Property<&Text::preferredWidth>("preferredWidth", "The width the text needs on one line, in local units (read-only).")
      .Property<&Text::preferredHeight>("preferredHeight",
          "The height the text needs at the rectangle's current width, in local units (read-only).");
  // The order of assignments matters for a fill: setting fillMethod puts fillOrigin back to 0, so
  // the origin has to follow the method. With type Filled, method Vertical, then origin 1 and an
  // amount of 0.25, the top quarter of the quad is drawn. As overrideSprite reads back the normal
  // sprite when none is set, a non-nil value does not prove that there is an override.
  m.Class<Image, MaskableGraphic>("Image",
      "A graphic that draws a sprite (or a plain quad in its color) as one quad, cut by fillAmount when Filled.")
      .Constant("Type", luakit::EnumTable<Image::Type>(L, {{"Simple", Image::Type::Simple},
                                                   {"Sliced", Image::Type::Sliced},
                                                   {"Tiled", Image::Type::Tiled},
                                                   {"Filled", Image::Type::Filled}}),
                "The image types: Simple, Sliced, Tiled, Filled (Sliced and Tiled are drawn as Simple).")
      .Constant("FillMethod", luakit::EnumTable<Image::FillMethod>(L, {{"Horizontal", Image::FillMethod::Horizontal},
                                                               {"Vertical", Image::FillMethod::Vertical},
                                                               {"Radial90", Image::FillMethod::Radial90},
                                                               {"Radial180", Image::FillMethod::Radial180},
                                                               {"Radial360", Image::FillMethod::Radial360}}),
                "How a Filled image is cut by fillAmount: Horizontal, Vertical, Radial90, Radial180, Radial360 (radial fills draw the whole quad).")
      .Property<&Image::sprite, &Image::setSprite>("sprite", "The Sprite drawn (nil draws a plain quad in the color).")
      .Property<&Image::overrideSprite, &Image::setOverrideSprite>("overrideSprite",
          "A Sprite drawn instead of sprite while set; reads back the sprite when none is set.")
      .Property<&Image::type, &Image::setType>("type", "The image type: an Image.Type.")
      .Property<&Image::fillMethod, &Image::setFillMethod>("fillMethod",
          "How a Filled image is cut: an Image.FillMethod (setting it resets fillOrigin to 0).")
      .Property<&Image::fillAmount, &Image::setFillAmount>("fillAmount",
          "The part of a Filled image that is drawn, 0 to 1 (clamped; NaN is refused; nothing is drawn at 0).")
      .Property<&Image::fillOrigin, &Image::setFillOrigin>("fillOrigin",
          "The side a horizontal or vertical fill starts from: 0 for left or bottom, 1 for right or top.")
      .Property<&Image::fillClockwise, &Image::setFillClockwise>("fillClockwise",
          "Whether a radial fill grows clockwise (kept; radial fills draw the whole quad).")
      .Property<&Image::fillCenter, &Image::setFillCenter>("fillCenter",
          "Whether the center of a Sliced or Tiled image is drawn (kept; those are drawn as Simple).")
      .Property<&Image::preserveAspect, &Image::setPreserveAspect>("preserveAspect",
          "Whether the sprite keeps its aspect ratio, shrunk inside the rectangle around the pivot.")
      .Property<&Image::alphaHitTestMinimumThreshold, &Image::setAlphaHitTestMinimumThreshold>(
          "alphaHitTestMinimumThreshold", "The alpha threshold for raycast hits (kept for scripts; raycasts do not read it).")
      .Property<&Image::pixelsPerUnit>("pixelsPerUnit",
          "The sprite's pixels per unit relative to the canvas's reference pixels per unit (read-only).")
      .Property<&Image::preferredWidth>("preferredWidth", "The sprite's width in local units (0 without a sprite; read-only).")
      .Property<&Image::preferredHeight>("preferredHeight",
          "The sprite's height in local units (0 without a sprite; read-only).");
  // Takes a texture where Image takes a sprite. The part to draw is given in fractions of the
  // texture and not in pixels: a uvRect at x 0.5 with width 0.5 and full height draws the right
  // half.
  m.Class<RawImage, MaskableGraphic>("RawImage", "A graphic that draws a texture, or part of one.")
      .Property<&RawImage::texture, &RawImage::setTexture>("texture", "The Texture2D drawn.")
      .Property<&RawImage::uvRect, &RawImage::setUvRect>("uvRect",
          "The part of the texture drawn, as a Rect in texture coordinates (0, 0, 1, 1 for all of it).");
  // Depends on a Graphic on the same object. The component can be enabled and still have no effect
  // for lack of one, and MaskEnabled covers both conditions. Hiding the mask's graphic with
  // showMaskGraphic is a separate matter from switching the mask off.
  m.Class<Mask, UIBehaviour>("Mask", "Limits raycasts of the graphics below it to the rectangle of its own graphic.")
      .Property<&Mask::showMaskGraphic, &Mask::setShowMaskGraphic>("showMaskGraphic", "Whether the mask's own graphic is drawn.")
      .Property<&Mask::graphic>("graphic", "The Graphic on the same object (read-only; nil without one).")
      .Method<&Mask::MaskEnabled>("MaskEnabled", {"Tells whether the mask is in effect: active and with a graphic.", {"-> true when in effect"}});
  // Works from the rectangle of its own object, so unlike Mask it has no graphic property and no
  // test for one. The rectangle is given in canvas coordinates, which makes it comparable between
  // masks at different depths below one canvas.
  m.Class<RectMask2D, UIBehaviour>("RectMask2D", "Clips the graphics below it to its rectangle, without needing a graphic.").Property<&RectMask2D::canvasRect>("canvasRect",
      "Its rectangle in the coordinates of its canvas (read-only).");

  // Selectables.
  m.Class<Selectable, UIBehaviour>("Selectable",
      "The base of the UI controls: an interactable flag and a color tint for the normal, highlighted, pressed, selected and disabled states.")
      .Constant("Transition", luakit::EnumTable<Selectable::Transition>(L, {{"None", Selectable::Transition::None},
                                                                    {"ColorTint", Selectable::Transition::ColorTint},
                                                                    {"SpriteSwap", Selectable::Transition::SpriteSwap},
                                                                    {"Animation", Selectable::Transition::Animation}}),
                "How a selectable shows its state: None, ColorTint, SpriteSwap, Animation (only ColorTint changes anything).")
      .Property<&Selectable::interactable, &Selectable::setInteractable>("interactable",
          "The selectable's own interactable flag (canvas groups above may still forbid interaction).")
      .Property<&Selectable::transition, &Selectable::setTransition>("transition",
          "How the state is shown: a Selectable.Transition.")
      .Property<&Selectable::colors, &Selectable::setColors>("colors",
          "The ColorBlock of tints for the states (a copy; set it back after changing it).")
      .Property<&Selectable::targetGraphic, &Selectable::setTargetGraphic>("targetGraphic",
          "The Graphic tinted by the state, or nil.")
      .Property<&Selectable::image>("image", "The target graphic when it is an Image, else nil (read-only).")
      .Method<&Selectable::IsInteractable>("IsInteractable", {"Tells whether the selectable can be used: its own flag and every canvas group above allow it.", {"-> true when interactable"}})
      .Method<&Selectable::Select>("Select",
          "Makes this object the event system's selected object (nothing without an event system or while selecting).");
  // Adds nothing but the click event. Whether a click counts is decided by what it inherits, the
  // interactable flag and the canvas groups above, so scripts disable a button through those and
  // need not remove listeners.
  m.Class<Button, Selectable>("Button", "A selectable that fires onClick when clicked with the left button or submitted while active and interactable.").Property<&Button::onClick>("onClick",
      "The UnityEvent invoked on each click; its listeners take no arguments.");
  // A script that copies its own state into the toggle should use SetIsOnWithoutNotify, or its
  // listener is called for a change it made itself. Setting isOn to false may not take hold when
  // the toggle is the last one on in a group that does not allow all off, so read it back when the
  // result matters.
  m.Class<Toggle, Selectable>("Toggle", "A selectable that switches on and off when clicked, alone or as one of a ToggleGroup.")
      .Constant("ToggleTransition", luakit::EnumTable<Toggle::ToggleTransition>(L, {{"None", Toggle::ToggleTransition::None},
                                                                            {"Fade", Toggle::ToggleTransition::Fade}}),
                "How the check graphic changes: None (at once) or Fade.")
      .Property<&Toggle::isOn, &Toggle::setIsOn>("isOn",
          "Whether the toggle is on; setting it fires onValueChanged when it changes (a group may keep it on).")
      .Property<&Toggle::group, &Toggle::setGroup>("group", "The ToggleGroup it belongs to, or nil.")
      .Property<&Toggle::graphic, &Toggle::setGraphic>("graphic", "The Graphic shown while the toggle is on.")
      .Property<&Toggle::toggleTransition, &Toggle::setToggleTransition>("toggleTransition",
          "How the graphic appears and disappears: a Toggle.ToggleTransition.")
      .Property<&Toggle::onValueChanged>("onValueChanged", "The UnityEventBool invoked with the new state when isOn changes.")
      .Method<&Toggle::SetIsOnWithoutNotify>("SetIsOnWithoutNotify", {"Sets the state without invoking onValueChanged.", {"value: true for on"}});
  // Three entries go through adapters, two for the optional callback flag and one for the first
  // toggle. SetAllTogglesOff may leave a group with nothing on although allowSwitchOff is false;
  // EnsureValidState then brings the group back to its rule by switching the first toggle on.
  // ActiveToggles gives those that are on, not those whose objects are active.
  m.Class<ToggleGroup, UIBehaviour>("ToggleGroup",
      "Keeps at most one of its toggles on (exactly one unless allowSwitchOff is set).")
      .Property<&ToggleGroup::allowSwitchOff, &ToggleGroup::setAllowSwitchOff>("allowSwitchOff",
          "Whether all toggles of the group may be off.")
      .Method<&ToggleGroup::AnyTogglesOn>("AnyTogglesOn", {"Tells whether any toggle of the group is on.", {"-> true when one is on"}})
      .Method<&ToggleGroup::ActiveToggles>("ActiveToggles", {"The toggles of the group that are on.", {"-> an array of Toggle"}})
      .Method<&FirstActiveToggle>("GetFirstActiveToggle", {"The first toggle of the group that is on.", {"-> the Toggle, or nil"}})
      .Method<&SetAllTogglesOff>("SetAllTogglesOff", {"Switches every toggle of the group off, even when allowSwitchOff is not set.", {"sendCallback?: whether the toggles fire onValueChanged (nil: true)"}})
      .Method<&NotifyToggleOn>("NotifyToggleOn", {"Switches the group's other toggles off, as when that toggle was switched on.", {"toggle: the Toggle that stays", "sendCallback?: whether the others fire onValueChanged (nil: true)"}})
      .Method<&ToggleGroup::RegisterToggle>("RegisterToggle", {"Adds a toggle to the group's list (toggles do it when their group is set).", {"toggle: the Toggle"}})
      .Method<&ToggleGroup::UnregisterToggle>("UnregisterToggle", {"Removes a toggle from the group's list.", {"toggle: the Toggle"}})
      .Method<&ToggleGroup::EnsureValidState>("EnsureValidState",
          "Switches the first toggle on when none is on and switch-off is not allowed, and leaves only the first on when several are.");
  // Set the range before the value, since the value is clamped to the range in force: 50 assigned
  // while maxValue is 10 is held to 10. The normalized value is the place within the range, so 15
  // between 10 and 30 reads as 0.25. Use SetValueWithoutNotify when the script itself is the
  // source of the new value.
  m.Class<Slider, Selectable>("Slider", "A selectable whose value between minValue and maxValue is set by dragging its handle.")
      .Constant("Direction", luakit::EnumTable<Slider::Direction>(L, {{"LeftToRight", Slider::Direction::LeftToRight},
                                                              {"RightToLeft", Slider::Direction::RightToLeft},
                                                              {"BottomToTop", Slider::Direction::BottomToTop},
                                                              {"TopToBottom", Slider::Direction::TopToBottom}}),
                "Which way the value grows: LeftToRight, RightToLeft, BottomToTop, TopToBottom.")
      .Property<&Slider::minValue, &Slider::setMinValue>("minValue", "The lowest value.")
      .Property<&Slider::maxValue, &Slider::setMaxValue>("maxValue", "The highest value.")
      .Property<&Slider::wholeNumbers, &Slider::setWholeNumbers>("wholeNumbers", "Whether the value is rounded to whole numbers.")
      .Property<&Slider::value, &Slider::setValue>("value",
          "The value, clamped to the range; setting it fires onValueChanged when it changes (NaN is refused).")
      .Property<&Slider::normalizedValue, &Slider::setNormalizedValue>("normalizedValue",
          "The value as a fraction of the range, 0 to 1.")
      .Property<&Slider::direction, &Slider::setDirection>("direction", "Which way the value grows: a Slider.Direction.")
      .Property<&Slider::fillRect, &Slider::setFillRect>("fillRect", "The RectTransform stretched to show the value, or nil.")
      .Property<&Slider::handleRect, &Slider::setHandleRect>("handleRect",
          "The RectTransform of the handle that is dragged, or nil.")
      .Property<&Slider::onValueChanged>("onValueChanged", "The UnityEventFloat invoked with the new value when it changes.")
      .Method<&Slider::SetValueWithoutNotify>("SetValueWithoutNotify", {"Sets the value without invoking onValueChanged.", {"value: the new value"}});
  // Its value runs from 0 to 1 and has no range to set, unlike a Slider. With numberOfSteps at 5
  // the positions are 0, 0.25, 0.5, 0.75 and 1, so 0.6 becomes 0.5. One step counts as no
  // snapping, since a single position would leave nothing to scroll.
  m.Class<Scrollbar, Selectable>("Scrollbar",
      "A selectable bar whose handle is dragged to set a value from 0 to 1; the handle's size shows the visible part.")
      .Constant("Direction", luakit::EnumTable<Scrollbar::Direction>(L, {{"LeftToRight", Scrollbar::Direction::LeftToRight},
                                                                 {"RightToLeft", Scrollbar::Direction::RightToLeft},
                                                                 {"BottomToTop", Scrollbar::Direction::BottomToTop},
                                                                 {"TopToBottom", Scrollbar::Direction::TopToBottom}}),
                "Which way the value grows: LeftToRight, RightToLeft, BottomToTop, TopToBottom.")
      .Property<&Scrollbar::value, &Scrollbar::setValue>("value",
          "The position, 0 to 1, rounded to the steps when numberOfSteps is above 1; setting it fires onValueChanged when it changes.")
      .Property<&Scrollbar::size, &Scrollbar::setSize>("size", "The handle's size as a fraction of the bar, 0 to 1 (clamped).")
      .Property<&Scrollbar::numberOfSteps, &Scrollbar::setNumberOfSteps>("numberOfSteps",
          "The number of positions the value snaps to (0 or 1 for none; at most 11).")
      .Property<&Scrollbar::direction, &Scrollbar::setDirection>("direction", "Which way the value grows: a Scrollbar.Direction.")
      .Property<&Scrollbar::handleRect, &Scrollbar::setHandleRect>("handleRect", "The RectTransform of the handle, or nil.")
      .Property<&Scrollbar::onValueChanged>("onValueChanged", "The UnityEventFloat invoked with the new value when it changes.")
      .Method<&Scrollbar::SetValueWithoutNotify>("SetValueWithoutNotify", {"Sets the value without invoking onValueChanged.", {"value: the new value, 0 to 1"}});
  // Nested in Dropdown in C++ but bound straight in the module, so a script writes OptionData and
  // not Dropdown.OptionData. The three constructors share one help list, in which a bar begins the
  // arguments of the next form: none, a text, or a text with an image. ReadOptions recognises
  // these objects in the arrays that scripts pass.
  m.Class<Dropdown::OptionData>("OptionData", "One option of a Dropdown: a text and an optional image.")
      .Constructor<luakit::Ctor<>, luakit::Ctor<std::string>, luakit::Ctor<std::string, Sprite*>>(
          {"Makes an option, empty or with a text and an image.",
           {"|", "text: the text", "|", "text: the text", "image: the Sprite (nil accepted)"}})
      .Property<&OptionText, &SetOptionText>("text", "The option's text.")
      .Property<&OptionImage, &SetOptionImage>("image", "The option's Sprite, or nil.");
  // Fill the options before choosing: value is clamped to the list, so index 3 does not survive
  // while there are fewer than four options. The options property goes through adapters both ways,
  // as a copy out and a checked table in. The Lua name template is bound to templateRect, because
  // template is a reserved word in C++.
  m.Class<Dropdown, Selectable>("Dropdown",
      "A selectable that shows the chosen one of its options and opens a list of them from its template when clicked.")
      .Property<&GetOptions, &SetOptions>("options",
          "The options, as an array of OptionData (a copy); setting it takes an array of strings and/or OptionData.")
      .Property<&Dropdown::value, &Dropdown::setValue>("value",
          "The index of the chosen option from 0 (out of range values are clamped with a warning); setting it fires onValueChanged when it changes.")
      .Property<&Dropdown::captionText, &Dropdown::setCaptionText>("captionText",
          "The Text that shows the chosen option, or nil.")
      .Property<&Dropdown::templateRect, &Dropdown::setTemplate>("template",
          "The inactive RectTransform cloned as the open list (one copy of its first Toggle per option), or nil.")
      .Property<&Dropdown::onValueChanged>("onValueChanged",
          "The UnityEventInt invoked with the new index when the choice changes.")
      .Method<&AddOptions>("AddOptions", {"Appends options.", {"options: an array of strings and/or OptionData"}})
      .Method<&Dropdown::ClearOptions>("ClearOptions", "Removes every option and chooses index 0.")
      .Method<&Dropdown::RefreshShownValue>("RefreshShownValue", "Shows the chosen option's text in the caption again.")
      .Method<&Dropdown::SetValueWithoutNotify>("SetValueWithoutNotify", {"Chooses an option without invoking onValueChanged.", {"value: the index from 0"}})
      .Method<&Dropdown::IsExpanded>("IsExpanded", {"Tells whether the list is open.", {"-> true while open"}})
      .Method<&Dropdown::Show>("Show", "Opens the list (when active, interactable and closed).")
      .Method<&Dropdown::Hide>("Hide", "Closes the list.");
  // Both ways of setting the text from a script run it through the filter, so what is read back
  // may differ from what was assigned; the quiet one merely leaves out the event. Changing
  // contentType filters again what is already there. onValueChanged follows each change, while
  // onEndEdit comes once when focus is lost, which makes it the better place for checking a
  // finished entry.
  m.Class<InputField, Selectable>("InputField",
      "A selectable text box: once focused by a click or submit it takes typed characters, filtered by its content type and character limit.")
      .Constant("ContentType", luakit::EnumTable<InputField::ContentType>(
                                   L, {{"Standard", InputField::ContentType::Standard},
                                       {"Autocorrected", InputField::ContentType::Autocorrected},
                                       {"IntegerNumber", InputField::ContentType::IntegerNumber},
                                       {"DecimalNumber", InputField::ContentType::DecimalNumber},
                                       {"Alphanumeric", InputField::ContentType::Alphanumeric},
                                       {"Name", InputField::ContentType::Name},
                                       {"EmailAddress", InputField::ContentType::EmailAddress},
                                       {"Password", InputField::ContentType::Password},
                                       {"Pin", InputField::ContentType::Pin},
                                       {"Custom", InputField::ContentType::Custom}}),
                "The characters accepted: Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin, Custom (Password and Pin show asterisks).")
      .Constant("LineType", luakit::EnumTable<InputField::LineType>(L, {{"SingleLine", InputField::LineType::SingleLine},
                                                                {"MultiLineSubmit", InputField::LineType::MultiLineSubmit},
                                                                {"MultiLineNewline", InputField::LineType::MultiLineNewline}}),
                "How Enter behaves: SingleLine and MultiLineSubmit end the edit, MultiLineNewline types a new line.")
      .Property<&InputField::text, &SetInputText>("text",
          "The text; setting it filters it by the content type and character limit and fires onValueChanged when it changed.")
      .Property<&InputField::characterLimit, &InputField::setCharacterLimit>("characterLimit",
          "The most characters the text may hold (0 for no limit; negative becomes 0).")
      .Property<&InputField::contentType, &InputField::setContentType>("contentType",
          "The characters accepted: an InputField.ContentType (setting it filters the current text again).")
      .Property<&InputField::lineType, &InputField::setLineType>("lineType", "How Enter behaves: an InputField.LineType.")
      .Property<&InputField::readOnly, &InputField::setReadOnly>("readOnly",
          "Whether the field refuses focus, so the text cannot be typed into.")
      .Property<&InputField::isFocused>("isFocused", "Whether the field is taking typed characters (read-only).")
      .Property<&InputField::textComponent, &InputField::setTextComponent>("textComponent",
          "The Text that shows the text (asterisks for Password and Pin).")
      .Property<&InputField::placeholder, &InputField::setPlaceholder>("placeholder",
          "The Graphic shown while the text is empty.")
      .Property<&InputField::onValueChanged>("onValueChanged",
          "The UnityEventString invoked with the new text each time it changes.")
      .Property<&InputField::onEndEdit>("onEndEdit",
          "The UnityEventString invoked with the text when the field loses focus (Enter, deselection or disabling).")
      .Method<&InputField::SetTextWithoutNotify>("SetTextWithoutNotify", {"Sets the text (filtered as usual) without invoking onValueChanged.", {"text: the new text"}})
      .Method<&InputField::ActivateInputField>("ActivateInputField",
          "Focuses the field so it takes typed characters (not when inactive, not interactable or read-only).")
      .Method<&InputField::DeactivateInputField>("DeactivateInputField",
          "Ends the edit: unfocuses the field and invokes onEndEdit when it was focused.");

  // The event system.
  m.Class<BaseEventData>("BaseEventData", "The data of a UI event given to its handlers.")
      .Property<&BaseEventData::used>("used", "Whether a handler has marked the event used (read-only).")
      .Property<&EventSelectedObject, &BaseEventData::setSelectedObject>("selectedObject",
          "The event system's selected GameObject; setting it selects another one (with deselect and select events).")
      .Method<&BaseEventData::Use>("Use", "Marks the event used, so later steps of the event system leave it alone.");
  // What the event system keeps track of is bound with ReadOnly, so handlers can look but not
  // rewrite it. Two fields are left writable because handlers are meant to influence them,
  // useDragThreshold and eligibleForClick. The objects come through adapters that unwrap handles.
  // clickCount looks at the gap to the previous press: presses on one object at 1.0, 1.2 and 1.6
  // seconds count as 1, 2 and 1 again.
  m.Class<PointerEventData, BaseEventData>("PointerEventData",
      "The state of one pointer (a touch or a mouse button) given to pointer, drag and scroll handlers.")
      .Constant("InputButton", luakit::EnumTable<PointerEventData::InputButton>(
                                   L, {{"Left", PointerEventData::InputButton::Left},
                                       {"Right", PointerEventData::InputButton::Right},
                                       {"Middle", PointerEventData::InputButton::Middle}}),
                "The mouse buttons: Left, Right, Middle (touches are Left).")
      .ReadOnly<&PointerEventData::pointerId>("pointerId",
          "The pointer: the touch's finger id, or -1, -2, -3 for the left, right and middle mouse buttons (read-only).")
      .ReadOnly<&PointerEventData::position>("position", "The screen position, as a Vector2 (read-only).")
      .ReadOnly<&PointerEventData::delta>("delta", "The move since the last frame, as a Vector2 (read-only).")
      .ReadOnly<&PointerEventData::pressPosition>("pressPosition",
          "The screen position where the press began, as a Vector2 (read-only).")
      .ReadOnly<&PointerEventData::clickTime>("clickTime", "The unscaled time of the last press (read-only).")
      .ReadOnly<&PointerEventData::clickCount>("clickCount",
          "The number of presses in a row on the same object, each within 0.3 seconds of the last (read-only).")
      .ReadOnly<&PointerEventData::scrollDelta>("scrollDelta", "The scroll wheel's move this frame, as a Vector2 (read-only).")
      .ReadOnly<&PointerEventData::dragging>("dragging", "Whether the pointer is dragging (read-only).")
      .ReadOnly<&PointerEventData::button>("button", "The button of this pointer: a PointerEventData.InputButton (read-only).")
      .Property<&PointerEventData::useDragThreshold>("useDragThreshold",
          "Whether a drag starts only past the event system's pixel drag threshold (a handler of the potential drag may clear it).")
      .Property<&PointerEventData::eligibleForClick>("eligibleForClick",
          "Whether releasing the pointer would still click (a drag clears it).")
      .Property<&PointerPress>("pointerPress", "The GameObject that took the press, or nil (read-only).")
      .Property<&PointerEnter>("pointerEnter", "The GameObject the pointer is over, or nil (read-only).")
      .Property<&PointerDrag>("pointerDrag", "The GameObject being dragged, or nil (read-only).")
      .Property<&CurrentRaycastObject>("pointerCurrentRaycastObject",
          "The GameObject hit by this frame's raycast, or nil (read-only).")
      .Property<&PressRaycastObject>("pointerPressRaycastObject",
          "The GameObject hit by the raycast when the press began, or nil (read-only).")
      .Method<&PointerEventData::IsPointerMoving>("IsPointerMoving", {"Tells whether the pointer moved this frame.", {"-> true when the delta is not zero"}})
      .Method<&PointerEventData::IsScrolling>("IsScrolling", {"Tells whether the scroll wheel moved this frame.", {"-> true when the scroll delta is not zero"}});
  // Adds one vector to the common event data; Use and selectedObject come from the base. It has no
  // pointer fields, since a move is not made by a pointer.
  m.Class<AxisEventData, BaseEventData>("AxisEventData", "The data of a move (navigation) event.").ReadOnly<&AxisEventData::moveVector>("moveVector",
      "The move direction as a Vector2 (read-only).");
  // The current selection is read-only as a property, so that changes go through
  // SetSelectedGameObject and both objects hear of them. A handler that runs during such a change
  // cannot start another, because the call is refused; alreadySelecting tells it so, and it can
  // select later. current is a static property, read on the class and not on an instance.
  m.Class<EventSystem, UIBehaviour>("EventSystem",
      "Turns touches and the mouse into pointer events on UI objects each frame and keeps the selected object.")
      .StaticProperty<&EventSystem::current, &EventSystem::setCurrent>("current",
          "The event system in use: the one set here if enabled, else the first enabled one, or nil.")
      .Property<&EventSystem::currentSelectedGameObject>("currentSelectedGameObject",
          "The selected GameObject, or nil (read-only).")
      .Property<&EventSystem::firstSelectedGameObject, &EventSystem::setFirstSelectedGameObject>(
          "firstSelectedGameObject", "A GameObject to select first (kept for scripts).")
      .Property<&EventSystem::alreadySelecting>("alreadySelecting", "Whether a selection change is under way (read-only).")
      .Property<&EventSystem::pixelDragThreshold, &EventSystem::setPixelDragThreshold>("pixelDragThreshold",
          "How far in pixels a pointer must move before a drag starts (negative becomes 0).")
      .Property<&EventSystem::sendNavigationEvents, &EventSystem::setSendNavigationEvents>("sendNavigationEvents",
          "Whether Enter and Escape (or the Submit and Cancel buttons) send submit and cancel events to the selected object.")
      .Method<&SetSelected>("SetSelectedGameObject", {"Selects a GameObject, sending deselect to the old one and select to the new; refused while already selecting.", {"gameObject?: the GameObject to select (nil clears the selection)"}})
      .Method<&PointerOver>("IsPointerOverGameObject", {"Tells whether a pointer is over a UI object.", {"pointerId?: the pointer (nil for the left mouse button, -1)", "-> true when over one"}});
  // Derives from MonoBehaviour directly, so IsActive and rectTransform of UIBehaviour are not
  // available on it. AddEntry does not take the listener: it returns the entry's event, and the
  // script adds its listener to that. The listener then receives the event data by reference, as
  // with UnityEventEventData above.
  m.Class<EventTrigger, MonoBehaviour>("EventTrigger", "Calls script listeners for any of the pointer, drag, selection and submit events its object receives.").Method<&EventTrigger::AddEntry>("AddEntry", {"Adds an entry for one kind of event and gives its event to add listeners to.", {"eventID: an engine.EventTriggerType", "-> the UnityEventEventData whose listeners receive the event's data"}});

  // Scrolling and layout.
  m.Class<ScrollRect, UIBehaviour>("ScrollRect",
      "Moves a content rect inside a view rect (the viewport, or its own rect) by dragging, the scroll wheel, code and scrollbars.")
      .Constant("MovementType", luakit::EnumTable<ScrollRect::MovementType>(
                                    L, {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                        {"Elastic", ScrollRect::MovementType::Elastic},
                                        {"Clamped", ScrollRect::MovementType::Clamped}}),
                "How far the content may move: Unrestricted, Elastic (pulled past an edge, then springs back), Clamped (never past an edge).")
      .Constant("ScrollbarVisibility",
                luakit::EnumTable<ScrollRect::ScrollbarVisibility>(
                    L, {{"Permanent", ScrollRect::ScrollbarVisibility::Permanent},
                        {"AutoHide", ScrollRect::ScrollbarVisibility::AutoHide},
                        {"AutoHideAndExpandViewport", ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport}}),
                "When a scrollbar shows: Permanent, AutoHide (only while the content is larger than the view), AutoHideAndExpandViewport (also gives its room back to the viewport).")
      .Property<&ScrollRect::content, &ScrollRect::setContent>("content", "The RectTransform that is scrolled.")
      .Property<&ScrollRect::viewport, &ScrollRect::setViewport>("viewport",
          "The RectTransform the content is seen through, or nil to use the scroll rect's own.")
      .Property<&ScrollRect::viewRect>("viewRect",
          "The rect the content is seen through: the viewport, else the scroll rect's own (read-only).")
      .Property<&ScrollRect::horizontal, &ScrollRect::setHorizontal>("horizontal", "Whether the content scrolls horizontally.")
      .Property<&ScrollRect::vertical, &ScrollRect::setVertical>("vertical", "Whether the content scrolls vertically.")
      .Property<&ScrollRect::movementType, &ScrollRect::setMovementType>("movementType",
          "How far the content may move past the edges: a ScrollRect.MovementType.")
      .Property<&ScrollRect::elasticity, &ScrollRect::setElasticity>("elasticity",
          "How long an Elastic content takes to spring back, in seconds (0.1 by default).")
      .Property<&ScrollRect::inertia, &ScrollRect::setInertia>("inertia",
          "Whether the content keeps moving after a drag and slows down.")
      .Property<&ScrollRect::decelerationRate, &ScrollRect::setDecelerationRate>("decelerationRate",
          "The part of its speed the content keeps after one second of inertia (0.135 by default).")
      .Property<&ScrollRect::scrollSensitivity, &ScrollRect::setScrollSensitivity>("scrollSensitivity",
          "The content's move per scroll-wheel step (1 by default).")
      .Property<&ScrollRect::horizontalScrollbar, &ScrollRect::setHorizontalScrollbar>("horizontalScrollbar",
          "The Scrollbar that follows and sets the horizontal position, or nil.")
      .Property<&ScrollRect::verticalScrollbar, &ScrollRect::setVerticalScrollbar>("verticalScrollbar",
          "The Scrollbar that follows and sets the vertical position, or nil.")
      .Property<&ScrollRect::horizontalScrollbarVisibility, &ScrollRect::setHorizontalScrollbarVisibility>(
          "horizontalScrollbarVisibility", "When the horizontal scrollbar shows: a ScrollRect.ScrollbarVisibility.")
      .Property<&ScrollRect::verticalScrollbarVisibility, &ScrollRect::setVerticalScrollbarVisibility>(
          "verticalScrollbarVisibility", "When the vertical scrollbar shows: a ScrollRect.ScrollbarVisibility.")
      .Property<&ScrollRect::horizontalScrollbarSpacing, &ScrollRect::setHorizontalScrollbarSpacing>(
          "horizontalScrollbarSpacing",
          "The gap between the viewport and the horizontal scrollbar when the viewport is expanded.")
      .Property<&ScrollRect::verticalScrollbarSpacing, &ScrollRect::setVerticalScrollbarSpacing>(
          "verticalScrollbarSpacing", "The gap between the viewport and the vertical scrollbar when the viewport is expanded.")
      .Property<&ScrollRect::velocity, &ScrollRect::setVelocity>("velocity",
          "The content's speed in units per second, as a Vector2.")
      .Property<&ScrollRect::normalizedPosition, &ScrollRect::setNormalizedPosition>("normalizedPosition",
          "The scroll position as a Vector2 from 0 to 1 on each axis (0 is left or bottom); setting it moves the content and stops that axis.")
      .Property<&ScrollRect::horizontalNormalizedPosition, &ScrollRect::setHorizontalNormalizedPosition>(
          "horizontalNormalizedPosition", "The horizontal scroll position, 0 (left) to 1 (right).")
      .Property<&ScrollRect::verticalNormalizedPosition, &ScrollRect::setVerticalNormalizedPosition>(
          "verticalNormalizedPosition", "The vertical scroll position, 0 (bottom) to 1 (top).")
      .Property<&ScrollRect::isDragging>("isDragging", "Whether the content is being dragged (read-only).")
      .Property<&ScrollRect::onValueChanged>("onValueChanged",
          "The UnityEventVector2 invoked with the normalized position at most once a frame when the position or the bounds changed.")
      .Method<&ScrollRect::StopMovement>("StopMovement", "Stops the content's inertia (sets the velocity to zero).");

  // The four layout methods depend on their order. CalculateLayoutInputHorizontal comes first
  // because it also collects the children, and the widths should be set before the vertical pair,
  // since the height of wrapped text depends on its width. Reported sizes include the padding:
  // children that need 100 with a left of 10 and a right of 5 make 115. The padding is read as a
  // copy, because RectOffset is a value.
  m.Class<LayoutGroup, UIBehaviour>("LayoutGroup",
      "The base of the components that place and size their child rects; it reports the size its children need, plus padding, to its own parent.")
      .Property<&LayoutGroup::padding, &LayoutGroup::setPadding>("padding",
          "The RectOffset kept free inside the group's edges (a copy; set it back after changing it).")
      .Property<&LayoutGroup::childAlignment, &LayoutGroup::setChildAlignment>("childAlignment",
          "Where the block of children sits in the group: an engine.TextAnchor.")
      .Property<&LayoutGroup::minWidth>("minWidth", "The minimum width the group reports to its parent (read-only).")
      .Property<&LayoutGroup::preferredWidth>("preferredWidth",
          "The preferred width the group reports to its parent (read-only).")
      .Property<&LayoutGroup::flexibleWidth>("flexibleWidth", "The flexible width the group reports to its parent (read-only).")
      .Property<&LayoutGroup::minHeight>("minHeight", "The minimum height the group reports to its parent (read-only).")
      .Property<&LayoutGroup::preferredHeight>("preferredHeight",
          "The preferred height the group reports to its parent (read-only).")
      .Property<&LayoutGroup::flexibleHeight>("flexibleHeight",
          "The flexible height the group reports to its parent (read-only).")
      .Method<&LayoutGroup::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal",
          "Collects the children to lay out and computes the group's horizontal sizes (the layout pass does it).")
      .Method<&LayoutGroup::CalculateLayoutInputVertical>("CalculateLayoutInputVertical",
          "Computes the group's vertical sizes (the layout pass does it).")
      .Method<&LayoutGroup::SetLayoutHorizontal>("SetLayoutHorizontal",
          "Places and sizes the children horizontally (the layout pass does it).")
      .Method<&LayoutGroup::SetLayoutVertical>("SetLayoutVertical",
          "Places and sizes the children vertically (the layout pass does it).");
  using HV = HorizontalOrVerticalLayoutGroup;
  // HV is a local short name for the long class name, used in the member pointers below. Spacing
  // is a single number here and counts between children only: three children of 20 with a spacing
  // of 5 need 3 x 20 + 2 x 5 = 70 along the axis. Control and force-expand are separate switches
  // per axis: one lets the group set the sizes, the other has children share the spare room.
  m.Class<HV, LayoutGroup>("HorizontalOrVerticalLayoutGroup",
      "The base of the horizontal and vertical groups: children one after another along the axis, each sized across it.")
      .Property<&HV::spacing, &HV::setSpacing>("spacing", "The gap between children along the axis.")
      .Property<&HV::childForceExpandWidth, &HV::setChildForceExpandWidth>("childForceExpandWidth",
          "Whether children share the spare width even when they are not flexible.")
      .Property<&HV::childForceExpandHeight, &HV::setChildForceExpandHeight>("childForceExpandHeight",
          "Whether children share the spare height even when they are not flexible.")
      .Property<&HV::childControlWidth, &HV::setChildControlWidth>("childControlWidth",
          "Whether the group sets its children's widths (else they keep their own).")
      .Property<&HV::childControlHeight, &HV::setChildControlHeight>("childControlHeight",
          "Whether the group sets its children's heights (else they keep their own).")
      .Property<&HV::childScaleWidth, &HV::setChildScaleWidth>("childScaleWidth",
          "Whether the children's x scale counts in their widths.")
      .Property<&HV::childScaleHeight, &HV::setChildScaleHeight>("childScaleHeight",
          "Whether the children's y scale counts in their heights.")
      .Property<&HV::reverseArrangement, &HV::setReverseArrangement>("reverseArrangement",
          "Whether the last child is placed first.");
  // Adds no members; the properties come from the two bases above. It needs its own binding so
  // that scripts can name this class.
  m.Class<HorizontalLayoutGroup, HV>("HorizontalLayoutGroup", "Lays out its children left to right.");
  // The same set of properties with the axes exchanged: spacing now separates rows, and the
  // padding's top and bottom lie along the axis.
  m.Class<VerticalLayoutGroup, HV>("VerticalLayoutGroup", "Lays out its children top to bottom.");
  // Spacing is a Vector2 here, one gap per axis, where the horizontal and vertical groups take a
  // number. The nested Axis table is not the one of RectTransform, although the names agree, so
  // values should come from this class. With FixedColumnCount, a count of 3 and the Horizontal
  // axis, seven children fill rows of 3, 3 and 1. In Flexible mode the count plays no part.
  m.Class<GridLayoutGroup, LayoutGroup>("GridLayoutGroup",
      "Lays out its children in cells of one size, row by row or column by column from the start corner.")
      .Constant("Corner", luakit::EnumTable<GridLayoutGroup::Corner>(L, {{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                                                                 {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                                                                 {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                                                                 {"LowerRight", GridLayoutGroup::Corner::LowerRight}}),
                "The corner the first cell is in: UpperLeft, UpperRight, LowerLeft, LowerRight.")
      .Constant("Axis", luakit::EnumTable<GridLayoutGroup::Axis>(L, {{"Horizontal", GridLayoutGroup::Axis::Horizontal},
                                                             {"Vertical", GridLayoutGroup::Axis::Vertical}}),
                "The direction cells are filled in first: Horizontal (rows) or Vertical (columns).")
      .Constant("Constraint",
                luakit::EnumTable<GridLayoutGroup::Constraint>(L, {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                                           {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                                           {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}}),
                "What fixes the grid's shape: Flexible (as many cells as fit), FixedColumnCount, FixedRowCount.")
      .Property<&GridLayoutGroup::startCorner, &GridLayoutGroup::setStartCorner>("startCorner",
          "The corner the first cell is in: a GridLayoutGroup.Corner.")
      .Property<&GridLayoutGroup::startAxis, &GridLayoutGroup::setStartAxis>("startAxis",
          "The direction cells are filled in first: a GridLayoutGroup.Axis.")
      .Property<&GridLayoutGroup::cellSize, &GridLayoutGroup::setCellSize>("cellSize", "The size of every cell, as a Vector2.")
      .Property<&GridLayoutGroup::spacing, &GridLayoutGroup::setSpacing>("spacing", "The gaps between cells, as a Vector2.")
      .Property<&GridLayoutGroup::constraint, &GridLayoutGroup::setConstraint>("constraint",
          "What fixes the grid's shape: a GridLayoutGroup.Constraint.")
      .Property<&GridLayoutGroup::constraintCount, &GridLayoutGroup::setConstraintCount>("constraintCount",
          "The number of columns or rows a fixed constraint keeps (at least 1).");
  // A negative number means that the element has no say in a size, while 0 is a real answer.
  // Setting preferredWidth to 0 therefore reports a width of nothing, and setting it to -1 lets
  // the object's other layout elements decide again. Raising layoutPriority makes these values win
  // over what a Text or Image on the same object reports.
  m.Class<LayoutElement, UIBehaviour>("LayoutElement",
      "Overrides the sizes its object reports to layout groups, or takes the object out of its parent's layout.")
      .Property<&LayoutElement::ignoreLayout, &LayoutElement::setIgnoreLayout>("ignoreLayout",
          "Whether the parent's layout group leaves the object alone.")
      .Property<&LayoutElement::minWidth, &LayoutElement::setMinWidth>("minWidth", "The minimum width reported (below 0: unset).")
      .Property<&LayoutElement::minHeight, &LayoutElement::setMinHeight>("minHeight",
          "The minimum height reported (below 0: unset).")
      .Property<&LayoutElement::preferredWidth, &LayoutElement::setPreferredWidth>("preferredWidth",
          "The preferred width reported (below 0: unset).")
      .Property<&LayoutElement::preferredHeight, &LayoutElement::setPreferredHeight>("preferredHeight",
          "The preferred height reported (below 0: unset).")
      .Property<&LayoutElement::flexibleWidth, &LayoutElement::setFlexibleWidth>("flexibleWidth",
          "The share of spare width taken (below 0: unset).")
      .Property<&LayoutElement::flexibleHeight, &LayoutElement::setFlexibleHeight>("flexibleHeight",
          "The share of spare height taken (below 0: unset).")
      .Property<&LayoutElement::layoutPriority, &LayoutElement::setLayoutPriority>("layoutPriority",
          "The priority of these values over the object's other layout elements (1 by default; the highest wins).");
  // Works in the opposite direction to a layout group: it changes its own rect to suit its
  // contents. Each axis has its own mode, so a text box can keep its width with Unconstrained and
  // grow in height with PreferredSize. When both axes are fitted by hand, the width goes first,
  // since the preferred height of text is measured at the current width.
  m.Class<ContentSizeFitter, UIBehaviour>("ContentSizeFitter",
      "Sizes its own rect, with the current anchors, to the minimum or preferred size its object reports, per axis.")
      .Constant("FitMode", luakit::EnumTable<ContentSizeFitter::FitMode>(
                               L, {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                   {"MinSize", ContentSizeFitter::FitMode::MinSize},
                                   {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}}),
                "How an axis is sized: Unconstrained (left alone), MinSize, PreferredSize.")
      .Property<&ContentSizeFitter::horizontalFit, &ContentSizeFitter::setHorizontalFit>("horizontalFit",
          "How the width is sized: a ContentSizeFitter.FitMode.")
      .Property<&ContentSizeFitter::verticalFit, &ContentSizeFitter::setVerticalFit>("verticalFit",
          "How the height is sized: a ContentSizeFitter.FitMode.")
      .Method<&ContentSizeFitter::SetLayoutHorizontal>("SetLayoutHorizontal", "Sizes the width now (the layout pass does it).")
      .Method<&ContentSizeFitter::SetLayoutVertical>("SetLayoutVertical", "Sizes the height now (the layout pass does it).");
  // Two static ways to the same work. Marking only queues it, so sizes read straight afterwards
  // are still the old ones. A script that needs the new sizes in the same step calls
  // ForceRebuildLayoutImmediate and pays for the rebuild at that moment; for several changes in
  // one frame, marking is the cheaper choice.
  m.Class<LayoutRebuilder>("LayoutRebuilder", "Queues and runs rebuilds of layouts.")
      .Static<&LayoutRebuilder::MarkLayoutForRebuild>("MarkLayoutForRebuild", {"Queues a layout rebuild of the topmost layout group above the rect, run in the layout pass after LateUpdate.", {"rect: the RectTransform"}})
      .Static<&LayoutRebuilder::ForceRebuildLayoutImmediate>("ForceRebuildLayoutImmediate", {"Rebuilds the layout of a subtree at once.", {"layoutRoot: the RectTransform at the top of the subtree"}});
  // Reads what the elements report and changes nothing. Elements at priority 1 with minimum widths
  // of 20 and 30 give 30, but one at priority 2 with 10 outweighs them and gives 10. A preferred
  // size never comes out below the minimum: 30 against a minimum of 50 reads as 50. The six
  // functions named by axis are bound directly, and the three that take an axis number go through
  // the adapters above.
  m.Class<LayoutUtility>("LayoutUtility",
      "Reads the sizes an object's layout elements report: the value of the highest-priority active element, the largest among equal priorities.")
      .Static<&LayoutUtility::GetMinWidth>("GetMinWidth", {"The minimum width the rect's object reports.", {"rect: the RectTransform", "-> the width (0 when none reports one)"}})
      .Static<&LayoutUtility::GetPreferredWidth>("GetPreferredWidth", {"The preferred width the rect's object reports, at least its minimum.", {"rect: the RectTransform", "-> the width"}})
      .Static<&LayoutUtility::GetFlexibleWidth>("GetFlexibleWidth", {"The flexible width the rect's object reports.", {"rect: the RectTransform", "-> the share (0 when none reports one)"}})
      .Static<&LayoutUtility::GetMinHeight>("GetMinHeight", {"The minimum height the rect's object reports.", {"rect: the RectTransform", "-> the height (0 when none reports one)"}})
      .Static<&LayoutUtility::GetPreferredHeight>("GetPreferredHeight", {"The preferred height the rect's object reports, at least its minimum.", {"rect: the RectTransform", "-> the height"}})
      .Static<&LayoutUtility::GetFlexibleHeight>("GetFlexibleHeight", {"The flexible height the rect's object reports.", {"rect: the RectTransform", "-> the share (0 when none reports one)"}})
      .Static<&MinSize>("GetMinSize", {"The minimum size on one axis.", {"rect: the RectTransform", "axis: 0 for the width, 1 for the height", "-> the size"}})
      .Static<&PreferredSize>("GetPreferredSize", {"The preferred size on one axis.", {"rect: the RectTransform", "axis: 0 for the width, 1 for the height", "-> the size"}})
      .Static<&FlexibleSize>("GetFlexibleSize", {"The flexible size on one axis.", {"rect: the RectTransform", "axis: 0 for the width, 1 for the height", "-> the size"}});
}

}  // namespace engine::lua
