#include "src/tools/xcodeproj/record_containers.h"

#include "src/tools/xcodeproj/project_records.h"

namespace shell::xcodeproj {

bool ValuesEqual(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  return std::visit(
      [&](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b);
        if constexpr (std::is_same_v<T, std::monostate>) {
          return true;
        } else if constexpr (std::is_same_v<T, UnsupportedValue>) {
          return x.typeName == y.typeName;
        } else {
          return x == y;
        }
      },
      a);
}

std::string ValueTypeName(const Value& v) {
  switch (v.index()) {
    case 0: return "none";
    case 1: return "text";
    case 2: return "int32";
    case 3: return "bool";
    case 4: return "int64";
    case 5: return "double";
    case 6: return "RecordDictionary";
    case 7: return "RecordList";
    case 8: {
      auto r = std::get<RecordPtr>(v);
      return r ? r->KindName() : "record";
    }
    default: return std::get<UnsupportedValue>(v).typeName;
  }
}

std::string ValueDebugText(const Value& v) {
  if (auto t = AsText(v)) return *t;
  if (auto p = std::get_if<int32_t>(&v)) return std::to_string(*p);
  if (auto p = std::get_if<int64_t>(&v)) return std::to_string(*p);
  if (auto p = std::get_if<bool>(&v)) return *p ? "1" : "0";
  if (auto p = std::get_if<double>(&v)) return std::to_string(*p);
  if (auto d = AsDict(v)) return d->DebugText();
  if (auto l = AsList(v)) return l->DebugText();
  if (auto r = AsRecord(v)) return r->DebugText();
  if (std::holds_alternative<std::monostate>(v)) return "(none)";
  return "<" + ValueTypeName(v) + ">";
}

void RecordDictionary::Add(std::string key, Value value) {
  if (ContainsKey(key)) throw XcodeProjectError("duplicate key in dictionary: " + key);
  index_.emplace(key, entries_.size());
  entries_.emplace_back(std::move(key), std::move(value));
}

void RecordDictionary::Set(std::string key, Value value) {
  auto it = index_.find(std::string_view(key));
  if (it != index_.end()) {
    entries_[it->second].second = std::move(value);
    return;
  }
  index_.emplace(key, entries_.size());
  entries_.emplace_back(std::move(key), std::move(value));
}

const Value& RecordDictionary::Get(std::string_view key) const {
  auto p = Find(key);
  if (!p) throw XcodeProjectError("missing key in dictionary: " + std::string(key));
  return *p;
}

Value& RecordDictionary::Get(std::string_view key) {
  auto p = Find(key);
  if (!p) throw XcodeProjectError("missing key in dictionary: " + std::string(key));
  return *p;
}

const Value* RecordDictionary::Find(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

Value* RecordDictionary::Find(std::string_view key) {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

bool RecordDictionary::Remove(std::string_view key) {
  auto it = index_.find(key);
  if (it == index_.end()) return false;
  size_t pos = it->second;
  index_.erase(it);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
  for (size_t i = pos; i < entries_.size(); ++i) index_[entries_[i].first] = i;
  return true;
}

void RecordDictionary::Merge(const RecordDictionary& other) {
  for (const auto& [k, v] : other.entries_) Add(k, v);
}

std::string RecordDictionary::DebugText() const {
  std::string out = "{ ";
  for (const auto& [k, v] : entries_) out += k + " = " + ValueDebugText(v) + "; ";
  return out + "}";
}

bool RecordList::Remove(const Value& v) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (ValuesEqual(*it, v)) {
      items_.erase(it);
      return true;
    }
  }
  return false;
}

bool RecordList::Contains(const Value& v) const {
  for (const auto& x : items_)
    if (ValuesEqual(x, v)) return true;
  return false;
}

std::string RecordList::DebugText() const {
  std::string out = "( ";
  for (const auto& v : items_) out += ValueDebugText(v) + ", ";
  return out + ")";
}

void SortedRecordDictionary::Add(std::string key, Value value) {
  if (map_.count(key)) throw XcodeProjectError("duplicate key in sorted dictionary: " + key);
  map_.emplace(std::move(key), std::move(value));
}

void SortedRecordDictionary::Merge(const RecordDictionary& other) {
  for (const auto& [k, v] : other) Add(k, v);
}

const Value* SortedRecordDictionary::Find(std::string_view key) const {
  auto it = map_.find(key);
  return it == map_.end() ? nullptr : &it->second;
}

bool IsObjectIdentifier(std::string_view text) {
  if (text.size() != 24) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

}  // namespace shell::xcodeproj
