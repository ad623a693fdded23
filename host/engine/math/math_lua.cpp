// Lua exports of the math value types.
#include "host/engine/math/math_lua.h"

namespace engine::lua {

namespace {
// The one-argument form of LookRotation. A C++ default argument is not part of a function's
// pointer type, so &Quaternion::LookRotation on its own always takes both vectors. This wrapper
// lets the compiler fill in the up vector and gives scripts a separate overload to call.
auto Lx1(Vector3 f) { return Quaternion::LookRotation(f); }
// Rotation times rotation. The operator is overloaded, so a named function with fixed parameter
// types is used as the template argument below. Order matters: b is applied first, then a.
auto Lx2(const Quaternion& a, const Quaternion& b) { return a * b; }
// Rotation times vector, the second meaning of * for a quaternion. The rotation has to be on the
// left; no form with the vector first is registered.
auto Lx3(const Quaternion& q, const Vector3& v) { return q * v; }
// Colour times colour, channel by channel and alpha included: (1, 0.5, 0, 1) * (0.5, 0.5, 1, 1)
// gives (0.5, 0.25, 0, 1). It sits beside MulN and NMul in Color's __mul.
auto Lx4(const Color& a, const Color& b) { return a * b; }
}  // namespace


namespace {
// The templates from here on give each operator a name, so that its address can be a template
// argument, as in &Add<Vector2>. One template serves several types, whether a type defines the
// operator as a member or as a free function. A type without the operator fails to compile only
// when its instance is named in RegisterMath.
template <class V>
V Add(const V& a, const V& b) {
  return a + b;
}
// The order is kept: a is the left operand in the script and b is taken from it.
template <class V>
V Sub(const V& a, const V& b) {
  return a - b;
}
// Needs a unary minus on V. Color defines none, so naming Neg<Color> would not compile; Vector2
// and Vector3 use it below.
template <class V>
V Neg(const V& a) {
  return -a;
}
// The number is on the right, as in v * 2. It is a float here, so a Lua number loses its extra
// precision.
template <class V>
V MulN(const V& a, float d) {
  return a * d;
}
// The number is on the left, as in 2 * v. Lua passes operands to __mul in the order they were
// written, so this needs its own signature. The body still computes a * d, which gives the same
// product and asks V for just one scaling operator.
template <class V>
V NMul(float d, const V& a) {
  return a * d;
}
// There is no number-first partner, so 1 / v has no overload. For Color each channel is divided as
// a plain float, so a divisor of 0 gives infinity for a channel of 1 and NaN for a channel of 0.
template <class V>
V DivN(const V& a, float d) {
  return a / d;
}
template <class V>
bool Eq(const V& a, const V& b) {
  return a == b;
}
}  // namespace

// Describes each math type to Lua in one chain of calls per type. The template arguments name C++
// members, so renaming a member breaks the build here, while the quoted names are what scripts
// use, and changing one breaks scripts without a compile error. In the help lists "|" separates
// the overloads, in the order of the template arguments, and "->" marks the result. Keep both
// orders in step when adding an overload. The ValueTraits in the header must be seen before these
// types are used.
void RegisterMath(lua_State* L) {
  // Each type below is registered through this module, so scripts reach them under one table, as
  // in engine.Vector2.
  luakit::Module m(L, kLuaNamespace);

  // The constructor's help opens with "|" because its first overload takes no arguments.
  // Magnitude, sqrMagnitude and normalized are registered without a setter. Normalize alters the
  // vector it is called on, while normalized leaves it as it was: for (3, 4) the magnitude is 5
  // and normalized is (0.6, 0.8). Since vectors travel as copies, a script that changes one it got
  // from elsewhere must assign it back. ClampMagnitude((3, 4), 10) leaves the vector as it is,
  // while a limit of 1 gives (0.6, 0.8).
  m.Class<Vector2>("Vector2", "A 2D vector or point (a value type: copied when passed).")
      .Constructor<luakit::Ctor<>, luakit::Ctor<float, float>>({"Makes a vector (0, 0), or from its components.", {"|", "x: the x component", "y: the y component", "-> the vector"}})
      .Property<&Vector2::x>("x", "The x component.")
      .Property<&Vector2::y>("y", "The y component.")
      .Property<&Vector2::magnitude>("magnitude", "The vector's length.")
      .Property<&Vector2::sqrMagnitude>("sqrMagnitude", "The squared length (cheaper than magnitude).")
      .Property<&Vector2::normalized>("normalized", "The vector scaled to length 1 (zero stays zero).")
      .Method<&Vector2::Normalize>("Normalize", "Scales the vector to length 1 in place (zero stays zero).")
      .Method<&Vector2::Set>("Set", {"Sets both components.", {"x: the x component", "y: the y component"}})
      .Method<&Vector2::ToString>("ToString", {"The value as text.", {"-> the text, e.g. \"(1.00, 2.00)\""}})
      .StaticProperty<&Vector2::zero>("zero", "All components 0.")
      .StaticProperty<&Vector2::one>("one", "All components 1.")
      .StaticProperty<&Vector2::up>("up", "(0, 1).")
      .StaticProperty<&Vector2::down>("down", "(0, -1).")
      .StaticProperty<&Vector2::left>("left", "(-1, 0).")
      .StaticProperty<&Vector2::right>("right", "(1, 0).")
      .Static<&Vector2::Dot>("Dot", {"The dot product.", {"a: a vector", "b: another", "-> the product"}})
      .Static<&Vector2::Distance>("Distance", {"The distance between two points.", {"a: a point", "b: another", "-> the distance"}})
      .Static<&Vector2::Lerp>("Lerp", {"Interpolates between two values, t clamped to 0..1.", {"a: the value at 0", "b: the value at 1", "t: the fraction", "-> the value"}})
      .Static<&Vector2::LerpUnclamped>("LerpUnclamped", {"Interpolates or extrapolates between two vectors (t not clamped).", {"a: the value at 0", "b: the value at 1", "t: the fraction", "-> the vector"}})
      .Static<&Vector2::Angle>("Angle", {"The unsigned angle between two vectors in degrees.", {"from: a vector", "to: another", "-> 0 to 180"}})
      .Static<&Vector2::Scale>("Scale", {"Multiplies two vectors component by component.", {"a: a vector", "b: another", "-> the product"}})
      .Static<&Vector2::Min>("Min", {"The smallest components of two vectors.", {"a: a vector", "b: another", "-> the vector"}})
      .Static<&Vector2::Max>("Max", {"The largest components of two vectors.", {"a: a vector", "b: another", "-> the vector"}})
      .Static<&Vector2::MoveTowards>("MoveTowards", {"A point moved from current towards target by at most a distance, never past it.", {"current: the start", "target: the goal", "maxDistanceDelta: the longest move", "-> the point"}})
      .Static<&Vector2::ClampMagnitude>("ClampMagnitude", {"The vector shortened to at most a length.", {"vector: the vector", "maxLength: the longest length", "-> the vector"}})
      .Meta<&Add<Vector2>>("__add", {"a + b, component by component.", {"a: a value", "b: another", "-> the sum"}})
      .Meta<&Sub<Vector2>>("__sub", {"a - b, component by component.", {"a: a value", "b: another", "-> the difference"}})
      .Meta<&Neg<Vector2>>("__unm", {"-a, every component negated.", {"a: the value", "-> the negated value"}})
      .Meta<&MulN<Vector2>, &NMul<Vector2>>("__mul", {"v * d or d * v: every component multiplied by a number.", {"v: the vector", "d: the number", "|", "d: the number", "v: the vector", "-> the product"}})
      .Meta<&DivN<Vector2>>("__div", {"a / d, every component divided.", {"a: the value", "d: the divisor", "-> the quotient"}});

  // C++ has two functions called Normalize, a member that works in place and a static one that
  // returns a new vector, so each static_cast picks one by its signature. They go to Lua under
  // different names: v:Normalize() changes v, and Vector3.NormalizeOf(v) returns the result and
  // leaves v alone. Without the casts the address would be ambiguous. The constructor lists two
  // and three floats as separate overloads, so Vector3(1, 2) gives (1, 2, 0). Swapping the
  // arguments of Cross flips the sign of its result.
  m.Class<Vector3>("Vector3", "A 3D vector or point (a value type: copied when passed).")
      .Constructor<luakit::Ctor<>, luakit::Ctor<float, float>, luakit::Ctor<float, float, float>>({"Makes a vector (0, 0, 0), or from its components (z 0 when left out).", {"|", "x: the x component", "y: the y component", "|", "x: the x component", "y: the y component", "z: the z component", "-> the vector"}})
      .Property<&Vector3::x>("x", "The x component.")
      .Property<&Vector3::y>("y", "The y component.")
      .Property<&Vector3::z>("z", "The z component.")
      .Property<&Vector3::magnitude>("magnitude", "The vector's length.")
      .Property<&Vector3::sqrMagnitude>("sqrMagnitude", "The squared length (cheaper than magnitude).")
      .Property<&Vector3::normalized>("normalized", "The vector scaled to length 1 (zero stays zero).")
      .Method<static_cast<void (Vector3::*)()>(&Vector3::Normalize)>("Normalize", "Scales the vector to length 1 in place (zero stays zero).")
      .Method<&Vector3::Set>("Set", {"Sets the three components.", {"x: the x component", "y: the y component", "z: the z component"}})
      .Method<&Vector3::ToString>("ToString", {"The value as text.", {"-> the text, e.g. \"(1.00, 2.00)\""}})
      .StaticProperty<&Vector3::zero>("zero", "All components 0.")
      .StaticProperty<&Vector3::one>("one", "All components 1.")
      .StaticProperty<&Vector3::up>("up", "(0, 1, 0).")
      .StaticProperty<&Vector3::down>("down", "(0, -1, 0).")
      .StaticProperty<&Vector3::left>("left", "(-1, 0, 0).")
      .StaticProperty<&Vector3::right>("right", "(1, 0, 0).")
      .StaticProperty<&Vector3::forward>("forward", "(0, 0, 1).")
      .StaticProperty<&Vector3::back>("back", "(0, 0, -1).")
      .Static<&Vector3::Dot>("Dot", {"The dot product.", {"a: a vector", "b: another", "-> the product"}})
      .Static<&Vector3::Cross>("Cross", {"The cross product.", {"a: a vector", "b: another", "-> the vector at right angles to both"}})
      .Static<&Vector3::Distance>("Distance", {"The distance between two points.", {"a: a point", "b: another", "-> the distance"}})
      .Static<&Vector3::Magnitude>("Magnitude", {"A vector's length.", {"v: the vector", "-> the length"}})
      .Static<static_cast<Vector3 (*)(Vector3)>(&Vector3::Normalize)>("NormalizeOf", {"A vector scaled to length 1 (zero stays zero).", {"v: the vector", "-> the unit vector"}})
      .Static<&Vector3::Lerp>("Lerp", {"Interpolates between two values, t clamped to 0..1.", {"a: the value at 0", "b: the value at 1", "t: the fraction", "-> the value"}})
      .Static<&Vector3::LerpUnclamped>("LerpUnclamped", {"Interpolates or extrapolates between two vectors (t not clamped).", {"a: the value at 0", "b: the value at 1", "t: the fraction", "-> the vector"}})
      .Static<&Vector3::MoveTowards>("MoveTowards", {"A point moved from current towards target by at most a distance, never past it.", {"current: the start", "target: the goal", "maxDistanceDelta: the longest move", "-> the point"}})
      .Static<&Vector3::Angle>("Angle", {"The unsigned angle between two vectors in degrees.", {"from: a vector", "to: another", "-> 0 to 180"}})
      .Static<&Vector3::SignedAngle>("SignedAngle", {"The angle between two vectors in degrees, signed by the turn about an axis.", {"from: a vector", "to: another", "axis: the axis the sign is measured about", "-> -180 to 180"}})
      .Static<&Vector3::Scale>("Scale", {"Multiplies two vectors component by component.", {"a: a vector", "b: another", "-> the product"}})
      .Static<&Vector3::Min>("Min", {"The smallest components of two vectors.", {"a: a vector", "b: another", "-> the vector"}})
      .Static<&Vector3::Max>("Max", {"The largest components of two vectors.", {"a: a vector", "b: another", "-> the vector"}})
      .Static<&Vector3::ClampMagnitude>("ClampMagnitude", {"The vector shortened to at most a length.", {"vector: the vector", "maxLength: the longest length", "-> the vector"}})
      .Static<&Vector3::Project>("Project", {"A vector projected onto another.", {"vector: the vector", "onNormal: the direction projected on", "-> the projection"}})
      .Static<&Vector3::ProjectOnPlane>("ProjectOnPlane", {"A vector projected onto a plane.", {"vector: the vector", "planeNormal: the plane's normal", "-> the projection"}})
      .Static<&Vector3::Reflect>("Reflect", {"A direction reflected off a plane.", {"inDirection: the incoming direction", "inNormal: the plane's normal", "-> the reflected direction"}})
      .Meta<&Add<Vector3>>("__add", {"a + b, component by component.", {"a: a value", "b: another", "-> the sum"}})
      .Meta<&Sub<Vector3>>("__sub", {"a - b, component by component.", {"a: a value", "b: another", "-> the difference"}})
      .Meta<&Neg<Vector3>>("__unm", {"-a, every component negated.", {"a: the value", "-> the negated value"}})
      .Meta<&MulN<Vector3>, &NMul<Vector3>>("__mul", {"v * d or d * v: every component multiplied by a number.", {"v: the vector", "d: the number", "|", "d: the number", "v: the vector", "-> the product"}})
      .Meta<&DivN<Vector3>>("__div", {"a / d, every component divided.", {"a: the value", "d: the divisor", "-> the quotient"}});

  // Takes either no components or all four. The operators given are +, - and scaling by a number,
  // so a script divides by multiplying with the reciprocal: v * (1 / d). Adding another operator
  // means naming a template above with this type, which compiles only if Vector4 supports it.
  m.Class<Vector4>("Vector4", "A four-component vector.")
      .Constructor<luakit::Ctor<>, luakit::Ctor<float, float, float, float>>({"Makes a vector (0, 0, 0, 0), or from its components.", {"|", "x: x", "y: y", "z: z", "w: w", "-> the vector"}})
      .Property<&Vector4::x>("x", "The x component.")
      .Property<&Vector4::y>("y", "The y component.")
      .Property<&Vector4::z>("z", "The z component.")
      .Property<&Vector4::w>("w", "The w component.")
      .Property<&Vector4::magnitude>("magnitude", "The vector's length.")
      .Method<&Vector4::ToString>("ToString", {"The value as text.", {"-> the text, e.g. \"(1.00, 2.00)\""}})
      .StaticProperty<&Vector4::zero>("zero", "All components 0.")
      .StaticProperty<&Vector4::one>("one", "All components 1.")
      .Meta<&Add<Vector4>>("__add", {"a + b, component by component.", {"a: a value", "b: another", "-> the sum"}})
      .Meta<&Sub<Vector4>>("__sub", {"a - b, component by component.", {"a: a value", "b: another", "-> the difference"}})
      .Meta<&MulN<Vector4>, &NMul<Vector4>>("__mul", {"v * d or d * v: every component multiplied by a number.", {"v: the vector", "d: the number", "|", "d: the number", "v: the vector", "-> the product"}});

  // Offers construction and component access but no operators, so scripts do arithmetic on x and y
  // themselves. The components are ints, unlike the floats of Vector2.
  m.Class<Vector2Int>("Vector2Int", "A 2D vector of integers.")
      .Constructor<luakit::Ctor<>, luakit::Ctor<int, int>>({"Makes an integer vector (0, 0), or from its components.", {"|", "x: the x component", "y: the y component", "-> the vector"}})
      .Property<&Vector2Int::x>("x", "The x component.")
      .Property<&Vector2Int::y>("y", "The y component.");
  // Two and three ints are separate overloads, as in Vector3: Vector3Int(1, 2) gives (1, 2, 0).
  m.Class<Vector3Int>("Vector3Int", "A 3D vector of integers.")
      .Constructor<luakit::Ctor<>, luakit::Ctor<int, int>, luakit::Ctor<int, int, int>>({"Makes an integer vector (0, 0, 0), or from its components (z 0 when left out).", {"|", "x: x", "y: y", "|", "x: x", "y: y", "z: z", "-> the vector"}})
      .Property<&Vector3Int::x>("x", "The x component.")
      .Property<&Vector3Int::y>("y", "The y component.")
      .Property<&Vector3Int::z>("z", "The z component.");

  // The empty constructor gives the identity, not four zeros as for the vectors, so a new rotation
  // can be used at once. Euler is overloaded in C++, and the casts choose the three-number and the
  // vector form. LookRotation pairs Lx1 with the full function, in the order of its help text. In
  // __mul, (q1 * q2) * v equals q1 * (q2 * v), so swapping the rotations generally changes the
  // result. A quaternion and its negation stand for the same rotation, so a Dot near -1 means
  // nearly equal rotations, as does one near 1.
  m.Class<Quaternion>("Quaternion", "A rotation.")
      .Constructor<luakit::Ctor<>, luakit::Ctor<float, float, float, float>>({"Makes the identity rotation, or one from its four components (not angles: see Euler).", {"|", "x: x", "y: y", "z: z", "w: w", "-> the quaternion"}})
      .Property<&Quaternion::x>("x", "The x component (not an angle).")
      .Property<&Quaternion::y>("y", "The y component (not an angle).")
      .Property<&Quaternion::z>("z", "The z component (not an angle).")
      .Property<&Quaternion::w>("w", "The w component.")
      .Property<&Quaternion::eulerAngles>("eulerAngles", "The rotation as Euler angles in degrees (x, y, z).")
      .Method<&Quaternion::ToString>("ToString", {"The value as text.", {"-> the text"}})
      .StaticProperty<&Quaternion::identity>("identity", "No rotation.")
      .Static<static_cast<Quaternion (*)(float, float, float)>(&Quaternion::Euler),
              static_cast<Quaternion (*)(Vector3)>(&Quaternion::Euler)>(
          "Euler", {"A rotation from Euler angles in degrees (z, then x, then y).", {"x: about x", "y: about y", "z: about z", "|", "angles: the three angles", "-> the rotation"}})
      .Static<&Quaternion::AngleAxis>("AngleAxis", {"A rotation by an angle about an axis.", {"angle: degrees", "axis: the axis", "-> the rotation"}})
      .Static<&Lx1, &Quaternion::LookRotation>("LookRotation", {"A rotation whose forward is a direction, with up as close to an up vector as it can be.", {"forward: the direction", "|", "forward: the direction", "upwards: the up vector ((0, 1, 0) when left out)", "-> the rotation"}})
      .Static<&Quaternion::FromToRotation>("FromToRotation", {"The rotation that turns one direction into another.", {"from: a direction", "to: another", "-> the rotation"}})
      .Static<&Quaternion::Inverse>("Inverse", {"The opposite rotation.", {"q: the rotation", "-> its inverse"}})
      .Static<&Quaternion::Dot>("Dot", {"The dot product of two rotations.", {"a: a rotation", "b: another", "-> the product"}})
      .Static<&Quaternion::Angle>("Angle", {"The angle between two rotations in degrees.", {"a: a rotation", "b: another", "-> 0 to 180"}})
      .Static<&Quaternion::Slerp>("Slerp", {"Spherical interpolation between two rotations, t clamped to 0..1.", {"a: the rotation at 0", "b: the rotation at 1", "t: the fraction", "-> the rotation"}})
      .Static<&Quaternion::Lerp>("Lerp", {"Linear interpolation between two rotations, normalized, t clamped to 0..1.", {"a: the rotation at 0", "b: the rotation at 1", "t: the fraction", "-> the rotation"}})
      .Static<&Quaternion::RotateTowards>("RotateTowards", {"A rotation turned from one towards another by at most an angle.", {"from: the start", "to: the goal", "maxDegreesDelta: the largest turn in degrees", "-> the rotation"}})
      .Static<&Quaternion::Normalize>("Normalize", {"A rotation scaled to unit length.", {"q: the rotation", "-> the normalized rotation"}})
      .Meta<&Lx2,
            &Lx3>("__mul", {"q1 * q2 combines two rotations (q2 first); q * v rotates a vector.", {"a: a rotation", "b: the rotation applied first", "|", "q: the rotation", "v: the vector", "-> the result"}});

  // Three and four floats are separate overloads, so alpha may be left out and becomes 1. Color()
  // differs from Color(0, 0, 0): the first is fully transparent, the second opaque black. The
  // ranges in the help text are conventions, as neither the constructor nor the operators clamp:
  // white + red gives (2, 1, 1, 2). Scaling reaches alpha as well, so white * 0.5 is half
  // transparent. In __mul the help text follows the overloads: colour by colour, colour by number,
  // number by colour.
  m.Class<Color>("Color", "A colour with components from 0 to 1.")
      .Constructor<luakit::Ctor<>, luakit::Ctor<float, float, float>, luakit::Ctor<float, float, float, float>>({"Makes a colour (0, 0, 0, 0), or from red, green, blue and alpha (1 when left out), each 0 to 1.", {"|", "r: red", "g: green", "b: blue", "|", "r: red", "g: green", "b: blue", "a: alpha", "-> the colour"}})
      .Property<&Color::r>("r", "Red, 0 to 1.")
      .Property<&Color::g>("g", "Green, 0 to 1.")
      .Property<&Color::b>("b", "Blue, 0 to 1.")
      .Property<&Color::a>("a", "Alpha (opacity), 0 to 1.")
      .Method<&Color::ToString>("ToString", {"The value as text.", {"-> the text, e.g. \"RGBA(1.000, 0.000, 0.000, 1.000)\""}})
      .StaticProperty<&Color::red>("red", "(1, 0, 0, 1).")
      .StaticProperty<&Color::green>("green", "(0, 1, 0, 1).")
      .StaticProperty<&Color::blue>("blue", "(0, 0, 1, 1).")
      .StaticProperty<&Color::white>("white", "(1, 1, 1, 1).")
      .StaticProperty<&Color::black>("black", "(0, 0, 0, 1).")
      .StaticProperty<&Color::yellow>("yellow", "(1, 0.92, 0.016, 1).")
      .StaticProperty<&Color::cyan>("cyan", "(0, 1, 1, 1).")
      .StaticProperty<&Color::magenta>("magenta", "(1, 0, 1, 1).")
      .StaticProperty<&Color::gray>("gray", "(0.5, 0.5, 0.5, 1).")
      .StaticProperty<&Color::grey>("grey", "(0.5, 0.5, 0.5, 1).")
      .StaticProperty<&Color::clear>("clear", "(0, 0, 0, 0).")
      .Static<&Color::Lerp>("Lerp", {"Interpolates between two colours, t clamped to 0..1.", {"a: the colour at 0", "b: the colour at 1", "t: the fraction", "-> the colour"}})
      .Meta<&Add<Color>>("__add", {"a + b, component by component.", {"a: a value", "b: another", "-> the sum"}})
      .Meta<&Sub<Color>>("__sub", {"a - b, component by component.", {"a: a value", "b: another", "-> the difference"}})
      .Meta<&Lx4, &MulN<Color>, &NMul<Color>>("__mul", {"a * b multiplies two colours component by component; c * d and d * c scale every component.", {"a: a colour", "b: another", "|", "c: the colour", "d: the number", "|", "d: the number", "c: the colour", "-> the product"}})
      .Meta<&DivN<Color>>("__div", {"a / d, every component divided.", {"a: the value", "d: the divisor", "-> the quotient"}});
  // Channels are bytes, so full red is 255 here and 1 in Color. No operators are registered, which
  // leaves blending and scaling to Color. The empty constructor gives alpha 0, and the other form
  // needs all four channels.
  m.Class<Color32>("Color32", "A colour with components from 0 to 255.")
      .Constructor<luakit::Ctor<>, luakit::Ctor<std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t>>({"Makes a colour of bytes (0, 0, 0, 0), or from its four components, each 0 to 255.", {"|", "r: red", "g: green", "b: blue", "a: alpha", "-> the colour"}})
      .Property<&Color32::r>("r", "Red, 0 to 255.")
      .Property<&Color32::g>("g", "Green, 0 to 255.")
      .Property<&Color32::b>("b", "Blue, 0 to 255.")
      .Property<&Color32::a>("a", "Alpha, 0 to 255.");

  // Properties with two template arguments have a getter and a setter; min and max are given a
  // getter alone. Edge setters resize while center moves: on Rect(0, 0, 10, 10), setting xMin to 2
  // makes the width 8 and leaves xMax at 10, but setting center to (7, 5) puts the left edge at 2
  // and keeps the size. Contains takes (0, 0) but not (10, 5), so rects that share an edge don't
  // both claim a point on it. The casts pick the two forms of Overlaps.
  m.Class<Rect>("Rect", "A rectangle by its bottom-left corner and size.")
      .Constructor<luakit::Ctor<>, luakit::Ctor<float, float, float, float>, luakit::Ctor<Vector2, Vector2>>({"Makes a rect (0, 0, 0, 0), from its position and size, or from two vectors.", {"|", "x: the left edge", "y: the bottom edge", "width: the width", "height: the height", "|", "position: the bottom-left corner", "size: the size", "-> the rect"}})
      .Property<&Rect::x>("x", "The left edge.")
      .Property<&Rect::y>("y", "The bottom edge.")
      .Property<&Rect::width>("width", "The width.")
      .Property<&Rect::height>("height", "The height.")
      .Property<&Rect::xMin, &Rect::setXMin>("xMin", "The left edge (setting it keeps the right edge).")
      .Property<&Rect::yMin, &Rect::setYMin>("yMin", "The bottom edge (setting it keeps the top edge).")
      .Property<&Rect::xMax, &Rect::setXMax>("xMax", "The right edge (setting it keeps the left edge).")
      .Property<&Rect::yMax, &Rect::setYMax>("yMax", "The top edge (setting it keeps the bottom edge).")
      .Property<&Rect::position, &Rect::setPosition>("position", "(x, y): the bottom-left corner.")
      .Property<&Rect::size, &Rect::setSize>("size", "(width, height).")
      .Property<&Rect::center, &Rect::setCenter>("center", "The centre point (setting it moves the rect).")
      .Property<&Rect::min>("min", "(xMin, yMin).")
      .Property<&Rect::max>("max", "(xMax, yMax).")
      .Method<&Rect::Set>("Set", {"Sets position and size.", {"x: the left edge", "y: the bottom edge", "width: the width", "height: the height"}})
      .Method<&Rect::Contains>("Contains", {"Whether a point lies inside (minimum inclusive, maximum exclusive).", {"point: the point", "-> true inside"}})
      .Method<static_cast<bool (Rect::*)(const Rect&) const>(&Rect::Overlaps),
              static_cast<bool (Rect::*)(const Rect&, bool) const>(&Rect::Overlaps)>(
          "Overlaps", {"Whether two rects overlap; allowInverse first flips rects of negative size.", {"other: the other rect", "|", "other: the other rect", "allowInverse: flip negative sizes first", "-> true when they overlap"}})
      .Method<&Rect::ToString>("ToString", {"The value as text.", {"-> the text"}})
      .StaticProperty<&Rect::zero>("zero", "(0, 0, 0, 0).")
      .Static<&Rect::MinMaxRect>("MinMaxRect", {"A rect from its edges.", {"xmin: the left edge", "ymin: the bottom edge", "xmax: the right edge", "ymax: the top edge", "-> the rect"}});
}

}  // namespace engine::lua
