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
  // Because the list's padding is bound as a value, a script that reads it holds its own copy:
  // changing that copy leaves the list alone until the script assigns it back to padding. The
  // specialization has to be declared before the first use that would instantiate the trait for
  // RectOffset, which is the padding property further down, and it has to stay the same as the one
  // the UI exports use, since a program may not hold two different definitions.
  static constexpr bool kValue = true;
};

namespace shell {

namespace {

using List = RecycledScrollRect;

// The data source: an engine object (a component) that implements the interface.
engine::Object* GetDataSource(const List& list) { return dynamic_cast<engine::Object*>(list.DataSource()); }
// Scripts handle the source as an engine object while the list wants the interface, so this setter
// and its getter cast in opposite directions. A source set from C++ that is not an engine object
// makes the getter's cast fail, and the property then reads as nil although the list has a source.
// A destroyed source object reads as nil too, because DataSource() already gives null for it.
void SetDataSource(List& list, engine::Object* source) {
  // Null has to be handled before the cast: dynamic_cast of a null pointer gives null, which the
  // check below could not tell from an object of the wrong type, so clearing the source would
  // throw.
  if (!source) {
    list.SetDataSource(nullptr);
    return;
  }
  // A cast across the object's bases, resolved at run time from its real class. The interface part
  // may lie at another address than the Object part, so a cast that merely reinterprets the
  // pointer would not do.
  auto* ds = dynamic_cast<IRecycledScrollDataSource*>(source);
  // Thrown before the list is touched, so after a wrong object the earlier source is still set and
  // no refill has been marked.
  if (!ds) throw std::invalid_argument(scroll_rect_names::kNotADataSource);
  // The list only stores the source and marks the refill here. A script that sets DataSource and
  // at once reads FirstShownIndex or ScrollSize still sees the old layout.
  list.SetDataSource(ds);
}

// Reads the same field as GetScrollbarModeField, so the two script properties ScrollbarMode and
// scrollbarMode give the same value at any time; they differ only in what setting them does.
List::ScrollbarMode GetMode(const List& list) { return list.GetScrollbarMode(); }
// Setter of the ScrollbarMode property, the one that goes through the list's own SetScrollbarMode.
// The enum's underlying type is int, so a value of it can hold any int and the type alone does not
// keep the mode within the three named ones.
void SetMode(List& list, List::ScrollbarMode mode) {
  int m = static_cast<int>(mode);
  // With 3 or -1 this throws and the list keeps its mode; 0, 1 and 2 pass. The bounds are written
  // as plain numbers, so a further mode needs changes here, in SetScrollbarModeField, in both
  // messages and in the ScrollbarMode constant table below.
  if (m < 0 || m > 2) throw std::invalid_argument("RecycledScrollRect.ScrollbarMode: expected 0 to 2");
  list.SetScrollbarMode(mode);
}
// Used in place of binding the field directly, as spacing or snapDuration are bound, because a
// direct binding would leave no place for the range check. It goes through int for the same reason
// as the mode setters.
void SetDirection(List& list, List::ScrollDirection d) {
  int v = static_cast<int>(d);
  if (v < 0 || v > 1) throw std::invalid_argument("RecycledScrollRect.direction: expected 0 or 1");
  // A bare store that asks for no new layout. The list's helpers read direction on each call, so
  // they switch axis at once: with padding.top 20 and padding.left 10, StartPadding() changes from
  // 20 to 10 when Horizontal is stored, while the cell sizes and offsets already computed are
  // still those of the old axis. Set it before the source, or call Refill afterwards.
  list.direction = d;
}
// Exists only to pair with SetDirection, since the property is bound as a getter and a setter.
List::ScrollDirection GetDirection(const List& list) { return list.direction; }
// Setter of the lower-case scrollbarMode property. It makes the same check as SetMode but ends in
// a plain store, without the call to SetScrollbarMode. The message spells the property in lower
// case, so an error tells which of the two a script has set.
void SetScrollbarModeField(List& list, List::ScrollbarMode mode) {
  int m = static_cast<int>(mode);
  if (m < 0 || m > 2) throw std::invalid_argument("RecycledScrollRect.scrollbarMode: expected 0 to 2");
  list.scrollbarMode = mode;
}
// The counterpart of SetScrollbarModeField; it returns the field itself, as GetMode does through
// the list's accessor.
List::ScrollbarMode GetScrollbarModeField(const List& list) { return list.scrollbarMode; }

// A default argument is not part of a member function's type, so a pointer to List::Refill would
// always demand the position. The optional brings the default back for scripts: without a position
// the list refills at 0, the start. A given position is passed on as it is, with no clamping here.
void Refill(List& list, std::optional<float> position) { list.Refill(position.value_or(0.0f)); }

// Restores the defaults of the C++ method one by one, for the same reason as Refill above. The
// fallback values are written out a second time here, so a default changed in the class
// declaration has to be changed here as well, or scripts and C++ callers would behave differently.
// Completion needs no optional, because an empty std::function already stands for no callback.
void ScrollToIndex(List& list, int dataIndex, std::optional<float> viewportOffset, std::optional<float> cellOffset,
                   std::optional<bool> withSpacing, std::optional<EaseCurve> curve, std::optional<float> duration,
                   std::function<void()> completion, std::optional<List::LoopTargetRule> rule) {
  // With only a data index of 5 given, this calls ScrollToIndex(5, 0, 0, false, Immediate, 0, {},
  // Nearest): a jump that puts the start of cell 5 at the start of the viewport. With both offsets
  // at 0.5 the middle of the cell goes to the middle of the viewport. The completion is moved, not
  // copied, as it is not used again here.
  list.ScrollToIndex(dataIndex, viewportOffset.value_or(0.0f), cellOffset.value_or(0.0f), withSpacing.value_or(false),
                     curve.value_or(EaseCurve::Immediate), duration.value_or(0.0f), std::move(completion),
                     rule.value_or(List::LoopTargetRule::Nearest));
}

}  // namespace

// Registers everything in one pass: the cell base class, the empty cell derived from it, the list
// with its constants and members, and last the named handler types. The module name must not be
// null, since it is also turned into a std::string for the handler names.
void BindRecycledScrollRectLua(lua_State* L, const char* moduleName) {
  // The classes are bound through this module object, while the handler types at the end are
  // registered by full name. Both start from the same moduleName, so the two sets of names stay
  // under one module.
  luakit::Module m(L, moduleName);

  // The two indices differ in a looping list. With 4 data cells that must be repeated twice to
  // cover the viewport, one copy has 8 cells and the laid-out sequence 24, so cellIndex 13 belongs
  // to dataIndex 13 % 4 = 1. Scripts should look up their data by dataIndex, as cellIndex can run
  // past the end of the data.
  m.Class<RecycledCell, engine::MonoBehaviour>("RecycledCell", "The base behaviour of a RecycledScrollRect's cells: the list sets its indices and shown flag, cell classes redraw in Refresh.")
      .Property<&RecycledCell::cellIdentifier>("cellIdentifier", "The pool key: a pooled cell is handed out again only for a prefab whose cell has the same identifier.")
      .Property<&RecycledCell::cellIndex>("cellIndex", "The index in the laid-out sequence (in a looping list, the tripled sequence).")
      .Property<&RecycledCell::dataIndex>("dataIndex", "cellIndex modulo the cell count.")
      .Property<&RecycledCell::isShown>("isShown", "Whether the cell is among the list's shown cells.")
      .Property<&RecycledCell::attachedObject>("attachedObject", "A free object slot for scripts (the list never reads it).")
      .Method<&RecycledCell::Refresh>("Refresh", "Redraws the cell from its data (RefreshShownCells calls it; does nothing in the base class).");
  // Naming RecycledCell as the base is what gives this class the identifier, the indices and
  // Refresh in Lua; nothing is bound again here. It follows its base so that the base is
  // registered first.
  m.Class<EmptyRecycledCell, RecycledCell>("EmptyRecycledCell", "A cell with nothing of its own.");

  {
    // Several settings appear twice: a lower-case name reaches the field alone, the capitalised
    // one goes through the method that also acts on it, so loop = true only stores the flag while
    // Loop = true calls SetLoop. A property bound to a single getter, such as ScrollSize or
    // IsTweening, has no setter. IsSnapping, LoopCopyCellCount and the accessors meant for tests
    // and tools are not bound, so scripts cannot reach them.
    auto c = m.Class<List, engine::MonoBehaviour>("RecycledScrollRect", "Turns the scroll rect on the same object into a one-axis list of cells of their own lengths, asking its data source for the count, lengths and cells and showing only the cells in the viewport.");
    // These tables give scripts names for the enum values, and the numbers in the descriptions
    // repeat those of the enums, so both must follow a change there. EaseCurve has 33 entries, the
    // 32 curves and Immediate, which has no curve function. A new curve needs an enum value, an
    // entry in this table, a static wrapper in the class and a Static binding at the end of the
    // chain.
    c.Constant("ScrollDirection", luakit::EnumTable<List::ScrollDirection>(L, {{"Vertical", List::ScrollDirection::Vertical},
                                                                       {"Horizontal", List::ScrollDirection::Horizontal}}),
                  "The scroll axes: Vertical (0) and Horizontal (1).")
        .Constant("ScrollbarMode", luakit::EnumTable<List::ScrollbarMode>(L, {{"WhenScrollable", List::ScrollbarMode::WhenScrollable},
                                                                      {"Always", List::ScrollbarMode::Always},
                                                                      {"Never", List::ScrollbarMode::Never}}),
                  "When the scroll bar shows: WhenScrollable (0), Always (1) or Never (2).")
        .Constant("CellEdge", luakit::EnumTable<List::CellEdge>(L, {{"Start", List::CellEdge::Start}, {"End", List::CellEdge::End}}),
                  "A cell's edges along the axis: Start (0) and End (1).")
        .Constant("CellInsertPosition",
                  luakit::EnumTable<List::CellInsertPosition>(L, {{"Front", List::CellInsertPosition::Front},
                                                          {"Back", List::CellInsertPosition::Back}}),
                  "Where a newly shown cell goes among the shown cells: Front (0) or Back (1).")
        .Constant("LoopTargetRule", luakit::EnumTable<List::LoopTargetRule>(L, {{"Nearest", List::LoopTargetRule::Nearest},
                                                                        {"Backward", List::LoopTargetRule::Backward},
                                                                        {"Forward", List::LoopTargetRule::Forward}}),
                  "Which copy of a looping list a scroll-to goes to: the Nearest (0), the one Backward (1) or the one Forward (2).")
        .Constant("EaseCurve",
                  luakit::EnumTable<EaseCurve>(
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
                          {"EaseInOutElastic", EaseCurve::EaseInOutElastic}}),
                  "The curves of a scroll-to: Immediate (0, a jump) and the 32 easing curves.");
    // Settings.
    c.Property<&GetDirection, &SetDirection>("direction", "The scroll axis (a RecycledScrollRect.ScrollDirection: 0 vertical, 1 horizontal).")
        .Property<&List::spacing>("spacing", "The gap between two cells.")
        .Property<&List::padding>("padding", "The padding around the cells (an engine.RectOffset; the start and end along the axis count).")
        .Property<&List::loop>("loop", "Whether the cells repeat without end (the setting; Loop also lays the list out again).")
        .Property<&GetScrollbarModeField, &SetScrollbarModeField>("scrollbarMode", "When the scroll bar shows (a RecycledScrollRect.ScrollbarMode; the setting, ScrollbarMode also applies it).")
        .Property<&List::snapEnabled>("snapEnabled", "Whether a fling that slows to snapVelocityThreshold snaps the cell under the watch point into place.")
        .Property<&List::snapVelocityThreshold>("snapVelocityThreshold", "The speed under which a fling snaps.")
        .Property<&List::snapPickOffset>("snapPickOffset", "The watch point that picks the cell to snap, as a fraction of the viewport (0 start, 1 end).")
        .Property<&List::snapViewportOffset>("snapViewportOffset", "Where in the viewport the snapped cell goes (0 start, 1 end).")
        .Property<&List::snapCellOffset>("snapCellOffset", "Which point of the snapped cell goes there (0 start, 1 end).")
        .Property<&List::snapUseSpacing>("snapUseSpacing", "Whether the snapped cell's length counts its spacing.")
        .Property<&List::snapCurve>("snapCurve", "The curve of the snap's move (a RecycledScrollRect.EaseCurve).")
        .Property<&List::snapDuration>("snapDuration", "How long the snap's move takes, in seconds.");
    // Callbacks.
    c.Event<&List::cellShownChanged>("cellShownChanged", {"Raised after a cell is shown or recycled (its isShown tells which).", {"cell: the cell"}})
        .Event<&List::cellRecycling>("cellRecycling", {"Raised before a cell goes to the pool.", {"cell: the cell"}})
        .Event<&List::scrolled>("scrolled", {"Raised when the list moves.", {"scroller: the list", "value: the scroll rect's normalized position", "position: the list's scroll position"}})
        .Event<&List::snapped>("snapped", {"Raised when a snap has brought a cell into place.", {"scroller: the list", "cellIndex: the cell's laid-out index", "dataIndex: its data index", "cell: the shown cell (nil when it is not shown)"}})
        .Event<&List::scrollingChanged>("scrollingChanged", {"Raised when the list starts or stops moving.", {"scroller: the list", "scrolling: whether it moves now"}})
        .Event<&List::tweeningChanged>("tweeningChanged", {"Raised when a scroll-to move starts or ends.", {"scroller: the list", "tweening: whether one runs now"}});
    // Properties.
    c.Property<&GetDataSource, &SetDataSource>("DataSource", "The engine object (a component implementing the data source) that gives the cells, or nil; setting it refills the list on the next update.")
        .Property<&List::ScrollPosition, &List::SetScrollPosition>("ScrollPosition", "The distance of the viewport's start from the content's start (clamped to the last cell's start).")
        .Property<&List::ScrollSize>("ScrollSize", "How far the list can scroll: the content's length less the viewport's.")
        .Property<&List::NormalizedScrollPosition>("NormalizedScrollPosition", "ScrollPosition as a fraction of ScrollSize (0 when nothing scrolls).")
        .Property<&List::Loop, &List::SetLoop>("Loop", "Whether the cells repeat without end; setting it lays the list out again, keeping the view.")
        .Property<&GetMode, &SetMode>("ScrollbarMode", "When the scroll bar shows (a RecycledScrollRect.ScrollbarMode, 0 to 2); setting it applies the mode to the scroll rect.")
        .Property<&List::Velocity, &List::SetVelocity>("Velocity", "The scroll rect's velocity.")
        .Property<&List::LinearVelocity, &List::SetLinearVelocity>("LinearVelocity", "The velocity along the scroll axis.")
        .Property<&List::IsScrolling>("IsScrolling", "Whether the list is moving.")
        .Property<&List::IsTweening>("IsTweening", "Whether a scroll-to move runs.")
        .Property<&List::FirstShownIndex>("FirstShownIndex", "The laid-out index of the first shown cell (-1 when none).")
        .Property<&List::LastShownIndex>("LastShownIndex", "The laid-out index of the last shown cell (-1 when none).")
        .Property<&List::FirstShownDataIndex>("FirstShownDataIndex", "The data index of the first shown cell.")
        .Property<&List::LastShownDataIndex>("LastShownDataIndex", "The data index of the last shown cell.")
        .Property<&List::CellCount>("CellCount", "The number of cells the data source gives.")
        .Property<&List::HostScrollRect>("HostScrollRect", "The scroll rect on the same object.")
        .Property<&List::ViewportSize>("ViewportSize", "The viewport's length along the scroll axis.");
    // Operations.
    c.Method<&List::GetCell>("GetCell", {"For the data source: a pooled cell with the prefab's identifier, else a new copy of the prefab under the content.", {"prefab: the cell prefab", "-> the cell, or nil (with an error) without a prefab"}})
        .Method<&Refill>("Refill", {"Rebuilds the list from the data source and places it at a normalized position.", {"position?: 0 (the default) for the start, 1 for the end"}})
        .Method<&List::RefreshShownCells>("RefreshShownCells", "Calls Refresh on every shown cell.")
        .Method<&List::ClearCells>("ClearCells", "Destroys every shown and pooled cell at once (no callbacks); the next update shows the current range again.")
        .Method<&List::ClearShownCells>("ClearShownCells", "Destroys the shown cells at once (no callbacks); the next update shows the current range again.")
        .Method<&List::ClearPooledCells>("ClearPooledCells", "Destroys the pooled cells.")
        .Method<&List::ToggleLoop>("ToggleLoop", "Switches Loop.")
        .Method<&ScrollToIndex>("ScrollToIndex", {"Moves the list so a point of a cell lies at a point of the viewport, at once or along a curve (a new scroll-to stops a running one).", {"dataIndex: the cell's data index (clamped to the data)", "viewportOffset?: the point of the viewport, 0 start (the default) to 1 end", "cellOffset?: the point of the cell, 0 start (the default) to 1 end", "withSpacing?: whether the cell's length counts its spacing (default false)", "curve?: a RecycledScrollRect.EaseCurve (default Immediate: a jump)", "duration?: the move's time in seconds (default 0)", "completion?: called with no arguments when the move arrives", "loopTargetRule?: in a looping list, which copy to go to (default Nearest)"}})
        .Method<&List::Snap>("Snap", "Brings the cell under the watch point (snapPickOffset) into place with the snap settings now.")
        .Method<&List::OnSnapFinished>("OnSnapFinished", "Ends a snap: gives back the scroll rect's inertia and raises snapped.")
        .Method<&List::GetCellPosition>("GetCellPosition", {"The position of one edge of a laid-out cell from the content's start.", {"cellIndex: the laid-out index", "edge: a RecycledScrollRect.CellEdge (0 start, 1 end)", "-> the position"}})
        .Method<&List::GetDataIndexPosition>("GetDataIndexPosition", {"The position of one edge of a cell by its data index (in a looping list, in the middle copy).", {"dataIndex: the data index", "edge: a RecycledScrollRect.CellEdge (0 start, 1 end)", "-> the position"}})
        .Method<&List::GetCellIndexAt>("GetCellIndexAt", {"The laid-out cell at a position.", {"position: the distance from the content's start", "-> the laid-out index of the first cell ending at or after it"}});
    // The curves.
    c.Static<&List::Linear>("Linear", {"The Linear easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::Spring>("Spring", {"The Spring easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInQuad>("EaseInQuad", {"The EaseInQuad easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseOutQuad>("EaseOutQuad", {"The EaseOutQuad easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInOutQuad>("EaseInOutQuad", {"The EaseInOutQuad easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInCubic>("EaseInCubic", {"The EaseInCubic easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseOutCubic>("EaseOutCubic", {"The EaseOutCubic easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInOutCubic>("EaseInOutCubic", {"The EaseInOutCubic easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInQuart>("EaseInQuart", {"The EaseInQuart easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseOutQuart>("EaseOutQuart", {"The EaseOutQuart easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInOutQuart>("EaseInOutQuart", {"The EaseInOutQuart easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInQuint>("EaseInQuint", {"The EaseInQuint easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseOutQuint>("EaseOutQuint", {"The EaseOutQuint easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInOutQuint>("EaseInOutQuint", {"The EaseInOutQuint easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInSine>("EaseInSine", {"The EaseInSine easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseOutSine>("EaseOutSine", {"The EaseOutSine easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInOutSine>("EaseInOutSine", {"The EaseInOutSine easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInExpo>("EaseInExpo", {"The EaseInExpo easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseOutExpo>("EaseOutExpo", {"The EaseOutExpo easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInOutExpo>("EaseInOutExpo", {"The EaseInOutExpo easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInCirc>("EaseInCirc", {"The EaseInCirc easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseOutCirc>("EaseOutCirc", {"The EaseOutCirc easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInOutCirc>("EaseInOutCirc", {"The EaseInOutCirc easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInBounce>("EaseInBounce", {"The EaseInBounce easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseOutBounce>("EaseOutBounce", {"The EaseOutBounce easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInOutBounce>("EaseInOutBounce", {"The EaseInOutBounce easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInBack>("EaseInBack", {"The EaseInBack easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseOutBack>("EaseOutBack", {"The EaseOutBack easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInOutBack>("EaseInOutBack", {"The EaseInOutBack easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInElastic>("EaseInElastic", {"The EaseInElastic easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseOutElastic>("EaseOutElastic", {"The EaseOutElastic easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}})
        .Static<&List::EaseInOutElastic>("EaseInOutElastic", {"The EaseInOutElastic easing curve.", {"s: the start value", "e: the end value", "t: the time, 0 to 1", "-> the value at t"}});
  }

  // The handler types of the six callbacks, made from Lua functions by the delegate factory.
  const std::string cls = std::string(moduleName) + ".RecycledScrollRect.";
  // The prefix already ends in a dot, so for a module named "ui" the full name is
  // "ui.RecycledScrollRect.CellHandlerA". The signature in the template argument has to match the
  // arguments of the cellShownChanged event, which passes just the cell.
  luakit::DelegateFactory::Register<void(RecycledCell*)>(L, cls + "CellHandlerA",
                                                          {"A handler made from a Lua function for cellShownChanged.", {"cell: the cell"}});
  // Same C++ signature as CellHandlerA, so the registered name is all that separates the two. This
  // one is for cellRecycling, which runs before the cell goes to the pool, so the handler can
  // still let go of what it attached to the cell.
  luakit::DelegateFactory::Register<void(RecycledCell*)>(L, cls + "CellHandlerB",
                                                          {"A handler made from a Lua function for cellRecycling.", {"cell: the cell"}});
  // The two numbers are on different scales: value is the scroll rect's normalized pair, position
  // is in content units, so 120 means that the viewport's start lies 120 units past the content's
  // start.
  luakit::DelegateFactory::Register<void(List*, engine::Vector2, float)>(L, cls + "ScrolledHandler",
      {"A handler made from a Lua function for scrolled.", {"scroller: the list", "value: the scroll rect's normalized position", "position: the list's scroll position"}});
  // Two ints stand side by side, so swapping them would still compile: the laid-out index comes
  // first, the data index second. In a looping list of 5 cells with no extra repeats, a snap onto
  // laid-out cell 7 passes 7 and 7 % 5 = 2. A handler has to check the cell for nil before using
  // it.
  luakit::DelegateFactory::Register<void(List*, int, int, RecycledCell*)>(L, cls + "SnappedHandler",
      {"A handler made from a Lua function for snapped.", {"scroller: the list", "cellIndex: the cell's laid-out index", "dataIndex: its data index", "cell: the shown cell (nil when it is not shown)"}});
  // One handler serves both the start and the stop of a movement, told apart by the bool. The list
  // comes first, so a single Lua function can serve several lists.
  luakit::DelegateFactory::Register<void(List*, bool)>(L, cls + "ScrollingChangedHandler",
      {"A handler made from a Lua function for scrollingChanged.", {"scroller: the list", "scrolling: whether it moves now"}});
  // Shares its signature with ScrollingChangedHandler and is kept apart by name alone. It
  // completes the six names, one for each event bound above; a new event with a handler type of
  // its own needs an alias in the class, an Event binding and a registration here.
  luakit::DelegateFactory::Register<void(List*, bool)>(L, cls + "TweeningChangedHandler",
      {"A handler made from a Lua function for tweeningChanged.", {"scroller: the list", "tweening: whether a scroll-to move runs now"}});
}

}  // namespace shell
