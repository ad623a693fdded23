#pragma once
// TypeRegistry: engine object types by name (components, and the scriptable objects of asset
// files). Each registered type has a factory, its serialized fields (read from / written to JSON;
// object references as ids resolved by a context), and, for components, its methods by name (the
// handler table behind Invoke, SendMessage and StartCoroutine(name)). Serves AddComponent(name),
// FindType-style look-ups, Instantiate, the scene/prefab loader and asset loads.
//
// Registering (in the type's own .cpp; a type of the engine or the shell is also listed in its
// layer's start-up registration, see ENGINE_REGISTER_COMPONENT below):
//
//   ENGINE_REGISTER_COMPONENT(Spinner, "Spinner", engine::MonoBehaviour) {
//     t.Field("speed", &Spinner::speed)                // numbers, bool, strings, vectors, colours
//      .Field("target", &Spinner::target)             // Ref<U> or U* members
//      .Field("marks", &Spinner::marks)               // std::vector of any of these
//      .Field("stops", &Spinner::stops,               // lists of records (serialized_field.h)
//             engine::ListOf(engine::Record<Stop>().Field("at", &Stop::at).Field("mark", &Stop::mark)))
//      .Method("Spin", &Spinner::Spin)                 // void Spin() or void Spin(Arg)
//      .Coroutine("Blink", &Spinner::Blink);           // Routine Blink() or Blink(Arg)
//   }
//
// or explicitly: engine::TypeRegistry::Instance().Register<Spinner, engine::MonoBehaviour>("Spinner")...
// Method arguments arrive as std::any; Arg is taken with any_cast (std::string also accepts
// const char* and string_view, float also accepts double and int, int also accepts long and
// an integral double, an engine object pointer also accepts an Object* of that type). Any
// other type throws std::invalid_argument, which the caller logs.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/component.h"
#include "host/engine/core/coroutine.h"
#include "host/engine/core/object.h"
#include "host/engine/core/serialized_field.h"

namespace engine {

// `self` is an object of the registered type (a component or a scriptable object).
struct FieldInfo {
  std::string name;
  std::function<void(Object& self, const nlohmann::json& value, const SerializeContext& ctx)> read;
  std::function<nlohmann::json(const Object& self, const SerializeContext& ctx)> write;
};

using RoutineFactory = std::function<Routine(Component& self, const std::any& argument)>;

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  const TypeInfo* base = nullptr;
  // Components: null for abstract types.
  std::function<std::unique_ptr<Component>()> create;
  // Any default-constructible concrete type (components and scriptable objects alike).
  std::function<std::unique_ptr<Object>()> createObject;
  std::vector<FieldInfo> fields;
  std::map<std::string, MessageHandler, std::less<>> methods;
  std::map<std::string, RoutineFactory, std::less<>> routines;
  // Behaviours: the per-frame messages the type defines (detail::FrameMessagesOf).
  std::uint8_t frameMessages = detail::kEveryFrameMessage;

  // These look in the type, then in its registered bases.
  const FieldInfo* FindField(std::string_view field) const;
  const MessageHandler* FindMethod(std::string_view method) const;
  const RoutineFactory* FindRoutine(std::string_view method) const;
  // Fields of the bases first, then this type's.
  std::vector<const FieldInfo*> AllFields() const;
  bool IsA(const TypeInfo* other) const;
};

