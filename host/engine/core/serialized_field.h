#pragma once
// Serialized field values: how a member is read from and written to JSON, with object
// references resolved by a SerializeContext.
//
// A codec is a small object with
//   void Read(V& out, const nlohmann::json& j, const SerializeContext& ctx) const;
//   nlohmann::json Write(const V& value, const SerializeContext& ctx) const;
// DefaultCodec<V> picks one by type:
//   Ref<U>, U* (engine objects)     a reference: whatever the context writes for it (null for none)
//   Vector2, Vector3, Color         [x, y(, z)] / [r, g, b(, a)] or {"x": .., ...}
//   std::vector<E>                  a JSON array of E (null reads as empty)
//   std::array<E, N>                a JSON array of at most N E (missing items keep their value)
//   anything else                   nlohmann::json conversion (numbers, bool, strings, ...)
// Records (plain structs saved inline, like a list of prefab entries) name their members:
//   Record<Entry>().Field("prefab", &Entry::prefab).Field("padding", &Entry::padding)
// and lists of them are ListOf(Record<Entry>()...). A record reads only the keys present (the
// rest keep their defaults). References inside lists and records go through the same context as
// single references, so Instantiate remaps them into the copied hierarchy and the scene loader
// resolves local ids and assets in them.
//
// Errors are FieldError; nested ones carry their place ("item 2: \"button\": refers to ...").

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/engine/core/object.h"
#include "host/engine/math/color.h"
#include "host/engine/math/vector2.h"
#include "host/engine/math/vector3.h"

namespace engine {

// Resolves object references while reading or writing fields.
struct SerializeContext {
  // Object -> JSON written for the reference (default: instance id; null for none).
  std::function<nlohmann::json(const Object*)> writeRef;
  // JSON -> object (default: live object by instance id; null JSON -> null). `wanted` is the
  // type the field holds (typeid(Object) when unknown): a resolver of assets uses it to choose
  // between the kinds one entry can serve (a texture or its sprite). Throw on an unknown id.
  std::function<Object*(const nlohmann::json&, const std::type_info& wanted)> readRef;

  nlohmann::json WriteRef(const Object* o) const;
  Object* ReadRef(const nlohmann::json& j, const std::type_info& wanted = typeid(Object)) const;
};

// A field read failed (wrong JSON type, unknown reference, wrong referenced type). With an empty
// field name the message stands alone (a codec's error before its field is known).
class FieldError : public std::runtime_error {
 public:
  FieldError(std::string field, const std::string& message)
      : std::runtime_error(field.empty() ? message : "field \"" + field + "\": " + message),
        field_(std::move(field)),
        detail_(message) {}
  const std::string& field() const { return field_; }
  // The message without the field name.
  const std::string& detail() const { return detail_; }

 private:
  std::string field_;
  std::string detail_;
};

namespace detail {
// The message of an error inside a field value, without a field prefix.
inline std::string FieldDetail(const std::exception& e) {
  if (auto f = dynamic_cast<const FieldError*>(&e)) {
    if (f->field().empty()) return f->detail();
    return "\"" + f->field() + "\": " + f->detail();
  }
  if (auto j = dynamic_cast<const nlohmann::json::exception*>(&e)) {
    // Drop nlohmann's "[json.exception.type_error.302] " prefix.
    std::string m = j->what();
    if (auto close = m.find("] "); close != std::string::npos && m.front() == '[') m = m.substr(close + 2);
    return m;
  }
  return e.what();
}

template <class U>
struct RefTarget;
template <class U>
struct RefTarget<Ref<U>> {
  using type = U;
  static U* Get(const Ref<U>& r) { return r.get(); }
};
template <class U>
struct RefTarget<U*> {
  using type = U;
  static U* Get(U* p) { return p; }
};

template <class T>
struct IsReference : std::false_type {};
template <class U>
struct IsReference<Ref<U>> : std::true_type {};
template <class U>
  requires std::is_base_of_v<Object, U>
struct IsReference<U*> : std::true_type {};
}  // namespace detail

// A JSON number read as the integer type I: an integral value inside I's range (1.0 and 1e3
// count, 1.5, 1e20 and -1 for an unsigned type do not); FieldError otherwise.
template <class I>
I ReadInteger(const nlohmann::json& j) {
  static_assert(std::is_integral_v<I> && !std::is_same_v<I, bool>);
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v <= static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return static_cast<I>(v);
  } else if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (std::in_range<I>(v)) return static_cast<I>(v);
  } else if (j.is_number_float()) {
    const double d = j.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d)) throw FieldError("", "expected an integer, not " + j.dump());
    // Bounds as doubles: min is a power of two (exact); max + 1 is one too.
    const double lo = static_cast<double>(std::numeric_limits<I>::min());
    const double hiExclusive = static_cast<double>(std::numeric_limits<I>::max() / 2 + 1) * 2.0;
    if (d >= lo && d < hiExclusive) return static_cast<I>(d);
  } else {
    throw FieldError("", "expected an integer");
  }
  throw FieldError("", "value " + j.dump() + " is out of range");
}

