#pragma once
// LruCache<T>: a cache of a fixed number of slots with least-recently-used replacement.
//
// The slots form a list from the least to the most recently used. A new cache fills every slot
// with a placeholder key (its slot number, an integer key) that holds no value and counts as
// absent. Setting a new key reuses the least recently used slot; removing a key keeps its slot
// (now empty) and moves it to the least recently used end, so it is reused first. Keys compare
// by value: integers and texts.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "src/assets/names.h"

namespace shell {

using LruKey = std::variant<std::int64_t, std::string>;

inline std::string LruKeyText(const LruKey& key) {
  if (const auto* s = std::get_if<std::string>(&key)) return *s;
  return std::to_string(std::get<std::int64_t>(key));
}

template <class T>
class LruCache {
 public:
  // A key and its value, or nothing.
  using Slot = std::optional<std::pair<LruKey, T>>;

  explicit LruCache(int capacity) : capacity_(capacity) {
    if (capacity < 1) throw std::invalid_argument("LruCache: the capacity must be at least 1");
    Fill();
  }

  int capacity() const { return capacity_; }

  // Found when the key holds a value; the key then becomes the most recently used.
  bool TryGet(const LruKey& key, T& value) {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.empty) {
      value = T{};
      return false;
    }
    MakeMostRecent(it->second.node);
    value = it->second.value;
    return true;
  }

  void Set(const LruKey& key, T value) { SetAndEvict(key, std::move(value)); }

  // As Set; the key and value of the slot that was reused, nothing when the key was present.
  Slot SetAndEvict(const LruKey& key, T value) {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
      it->second.value = std::move(value);
      it->second.empty = false;
      MakeMostRecent(it->second.node);
      return std::nullopt;
    }
    int node = head_;
    auto old = entries_.find(nodes_[node].key);
    Slot evicted = std::make_pair(nodes_[node].key, std::move(old->second.value));
    entries_.erase(old);
    nodes_[node].key = key;
    entries_.emplace(key, Entry{node, std::move(value), false});
    MakeMostRecent(node);
    return evicted;
  }

  // Marks the key removed; its slot is reused next. The key and its old value, or nothing.
  Slot Remove(const LruKey& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    int node = it->second.node;
    MakeLeastRecent(node);
    Slot removed = std::make_pair(nodes_[node].key, std::move(it->second.value));
    it->second = Entry{node, T{}, true};
    return removed;
  }

  // Keys holding a value.
  int Count() const {
    int n = 0;
    for (const auto& [key, entry] : entries_)
      if (!entry.empty) ++n;
    return n;
  }

  void Clear() {
    nodes_.clear();
    entries_.clear();
    Fill();
  }

  // Text of every key that holds a value, least recently used first.
  std::vector<std::string> Keys() const {
    std::vector<std::string> out;
    for (int n = head_; n != -1; n = nodes_[n].next)
      if (!entries_.at(nodes_[n].key).empty) out.push_back(LruKeyText(nodes_[n].key));
    return out;
  }

  // Every slot's key, least recently used first, each followed by the separator.
  std::string ToString() const {
    std::string out;
    for (int n = head_; n != -1; n = nodes_[n].next) out += LruKeyText(nodes_[n].key) + assets::kLruSeparator;
    return out;
  }

 private:
  struct Node {
    int previous = -1;
    int next = -1;
    LruKey key;
  };
  struct Entry {
    int node = -1;
    T value{};
    bool empty = true;
  };

  void Fill() {
    nodes_.resize(static_cast<std::size_t>(capacity_));
    for (int i = 0; i < capacity_; ++i) {
      nodes_[i].previous = i - 1;
      nodes_[i].next = i + 1 < capacity_ ? i + 1 : -1;
      nodes_[i].key = LruKey(static_cast<std::int64_t>(i));
      entries_.emplace(nodes_[i].key, Entry{i, T{}, true});
    }
    head_ = 0;
    tail_ = capacity_ - 1;
  }
  void Unlink(int n) {
    Node& node = nodes_[n];
    if (node.previous != -1) nodes_[node.previous].next = node.next; else head_ = node.next;
    if (node.next != -1) nodes_[node.next].previous = node.previous; else tail_ = node.previous;
    node.previous = node.next = -1;
  }
  void MakeMostRecent(int n) {
    if (n == tail_) return;
    Unlink(n);
    nodes_[n].previous = tail_;
    if (tail_ != -1) nodes_[tail_].next = n; else head_ = n;
    tail_ = n;
  }
  void MakeLeastRecent(int n) {
    if (n == head_) return;
    Unlink(n);
    nodes_[n].next = head_;
    if (head_ != -1) nodes_[head_].previous = n; else tail_ = n;
    head_ = n;
  }

  int capacity_;
  std::vector<Node> nodes_;
  std::unordered_map<LruKey, Entry> entries_;
  int head_ = -1;
  int tail_ = -1;
};

}  // namespace shell
