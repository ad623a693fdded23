#pragma once
// Plain records and a type check used by the test behaviours.

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace shell {

// Several fields left at their defaults and three integers from constant data.
struct TestData {
  static constexpr std::array<std::int32_t, 3> kNumbers = {1, 2, 3};
  int number = 0;
  float ratio = 0;
  bool flag = false;
  std::string text;
  std::array<std::int32_t, 3> numbers = kNumbers;
};

// A field left at its default and a list created empty.
struct TestList {
  int number = 0;
  std::vector<std::string> items;
};

struct TypeTest {
  // True when the object is a T or of a type derived from T (a null pointer is neither).
  template <class T, class V>
  static bool Is(const V* value) {
    if (!value) return false;
    if constexpr (std::is_polymorphic_v<V>) return dynamic_cast<const T*>(value) != nullptr;
    else return std::is_base_of_v<T, V> || std::is_same_v<T, V>;
  }
};

}  // namespace shell