namespace detail {
// std::any -> argument type, with the usual widenings.
template <class A>
std::decay_t<A> AnyArg(const std::any& v) {
  using D = std::decay_t<A>;
  if (const D* p = std::any_cast<D>(&v)) return *p;
  if constexpr (std::is_same_v<D, std::string>) {
    if (auto p = std::any_cast<const char*>(&v)) return std::string(*p);
    if (auto p = std::any_cast<std::string_view>(&v)) return std::string(*p);
  } else if constexpr (std::is_floating_point_v<D>) {
    if (auto p = std::any_cast<double>(&v)) return static_cast<D>(*p);
    if (auto p = std::any_cast<float>(&v)) return static_cast<D>(*p);
    if (auto p = std::any_cast<int>(&v)) return static_cast<D>(*p);
  } else if constexpr (std::is_integral_v<D> && !std::is_same_v<D, bool>) {
    if (auto p = std::any_cast<int>(&v)) return static_cast<D>(*p);
    if (auto p = std::any_cast<long>(&v)) return static_cast<D>(*p);
    if (auto p = std::any_cast<long long>(&v)) return static_cast<D>(*p);
    if (auto p = std::any_cast<double>(&v); p && *p == static_cast<double>(static_cast<long long>(*p)))
      return static_cast<D>(*p);  // script numbers with an integral value
  } else if constexpr (std::is_pointer_v<D>) {
    if (!v.has_value()) return nullptr;
    if constexpr (std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>) {
      if (auto p = std::any_cast<Object*>(&v)) {
        if (!*p) return nullptr;
        if (auto d = dynamic_cast<D>(*p)) return d;
      }
    }
  }
  throw std::invalid_argument("message argument has the wrong type (" + std::string(v.type().name()) + ")");
}

}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo* info) : info_(info) {}
  TypeInfo* info() const { return info_; }

  // A member with the codec its type gets by default (serialized_field.h): values, vectors and
  // colours, references (Ref<U> or U*), and lists or arrays of any of these.
  template <class V>
  TypeBuilder& Field(std::string name, V T::*member) {
    return Field(std::move(name), member, DefaultCodec<V>{});
  }
  // A member with its own codec, e.g. a list of records with references:
  //   t.Field("entries", &List::entries, ListOf(Record<Entry>().Field("prefab", &Entry::prefab)));
  template <class V, class C>
  TypeBuilder& Field(std::string name, V T::*member, C codec) {
    std::string n = name;
    info_->fields.push_back(
        {std::move(name),
         [member, codec, n](Object& self, const nlohmann::json& j, const SerializeContext& ctx) {
           try {
             codec.Read(static_cast<T&>(self).*member, j, ctx);
           } catch (const FieldError& e) {
             if (!e.field().empty()) throw;
             throw FieldError(n, e.detail());
           } catch (const std::exception& e) {
             throw FieldError(n, detail::FieldDetail(e));
           }
         },
         [member, codec](const Object& self, const SerializeContext& ctx) {
           return codec.Write(static_cast<const T&>(self).*member, ctx);
         }});
    return *this;
  }

  // A field with its own reader and writer.
  TypeBuilder& Field(std::string name, std::function<void(T&, const nlohmann::json&, const SerializeContext&)> read,
                     std::function<nlohmann::json(const T&, const SerializeContext&)> write) {
    info_->fields.push_back(
        {std::move(name),
         [read](Object& self, const nlohmann::json& j, const SerializeContext& c) { read(static_cast<T&>(self), j, c); },
         [write](const Object& self, const SerializeContext& c) { return write(static_cast<const T&>(self), c); }});
    return *this;
  }

  // A reference member (Ref<U> or U*), written as the context's id of the object.
  template <class M>
  TypeBuilder& RefField(std::string name, M T::*member) {
    return Field(std::move(name), member, RefCodec<M>{});
  }

  // void T::f() or void T::f(Arg).
  template <class R, class... Args>
  TypeBuilder& Method(std::string name, R (T::*fn)(Args...)) {
    static_assert(sizeof...(Args) <= 1, "message handlers take at most one argument");
    info_->methods[std::move(name)] = [fn](Component& self, const std::any& arg) {
      if constexpr (sizeof...(Args) == 0) {
        (void)arg;
        (static_cast<T&>(self).*fn)();
      } else {
        (static_cast<T&>(self).*fn)(detail::AnyArg<Args...>(arg));
      }
    };
    return *this;
  }
  // Any callable handler.
  TypeBuilder& Method(std::string name, std::function<void(T&, const std::any&)> fn) {
    info_->methods[std::move(name)] = [fn](Component& self, const std::any& arg) { fn(static_cast<T&>(self), arg); };
    return *this;
  }

  // Routine T::f() or Routine T::f(Arg).
  template <class... Args>
  TypeBuilder& Coroutine(std::string name, Routine (T::*fn)(Args...)) {
    static_assert(sizeof...(Args) <= 1, "routine methods take at most one argument");
    info_->routines[std::move(name)] = [fn](Component& self, const std::any& arg) -> Routine {
      if constexpr (sizeof...(Args) == 0) {
        (void)arg;
        return (static_cast<T&>(self).*fn)();
      } else {
        return (static_cast<T&>(self).*fn)(detail::AnyArg<Args...>(arg));
      }
    };
    return *this;
  }

 private:
  TypeInfo* info_;
};

