/*
 * Keeps the key-to-object registry and the host object in static storage shared by all hubs, while
 * command mapping and dispatch go through a dispatcher pointer set by InitializeHub. That call
 * must therefore come before any mapping or dispatch. Engine entries are held weakly and may go
 * dead while their key remains; plain entries are owned through a shared pointer.
 */
#include "src/framework/component_hub.h"

#include <algorithm>

#include "host/engine/core/behaviour.h"
#include "src/framework/boot_command.h"

namespace shell {

// Allocated once and never deleted, so the registry stays usable while other statics are destroyed
// at exit.
std::map<std::string, ComponentHub::Entry>& ComponentHub::Registry() {
  static auto* registry = new std::map<std::string, Entry>();
  return *registry;
}

engine::Ref<engine::GameObject>& ComponentHub::HostCache() {
  static auto* host = new engine::Ref<engine::GameObject>();
  return *host;
}

// A null result has two meanings, told apart by the flag: false means the key is absent, true
// means it holds a plain object or a null or destroyed engine object.
engine::Object* ComponentHub::LiveEngineEntry(const std::string& key, bool* present) {
  auto& registry = Registry();
  auto it = registry.find(key);
  *present = it != registry.end();
  if (!*present || !it->second.isEngine) return nullptr;
  return it->second.object.get();
}

void ComponentHub::RejectPlainEntry(const std::string& key, const std::type_info& wanted) {
  auto& registry = Registry();
  auto it = registry.find(key);
  // Absent keys, engine entries and null plain objects pass through, leaving the caller to treat
  // them as nothing found.
  if (it == registry.end() || it->second.isEngine || !it->second.plain) return;
  throw engine::InvalidCastError("Specified cast is not valid: the entry under " + key + " (" +
                                 engine::detail::DemangledName(*it->second.plainType) + ") is not " +
                                 engine::detail::DemangledName(wanted));
}

void ComponentHub::InitializeHub() {
  if (!dispatcher_) dispatcher_ = &CommandDispatcher::Instance();
}

void ComponentHub::MapCommand(const std::string& name, const CommandType& type) { dispatcher_->MapCommand(name, type); }
void ComponentHub::UnmapCommand(const std::string& name) { dispatcher_->UnmapCommand(name); }
bool ComponentHub::IsCommandMapped(const std::string& name) { return dispatcher_->IsCommandMapped(name); }

void ComponentHub::MapCommands(const CommandType& type, const std::vector<std::string>& names) {
  for (const auto& name : names) MapCommand(name, type);
}

void ComponentHub::UnmapCommands(const std::vector<std::string>& names) {
  for (const auto& name : names) UnmapCommand(name);
}

void ComponentHub::Dispatch(const std::string& name, std::any body) {
  HubMessage message(name, std::move(body));
  dispatcher_->Dispatch(message);
}

engine::GameObject* ComponentHub::HostObject() {
  auto& cache = HostCache();
  if (!cache) cache = engine::Ref<engine::GameObject>(engine::GameObject::Find(names::kHostObject));
  return cache.get();
}

void ComponentHub::RegisterComponent(const std::string& key, engine::Object* object) {
  auto& registry = Registry();
  // A key whose component has been destroyed still counts as taken here; AttachComponent, by
  // contrast, replaces such an entry.
  if (registry.count(key)) return;
  Entry entry;
  entry.isEngine = true;
  entry.object = engine::Ref<engine::Object>(object);
  registry.emplace(key, std::move(entry));
}

void ComponentHub::RegisterObject(const std::string& key, std::shared_ptr<void> object, const std::type_info& type) {
  auto& registry = Registry();
  if (registry.count(key)) return;
  Entry entry;
  entry.plain = std::move(object);
  // Storing the address is enough, because type_info objects obtained from typeid live until the
  // program ends.
  entry.plainType = &type;
  registry.emplace(key, std::move(entry));
}

void ComponentHub::UnregisterComponent(const std::string& key) {
  auto& registry = Registry();
  auto it = registry.find(key);
  if (it == registry.end()) return;
  if (it->second.isEngine) {
    // The cast gives null for a destroyed object or one that isn't a behaviour; then only the
    // entry goes. Erasing a plain entry releases the registry's share of it.
    if (auto* behaviour = dynamic_cast<engine::MonoBehaviour*>(it->second.object.get())) engine::Object::Destroy(behaviour);
  }
  registry.erase(it);
}

bool ComponentHub::IsRegistered(const std::string& key) { return Registry().count(key) != 0; }

std::vector<std::string> ComponentHub::RegisteredKeys() {
  std::vector<std::string> keys;
  for (const auto& [key, entry] : Registry()) keys.push_back(key);
  return keys;
}

GameHub& GameHub::Instance() {
  static GameHub* instance = [] {
    auto* hub = new GameHub();
    hub->InitializeHub();
    return hub;
  }();
  return *instance;
}

void GameHub::InitializeHub() {
  // The base call comes first because it sets the dispatcher that MapCommand dereferences.
  ComponentHub::InitializeHub();
  MapCommand(names::kBootMessage, CommandType::Of<BootCommand>());
}

void GameHub::Boot() {
  // Dispatch is synchronous, so the boot command has finished before its name is unmapped. If it
  // throws, the mapping stays and Boot can run it again.
  Dispatch(names::kBootMessage);
  UnmapCommands({names::kBootMessage});
}

}  // namespace shell