// A value converted with nlohmann::json; integers and enums (read as their underlying integer)
// through ReadInteger.
template <class V>
struct ValueCodec {
  void Read(V& out, const nlohmann::json& j, const SerializeContext&) const {
    if constexpr (std::is_enum_v<V>) {
      out = static_cast<V>(ReadInteger<std::underlying_type_t<V>>(j));
    } else if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool>) {
      out = ReadInteger<V>(j);
    } else {
      out = j.get<V>();
    }
  }
  nlohmann::json Write(const V& v, const SerializeContext&) const { return nlohmann::json(v); }
};

// A reference (Ref<U> or U*) through the context.
template <class M>
struct RefCodec {
  using U = typename detail::RefTarget<M>::type;
  void Read(M& out, const nlohmann::json& j, const SerializeContext& ctx) const {
    Object* o = ctx.ReadRef(j, typeid(U));
    U* u = o ? dynamic_cast<U*>(o) : nullptr;
    if (o && !u) throw FieldError("", "refers to " + o->typeName() + ", not " + detail::DemangledName(typeid(U)));
    out = u;
  }
  nlohmann::json Write(const M& v, const SerializeContext& ctx) const { return ctx.WriteRef(detail::RefTarget<M>::Get(v)); }
};

// Vectors and colours: an array of numbers or an object with named members.
struct VectorCodecBase {
  static float Num(const nlohmann::json& j, const char* key, std::size_t index, float fallback) {
    const nlohmann::json* v = nullptr;
    if (j.is_array() && index < j.size()) v = &j[index];
    if (j.is_object() && j.contains(key)) v = &j[key];
    if (!v) return fallback;
    if (!v->is_number()) throw FieldError("", std::string("\"") + key + "\" must be a number");
    return v->get<float>();
  }
  static void Check(const nlohmann::json& j, const char* shape) {
    if (!j.is_array() && !j.is_object()) throw FieldError("", std::string("expected ") + shape);
  }
};
struct Vector2Codec : VectorCodecBase {
  void Read(Vector2& out, const nlohmann::json& j, const SerializeContext&) const {
    Check(j, "[x, y]");
    out = Vector2(Num(j, "x", 0, 0), Num(j, "y", 1, 0));
  }
  nlohmann::json Write(const Vector2& v, const SerializeContext&) const { return nlohmann::json::array({v.x, v.y}); }
};
struct Vector3Codec : VectorCodecBase {
  void Read(Vector3& out, const nlohmann::json& j, const SerializeContext&) const {
    Check(j, "[x, y, z]");
    out = Vector3(Num(j, "x", 0, 0), Num(j, "y", 1, 0), Num(j, "z", 2, 0));
  }
  nlohmann::json Write(const Vector3& v, const SerializeContext&) const { return nlohmann::json::array({v.x, v.y, v.z}); }
};
// Alpha defaults to 1.
struct ColorCodec : VectorCodecBase {
  void Read(Color& out, const nlohmann::json& j, const SerializeContext&) const {
    Check(j, "[r, g, b, a]");
    out = Color(Num(j, "r", 0, 0), Num(j, "g", 1, 0), Num(j, "b", 2, 0), Num(j, "a", 3, 1));
  }
  nlohmann::json Write(const Color& c, const SerializeContext&) const { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }
};

template <class V>
struct DefaultCodecOf;
template <class V>
using DefaultCodec = typename DefaultCodecOf<V>::type;