class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  // Registers (or re-opens) T under `name`. Base, when given, must be registered first or
  // later under its own name (it is looked up when needed).
  template <class T, class Base = void>
  TypeBuilder<T> Register(std::string name) {
    static_assert(std::is_base_of_v<Object, T>, "only engine object types are registered");
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Object>()> createObject;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      if constexpr (std::is_base_of_v<Component, T>) create = [] { return std::unique_ptr<Component>(new T()); };
      createObject = [] { return std::unique_ptr<Object>(new T()); };
    }
    std::type_index base = typeid(void);
    if constexpr (!std::is_void_v<Base>) base = typeid(Base);
    TypeInfo* info = Add(std::move(name), typeid(T), base, std::move(create), std::move(createObject));
    if constexpr (std::is_base_of_v<MonoBehaviour, T>) info->frameMessages = detail::FrameMessagesOf<T>();
    return TypeBuilder<T>(info);
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  // The registered type of an object (its dynamic type), or null.
  const TypeInfo* TypeOf(const Object& object) const;
  std::vector<const TypeInfo*> All() const;

 private:
  TypeRegistry() = default;
  TypeInfo* Add(std::string name, std::type_index type, std::type_index base,
                std::function<std::unique_ptr<Component>()> create,
                std::function<std::unique_ptr<Object>()> createObject);
  void LinkBases() const;

  mutable std::recursive_mutex mutex_;
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  mutable std::unordered_map<const TypeInfo*, std::type_index> pendingBase_;
};

// Reads fields of `self` from a JSON object (unknown keys and "type" are ignored) and writes all
// registered fields.
void ReadFields(Object& self, const nlohmann::json& object, const SerializeContext& ctx);
nlohmann::json WriteFields(const Object& self, const SerializeContext& ctx);

}  // namespace engine

#define ENGINE_DETAIL_CAT2(a, b) a##b
#define ENGINE_DETAIL_CAT(a, b) ENGINE_DETAIL_CAT2(a, b)

// The registrar function ENGINE_REGISTER_COMPONENT defines for TYPE (in the namespace where it
// stands): it registers the type once, however often it is called.
#define ENGINE_TYPE_REGISTRAR(TYPE) ENGINE_DETAIL_CAT(EngineRegisterType_, TYPE)

// Registers TYPE as NAME (with BASE, or void) and runs the following block with `t`, the builder.
// Components and scriptable objects alike. It defines the type's registrar, which also runs when
// the file is linked in; the engine's and the shell's own types are besides listed in their
// start-up registration (engine_types.h, kit_types.h, shell_types.h), which calls every
// registrar, so that no type depends on the linker keeping its file.
#define ENGINE_REGISTER_TYPE(TYPE, NAME, BASE) ENGINE_REGISTER_COMPONENT(TYPE, NAME, BASE)
#define ENGINE_REGISTER_COMPONENT(TYPE, NAME, BASE)                                                  \
  static void ENGINE_DETAIL_CAT(engine_register_fields_, __LINE__)(::engine::TypeBuilder<TYPE> t); \
  void ENGINE_TYPE_REGISTRAR(TYPE)();                                                               \
  void ENGINE_TYPE_REGISTRAR(TYPE)() {                                                              \
    static const bool once = [] {                                                                   \
      ENGINE_DETAIL_CAT(engine_register_fields_, __LINE__)(                                         \
          ::engine::TypeRegistry::Instance().Register<TYPE, BASE>(NAME));                           \
      return true;                                                                                  \
    }();                                                                                            \
    (void)once;                                                                                     \
  }                                                                                                 \
  static const bool ENGINE_DETAIL_CAT(engine_registered_, __LINE__) =                               \
      (ENGINE_TYPE_REGISTRAR(TYPE)(), true);                                                        \
  static void ENGINE_DETAIL_CAT(engine_register_fields_, __LINE__)([[maybe_unused]] ::engine::TypeBuilder<TYPE> t)
