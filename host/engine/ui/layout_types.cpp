/*
 * Describes the layout components to the type registry, so that their settings can be read from
 * JSON and written back by field name. RegisterAll ties each name to the component's own getter
 * and setter, so a loaded value takes the same path as one set from code; for a LayoutGroup's
 * padding that marks the layout for rebuild when the value differs. RegisterLayoutTypes runs it
 * once however often it is asked, and a namespace-scope constant asks during static
 * initialization.
 */
#include "host/engine/ui/layout_types.h"

#include <string>

#include <nlohmann/json.hpp>

#include "host/engine/core/type_registry.h"
#include "host/engine/ui/content_size_fitter.h"
#include "host/engine/ui/grid_layout_group.h"
#include "host/engine/ui/horizontal_layout_group.h"
#include "host/engine/ui/layout_element.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/ui_fields.h"
#include "host/engine/ui/vertical_layout_group.h"

namespace engine {

namespace {

using json = nlohmann::json;

template <class T>
using Fields = ui_fields::FieldSet<T>;

// Registers T under the given string with Base as its parent type, and wraps the registry's result
// so that the field calls can be chained on it.
template <class T, class Base>
Fields<T> Type(const char* name) {
  return Fields<T>{TypeRegistry::Instance().Register<T, Base>(name)};
}

// Padding as [left, right, top, bottom] or {"left", "right", "top", "bottom"}.
RectOffset ReadPadding(const json& j) {
  // Goes through double, so a fraction is accepted and cut toward zero: 7.9 gives 7 and -7.9 gives
  // -7. Strings, booleans and null throw.
  auto num = [](const json& v) {
    if (!v.is_number()) throw FieldError("padding", "expected numbers");
    return static_cast<int>(v.get<double>());
  };
  // An array of any other length drops through to the error at the end.
  if (j.is_array() && j.size() == 4) return RectOffset(num(j[0]), num(j[1]), num(j[2]), num(j[3]));
  // Absent sides count as 0, so an object with only left set to 8 gives 8, 0, 0, 0. A side that is
  // present but null is not absent, and throws.
  if (j.is_object())
    return RectOffset(num(j.value("left", json(0))), num(j.value("right", json(0))), num(j.value("top", json(0))),
                      num(j.value("bottom", json(0))));
  throw FieldError("padding", "expected [left, right, top, bottom]");
}

void RegisterAll() {
  {
    auto f = Type<LayoutGroup, UIBehaviour>("LayoutGroup");
    f.t.Field(
        "padding", [](LayoutGroup& self, const json& j, const SerializeContext&) { self.setPadding(ReadPadding(j)); },
        [](const LayoutGroup& self, const SerializeContext&) {
          // Written in the order the array form is read, so the value round-trips; padding loaded
          // as an object comes back out as an array.
          RectOffset p = self.padding();
          return json::array({p.left, p.right, p.top, p.bottom});
        });
    // Nine values, 0 to 8, three to a row: GetAlignmentOnAxis takes the column as a % 3 and the
    // row as a / 3, so 5 means 1 along x and 0.5 along y.
    f.Enum<TextAnchor>("childAlignment", &LayoutGroup::childAlignment, &LayoutGroup::setChildAlignment, 9);
  }
  {
    using G = HorizontalOrVerticalLayoutGroup;
    // The fields sit on the shared base, since the horizontal and vertical groups below register
    // none of their own.
    Type<G, LayoutGroup>("HorizontalOrVerticalLayoutGroup")
        .Value<float>("spacing", &G::spacing, &G::setSpacing)
        .Value<bool>("childForceExpandWidth", &G::childForceExpandWidth, &G::setChildForceExpandWidth)
        .Value<bool>("childForceExpandHeight", &G::childForceExpandHeight, &G::setChildForceExpandHeight)
        .Value<bool>("childControlWidth", &G::childControlWidth, &G::setChildControlWidth)
        .Value<bool>("childControlHeight", &G::childControlHeight, &G::setChildControlHeight)
        .Value<bool>("childScaleWidth", &G::childScaleWidth, &G::setChildScaleWidth)
        .Value<bool>("childScaleHeight", &G::childScaleHeight, &G::setChildScaleHeight)
        .Value<bool>("reverseArrangement", &G::reverseArrangement, &G::setReverseArrangement);
  }
  Type<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>("HorizontalLayoutGroup");
  Type<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>("VerticalLayoutGroup");
  {
    using G = GridLayoutGroup;
    // Here spacing is a vector, while the horizontal and vertical groups read a single number
    // under the same name.
    Type<G, LayoutGroup>("GridLayoutGroup")
        .Vec2("cellSize", &G::cellSize, &G::setCellSize)
        .Vec2("spacing", &G::spacing, &G::setSpacing)
        .Enum<G::Corner>("startCorner", &G::startCorner, &G::setStartCorner, 4)
        .Enum<G::Axis>("startAxis", &G::startAxis, &G::setStartAxis, 2)
        .Enum<G::Constraint>("constraint", &G::constraint, &G::setConstraint, 3)
        .Value<int>("constraintCount", &G::constraintCount, &G::setConstraintCount);
  }
  {
    using E = LayoutElement;
    Type<E, UIBehaviour>("LayoutElement")
        .Value<bool>("ignoreLayout", &E::ignoreLayout, &E::setIgnoreLayout)
        .Value<float>("minWidth", &E::minWidth, &E::setMinWidth)
        .Value<float>("minHeight", &E::minHeight, &E::setMinHeight)
        .Value<float>("preferredWidth", &E::preferredWidth, &E::setPreferredWidth)
        .Value<float>("preferredHeight", &E::preferredHeight, &E::setPreferredHeight)
        .Value<float>("flexibleWidth", &E::flexibleWidth, &E::setFlexibleWidth)
        .Value<float>("flexibleHeight", &E::flexibleHeight, &E::setFlexibleHeight)
        .Value<int>("layoutPriority", &E::layoutPriority, &E::setLayoutPriority);
  }
  {
    using C = ContentSizeFitter;
    Type<C, UIBehaviour>("ContentSizeFitter")
        .Enum<C::FitMode>("horizontalFit", &C::horizontalFit, &C::setHorizontalFit, 3)
        .Enum<C::FitMode>("verticalFit", &C::verticalFit, &C::setVerticalFit, 3);
  }
  {
    using S = ScrollRect;
    Type<S, UIBehaviour>("ScrollRect")
        .Reference<RectTransform>("content", &S::content, &S::setContent)
        .Value<bool>("horizontal", &S::horizontal, &S::setHorizontal)
        .Value<bool>("vertical", &S::vertical, &S::setVertical)
        .Enum<S::MovementType>("movementType", &S::movementType, &S::setMovementType, 3)
        .Value<float>("elasticity", &S::elasticity, &S::setElasticity)
        .Value<bool>("inertia", &S::inertia, &S::setInertia)
        .Value<float>("decelerationRate", &S::decelerationRate, &S::setDecelerationRate)
        .Value<float>("scrollSensitivity", &S::scrollSensitivity, &S::setScrollSensitivity)
        .Reference<RectTransform>("viewport", &S::viewport, &S::setViewport)
        .Reference<Scrollbar>("horizontalScrollbar", &S::horizontalScrollbar, &S::setHorizontalScrollbar)
        .Reference<Scrollbar>("verticalScrollbar", &S::verticalScrollbar, &S::setVerticalScrollbar)
        .Enum<S::ScrollbarVisibility>("horizontalScrollbarVisibility", &S::horizontalScrollbarVisibility,
                                      &S::setHorizontalScrollbarVisibility, 3)
        .Enum<S::ScrollbarVisibility>("verticalScrollbarVisibility", &S::verticalScrollbarVisibility,
                                      &S::setVerticalScrollbarVisibility, 3)
        .Value<float>("horizontalScrollbarSpacing", &S::horizontalScrollbarSpacing, &S::setHorizontalScrollbarSpacing)
        .Value<float>("verticalScrollbarSpacing", &S::verticalScrollbarSpacing, &S::setVerticalScrollbarSpacing);
  }
}

}  // namespace

void RegisterLayoutTypes() {
  // A local static runs its initializer once, even when several threads call together. Were
  // RegisterAll to throw, the static would stay unset and the next call would run it again.
  static const bool done = [] {
    RegisterAll();
    return true;
  }();
  (void)done;
}

namespace {
// The order against globals of other files is not fixed; the local static above keeps it to one
// registration whichever caller comes first.
const bool kRegistered = [] {
  RegisterLayoutTypes();
  return true;
}();
}  // namespace

}  // namespace engine
