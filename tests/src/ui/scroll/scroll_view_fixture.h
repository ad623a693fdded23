#pragma once
// The world the recycled view tests share: a screen of 800 x 600 with an overlay canvas and an
// event system, the errors logged, a scroll view for a view to sit on (300 x 400 at screen
// (100, 100), a stretched viewport, a content), drags by injected touches on the simulated clock,
// and the part of the check that no item object is in two places at once that every view shares.

#include <gtest/gtest.h>

#include <map>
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
#include "host/engine/ui/scroll_rect.h"
#include "src/ui/scroll/list_types.h"

namespace shell::testing {

constexpr float kDt = 1.0f / 60.0f;

// A UI object `name` under `parent` (none for a root) with a rect of `size`.
inline engine::RectTransform* NewRect(const std::string& name, engine::Transform* parent,
                                      engine::Vector2 size = {100, 100}) {
  engine::GameObject* go = engine::GameObject::Create(name);
  auto* rt = go->AddComponent<engine::RectTransform>();
  if (parent) rt->SetParent(parent, false);
  rt->setSizeDelta(size);
  return rt;
}

// An overlay canvas "Canvas" with a graphic raycaster, and an event system; returns the canvas's
// rect.
inline engine::RectTransform* AddCanvasAndEventSystem() {
  engine::RectTransform* canvas = NewRect("Canvas", nullptr);
  canvas->gameObject()->AddComponent<engine::Canvas>();
  canvas->gameObject()->AddComponent<engine::GraphicRaycaster>();
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  return canvas;
}

struct ScrollViewParts {
  engine::RectTransform* rect = nullptr;
  engine::RectTransform* viewport = nullptr;
  engine::RectTransform* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
};

// The scroll view `name` under the canvas `canvas`: 300 x 400 at (100, 100) from the canvas's
// bottom left, with an image; a stretched viewport; a content of `contentSize`, anchored at the
// viewport's centre (for the caller to anchor otherwise); a ScrollRect over them, elastic with
// inertia.
inline ScrollViewParts AddScrollView(const std::string& name, engine::Transform* canvas,
                                     engine::Vector2 contentSize = {0, 0}) {
  ScrollViewParts v;
  v.rect = NewRect(name, canvas);
  v.rect->setAnchorMin({0, 0});
  v.rect->setAnchorMax({0, 0});
  v.rect->setPivot({0, 0});
  v.rect->setSizeDelta({300, 400});
  v.rect->setAnchoredPosition({100, 100});
  v.rect->gameObject()->AddComponent<engine::Image>();
  v.viewport = NewRect("Viewport", v.rect);
  v.viewport->setAnchorMin({0, 0});
  v.viewport->setAnchorMax({1, 1});
  v.viewport->setSizeDelta({0, 0});
  v.content = NewRect("Content", v.viewport, contentSize);
  v.scroll = v.rect->gameObject()->AddComponent<engine::ScrollRect>();
  v.scroll->setContent(v.content);
  v.scroll->setViewport(v.viewport);
  return v;
}

// The places a view's item objects are found in, each item noted once with its place.
template <class Item>
class ItemPlaces {
 public:
  // Notes `item` at `place`: a destroyed item, or one noted before, is a failure.
  void Note(const Item* item, const std::string& place) {
    ASSERT_NE(item, nullptr) << place << " holds a destroyed item";
    auto [it, fresh] = seen_.emplace(item, place);
    EXPECT_TRUE(fresh) << "item " << item->GetInstanceID() << " is both " << it->second << " and " << place;
  }

  // Notes the items of the view's pools (recycled-this-pass items active, pooled items inactive),
  // then checks that nothing is lost: every pool-made item under the content is noted.
  template <class View>
  void NotePoolsAndCheckContent(const View& view) {
    for (const auto& pool : view.Pools()) {
      for (const auto& ref : pool->RecycledThisPass()) {
        Note(ref.get(), "recycled this pass in " + pool->PrefabName());
        if (ref.get()) {
          EXPECT_EQ(ref->place(), ItemPlace::RecycledThisPass);
        }
      }
      for (const auto& ref : pool->Pooled()) {
        Note(ref.get(), "pooled in " + pool->PrefabName());
        if (!ref.get()) continue;
        EXPECT_EQ(ref->place(), ItemPlace::Pooled);
        EXPECT_FALSE(ref->gameObject()->activeSelf()) << "a pooled item is active";
      }
    }
    if (engine::RectTransform* content = view.Content()) {
      for (int i = 0; i < content->childCount(); ++i) {
        engine::GameObject* child = content->GetChild(i)->gameObject();
        auto* item = child->GetComponent<Item>();
        if (!item || item->PrefabName.empty()) continue;
        EXPECT_TRUE(seen_.count(item)) << "item object " << child->name() << " under the content is in no list";
      }
    }
  }

 private:
  std::map<const Item*, std::string> seen_;
};

// Keeps the text of every error and exception logged on the main thread in `errors`; returns the
// callback's id (for RemoveMainThreadCallback).
inline int CaptureErrors(std::vector<std::string>& errors) {
  return engine::Logger::Instance().AddMainThreadCallback(
      [&errors](std::string_view m, std::string_view, engine::LogType t) {
        if (t == engine::LogType::Error || t == engine::LogType::Exception) errors.emplace_back(m);
      });
}

class ScrollViewTest : public ::testing::Test {
 public:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Input::ResetAll();
    engine::Screen::SetSize(800, 600);
    engine::Logger::Instance().Reset();
    logId_ = CaptureErrors(errors);
    canvasRect = AddCanvasAndEventSystem();
  }
  void TearDown() override {
    engine::Logger::Instance().RemoveMainThreadCallback(logId_);
    engine::Engine::Reset();
    engine::Input::ResetAll();
  }

  static engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 size = {100, 100}) {
    return NewRect(name, parent, size);
  }

  // The scroll view `name` on the canvas (see AddScrollView); sets `viewport`, `content` (of no
  // size) and `scroll`, and returns the view's own rect.
  engine::RectTransform* MakeScrollView(const std::string& name) {
    ScrollViewParts v = AddScrollView(name, canvasRect);
    viewport = v.viewport;
    content = v.content;
    scroll = v.scroll;
    return v.rect;
  }

  // Anchors the content across the scroll axis: a band through the middle of the viewport,
  // stretched across a vertical list, along a horizontal one.
  void AnchorContentAcross(bool vertical) {
    content->setAnchorMin(vertical ? engine::Vector2(0, 0.5f) : engine::Vector2(0.5f, 0));
    content->setAnchorMax(vertical ? engine::Vector2(1, 0.5f) : engine::Vector2(0.5f, 1));
  }

  void Step(int frames = 1, float dt = kDt) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(dt);
  }

  // Drags with one finger from `from` by `by` in `frames` equal steps (one frame each) and, with
  // `release`, lifts the finger in the next frame.
  void Drag(engine::Vector2 from, engine::Vector2 by, int frames, bool release = true, float dt = kDt) {
    engine::InputInjection::TouchBegin(0, from);
    Step(1, dt);
    for (int i = 1; i <= frames; ++i) {
      engine::InputInjection::TouchMove(0, from + by * (static_cast<float>(i) / static_cast<float>(frames)));
      Step(1, dt);
    }
    if (release) {
      engine::InputInjection::TouchEnd(0, from + by);
      Step(1, dt);
    }
  }

  engine::RectTransform* canvasRect = nullptr;
  engine::RectTransform* viewport = nullptr;
  engine::RectTransform* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  std::vector<std::string> errors;

 private:
  int logId_ = 0;
};

}  // namespace shell::testing
