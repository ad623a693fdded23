#pragma once
// Shared helpers of the UI tests: a clean engine per test, a screen of 800 x 600, rect
// transforms and canvases built in code, and a record of error logs.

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
#include "host/engine/ui/rect_transform.h"

namespace engine::testing {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Input::ResetAll();
    Screen::SetSize(800, 600);
    Logger::Instance().Reset();
    logId_ = Logger::Instance().AddMainThreadCallback([this](std::string_view m, std::string_view, LogType t) {
      if (t == LogType::Error || t == LogType::Exception || t == LogType::Warning) logs.emplace_back(m);
    });
  }
  void TearDown() override {
    Logger::Instance().RemoveMainThreadCallback(logId_);
    Engine::Reset();
    Input::ResetAll();
  }

  static RectTransform* Rect(const std::string& name, Transform* parent, Vector2 size = {100, 100}) {
    GameObject* go = GameObject::Create(name);
    auto* rt = go->AddComponent<RectTransform>();
    if (parent) rt->SetParent(parent, false);
    rt->setSizeDelta(size);
    return rt;
  }
  // A root overlay canvas with a graphic raycaster.
  static Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    RectTransform* rt = Rect(name, nullptr);
    auto* c = rt->gameObject()->AddComponent<Canvas>();
    c->setSortingOrder(sortingOrder);
    rt->gameObject()->AddComponent<GraphicRaycaster>();
    return c;
  }
  // Places a rect by its bottom-left corner and size in its parent's rect space, with
  // anchors and pivot at the bottom left of the parent.
  static void Place(RectTransform* rt, Vector2 bottomLeft, Vector2 size) {
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({0, 0});
    rt->setPivot({0, 0});
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(bottomLeft);
  }
  static EventSystem* MakeEventSystem() {
    GameObject* go = GameObject::Create("EventSystem");
    return go->AddComponent<EventSystem>();
  }

  std::vector<std::string> logs;

 private:
  int logId_ = 0;
};

}  // namespace engine::testing
