#pragma once
// TwoLevelDictionary<K1, K2, V>: a dictionary from K1 to dictionaries from K2 to V. Inner(k1)
// always succeeds (it adds an empty inner dictionary when k1 has none); ContainsKey(k1, k2)
// creates nothing. Keys compare exactly (ordinal texts for text keys).

#include <unordered_map>

namespace shell {

template <class K1, class K2, class V>
class TwoLevelDictionary : public std::unordered_map<K1, std::unordered_map<K2, V>> {
 public:
  using InnerMap = std::unordered_map<K2, V>;
  using Base = std::unordered_map<K1, InnerMap>;

  InnerMap& Inner(const K1& first) { return Base::try_emplace(first).first->second; }

  bool ContainsKey(const K1& first, const K2& second) const {
    auto it = Base::find(first);
    return it != Base::end() && it->second.find(second) != it->second.end();
  }
};

}  // namespace shell