// A list of elements, each through the element codec.
template <class E, class C = DefaultCodec<E>>
struct ListCodec {
  C element{};
  void Read(std::vector<E>& out, const nlohmann::json& j, const SerializeContext& ctx) const {
    if (j.is_null()) {
      out.clear();
      return;
    }
    if (!j.is_array()) throw FieldError("", "expected an array");
    std::vector<E> items;
    items.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      E e{};
      try {
        element.Read(e, j[i], ctx);
      } catch (const std::exception& err) {
        throw FieldError("", "item " + std::to_string(i) + ": " + detail::FieldDetail(err));
      }
      items.push_back(std::move(e));
    }
    out = std::move(items);
  }
  nlohmann::json Write(const std::vector<E>& v, const SerializeContext& ctx) const {
    nlohmann::json out = nlohmann::json::array();
    for (const E& e : v) out.push_back(element.Write(e, ctx));
    return out;
  }
};

// A fixed-size array: at most N items; items not given keep their value.
template <class E, std::size_t N, class C = DefaultCodec<E>>
struct ArrayCodec {
  C element{};
  void Read(std::array<E, N>& out, const nlohmann::json& j, const SerializeContext& ctx) const {
    if (!j.is_array()) throw FieldError("", "expected an array of at most " + std::to_string(N) + " items");
    if (j.size() > N) throw FieldError("", "expected at most " + std::to_string(N) + " items, got " + std::to_string(j.size()));
    std::array<E, N> items = out;
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        element.Read(items[i], j[i], ctx);
      } catch (const std::exception& err) {
        throw FieldError("", "item " + std::to_string(i) + ": " + detail::FieldDetail(err));
      }
    }
    out = std::move(items);
  }
  nlohmann::json Write(const std::array<E, N>& v, const SerializeContext& ctx) const {
    nlohmann::json out = nlohmann::json::array();
    for (const E& e : v) out.push_back(element.Write(e, ctx));
    return out;
  }
};

// A plain struct saved inline as a JSON object of its named members.
template <class R>
class Record {
 public:
  // A member with the codec its type gets by default.
  template <class M>
  Record& Field(std::string name, M R::*member) {
    return Field(std::move(name), member, DefaultCodec<M>{});
  }
  // A member with its own codec.
  template <class M, class C>
  Record& Field(std::string name, M R::*member, C codec) {
    members_->push_back(
        {std::move(name),
         [member, codec](R& r, const nlohmann::json& j, const SerializeContext& ctx) { codec.Read(r.*member, j, ctx); },
         [member, codec](const R& r, const SerializeContext& ctx) { return codec.Write(r.*member, ctx); }});
    return *this;
  }

  void Read(R& out, const nlohmann::json& j, const SerializeContext& ctx) const {
    if (!j.is_object()) throw FieldError("", "expected an object");
    R r = out;
    for (const Member& m : *members_) {
      auto it = j.find(m.name);
      if (it == j.end()) continue;
      try {
        m.read(r, *it, ctx);
      } catch (const std::exception& err) {
        throw FieldError("", "\"" + m.name + "\": " + detail::FieldDetail(err));
      }
    }
    out = std::move(r);
  }
  nlohmann::json Write(const R& r, const SerializeContext& ctx) const {
    nlohmann::json out = nlohmann::json::object();
    for (const Member& m : *members_) out[m.name] = m.write(r, ctx);
    return out;
  }

 private:
  struct Member {
    std::string name;
    std::function<void(R&, const nlohmann::json&, const SerializeContext&)> read;
    std::function<nlohmann::json(const R&, const SerializeContext&)> write;
  };
  // Shared: a record codec is copied into every field and list that uses it.
  std::shared_ptr<std::vector<Member>> members_ = std::make_shared<std::vector<Member>>();
};

// A list of records: ListOf(Record<Entry>().Field(...)); ListOf<E>(codec) for other codecs.
template <class R>
ListCodec<R, Record<R>> ListOf(Record<R> record) {
  return ListCodec<R, Record<R>>{std::move(record)};
}
template <class E, class C>
ListCodec<E, C> ListOf(C elementCodec) {
  return ListCodec<E, C>{std::move(elementCodec)};
}

template <class V>
struct DefaultCodecOf {
  using type = std::conditional_t<detail::IsReference<V>::value, RefCodec<V>, ValueCodec<V>>;
};
template <>
struct DefaultCodecOf<Vector2> {
  using type = Vector2Codec;
};
template <>
struct DefaultCodecOf<Vector3> {
  using type = Vector3Codec;
};
template <>
struct DefaultCodecOf<Color> {
  using type = ColorCodec;
};
template <class E>
struct DefaultCodecOf<std::vector<E>> {
  using type = ListCodec<E>;
};
template <class E, std::size_t N>
struct DefaultCodecOf<std::array<E, N>> {
  using type = ArrayCodec<E, N>;
};

}  // namespace engine
