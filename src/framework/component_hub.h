#pragma once
// The hub: the one place through which the long-lived services find each other. It knows the
// host object "GameManager", keeps a process-wide registry from a text key to a component (or a
// plain object), attaches components to the host object under such keys, and forwards command
// mapping and dispatch to the command dispatcher. Main thread only.

#include <any>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "src/framework/command_dispatcher.h"
#include "src/framework/names.h"

namespace shell {

class ComponentHub {
 public:
  virtual ~ComponentHub() = default;

  virtual void InitializeHub();
  virtual void MapCommand(const std::string& name, const CommandType& type);
  virtual void UnmapCommand(const std::string& name);
  bool IsCommandMapped(const std::string& name);
  void MapCommands(const CommandType& type, const std::vector<std::string>& names);
  void UnmapCommands(const std::vector<std::string>& names);
  // A HubMessage with that name and body and no type, through the dispatcher.
  void Dispatch(const std::string& name, std::any body = {});

  // The scene object named "GameManager", found again whenever the cached one is gone.
  static engine::GameObject* HostObject();

  // When the key holds a live entry: that entry as T (another type throws InvalidCastError).
  // Otherwise adds a new T to the host object, registers it under the key and returns null.
  // Throws std::runtime_error when there is no host object (the registry is untouched).
  template <class T>
  T* AttachComponent(const std::string& key);
  // The entry under the key as T; null when absent, null or destroyed; an entry of another type
  // (a plain object included) throws engine::InvalidCastError.
  template <class T>
  static T* FindComponent(const std::string& key);
  // Registers a component unless the key is taken (the first registration wins).
  static void RegisterComponent(const std::string& key, engine::Object* object);
  // Registers a plain (non-engine) object unless the key is taken.
  static void RegisterObject(const std::string& key, std::shared_ptr<void> object, const std::type_info& type);
  // Removes the key; an engine behaviour under it is destroyed at the end of the frame.
  static void UnregisterComponent(const std::string& key);
  static bool IsRegistered(const std::string& key);
  // Keys in the registry, sorted (diagnostics and tests).
  static std::vector<std::string> RegisteredKeys();

  ICommandDispatcher* dispatcher() const { return dispatcher_; }

 protected:
  ComponentHub() = default;
  ICommandDispatcher* dispatcher_ = nullptr;

 private:
  struct Entry {
    engine::Ref<engine::Object> object;  // engine entries
    std::shared_ptr<void> plain;         // plain entries
    const std::type_info* plainType = nullptr;
    bool isEngine = false;
  };
  static std::map<std::string, Entry>& Registry();
  static engine::Object* LiveEngineEntry(const std::string& key, bool* present);
  // Throws InvalidCastError when the key holds a (non-null) plain object: it is no T.
  static void RejectPlainEntry(const std::string& key, const std::type_info& wanted);
  static engine::Ref<engine::GameObject>& HostCache();
};

class GameHub : public ComponentHub {
 public:
  static GameHub& Instance();
  void InitializeHub() override;
  // Sends the boot message once; the boot command is unmapped afterwards.
  void Boot();

 private:
  GameHub() = default;
};

template <class T>
T* ComponentHub::FindComponent(const std::string& key) {
  bool present = false;
  engine::Object* object = LiveEngineEntry(key, &present);
  if (!object) {
    if (present) RejectPlainEntry(key, typeid(T));
    return nullptr;
  }
  return engine::CheckedCast<T>(object);
}

template <class T>
T* ComponentHub::AttachComponent(const std::string& key) {
  bool present = false;
  if (engine::Object* existing = LiveEngineEntry(key, &present)) return engine::CheckedCast<T>(existing);
  if (present) RejectPlainEntry(key, typeid(T));
  engine::GameObject* host = HostObject();
  if (!host) throw std::runtime_error(std::string("AttachComponent: no scene object named ") + names::kHostObject);
  T* component = host->AddComponent<T>();
  auto& entry = Registry()[key];
  entry = Entry{};
  entry.isEngine = true;
  entry.object = engine::Ref<engine::Object>(component);
  return nullptr;
}

}  // namespace shell
