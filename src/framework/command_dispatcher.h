#pragma once
// The command dispatcher: maps hub message names to command types (a fresh command object per
// message) or to the views subscribed to the name. Thread-safe singleton; commands and views run
// after the lock is released, on the dispatching thread, so they may map, subscribe or dispatch
// again without deadlock.
//
// A destroyed view is never called. Views that are engine objects are held by a weak handle: once
// the object is destroyed its entry is skipped and dropped, so a new view allocated at the same
// address starts with an entry of its own. Views also remove themselves when they are destroyed
// (RemoveView; ViewBehaviour does it on destroy), which is the only protection plain views have.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "host/engine/core/object.h"
#include "src/framework/hub_message.h"

namespace shell {

class IMessageCommand {
 public:
  virtual ~IMessageCommand() = default;
  virtual void Execute(IHubMessage& message) = 0;
};

class CommandBase : public IMessageCommand {
 public:
  CommandBase() = default;
  void Execute(IHubMessage& message) override {}
};

class IMessageView {
 public:
  virtual ~IMessageView() = default;
  virtual void ReceiveMessage(IHubMessage& message) = 0;
};

// A command type: constructs a fresh object through its parameterless constructor for every
// message and executes it when it is a command; any other type is constructed and ignored.
class CommandType {
 public:
  CommandType() = default;
  template <class T>
  static CommandType Of() {
    CommandType type;
    type.name_ = typeid(T).name();
    type.run_ = [](IHubMessage& message) {
      auto object = std::make_unique<T>();
      if constexpr (std::is_base_of_v<IMessageCommand, T>) {
        static_cast<IMessageCommand&>(*object).Execute(message);
      }
    };
    return type;
  }
  const std::string& name() const { return name_; }
  bool empty() const { return !run_; }
  void ConstructAndExecute(IHubMessage& message) const { if (run_) run_(message); }
  bool operator==(const CommandType& other) const { return name_ == other.name_; }

 private:
  std::string name_;
  std::function<void(IHubMessage&)> run_;
};

class ICommandDispatcher {
 public:
  virtual ~ICommandDispatcher() = default;
  virtual void MapCommand(const std::string& name, const CommandType& type) = 0;
  virtual void AddViewRoutes(IMessageView* view, const std::vector<std::string>* names) = 0;
  virtual void Dispatch(IHubMessage& message) = 0;
  virtual void UnmapCommand(const std::string& name) = 0;
  virtual void RemoveViewRoutes(IMessageView* view, const std::vector<std::string>* names) = 0;
  virtual bool IsCommandMapped(const std::string& name) = 0;
};

class CommandDispatcher : public ICommandDispatcher {
 public:
  static CommandDispatcher& Instance();

  void MapCommand(const std::string& name, const CommandType& type) override;
  // A null names list is an argument failure (std::invalid_argument); nothing changes.
  void AddViewRoutes(IMessageView* view, const std::vector<std::string>* names) override;
  void Dispatch(IHubMessage& message) override;
  void UnmapCommand(const std::string& name) override;
  void RemoveViewRoutes(IMessageView* view, const std::vector<std::string>* names) override;
  bool IsCommandMapped(const std::string& name) override;

  // Convenience overloads taking the names by reference.
  void AddViewRoutes(IMessageView* view, const std::vector<std::string>& names) { AddViewRoutes(view, &names); }
  void RemoveViewRoutes(IMessageView* view, const std::vector<std::string>& names) { RemoveViewRoutes(view, &names); }

  // Forgets the view with all its names; a message already being dispatched no longer reaches
  // it. A view calls this when it is destroyed.
  void RemoveView(IMessageView* view);
  // Whether the view has an entry (with or without names).
  bool HasView(IMessageView* view);

  // The names a view is subscribed to (a copy); empty when it never subscribed.
  std::vector<std::string> ViewNames(IMessageView* view);

  // Forgets every mapping and every view (tests start from an empty dispatcher).
  void Reset();

 protected:
  CommandDispatcher();
  virtual void InitializeMaps();

 private:
  struct ViewEntry {
    IMessageView* view = nullptr;
    // Set for views that are engine objects; reads null once the view is destroyed.
    engine::Ref<engine::Object> object;
    bool isEngineObject = false;
    std::uint64_t id = 0;
    std::vector<std::string> names;
    bool live() const { return !isEngineObject || object.get() != nullptr; }
  };
  struct Target {
    IMessageView* view;
    engine::Ref<engine::Object> object;
    bool isEngineObject;
    std::uint64_t id;
  };
  // The live entry of the view, or null; dead entries met on the way are dropped. Lock held.
  ViewEntry* FindLive(IMessageView* view);
  // Whether the target may still be called: its entry exists and its object lives.
  bool StillSubscribed(const Target& target);

  std::mutex syncRoot_;
  std::map<std::string, CommandType> commands_;
  // In order of first registration. A view leaves only when it is destroyed (RemoveView, or
  // found destroyed); removing names keeps its entry and its place.
  std::vector<ViewEntry> views_;
  std::uint64_t nextViewId_ = 1;
};

}  // namespace shell
