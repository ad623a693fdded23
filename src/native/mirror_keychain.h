#pragma once
// The keychain class behind the native key-value store: one generic-password item per service
// (account = service, accessible after first unlock) whose data is the keyed archive of a
// dictionary from text to text.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shell {

using KeychainDictionary = std::vector<std::pair<std::string, std::string>>;

class MirrorKeyChain {
 public:
  // Deletes any item of the service, then adds the archive of the dictionary. Results unchecked.
  static void Save(const std::string& service, const KeychainDictionary& dictionary);
  // The stored dictionary; nullopt when there is no item, or when it does not unarchive (logged
  // as "Unarchive of <service> failed: <reason>").
  static std::optional<KeychainDictionary> Load(const std::string& service);
  static void Delete(const std::string& service);
};

}  // namespace shell
