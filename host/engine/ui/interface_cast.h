#pragma once
// InterfaceCast<T>(p): what dynamic_cast<T*>(p) answers, for the casts the UI makes by the
// thousand each frame (a layout pass asks every component of every rect for its layout
// interfaces several times). The answer depends only on the dynamic type of *p, so the first
// cast of each dynamic type is made by dynamic_cast and kept as the offset of the T subobject
// from the start of the complete object; later casts of that type are an address computation,
// found in a small table indexed by the type (the full list of known types backs it up when two
// types share a slot). Per thread; the set of dynamic types is small and fixed.

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace engine {

namespace detail {
struct KnownCast {
  const std::type_info* type;
  std::ptrdiff_t offset;  // of the T subobject; -1 when the cast fails
};
inline constexpr std::size_t kCastSlots = 64;
inline std::size_t CastSlot(const std::type_info* type) {
  return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58) %
         kCastSlots;
}
}  // namespace detail

template <class T, class From>
T* InterfaceCast(From* p) {
  if (!p) return nullptr;
  // Plain data: zero-filled per thread, read without any set-up check.
  thread_local detail::KnownCast slots[detail::kCastSlots];
  const std::type_info* type = &typeid(*p);
  char* whole = static_cast<char*>(dynamic_cast<void*>(p));
  detail::KnownCast& slot = slots[detail::CastSlot(type)];
  if (slot.type != type) {
    thread_local std::vector<detail::KnownCast> known;
    const detail::KnownCast* found = nullptr;
    for (const detail::KnownCast& k : known)
      if (k.type == type) {
        found = &k;
        break;
      }
    if (!found) {
      T* t = dynamic_cast<T*>(p);
      known.push_back({type, t ? reinterpret_cast<char*>(t) - whole : -1});
      found = &known.back();
    }
    slot = *found;
  }
  return slot.offset < 0 ? nullptr : reinterpret_cast<T*>(whole + slot.offset);
}

template <class T, class From>
const T* InterfaceCast(const From* p) {
  return InterfaceCast<T>(const_cast<From*>(p));
}

}  // namespace engine
