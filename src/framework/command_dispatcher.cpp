/*
 * Routes each message by name, either to one mapped command or, when no command has that name, to
 * the subscribed views in order of first registration. Registration and dispatch share two
 * containers guarded by one mutex. Dispatch copies what it needs under the lock, releases it, then
 * calls out, checking each view again just before its turn.
 */
#include "src/framework/command_dispatcher.h"

#include <algorithm>
#include <stdexcept>

namespace shell {

CommandDispatcher& CommandDispatcher::Instance() {
  // Function-local statics are initialised once, under the compiler's own guard.
  static CommandDispatcher* instance = new CommandDispatcher();
  return *instance;
}

// A virtual call from a constructor reaches this class's InitializeMaps, not an override in a
// derived class.
CommandDispatcher::CommandDispatcher() { InitializeMaps(); }

// Takes no lock, since Reset calls it with the non-recursive mutex already held.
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

// The returned pointer goes into the vector, so it is good only until the next insertion or
// erasure and must not outlive the lock.
CommandDispatcher::ViewEntry* CommandDispatcher::FindLive(IMessageView* view) {
  for (auto it = views_.begin(); it != views_.end();) {
    if (!it->live()) {
      it = views_.erase(it);
      continue;
    }
    if (it->view == view) return &*it;
    ++it;
  }
  return nullptr;
}

void CommandDispatcher::AddViewRoutes(IMessageView* view, const std::vector<std::string>* names) {
  std::lock_guard lock(syncRoot_);
  if (!names) throw std::invalid_argument("AddViewRoutes: names must not be null");
  // A known view keeps its entry and gains just the names it lacks: {a, b} plus {b, c} gives {a,
  // b, c}.
  if (ViewEntry* entry = FindLive(view)) {
    for (const auto& name : *names) {
      if (std::find(entry->names.begin(), entry->names.end(), name) == entry->names.end()) {
        entry->names.push_back(name);
      }
    }
    return;
  }
  ViewEntry entry;
  entry.view = view;
  if (auto* object = dynamic_cast<engine::Object*>(view)) {
    // A view that is already destroyed would only be dropped again: nothing to route to.
    if (object->destroyed()) return;
    entry.isEngineObject = true;
    entry.object = engine::Ref<engine::Object>(object);
  }
  // The id tells registrations apart where the address can't: a view removed and added again gets
  // a new id, so a dispatch already under way won't call it through its old target.
  entry.id = nextViewId_++;
  entry.names = *names;
  views_.push_back(std::move(entry));
}

void CommandDispatcher::RemoveViewRoutes(IMessageView* view, const std::vector<std::string>* names) {
  std::lock_guard lock(syncRoot_);
  if (!names) throw std::invalid_argument("RemoveViewRoutes: names must not be null");
  ViewEntry* entry = FindLive(view);
  if (!entry) return;
  for (const auto& name : *names) {
    auto it = std::find(entry->names.begin(), entry->names.end(), name);
    if (it != entry->names.end()) entry->names.erase(it);
  }
}

void CommandDispatcher::RemoveView(IMessageView* view) {
  std::lock_guard lock(syncRoot_);
  // Compares addresses only and never dereferences the view, so this also works from a destructor.
  // Other dead entries are swept out too.
  std::erase_if(views_, [view](const ViewEntry& e) { return e.view == view || !e.live(); });
}

bool CommandDispatcher::HasView(IMessageView* view) {
  std::lock_guard lock(syncRoot_);
  return FindLive(view) != nullptr;
}

std::vector<std::string> CommandDispatcher::ViewNames(IMessageView* view) {
  std::lock_guard lock(syncRoot_);
  if (ViewEntry* entry = FindLive(view)) return entry->names;
  return {};
}

void CommandDispatcher::Reset() {
  std::lock_guard lock(syncRoot_);
  InitializeMaps();
}

// Matches by id, not by name: a view whose names are removed during a dispatch still gets that
// message, while one whose entry is gone does not.
bool CommandDispatcher::StillSubscribed(const Target& target) {
  if (target.isEngineObject && !target.object.get()) return false;
  std::lock_guard lock(syncRoot_);
  return std::any_of(views_.begin(), views_.end(), [&](const ViewEntry& e) { return e.id == target.id; });
}

void CommandDispatcher::Dispatch(IHubMessage& message) {
  CommandType command;
  std::vector<Target> targets;
  bool haveCommand = false;
  {
    std::lock_guard lock(syncRoot_);
    auto it = commands_.find(message.Name());
    if (it != commands_.end()) {
      // A copy, so the command may unmap or remap its own name while running without destroying
      // the function being executed.
      command = it->second;
      haveCommand = true;
    } else {
      for (auto entry = views_.begin(); entry != views_.end();) {
        if (!entry->live()) {
          entry = views_.erase(entry);
          continue;
        }
        if (std::find(entry->names.begin(), entry->names.end(), message.Name()) != entry->names.end()) {
          targets.push_back({entry->view, entry->object, entry->isEngineObject, entry->id});
        }
        ++entry;
      }
    }
  }
  if (haveCommand) {
    command.ConstructAndExecute(message);
    return;
  }
  // A view destroyed by an earlier view of this message (or removed meanwhile) is skipped.
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (StillSubscribed(targets[i])) targets[i].view->ReceiveMessage(message);
  }
}

}  // namespace shell
