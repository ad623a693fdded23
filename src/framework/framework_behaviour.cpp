#include "src/framework/framework_behaviour.h"

namespace shell {

GameHub& FrameworkBehaviour::Hub() {
  if (!hub_) hub_ = &GameHub::Instance();
  return *hub_;
}

void FrameworkBehaviour::SubscribeMessages(IMessageView* view, const std::vector<std::string>& names) {
  if (names.empty()) return;
  CommandDispatcher::Instance().AddViewRoutes(view, names);
}

void FrameworkBehaviour::UnsubscribeMessages(IMessageView* view, const std::vector<std::string>& names) {
  if (names.empty()) return;
  CommandDispatcher::Instance().RemoveViewRoutes(view, names);
}

// A view that was never awoken gets no OnDestroy; its memory going away still takes it off.
ViewBehaviour::~ViewBehaviour() { CommandDispatcher::Instance().RemoveView(this); }

void ViewBehaviour::OnDestroy() { CommandDispatcher::Instance().RemoveView(this); }

}  // namespace shell
