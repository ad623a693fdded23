// Lua exports of the math value types.
#include "host/engine/math/math_lua.h"

namespace engine::lua {

namespace {
auto Lx1(Vector3 f) { return Quaternion::LookRotation(f); }
auto Lx2(const Quaternion& a, const Quaternion& b) { return a * b; }
auto Lx3(const Quaternion& q, const Vector3& v) { return q * v; }
auto Lx4(const Color& a, const Color& b) { return a * b; }
}  // namespace


namespace {
template <class V>
V Add(const V& a, const V& b) {
  return a + b;
}
template <class V>
V Sub(const V& a, const V& b) {
  return a - b;
}
template <class V>
V Neg(const V& a) {
  return -a;
}
template <class V>
V MulN(const V& a, float d) {
  return a * d;
}
template <class V>
V NMul(float d, const V& a) {
  return a * d;
}
template <class V>
V DivN(const V& a, float d) {
  return a / d;
}
template <class V>
bool Eq(const V& a, const V& b) {
  return a == b;
}
}  // namespace

void RegisterMath(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);

  m.Class<Vector2>("Vector2")
      .Constructor<luakit::Ctor<>, luakit::Ctor<float, float>>()
      .Property<&Vector2::x>("x")
      .Property<&Vector2::y>("y")
      .Property<&Vector2::magnitude>("magnitude")
      .Property<&Vector2::sqrMagnitude>("sqrMagnitude")
      .Property<&Vector2::normalized>("normalized")
      .Method<&Vector2::Normalize>("Normalize")
      .Method<&Vector2::Set>("Set")
      .Method<&Vector2::ToString>("ToString")
      .StaticProperty<&Vector2::zero>("zero")
      .StaticProperty<&Vector2::one>("one")
      .StaticProperty<&Vector2::up>("up")
      .StaticProperty<&Vector2::down>("down")
      .StaticProperty<&Vector2::left>("left")
      .StaticProperty<&Vector2::right>("right")
      .Static<&Vector2::Dot>("Dot")
      .Static<&Vector2::Distance>("Distance")
      .Static<&Vector2::Lerp>("Lerp")
      .Static<&Vector2::LerpUnclamped>("LerpUnclamped")
      .Static<&Vector2::Angle>("Angle")
      .Static<&Vector2::Scale>("Scale")
      .Static<&Vector2::Min>("Min")
      .Static<&Vector2::Max>("Max")
      .Static<&Vector2::MoveTowards>("MoveTowards")
      .Static<&Vector2::ClampMagnitude>("ClampMagnitude")
      .Meta<&Add<Vector2>>("__add")
      .Meta<&Sub<Vector2>>("__sub")
      .Meta<&Neg<Vector2>>("__unm")
      .Meta<&MulN<Vector2>, &NMul<Vector2>>("__mul")
      .Meta<&DivN<Vector2>>("__div");

  m.Class<Vector3>("Vector3")
      .Constructor<luakit::Ctor<>, luakit::Ctor<float, float>, luakit::Ctor<float, float, float>>()
      .Property<&Vector3::x>("x")
      .Property<&Vector3::y>("y")
      .Property<&Vector3::z>("z")
      .Property<&Vector3::magnitude>("magnitude")
      .Property<&Vector3::sqrMagnitude>("sqrMagnitude")
      .Property<&Vector3::normalized>("normalized")
      .Method<static_cast<void (Vector3::*)()>(&Vector3::Normalize)>("Normalize")
      .Method<&Vector3::Set>("Set")
      .Method<&Vector3::ToString>("ToString")
      .StaticProperty<&Vector3::zero>("zero")
      .StaticProperty<&Vector3::one>("one")
      .StaticProperty<&Vector3::up>("up")
      .StaticProperty<&Vector3::down>("down")
      .StaticProperty<&Vector3::left>("left")
      .StaticProperty<&Vector3::right>("right")
      .StaticProperty<&Vector3::forward>("forward")
      .StaticProperty<&Vector3::back>("back")
      .Static<&Vector3::Dot>("Dot")
      .Static<&Vector3::Cross>("Cross")
      .Static<&Vector3::Distance>("Distance")
      .Static<&Vector3::Magnitude>("Magnitude")
      .Static<static_cast<Vector3 (*)(Vector3)>(&Vector3::Normalize)>("NormalizeOf")
      .Static<&Vector3::Lerp>("Lerp")
      .Static<&Vector3::LerpUnclamped>("LerpUnclamped")
      .Static<&Vector3::MoveTowards>("MoveTowards")
      .Static<&Vector3::Angle>("Angle")
      .Static<&Vector3::SignedAngle>("SignedAngle")
      .Static<&Vector3::Scale>("Scale")
      .Static<&Vector3::Min>("Min")
      .Static<&Vector3::Max>("Max")
      .Static<&Vector3::ClampMagnitude>("ClampMagnitude")
      .Static<&Vector3::Project>("Project")
      .Static<&Vector3::ProjectOnPlane>("ProjectOnPlane")
      .Static<&Vector3::Reflect>("Reflect")
      .Meta<&Add<Vector3>>("__add")
      .Meta<&Sub<Vector3>>("__sub")
      .Meta<&Neg<Vector3>>("__unm")
      .Meta<&MulN<Vector3>, &NMul<Vector3>>("__mul")
      .Meta<&DivN<Vector3>>("__div");

