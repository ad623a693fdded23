#pragma once
// InterfaceCast<T>(p): what dynamic_cast<T*>(p) answers, for the casts the UI makes by the
// thousand each frame (a layout pass asks every component of every rect for its layout
// interfaces several times). The answer depends only on the dynamic type of *p, so the first
// cast of each dynamic type is made by dynamic_cast and kept as the offset of the T subobject
// from the start of the complete object; later casts of that type are an address computation.
// Per thread; the set of dynamic types is small and fixed.

#include <cstddef>
#include <typeinfo>
#include <vector>

namespace engine {

template <class T, class From>
T* InterfaceCast(From* p) {
  if (!p) return nullptr;
  struct Known {
    const std::type_info* type;
    std::ptrdiff_t offset;  // of the T subobject; -1 when the cast fails
  };
  thread_local std::vector<Known> known;
  const std::type_info* type = &typeid(*p);
  char* whole = static_cast<char*>(dynamic_cast<void*>(p));
  for (const Known& k : known)
    if (k.type == type) return k.offset < 0 ? nullptr : reinterpret_cast<T*>(whole + k.offset);
  T* t = dynamic_cast<T*>(p);
  known.push_back({type, t ? reinterpret_cast<char*>(t) - whole : -1});
  return t;
}

template <class T, class From>
const T* InterfaceCast(const From* p) {
  return InterfaceCast<T>(const_cast<From*>(p));
}

}  // namespace engine
