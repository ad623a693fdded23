#pragma once
// A record of what the binder registers: modules, functions, classes with their constructors,
// methods, properties, events and metamethods, constants, enums and native libraries, each
// with its parameter and result types, written out as a Markdown reference.
//
//   luakit::ApiCatalog catalog;        // records this thread's registrations while it lives
//   luakit::LuaState state;            // ... bind everything as the program does ...
//   std::string md = catalog.Markdown("Lua API");
//
// Nothing is recorded (and registration costs nothing more) while no catalog is alive. Type
// names are worked out when the reference is written, so classes bound later still get their
// Lua names. Types: `integer` (a Lua number that is an exact integer in the C++ type's range, or
// a boxed 64-bit integer), `number`, `string`, `boolean`, `table`, `function`, `any`, `T[]`
// (array table), `table<string, T>`, `T?` (nil allowed; a trailing one may be left out), class
// names (`engine.GameObject`), enum names, `function(A) -> R` (a Lua function the C++ side calls).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "host/luakit/stack.h"

namespace luakit {

class ApiCatalog;

// What a registration says about itself in the reference, written beside it:
//
//   .Method<&List::Init>("Init", {"Binds the list to its Lua callbacks.",
//                                 {"onCreate?: called as onCreate(index) for each new row",
//                                  "count: the number of rows", "-> true once bound"}})
//
// `text` is one sentence. `params` name the parameters in order ("name: meaning"; a '?' after
// the name says nil is taken too), "-> meaning" says what it returns, and "|" starts the names
// of the next overload (one list serves every overload when there is no "|"). For an event the
// names are those of the listeners' arguments. `example` is Lua code that shows the class at
// work; `details` further Markdown (the format a member reads, say). Nothing is copied unless a
// catalog records, so a registration's text costs nothing at run time. A Doc refers to its texts
// and its list: write it in the registration call itself (a Doc kept in a variable past the
// statement that made it would point at a list that is gone).
struct Doc {
  const char* text = nullptr;
  std::initializer_list<const char*> params;
  const char* example = nullptr;
  const char* details = nullptr;
  Doc() = default;
  Doc(const char* t) : text(t) {}  // NOLINT: a bare sentence converts
  Doc(const char* t, std::initializer_list<const char*> p, const char* ex = nullptr, const char* more = nullptr)
      : text(t), params(p), example(ex), details(more) {}
};

struct ApiParamDoc {
  std::string name, meaning;
  bool takesNil = false;
};
// A Doc as recorded.
struct ApiDoc {
  std::string text, returns, example, details;
  std::vector<std::vector<ApiParamDoc>> params;  // one list per overload (or one for all)
  static ApiDoc From(const Doc& d);
  // The names for overload `index`.
  const std::vector<ApiParamDoc>* ParamsFor(std::size_t index) const;
};

using ApiTypeFn = std::string (*)(const ApiCatalog&);

// A parameter list and its results; `text` replaces both for functions that read the stack
// themselves.
struct ApiSignature {
  std::vector<ApiTypeFn> params;
  ApiTypeFn result = nullptr;  // null: no result
  std::string text;
};

enum class ApiKind : std::uint8_t {
  Function,        // module function (also a global when the module is "_G")
  Constant,        // module or class constant
  Enum,            // module enum (a table of named integers)
  Class,           // a class bound in a module
  Constructor,     // Class(...) / Class.New(...)
  Method,          // obj:Name(...)
  Static,          // Class.Name(...)
  Property,        // obj.name
  StaticProperty,  // Class.name
  Event,           // obj.name: an event with AddListener / RemoveListener / Invoke
  Meta,            // a metamethod
  Native,          // a native library (require name)
  Delegate,        // a named delegate constructor
};

struct ApiEntry {
  ApiKind kind = ApiKind::Function;
  std::string module;              // the module path ("engine", "engine.ui", "_G")
  const ClassInfo* owner = nullptr;  // class members: their class
  std::string name;
  std::vector<ApiSignature> overloads;  // callables, in the order they are tried
  ApiTypeFn type = nullptr;        // properties, events (the listener's parameters)
  bool writable = false;           // properties
  std::string valueType, value;    // constants: Lua type and value as text
  std::vector<std::pair<std::string, std::string>> members;  // enums and table constants
  const ClassInfo* cls = nullptr;  // classes: their info
  const ClassInfo* base = nullptr;
  std::string classKind;           // classes: "value type", "engine object", "object"
  ApiDoc doc;
};

class ApiCatalog {
 public:
  ApiCatalog();
  ~ApiCatalog();
  ApiCatalog(const ApiCatalog&) = delete;
  ApiCatalog& operator=(const ApiCatalog&) = delete;

  // The catalog recording on this thread, or null.
  static ApiCatalog* Current() { return current_; }

  void Add(ApiEntry e) { entries_.push_back(std::move(e)); }
  void NoteEnumType(const std::type_info& t, std::string fullName) { enumNames_[t] = std::move(fullName); }
  // The Lua name of a registered enum type, or "integer".
  std::string EnumName(const std::type_info& t) const;
  const std::vector<ApiEntry>& entries() const { return entries_; }

  // The reference: one section per module (sorted), classes in their module's section.
  // `appendix` (Markdown) goes after the modules.
  std::string Markdown(const std::string& title, const std::string& intro = {},
                       const std::string& appendix = {}) const;
  // The exports the reference shows without a description or with a parameter (or listener
  // argument) left unnamed, one "name: what is missing" per export, sorted.
  std::vector<std::string> Undocumented() const;

