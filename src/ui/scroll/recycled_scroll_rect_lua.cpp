// Lua exports of the recycled scroll rect, its cells and its callback types.
#include "src/ui/scroll/recycled_scroll_rect_lua.h"

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/engine/engine_lua.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/luakit/luakit.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "src/ui/scroll/scroll_rect_names.h"

// As the UI exports bind it: a plain copy.
template <>
struct luakit::ValueTraits<engine::RectOffset> {
  static constexpr bool kValue = true;
};

namespace shell {

namespace {

using List = RecycledScrollRect;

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

// The data source: an engine object (a component) that implements the interface.
engine::Object* GetDataSource(const List& list) { return dynamic_cast<engine::Object*>(list.DataSource()); }
void SetDataSource(List& list, engine::Object* source) {
  if (!source) {
    list.SetDataSource(nullptr);
    return;
  }
  auto* ds = dynamic_cast<IRecycledScrollDataSource*>(source);
  if (!ds) throw std::invalid_argument(scroll_rect_names::kNotADataSource);
  list.SetDataSource(ds);
}

List::ScrollbarMode GetMode(const List& list) { return list.GetScrollbarMode(); }
void SetMode(List& list, List::ScrollbarMode mode) {
  int m = static_cast<int>(mode);
  if (m < 0 || m > 2) throw std::invalid_argument("RecycledScrollRect.ScrollbarMode: expected 0 to 2");
  list.SetScrollbarMode(mode);
}
void SetDirection(List& list, List::ScrollDirection d) {
  int v = static_cast<int>(d);
  if (v < 0 || v > 1) throw std::invalid_argument("RecycledScrollRect.direction: expected 0 or 1");
  list.direction = d;
}
List::ScrollDirection GetDirection(const List& list) { return list.direction; }
void SetScrollbarModeField(List& list, List::ScrollbarMode mode) {
  int m = static_cast<int>(mode);
  if (m < 0 || m > 2) throw std::invalid_argument("RecycledScrollRect.scrollbarMode: expected 0 to 2");
  list.scrollbarMode = mode;
}
List::ScrollbarMode GetScrollbarModeField(const List& list) { return list.scrollbarMode; }

void Refill(List& list, std::optional<float> position) { list.Refill(position.value_or(0.0f)); }

void ScrollToIndex(List& list, int dataIndex, std::optional<float> viewportOffset, std::optional<float> cellOffset,
                   std::optional<bool> withSpacing, std::optional<EaseCurve> curve, std::optional<float> duration,
                   std::function<void()> completion, std::optional<List::LoopTargetRule> rule) {
  list.ScrollToIndex(dataIndex, viewportOffset.value_or(0.0f), cellOffset.value_or(0.0f), withSpacing.value_or(false),
                     curve.value_or(EaseCurve::Immediate), duration.value_or(0.0f), std::move(completion),
                     rule.value_or(List::LoopTargetRule::Nearest));
}

}  // namespace

void BindRecycledScrollRectLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);

  m.Class<RecycledCell, engine::MonoBehaviour>("RecycledCell")
      .Property<&RecycledCell::cellIdentifier>("cellIdentifier")
      .Property<&RecycledCell::cellIndex>("cellIndex")
      .Property<&RecycledCell::dataIndex>("dataIndex")
      .Property<&RecycledCell::isShown>("isShown")
      .Property<&RecycledCell::attachedObject>("attachedObject")
      .Method<&RecycledCell::Refresh>("Refresh");
  m.Class<EmptyRecycledCell, RecycledCell>("EmptyRecycledCell");

  {
    auto c = m.Class<List, engine::MonoBehaviour>("RecycledScrollRect");
    c.Constant("ScrollDirection", EnumTable<List::ScrollDirection>(L, {{"Vertical", List::ScrollDirection::Vertical},
                                                                       {"Horizontal", List::ScrollDirection::Horizontal}}))
        .Constant("ScrollbarMode", EnumTable<List::ScrollbarMode>(L, {{"WhenScrollable", List::ScrollbarMode::WhenScrollable},
                                                                      {"Always", List::ScrollbarMode::Always},
                                                                      {"Never", List::ScrollbarMode::Never}}))
        .Constant("CellEdge", EnumTable<List::CellEdge>(L, {{"Start", List::CellEdge::Start}, {"End", List::CellEdge::End}}))
        .Constant("CellInsertPosition",
                  EnumTable<List::CellInsertPosition>(L, {{"Front", List::CellInsertPosition::Front},
                                                          {"Back", List::CellInsertPosition::Back}}))
        .Constant("LoopTargetRule", EnumTable<List::LoopTargetRule>(L, {{"Nearest", List::LoopTargetRule::Nearest},
                                                                        {"Backward", List::LoopTargetRule::Backward},
                                                                        {"Forward", List::LoopTargetRule::Forward}}))
        .Constant("EaseCurve",
                  EnumTable<EaseCurve>(
                      L, {{"Immediate", EaseCurve::Immediate},         {"Linear", EaseCurve::Linear},
                          {"Spring", EaseCurve::Spring},               {"EaseInQuad", EaseCurve::EaseInQuad},
                          {"EaseOutQuad", EaseCurve::EaseOutQuad},     {"EaseInOutQuad", EaseCurve::EaseInOutQuad},
                          {"EaseInCubic", EaseCurve::EaseInCubic},     {"EaseOutCubic", EaseCurve::EaseOutCubic},
                          {"EaseInOutCubic", EaseCurve::EaseInOutCubic}, {"EaseInQuart", EaseCurve::EaseInQuart},
                          {"EaseOutQuart", EaseCurve::EaseOutQuart},   {"EaseInOutQuart", EaseCurve::EaseInOutQuart},
                          {"EaseInQuint", EaseCurve::EaseInQuint},     {"EaseOutQuint", EaseCurve::EaseOutQuint},
                          {"EaseInOutQuint", EaseCurve::EaseInOutQuint}, {"EaseInSine", EaseCurve::EaseInSine},
                          {"EaseOutSine", EaseCurve::EaseOutSine},     {"EaseInOutSine", EaseCurve::EaseInOutSine},
                          {"EaseInExpo", EaseCurve::EaseInExpo},       {"EaseOutExpo", EaseCurve::EaseOutExpo},
                          {"EaseInOutExpo", EaseCurve::EaseInOutExpo}, {"EaseInCirc", EaseCurve::EaseInCirc},
                          {"EaseOutCirc", EaseCurve::EaseOutCirc},     {"EaseInOutCirc", EaseCurve::EaseInOutCirc},
                          {"EaseInBounce", EaseCurve::EaseInBounce},   {"EaseOutBounce", EaseCurve::EaseOutBounce},
                          {"EaseInOutBounce", EaseCurve::EaseInOutBounce}, {"EaseInBack", EaseCurve::EaseInBack},
                          {"EaseOutBack", EaseCurve::EaseOutBack},     {"EaseInOutBack", EaseCurve::EaseInOutBack},
                          {"EaseInElastic", EaseCurve::EaseInElastic}, {"EaseOutElastic", EaseCurve::EaseOutElastic},
                          {"EaseInOutElastic", EaseCurve::EaseInOutElastic}}));
    // Settings.
    c.Property<&GetDirection, &SetDirection>("direction")
        .Property<&List::spacing>("spacing")
        .Property<&List::padding>("padding")
        .Property<&List::loop>("loop")
        .Property<&GetScrollbarModeField, &SetScrollbarModeField>("scrollbarMode")
        .Property<&List::snapEnabled>("snapEnabled")
        .Property<&List::snapVelocityThreshold>("snapVelocityThreshold")
        .Property<&List::snapPickOffset>("snapPickOffset")
        .Property<&List::snapViewportOffset>("snapViewportOffset")
        .Property<&List::snapCellOffset>("snapCellOffset")
        .Property<&List::snapUseSpacing>("snapUseSpacing")
        .Property<&List::snapCurve>("snapCurve")
        .Property<&List::snapDuration>("snapDuration");
    // Callbacks.
    c.Event<&List::cellShownChanged>("cellShownChanged")
        .Event<&List::cellRecycling>("cellRecycling")
        .Event<&List::scrolled>("scrolled")
        .Event<&List::snapped>("snapped")
        .Event<&List::scrollingChanged>("scrollingChanged")
        .Event<&List::tweeningChanged>("tweeningChanged");
    // Properties.
    c.Property<&GetDataSource, &SetDataSource>("DataSource")
        .Property<&List::ScrollPosition, &List::SetScrollPosition>("ScrollPosition")
        .Property<&List::ScrollSize>("ScrollSize")
        .Property<&List::NormalizedScrollPosition>("NormalizedScrollPosition")
        .Property<&List::Loop, &List::SetLoop>("Loop")
        .Property<&GetMode, &SetMode>("ScrollbarMode")
        .Property<&List::Velocity, &List::SetVelocity>("Velocity")
        .Property<&List::LinearVelocity, &List::SetLinearVelocity>("LinearVelocity")
        .Property<&List::IsScrolling>("IsScrolling")
        .Property<&List::IsTweening>("IsTweening")
        .Property<&List::FirstShownIndex>("FirstShownIndex")
        .Property<&List::LastShownIndex>("LastShownIndex")
        .Property<&List::FirstShownDataIndex>("FirstShownDataIndex")
        .Property<&List::LastShownDataIndex>("LastShownDataIndex")
        .Property<&List::CellCount>("CellCount")
        .Property<&List::HostScrollRect>("HostScrollRect")
        .Property<&List::ViewportSize>("ViewportSize");
    // Operations.
    c.Method<&List::GetCell>("GetCell")
        .Method<&Refill>("Refill")
        .Method<&List::RefreshShownCells>("RefreshShownCells")
        .Method<&List::ClearCells>("ClearCells")
        .Method<&List::ClearShownCells>("ClearShownCells")
        .Method<&List::ClearPooledCells>("ClearPooledCells")
        .Method<&List::ToggleLoop>("ToggleLoop")
        .Method<&ScrollToIndex>("ScrollToIndex")
        .Method<&List::Snap>("Snap")
        .Method<&List::OnSnapFinished>("OnSnapFinished")
        .Method<&List::GetCellPosition>("GetCellPosition")
        .Method<&List::GetDataIndexPosition>("GetDataIndexPosition")
        .Method<&List::GetCellIndexAt>("GetCellIndexAt");
    // The curves.
    c.Static<&List::Linear>("Linear")
        .Static<&List::Spring>("Spring")
        .Static<&List::EaseInQuad>("EaseInQuad")
        .Static<&List::EaseOutQuad>("EaseOutQuad")
        .Static<&List::EaseInOutQuad>("EaseInOutQuad")
        .Static<&List::EaseInCubic>("EaseInCubic")
        .Static<&List::EaseOutCubic>("EaseOutCubic")
        .Static<&List::EaseInOutCubic>("EaseInOutCubic")
        .Static<&List::EaseInQuart>("EaseInQuart")
        .Static<&List::EaseOutQuart>("EaseOutQuart")
        .Static<&List::EaseInOutQuart>("EaseInOutQuart")
        .Static<&List::EaseInQuint>("EaseInQuint")
        .Static<&List::EaseOutQuint>("EaseOutQuint")
        .Static<&List::EaseInOutQuint>("EaseInOutQuint")
        .Static<&List::EaseInSine>("EaseInSine")
        .Static<&List::EaseOutSine>("EaseOutSine")
        .Static<&List::EaseInOutSine>("EaseInOutSine")
        .Static<&List::EaseInExpo>("EaseInExpo")
        .Static<&List::EaseOutExpo>("EaseOutExpo")
        .Static<&List::EaseInOutExpo>("EaseInOutExpo")
        .Static<&List::EaseInCirc>("EaseInCirc")
        .Static<&List::EaseOutCirc>("EaseOutCirc")
        .Static<&List::EaseInOutCirc>("EaseInOutCirc")
        .Static<&List::EaseInBounce>("EaseInBounce")
        .Static<&List::EaseOutBounce>("EaseOutBounce")
        .Static<&List::EaseInOutBounce>("EaseInOutBounce")
        .Static<&List::EaseInBack>("EaseInBack")
        .Static<&List::EaseOutBack>("EaseOutBack")
        .Static<&List::EaseInOutBack>("EaseInOutBack")
        .Static<&List::EaseInElastic>("EaseInElastic")
        .Static<&List::EaseOutElastic>("EaseOutElastic")
        .Static<&List::EaseInOutElastic>("EaseInOutElastic");
  }

  // The handler types of the six callbacks, made from Lua functions by the delegate factory.
  const std::string cls = std::string(moduleName) + ".RecycledScrollRect.";
  luakit::DelegateFactory::Register<void(RecycledCell*)>(L, cls + "CellHandlerA");
  luakit::DelegateFactory::Register<void(RecycledCell*)>(L, cls + "CellHandlerB");
  luakit::DelegateFactory::Register<void(List*, engine::Vector2, float)>(L, cls + "ScrolledHandler");
  luakit::DelegateFactory::Register<void(List*, int, int, RecycledCell*)>(L, cls + "SnappedHandler");
  luakit::DelegateFactory::Register<void(List*, bool)>(L, cls + "ScrollingChangedHandler");
  luakit::DelegateFactory::Register<void(List*, bool)>(L, cls + "TweeningChangedHandler");
}

}  // namespace shell