  m.Class<Vector4>("Vector4")
      .Constructor<luakit::Ctor<>, luakit::Ctor<float, float, float, float>>()
      .Property<&Vector4::x>("x")
      .Property<&Vector4::y>("y")
      .Property<&Vector4::z>("z")
      .Property<&Vector4::w>("w")
      .Property<&Vector4::magnitude>("magnitude")
      .Method<&Vector4::ToString>("ToString")
      .StaticProperty<&Vector4::zero>("zero")
      .StaticProperty<&Vector4::one>("one")
      .Meta<&Add<Vector4>>("__add")
      .Meta<&Sub<Vector4>>("__sub")
      .Meta<&MulN<Vector4>, &NMul<Vector4>>("__mul");

  m.Class<Vector2Int>("Vector2Int")
      .Constructor<luakit::Ctor<>, luakit::Ctor<int, int>>()
      .Property<&Vector2Int::x>("x")
      .Property<&Vector2Int::y>("y");
  m.Class<Vector3Int>("Vector3Int")
      .Constructor<luakit::Ctor<>, luakit::Ctor<int, int>, luakit::Ctor<int, int, int>>()
      .Property<&Vector3Int::x>("x")
      .Property<&Vector3Int::y>("y")
      .Property<&Vector3Int::z>("z");

  m.Class<Quaternion>("Quaternion")
      .Constructor<luakit::Ctor<>, luakit::Ctor<float, float, float, float>>()
      .Property<&Quaternion::x>("x")
      .Property<&Quaternion::y>("y")
      .Property<&Quaternion::z>("z")
      .Property<&Quaternion::w>("w")
      .Property<&Quaternion::eulerAngles>("eulerAngles")
      .Method<&Quaternion::ToString>("ToString")
      .StaticProperty<&Quaternion::identity>("identity")
      .Static<static_cast<Quaternion (*)(float, float, float)>(&Quaternion::Euler),
              static_cast<Quaternion (*)(Vector3)>(&Quaternion::Euler)>("Euler")
      .Static<&Quaternion::AngleAxis>("AngleAxis")
      .Static<&Lx1, &Quaternion::LookRotation>("LookRotation")
      .Static<&Quaternion::FromToRotation>("FromToRotation")
      .Static<&Quaternion::Inverse>("Inverse")
      .Static<&Quaternion::Dot>("Dot")
      .Static<&Quaternion::Angle>("Angle")
      .Static<&Quaternion::Slerp>("Slerp")
      .Static<&Quaternion::Lerp>("Lerp")
      .Static<&Quaternion::RotateTowards>("RotateTowards")
      .Static<&Quaternion::Normalize>("Normalize")
      .Meta<&Lx2,
            &Lx3>("__mul");

  m.Class<Color>("Color")
      .Constructor<luakit::Ctor<>, luakit::Ctor<float, float, float>, luakit::Ctor<float, float, float, float>>()
      .Property<&Color::r>("r")
      .Property<&Color::g>("g")
      .Property<&Color::b>("b")
      .Property<&Color::a>("a")
      .Method<&Color::ToString>("ToString")
      .StaticProperty<&Color::red>("red")
      .StaticProperty<&Color::green>("green")
      .StaticProperty<&Color::blue>("blue")
      .StaticProperty<&Color::white>("white")
      .StaticProperty<&Color::black>("black")
      .StaticProperty<&Color::yellow>("yellow")
      .StaticProperty<&Color::cyan>("cyan")
      .StaticProperty<&Color::magenta>("magenta")
      .StaticProperty<&Color::gray>("gray")
      .StaticProperty<&Color::grey>("grey")
      .StaticProperty<&Color::clear>("clear")
      .Static<&Color::Lerp>("Lerp")
      .Meta<&Add<Color>>("__add")
      .Meta<&Sub<Color>>("__sub")
      .Meta<&Lx4, &MulN<Color>, &NMul<Color>>("__mul")
      .Meta<&DivN<Color>>("__div");
  m.Class<Color32>("Color32")
      .Constructor<luakit::Ctor<>, luakit::Ctor<std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t>>()
      .Property<&Color32::r>("r")
      .Property<&Color32::g>("g")
      .Property<&Color32::b>("b")
      .Property<&Color32::a>("a");

  m.Class<Rect>("Rect")
      .Constructor<luakit::Ctor<>, luakit::Ctor<float, float, float, float>, luakit::Ctor<Vector2, Vector2>>()
      .Property<&Rect::x>("x")
      .Property<&Rect::y>("y")
      .Property<&Rect::width>("width")
      .Property<&Rect::height>("height")
      .Property<&Rect::xMin, &Rect::setXMin>("xMin")
      .Property<&Rect::yMin, &Rect::setYMin>("yMin")
      .Property<&Rect::xMax, &Rect::setXMax>("xMax")
      .Property<&Rect::yMax, &Rect::setYMax>("yMax")
      .Property<&Rect::position, &Rect::setPosition>("position")
      .Property<&Rect::size, &Rect::setSize>("size")
      .Property<&Rect::center, &Rect::setCenter>("center")
      .Property<&Rect::min>("min")
      .Property<&Rect::max>("max")
      .Method<&Rect::Set>("Set")
      .Method<&Rect::Contains>("Contains")
      .Method<static_cast<bool (Rect::*)(const Rect&) const>(&Rect::Overlaps),
              static_cast<bool (Rect::*)(const Rect&, bool) const>(&Rect::Overlaps)>("Overlaps")
      .Method<&Rect::ToString>("ToString")
      .StaticProperty<&Rect::zero>("zero")
      .Static<&Rect::MinMaxRect>("MinMaxRect");
}

}  // namespace engine::lua
