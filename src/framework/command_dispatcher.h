#pragma once
// The command dispatcher: maps hub message names to command types (a fresh command object per
// message) or to the views subscribed to the name. Thread-safe singleton; commands and views run
// after the lock is released, on the dispatching thread, so they may map, subscribe or dispatch
// again without deadlock.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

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

  // The names a view is subscribed to (a copy); empty when it never subscribed.
  std::vector<std::string> ViewNames(IMessageView* view);

 protected:
  CommandDispatcher();
  virtual void InitializeMaps();

 private:
  struct ViewEntry {
    IMessageView* view;
    std::vector<std::string> names;
  };
  std::mutex syncRoot_;
  std::map<std::string, CommandType> commands_;
  // In order of first registration; views are never removed, only their names.
  std::vector<ViewEntry> views_;
};

}  // namespace shell
