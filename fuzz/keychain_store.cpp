// The keychain's store file: any bytes load, either as the items a well-formed store holds (each
// found with its data) or, for anything else, as an empty keychain with the file kept aside
// unharmed. Adding an item (its names taken from the input, so not always UTF-8) either succeeds
// and survives a reload together with every loaded item, or fails and changes nothing. The items'
// data also goes through the dictionary unarchiver, which returns pairs or throws runtime_error.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/phoneos/keychain.h"

using namespace phoneos;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "keychain store: %s\n", what.c_str());
  std::abort();
}

using Items = std::map<std::pair<std::string, std::string>, std::vector<std::uint8_t>>;

std::optional<std::vector<std::uint8_t>> Hex(const std::string& t) {
  if (t.size() % 2) return std::nullopt;
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < t.size(); i += 2) {
    int v = 0;
    for (char c : {t[i], t[i + 1]}) {
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return std::nullopt;
      v = v * 16 + d;
    }
    out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

// The items of a well-formed store file, or nothing.
std::optional<Items> Model(const std::string& text) {
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("items") || !doc["items"].is_array()) return std::nullopt;
  Items items;
  for (const auto& e : doc["items"]) {
    if (!e.is_object()) return std::nullopt;
    for (const char* m : {"service", "account", "data"})
      if (!e.contains(m) || !e[m].is_string()) return std::nullopt;
    if (e.contains("accessible") && !e["accessible"].is_string()) return std::nullopt;
    auto data = Hex(e["data"].get<std::string>());
    if (!data) return std::nullopt;
    items[{e["service"].get<std::string>(), e["account"].get<std::string>()}] = *data;
  }
  return items;
}

void Expect(const Items& items, const char* when) {
  for (const auto& [key, data] : items) {
    const auto got = Keychain::Instance().CopyMatching(key.first, key.second);
    if (!got || *got != data) Fail(std::string("an item lost ") + when + ": " + key.first + "/" + key.second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = fs::temp_directory_path() / ("fuzz_keychain_store." + std::to_string(getpid()));
  static const std::string path = (dir / "keychain.json").string();
  FuzzedDataProvider in(data, size);
  const std::string service = in.ConsumeRandomLengthString(64);
  const std::string account = in.ConsumeRandomLengthString(64);
  const std::string file = in.ConsumeRemainingBytesAsString();
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(path, std::ios::binary) << file;

  Keychain& keychain = Keychain::Instance();
  keychain.SetStorePath(path);
  const std::optional<Items> model = Model(file);
  Items items = model.value_or(Items{});
  if (model) {
    Expect(items, "on loading");
  } else {
    std::ifstream aside(path + ".unreadable", std::ios::binary);
    const std::string kept{std::istreambuf_iterator<char>(aside), std::istreambuf_iterator<char>()};
    if (!aside || kept != file) Fail("an unreadable store was not kept aside");
    if (keychain.CopyMatching(service, account)) Fail("an item in an unreadable store");
  }

  const std::vector<std::uint8_t> blob(file.begin(), file.begin() + std::min<std::size_t>(file.size(), 256));
  const KeychainStatus added = keychain.Add({service, account, "AfterFirstUnlock", blob});
  const bool present = items.count({service, account}) != 0;
  if (present != (added == KeychainStatus::DuplicateItem)) Fail("Add and the loaded items disagree");
  if (added == KeychainStatus::Success) items[{service, account}] = blob;
  else if (!present && keychain.CopyMatching(service, account)) Fail("a failed Add left its item");
  keychain.SetStorePath(path);
  Expect(items, "after a save and a reload");

  for (const auto& [key, bytes] : items) {
    try {
      (void)KeyedArchiver::UnarchiveDictionary(bytes);
    } catch (const std::runtime_error&) {
    }
  }
  keychain.SetStorePath("");
  return 0;
}
