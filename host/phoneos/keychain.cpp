/*
 * Keeps the items in one map and mirrors that map to a JSON file, with the data as hex text.
 * SetStorePath fills the map through LoadLocked, and Add, Delete and Clear change it and then have
 * SaveLocked rewrite the whole file. All of them share the single State. The two Locked methods
 * take no lock themselves: their caller must already hold the mutex, which is not recursive.
 * KeyedArchiver is independent of the store and turns text pairs into bytes that can serve as an
 * item's data, and back.
 */
#include "host/phoneos/keychain.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "host/engine/core/log.h"

namespace phoneos {

namespace {
// ArchiveDictionary writes this marker and UnarchiveDictionary demands an exact match, so changing
// it makes existing archives unreadable.
constexpr const char* kArchiveMarker = "keyed-archive/dictionary";
constexpr const char* kUnreadableSuffix = ".unreadable";

// Writes the high four bits first: 0x3A gives digits[3] and digits[10], so "3a".
std::string HexEncode(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (auto b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Accepts both letter cases: "3A" gives 3 * 16 + 10 = 58. An odd length or a foreign character
// throws, which LoadLocked treats as an unreadable store.
std::vector<std::uint8_t> HexDecode(const std::string& text) {
  if (text.size() % 2) throw std::runtime_error("odd hex length");
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::runtime_error("bad hex digit");
  };
  std::vector<std::uint8_t> out(text.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(nibble(text[2 * i]) * 16 + nibble(text[2 * i + 1]));
  return out;
}
}  // namespace

struct Keychain::State {
  std::mutex mutex;
  std::string path;
  // The key repeats the item's own service and account, so the two must stay equal.
  std::map<std::pair<std::string, std::string>, KeychainItem> items;
};

Keychain& Keychain::Instance() {
  // Never deleted, so it stays usable while other static objects are destroyed at exit.
  static Keychain* keychain = new Keychain();
  return *keychain;
}

Keychain::State& Keychain::state() {
  static State* s = new State();
  return *s;
}

void Keychain::SetStorePath(const std::string& path) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.path = path;
  // Must come before the load, which returns early when there is no file and would leave the
  // previous store's items in place.
  s.items.clear();
  LoadLocked();
}

const std::string& Keychain::StorePath() const { return const_cast<Keychain*>(this)->state().path; }

// The store file: {"items": [{"service", "account", "accessible" (optional), "data" (hex)}, ...]},
// all members text. A file of any other shape is unreadable as a whole: the keychain starts
// empty, and the file is kept beside the store (".unreadable") so the next save does not wipe it.
void Keychain::LoadLocked() {
  auto& s = state();
  std::error_code ec;
  if (s.path.empty() || !std::filesystem::exists(s.path, ec)) return;
  try {
    std::ifstream in(s.path, std::ios::binary);
    const auto doc = nlohmann::json::parse(in);
    // A document that is not an object also yields end(), so the one check below covers both
    // cases.
    const auto items = doc.is_object() ? doc.find("items") : doc.end();
    if (items == doc.end() || !items->is_array()) throw std::runtime_error("no item list");
    auto text = [](const nlohmann::json& entry, const char* name, bool optional) -> std::string {
      const auto it = entry.find(name);
      if (it == entry.end() && optional) return {};
      if (it == entry.end() || !it->is_string()) throw std::runtime_error(std::string("an item without its ") + name);
      return it->get<std::string>();
    };
    for (const auto& entry : *items) {
      if (!entry.is_object()) throw std::runtime_error("an item that is not an object");
      KeychainItem item;
      item.service = text(entry, "service", false);
      item.account = text(entry, "account", false);
      item.accessible = text(entry, "accessible", true);
      item.data = HexDecode(text(entry, "data", false));
      // When the file repeats a service and account, the later entry replaces the earlier one.
      s.items[{item.service, item.account}] = std::move(item);
    }
  } catch (const std::exception& e) {
    // Drops the entries read before the bad one, so a partly read store is never used.
    s.items.clear();
    const std::string aside = s.path + kUnreadableSuffix;
    std::filesystem::rename(s.path, aside, ec);
    engine::Debug::LogError(std::string("Keychain store unreadable, starting empty: ") + s.path + ": " + e.what() +
                            (ec ? "" : " (kept as " + aside + ")"));
  }
}

KeychainStatus Keychain::SaveLocked() {
  auto& s = state();
  // Without a path there is nothing to write, and callers see the same success as after a real
  // save.
  if (s.path.empty()) return KeychainStatus::Success;
  nlohmann::json doc;
  doc["items"] = nlohmann::json::array();
  for (const auto& [key, item] : s.items) {
    doc["items"].push_back({{"service", item.service}, {"account", item.account},
                            {"accessible", item.accessible}, {"data", HexEncode(item.data)}});
  }
  std::string text;
  try {
    text = doc.dump();
  } catch (const nlohmann::json::exception&) {
    return KeychainStatus::IOError;  // a name or accessibility that is not UTF-8 text: the file cannot hold it
  }
  std::error_code ec;
  std::filesystem::path target(s.path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  // Writing to a second file first means a failed write leaves the previous store as it was. The
  // inner block closes the stream before the rename.
  std::string tmp = s.path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) return KeychainStatus::IOError;
  }
  std::filesystem::rename(tmp, target, ec);
  return ec ? KeychainStatus::IOError : KeychainStatus::Success;
}

KeychainStatus Keychain::Add(const KeychainItem& item) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  auto key = std::make_pair(item.service, item.account);
  if (s.items.count(key)) return KeychainStatus::DuplicateItem;
  s.items[key] = item;
  auto status = SaveLocked();
  // Takes the item back out, so memory does not hold something the caller was told had failed.
  if (status != KeychainStatus::Success) s.items.erase(key);
  return status;
}

std::optional<std::vector<std::uint8_t>> Keychain::CopyMatching(const std::string& service, const std::string& account) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.items.find({service, account});
  if (it == s.items.end()) return std::nullopt;
  return it->second.data;
}

KeychainStatus Keychain::Delete(const std::string& service, const std::string& account) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.items.erase({service, account})) return KeychainStatus::ItemNotFound;
  return SaveLocked();
}

void Keychain::Clear() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.items.clear();
  SaveLocked();
}

std::vector<std::uint8_t> KeyedArchiver::ArchiveDictionary(const std::vector<std::pair<std::string, std::string>>& pairs) {
  nlohmann::json doc;
  doc["archive"] = kArchiveMarker;
  doc["pairs"] = nlohmann::json::array();
  // Each pair becomes a two-element array rather than an object member, which keeps the order and
  // any repeated keys.
  for (const auto& [k, v] : pairs) doc["pairs"].push_back({k, v});
  std::string text = doc.dump();
  return {text.begin(), text.end()};
}

std::vector<std::pair<std::string, std::string>> KeyedArchiver::UnarchiveDictionary(const std::vector<std::uint8_t>& data) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(data.begin(), data.end());
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("not an archive: ") + e.what());
  }
  // The object test has to come first, because value() throws on any other JSON type.
  if (!doc.is_object() || doc.value("archive", "") != kArchiveMarker || !doc.contains("pairs") || !doc["pairs"].is_array()) {
    throw std::runtime_error("not a dictionary archive");
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& p : doc["pairs"]) {
    // One bad entry rejects the whole archive; no partial list is returned.
    if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) throw std::runtime_error("malformed dictionary entry");
    pairs.emplace_back(p[0].get<std::string>(), p[1].get<std::string>());
  }
  return pairs;
}

}  // namespace phoneos
