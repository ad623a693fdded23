#include "src/framework/command_dispatcher.h"

#include <algorithm>
#include <stdexcept>

namespace shell {

CommandDispatcher& CommandDispatcher::Instance() {
  // Function-local statics are initialised once, under the compiler's own guard.
  static CommandDispatcher* instance = new CommandDispatcher();
  return *instance;
}

CommandDispatcher::CommandDispatcher() { InitializeMaps(); }

void CommandDispatcher::InitializeMaps() {
  commands_.clear();
  views_.clear();
}

void CommandDispatcher::MapCommand(const std::string& name, const CommandType& type) {
  std::lock_guard lock(syncRoot_);
  commands_[name] = type;
}

void CommandDispatcher::UnmapCommand(const std::string& name) {
  std::lock_guard lock(syncRoot_);
  commands_.erase(name);
}

bool CommandDispatcher::IsCommandMapped(const std::string& name) {
  std::lock_guard lock(syncRoot_);
  return commands_.count(name) != 0;
}

void CommandDispatcher::AddViewRoutes(IMessageView* view, const std::vector<std::string>* names) {
  std::lock_guard lock(syncRoot_);
  if (!names) throw std::invalid_argument("AddViewRoutes: names must not be null");
  for (auto& entry : views_) {
    if (entry.view != view) continue;
    for (const auto& name : *names) {
      if (std::find(entry.names.begin(), entry.names.end(), name) == entry.names.end()) {
        entry.names.push_back(name);
      }
    }
    return;
  }
  views_.push_back({view, *names});
}

void CommandDispatcher::RemoveViewRoutes(IMessageView* view, const std::vector<std::string>* names) {
  std::lock_guard lock(syncRoot_);
  if (!names) throw std::invalid_argument("RemoveViewRoutes: names must not be null");
  for (auto& entry : views_) {
    if (entry.view != view) continue;
    for (const auto& name : *names) {
      auto it = std::find(entry.names.begin(), entry.names.end(), name);
      if (it != entry.names.end()) entry.names.erase(it);
    }
    return;
  }
}

std::vector<std::string> CommandDispatcher::ViewNames(IMessageView* view) {
  std::lock_guard lock(syncRoot_);
  for (auto& entry : views_) {
    if (entry.view == view) return entry.names;
  }
  return {};
}

void CommandDispatcher::Dispatch(IHubMessage& message) {
  CommandType command;
  std::vector<IMessageView*> targets;
  bool haveCommand = false;
  {
    std::lock_guard lock(syncRoot_);
    auto it = commands_.find(message.Name());
    if (it != commands_.end()) {
      command = it->second;
      haveCommand = true;
    } else {
      for (const auto& entry : views_) {
        if (std::find(entry.names.begin(), entry.names.end(), message.Name()) != entry.names.end()) {
          targets.push_back(entry.view);
        }
      }
    }
  }
  if (haveCommand) {
    command.ConstructAndExecute(message);
    return;
  }
  for (std::size_t i = 0; i < targets.size(); ++i) targets[i]->ReceiveMessage(message);
}

}  // namespace shell