 private:
  static thread_local ApiCatalog* current_;
  ApiCatalog* previous_;
  std::vector<ApiEntry> entries_;
  std::map<std::type_index, std::string> enumNames_;
};

// ---------------------------------------------------------------------------------------------
// Lua-facing type names of C++ types
// ---------------------------------------------------------------------------------------------

namespace detail {

template <class T, class Enable = void>
struct ApiTypeName {
  static std::string Get(const ApiCatalog& c) {
    using D = std::remove_cv_t<T>;
    if constexpr (std::is_void_v<D>) {
      return "nil";
    } else if constexpr (std::is_same_v<D, bool>) {
      return "boolean";
    } else if constexpr (std::is_enum_v<D>) {
      return c.EnumName(typeid(D));
    } else if constexpr (std::is_integral_v<D>) {
      return "integer";
    } else if constexpr (std::is_floating_point_v<D>) {
      return "number";
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> ||
                         std::is_same_v<D, const char*> || std::is_same_v<D, char*> ||
                         std::is_same_v<D, LuaByteBuffer>) {
      return "string";
    } else if constexpr (std::is_same_v<D, LuaRef> || std::is_same_v<D, LuaValue>) {
      return "any";
    } else if constexpr (std::is_same_v<D, LuaFunctionRef>) {
      return "function";  // a parameter's Doc says when nil is taken too
    } else if constexpr (std::is_same_v<D, LuaTableRef>) {
      return "table";
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
      return "nil";
    } else if constexpr (std::is_class_v<D>) {
      return ClassOf<D>().name();
    } else {
      return "?";
    }
  }
};
template <class T>
std::string ApiTypeOf(const ApiCatalog& c) {
  return ApiTypeName<std::remove_cvref_t<T>>::Get(c);
}
template <class T>
struct ApiTypeName<std::optional<T>> {
  static std::string Get(const ApiCatalog& c) {
    std::string s = ApiTypeOf<T>(c);
    return s.ends_with('?') ? s : s + "?";
  }
};
template <class T>
struct ApiTypeName<std::vector<T>> {
  static std::string Get(const ApiCatalog& c) { return ApiTypeOf<T>(c) + "[]"; }
};
template <class T>
struct ApiTypeName<std::map<std::string, T>> {
  static std::string Get(const ApiCatalog& c) { return "table<string, " + ApiTypeOf<T>(c) + ">"; }
};
template <class T>
struct ApiTypeName<T*, std::enable_if_t<std::is_class_v<T>>> {
  static std::string Get(const ApiCatalog& c) { return ApiTypeOf<T>(c) + "?"; }
};
template <class T>
struct ApiTypeName<engine::Ref<T>> {
  static std::string Get(const ApiCatalog& c) { return ApiTypeOf<T>(c) + "?"; }
};
template <class T>
struct ApiTypeName<std::shared_ptr<T>> {
  static std::string Get(const ApiCatalog& c) { return ApiTypeOf<T>(c) + "?"; }
};
template <class... T>
struct ApiTypeName<std::tuple<T...>> {
  static std::string Get(const ApiCatalog& c) {
    std::string s;
    ((s += (s.empty() ? "" : ", ") + ApiTypeOf<T>(c)), ...);
    return s;
  }
};
template <class A, class B>
struct ApiTypeName<std::pair<A, B>> {
  static std::string Get(const ApiCatalog& c) { return ApiTypeOf<A>(c) + ", " + ApiTypeOf<B>(c); }
};
template <class R, class... A>
struct ApiTypeName<std::function<R(A...)>> {
  static std::string Get(const ApiCatalog& c) {
    std::string s = "function(";
    bool first = true;
    ((s += (first ? "" : ", ") + ApiTypeOf<A>(c), first = false), ...);
    s += ")";
    if constexpr (!std::is_void_v<R>) s += " -> " + ApiTypeOf<R>(c);
    return s + "?";
  }
};

// A parameter's type. An object pointer (T*, Ref<T>, shared_ptr<T>) reaches the function as null
// for nil, but whether the function takes that is for its Doc to say: such a type ends in
// kNilPassesMark, which the reference shows as "?" only for a parameter named "name?" (or one
// left unnamed).
inline constexpr char kNilPassesMark = '\x01';
template <class T>
struct ApiPointee {
  using type = void;
};
template <class T>
  requires std::is_class_v<T>
struct ApiPointee<T*> {
  using type = T;
};
template <class T>
struct ApiPointee<engine::Ref<T>> {
  using type = T;
};
template <class T>
struct ApiPointee<std::shared_ptr<T>> {
  using type = T;
};
template <class T>
std::string ApiParamTypeOf(const ApiCatalog& c) {
  using P = typename ApiPointee<std::remove_cvref_t<T>>::type;
  if constexpr (!std::is_void_v<P>)
    return ApiTypeOf<P>(c) + kNilPassesMark;
  else
    return ApiTypeOf<T>(c);
}

// Parameter types of a tuple, from index Skip on.
template <class Tuple, std::size_t Skip, std::size_t... I>
std::vector<ApiTypeFn> ApiParamsAt(std::index_sequence<I...>) {
  return {&ApiParamTypeOf<std::tuple_element_t<Skip + I, Tuple>>...};
}
template <class Tuple, std::size_t Skip = 0>
std::vector<ApiTypeFn> ApiParams() {
  constexpr std::size_t n = std::tuple_size_v<Tuple>;
  if constexpr (n <= Skip)
    return {};
  else
    return ApiParamsAt<Tuple, Skip>(std::make_index_sequence<n - Skip>{});
}
template <class R>
ApiTypeFn ApiResult() {
  if constexpr (std::is_void_v<R>)
    return nullptr;
  else
    return &ApiTypeOf<R>;
}

// Describes the value on top of the stack into e (constants).
void DescribeConstant(lua_State* L, ApiEntry& e);

}  // namespace detail

}  // namespace luakit
