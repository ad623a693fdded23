/*
 * Stores each service's dictionary as one archived keychain item, using the service name as both
 * service and account so that Save, Load and Delete address the same item.
 */
#include "src/native/mirror_keychain.h"

#include <exception>

#include "host/engine/core/log.h"
#include "host/phoneos/keychain.h"

namespace shell {

namespace {
constexpr const char* kAccessibleAfterFirstUnlock = "AfterFirstUnlock";
}

void MirrorKeyChain::Save(const std::string& service, const KeychainDictionary& dictionary) {
  auto& keychain = phoneos::Keychain::Instance();
  // The iOS keychain refuses a second item with the same service and account, so the old one goes
  // first.
  keychain.Delete(service, service);
  keychain.Add({service, service, kAccessibleAfterFirstUnlock, phoneos::KeyedArchiver::ArchiveDictionary(dictionary)});
}

std::optional<KeychainDictionary> MirrorKeyChain::Load(const std::string& service) {
  auto data = phoneos::Keychain::Instance().CopyMatching(service, service);
  if (!data) return std::nullopt;
  // Caught here so that an unreadable archive counts as no dictionary and the exception does not
  // reach the extern "C" callers.
  try {
    return phoneos::KeyedArchiver::UnarchiveDictionary(*data);
  } catch (const std::exception& e) {
    engine::Debug::Log("Unarchive of " + service + " failed: " + e.what());
    return std::nullopt;
  }
}

void MirrorKeyChain::Delete(const std::string& service) { phoneos::Keychain::Instance().Delete(service, service); }

}  // namespace shell
