#pragma once
// Serialized-field helpers shared by the UI and layout type registrations: fields read and
// written through a component's getter and setter (values, enums, 2D vectors, colours, references).

#include <string>

#include <nlohmann/json.hpp>

#include "host/engine/core/type_registry.h"
#include "host/engine/math/color.h"
#include "host/engine/math/vector2.h"

namespace engine::ui_fields {

// A number from an array position or an object key; the fallback when absent.
inline float Num(const nlohmann::json& j, const char* key, int index, float fallback) {
  if (j.is_array() && index < static_cast<int>(j.size()) && j[static_cast<size_t>(index)].is_number())
    return j[static_cast<size_t>(index)].get<float>();
  if (j.is_object() && j.contains(key) && j[key].is_number()) return j[key].get<float>();
  return fallback;
}

template <class T>
struct FieldSet {
  using json = nlohmann::json;
  TypeBuilder<T> t;

  template <class V, class G, class S>
  FieldSet& Value(const char* name, G get, S set) {
    t.Field(
        name,
        [set, name](T& self, const json& j, const SerializeContext&) {
          try {
            (self.*set)(j.get<V>());
          } catch (const json::exception& e) {
            throw FieldError(name, e.what());
          }
        },
        [get](const T& self, const SerializeContext&) { return json((self.*get)()); });
    return *this;
  }
  // An enum stored as its integer; with count > 0 values outside [0, count) are refused.
  template <class E, class G, class S>
  FieldSet& Enum(const char* name, G get, S set, int count = 0) {
    t.Field(
        name,
        [set, name, count](T& self, const json& j, const SerializeContext&) {
          if (!j.is_number_integer()) throw FieldError(name, "expected an integer");
          int v = j.get<int>();
          if (count > 0 && (v < 0 || v >= count)) throw FieldError(name, "value " + std::to_string(v) + " is out of range");
          (self.*set)(static_cast<E>(v));
        },
        [get](const T& self, const SerializeContext&) { return json(static_cast<int>((self.*get)())); });
    return *this;
  }
  // [x, y] or {"x", "y"}.
  template <class G, class S>
  FieldSet& Vec2(const char* name, G get, S set) {
    t.Field(
        name,
        [set, name](T& self, const json& j, const SerializeContext&) {
          if (!j.is_array() && !j.is_object()) throw FieldError(name, "expected [x, y]");
          (self.*set)(Vector2(Num(j, "x", 0, 0), Num(j, "y", 1, 0)));
        },
        [get](const T& self, const SerializeContext&) {
          Vector2 v = (self.*get)();
          return json::array({v.x, v.y});
        });
    return *this;
  }
  // [r, g, b, a] or {"r", "g", "b", "a"}; alpha defaults to 1.
  template <class G, class S>
  FieldSet& Colour(const char* name, G get, S set) {
    t.Field(
        name,
        [set, name](T& self, const json& j, const SerializeContext&) {
          if (!j.is_array() && !j.is_object()) throw FieldError(name, "expected [r, g, b, a]");
          (self.*set)(Color(Num(j, "r", 0, 0), Num(j, "g", 1, 0), Num(j, "b", 2, 0), Num(j, "a", 3, 1)));
        },
        [get](const T& self, const SerializeContext&) {
          Color c = (self.*get)();
          return json::array({c.r, c.g, c.b, c.a});
        });
    return *this;
  }
  // The local id of another object of the same file (or null).
  template <class U, class G, class S>
  FieldSet& Reference(const char* name, G get, S set) {
    t.Field(
        name,
        [set, name](T& self, const json& j, const SerializeContext& ctx) {
          Object* o = ctx.ReadRef(j, typeid(U));
          U* u = dynamic_cast<U*>(o);
          if (o && !u) throw FieldError(name, "refers to " + o->typeName());
          (self.*set)(u);
        },
        [get](const T& self, const SerializeContext& ctx) { return ctx.WriteRef((self.*get)()); });
    return *this;
  }
};

}  // namespace engine::ui_fields
