/*
 * Gives each widget test a fresh engine and takes it down again afterwards. SetUp() resets the
 * global state, starts collecting logs and then builds the scene; Rect() adds objects to it and
 * Frame() advances time. The engine, input, logger and component hub are shared by the whole
 * process, so TearDown() has to undo what was registered in them.
 */
#pragma once
// An 800 x 600 screen with an overlay canvas and an event system, the host object with a panel
// host in the hub, logs collected by level, and a fixed frame clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/input.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/rect_transform.h"
#include "src/assets/panel_host.h"
#include "src/framework/component_hub.h"
#include "src/framework/names.h"

namespace shell::testing {

class WidgetsFixture : public ::testing::Test {
 protected:
  // Four frames add up to exactly one second, so timing checks need no tolerance for the clock
  // itself.
  static constexpr float kDt = 0.25f;  // exact in binary

  void SetUp() override {
    engine::Engine::Reset();
    engine::Input::ResetAll();
    engine::Screen::SetSize(800, 600);
    // The callback captures `this`, so it must be removed before the fixture is destroyed; logId_
    // is kept for that.
    logId_ = engine::Logger::Instance().AddMainThreadCallback([this](std::string_view m, std::string_view, engine::LogType t) {
      if (t == engine::LogType::Error || t == engine::LogType::Exception) errors.emplace_back(m);
      else if (t == engine::LogType::Warning) warnings.emplace_back(m);
      else lines.emplace_back(m);
    });
    host = engine::GameObject::Create(names::kHostObject);
    GameHub::Instance().AttachComponent<PanelHost>(names::kPanelHostKey);
    // Looks the component up through the hub under the key it was attached with, so panelHost is
    // the instance other code finds there.
    panelHost = ComponentHub::FindComponent<PanelHost>(names::kPanelHostKey);
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* canvasRect = engine::GameObject::Create("Canvas")->AddComponent<engine::RectTransform>();
    canvasRect->gameObject()->AddComponent<engine::Canvas>();
    canvasRect->gameObject()->AddComponent<engine::GraphicRaycaster>();
    canvas = canvasRect;
  }
  void TearDown() override {
    // Removed first, so messages logged during the rest of the tear-down are not collected.
    engine::Logger::Instance().RemoveMainThreadCallback(logId_);
    for (const auto& key : ComponentHub::RegisteredKeys()) ComponentHub::UnregisterComponent(key);
    engine::Engine::Reset();
    engine::Input::ResetAll();
  }

  static void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(kDt);
  }
  // A UI object under `parent` (the canvas when none).
  engine::RectTransform* Rect(const std::string& name, engine::Vector2 size, engine::Transform* parent = nullptr) {
    auto* rt = engine::GameObject::Create(name)->AddComponent<engine::RectTransform>();
    // Without a parent the object goes under the canvas, so SetUp() must have run before this is
    // called.
    rt->SetParent(parent ? parent : canvas, false);
    rt->setSizeDelta(size);
    return rt;
  }

  engine::GameObject* host = nullptr;
  PanelHost* panelHost = nullptr;
  engine::RectTransform* canvas = nullptr;
  // Exceptions are counted among the errors, and whatever is neither error nor warning goes to
  // `lines`.
  std::vector<std::string> errors, warnings, lines;

 private:
  int logId_ = 0;
};

}  // namespace shell::testing
