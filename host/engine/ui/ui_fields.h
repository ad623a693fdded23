#pragma once
// Serialized-field helpers shared by the UI and layout type registrations: fields read and
// written through a component's getter and setter, with the codecs of serialized_field.h
// (values, 2D vectors, colours, references, and lists of any of these or of records).

#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "host/engine/core/serialized_field.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/color.h"
#include "host/engine/math/vector2.h"

namespace engine::ui_fields {

template <class T>
struct FieldSet {
  using json = nlohmann::json;
  TypeBuilder<T> t;

  // Any value through a codec: read starts from the getter's value (records keep what the JSON
  // does not name), then goes to the setter.
  template <class V, class G, class S, class C = DefaultCodec<V>>
  FieldSet& Coded(const char* name, G get, S set, C codec = {}) {
    t.Field(
        name,
        [get, set, codec, name](T& self, const json& j, const SerializeContext& ctx) {
          V v = (self.*get)();
          try {
            codec.Read(v, j, ctx);
          } catch (const std::exception& e) {
            throw FieldError(name, detail::FieldDetail(e));
          }
          (self.*set)(std::move(v));
        },
        [get, codec](const T& self, const SerializeContext& ctx) { return codec.Write((self.*get)(), ctx); });
    return *this;
  }

  template <class V, class G, class S>
  FieldSet& Value(const char* name, G get, S set) {
    return Coded<V>(name, get, set, ValueCodec<V>{});
  }
  // An enum stored as its integer; with count > 0 values outside [0, count) are refused.
  template <class E, class G, class S>
  FieldSet& Enum(const char* name, G get, S set, int count = 0) {
    t.Field(
        name,
        [set, name, count](T& self, const json& j, const SerializeContext&) {
          int v = 0;
          try {
            v = ReadInteger<int>(j);
          } catch (const FieldError& e) {
            throw FieldError(name, e.detail());
          }
          if (count > 0 && (v < 0 || v >= count)) throw FieldError(name, "value " + std::to_string(v) + " is out of range");
          (self.*set)(static_cast<E>(v));
        },
        [get](const T& self, const SerializeContext&) { return json(static_cast<int>((self.*get)())); });
    return *this;
  }
  // [x, y] or {"x", "y"}.
  template <class G, class S>
  FieldSet& Vec2(const char* name, G get, S set) {
    return Coded<Vector2>(name, get, set, Vector2Codec{});
  }
  // [r, g, b, a] or {"r", "g", "b", "a"}; alpha defaults to 1.
  template <class G, class S>
  FieldSet& Colour(const char* name, G get, S set) {
    return Coded<Color>(name, get, set, ColorCodec{});
  }
  // A reference (see the scene loader for what it may name), or null.
  template <class U, class G, class S>
  FieldSet& Reference(const char* name, G get, S set) {
    return Coded<U*>(name, get, set, RefCodec<U*>{});
  }
};

}  // namespace engine::ui_fields
