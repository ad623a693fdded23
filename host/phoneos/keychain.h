#pragma once
// The phone's keychain: generic-password items, one per (service, account), each holding a blob
// of data. It outlives the app's writable data, so it is persisted in a file of its own whose
// location is a setting (SetStorePath), never inside the app's data folder.
// Thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace phoneos {

enum class KeychainStatus { Success = 0, DuplicateItem = -25299, ItemNotFound = -25300, IOError = -36 };

struct KeychainItem {
  std::string service;
  std::string account;
  std::string accessible;  // e.g. "AfterFirstUnlock"
  std::vector<std::uint8_t> data;
};

class Keychain {
 public:
  static Keychain& Instance();

  // Where the items live. Empty = memory only (nothing persisted). Loads the file when it exists;
  // a file that does not read starts the keychain empty and is kept as "<path>.unreadable".
  void SetStorePath(const std::string& path);
  const std::string& StorePath() const;

  // Adds an item; an item with the same service and account already present fails, and so does
  // one the store file cannot hold (a service, account or accessibility that is not UTF-8 text:
  // IOError, nothing added).
  KeychainStatus Add(const KeychainItem& item);
  // Copies the data of the item with this service and account.
  std::optional<std::vector<std::uint8_t>> CopyMatching(const std::string& service, const std::string& account);
  KeychainStatus Delete(const std::string& service, const std::string& account);
  // Forgets every item (memory and file).
  void Clear();

 private:
  Keychain() = default;
  void LoadLocked();
  KeychainStatus SaveLocked();
  struct State;
  State& state();
};

// The keyed archive of a dictionary from text to text, as stored in keychain items.
struct KeyedArchiver {
  static std::vector<std::uint8_t> ArchiveDictionary(const std::vector<std::pair<std::string, std::string>>& pairs);
  // Throws std::runtime_error when the data is not a dictionary archive.
  static std::vector<std::pair<std::string, std::string>> UnarchiveDictionary(const std::vector<std::uint8_t>& data);
};

}  // namespace phoneos
