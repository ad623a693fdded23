/*
 * Builds a fresh scene for each test and clears engine and input again afterwards, so nothing
 * carries over. The manager is activated only once its sheets and graphics are linked, and texts
 * go under it unless a test names another parent. Tests then step frames of a fixed 0.05 s and
 * reach a text either with an injected touch, spread over two frames, or by calling its pointer
 * handler directly. Messages logged on the way are sorted into two lists that tests can read.
 */
#pragma once
// An 800 x 600 screen with an overlay canvas and an event system, a sprite manager on the canvas
// with two sheets (ids 0 and 1) made in code, and rich texts placed under it.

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
#include "src/ui/widgets/inline_rich_text.h"
#include "src/ui/widgets/rich_text_sprite_asset.h"
#include "src/ui/widgets/rich_text_sprite_graphic.h"
#include "src/ui/widgets/rich_text_sprite_manager.h"

namespace shell::testing {

class RichTextFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Input::ResetAll();
    engine::Screen::SetSize(800, 600);
    // The callback captures this fixture, so its id is kept for TearDown to remove it. Warnings
    // land in `lines` along with plain messages; only errors and exceptions count as `errors`.
    logId_ = engine::Logger::Instance().AddMainThreadCallback([this](std::string_view m, std::string_view, engine::LogType t) {
      if (t == engine::LogType::Error || t == engine::LogType::Exception) errors.emplace_back(m);
      else lines.emplace_back(m);
    });
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* canvasRect = engine::GameObject::Create("Canvas")->AddComponent<engine::RectTransform>();
    canvasRect->gameObject()->AddComponent<engine::Canvas>();
    canvasRect->gameObject()->AddComponent<engine::GraphicRaycaster>();
    canvas = canvasRect;
    manager = MakeManager(canvas);
  }
  void TearDown() override {
    // Unhooked before the reset, so that messages from tearing the scene down are not collected
    // and no callback outlives the fixture.
    engine::Logger::Instance().RemoveMainThreadCallback(logId_);
    engine::Engine::Reset();
    engine::Input::ResetAll();
  }

  // Each name gets one frame, a quarter of the sheet wide and high, taken left to right along v
  // 0.75 to 1: the third name spans u 0.5 to 0.75. More than four names would run past u = 1.
  static RichTextSpriteAsset* Sheet(int id, std::vector<std::string> names, float size = 24, float width = 1) {
    auto* sheet = engine::ScriptableObject::CreateInstance<RichTextSpriteAsset>();
    sheet->id = id;
    float u = 0;
    for (const auto& n : names) {
      RichTextSpriteGroup g;
      g.name = n;
      g.size = size;
      g.widthFactor = width;
      g.frames.push_back({{engine::Vector2(u, 1), engine::Vector2(u + 0.25f, 1), engine::Vector2(u + 0.25f, 0.75f),
                           engine::Vector2(u, 0.75f)}});
      sheet->groups.push_back(g);
      u += 0.25f;
    }
    return sheet;
  }
  // A manager whose lookup is built from its graphics when its object wakes up.
  RichTextSpriteManager* MakeManager(engine::Transform* parent) {
    auto* go = engine::GameObject::Create("Sprites");
    // Kept inactive while the graphics are attached; waking at once would build the lookup from an
    // empty list.
    go->SetActive(false);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetParent(parent, false);
    rt->setSizeDelta({800, 600});
    auto* m = go->AddComponent<RichTextSpriteManager>();
    // "star" appears twice to give a duplicate name within one sheet, and the second sheet differs
    // in size and width factor. A further call replaces `sheets` but appends to `graphics`.
    sheets = {Sheet(0, {"smile", "star", "star"}), Sheet(1, {"coin"}, 30, 2)};
    sheets[0]->groups.push_back({"empty", {}, 1, 24});  // no frames: cannot be named
    for (RichTextSpriteAsset* s : sheets) {
      auto* g = engine::GameObject::Create("Sheet")->AddComponent<engine::RectTransform>();
      g->SetParent(rt, false);
      auto* graphic = g->gameObject()->AddComponent<RichTextSpriteGraphic>();
      graphic->sheet = s;
      m->graphics.push_back(graphic);
      graphics.push_back(graphic);
    }
    go->SetActive(true);
    return m;
  }
  // A text under the manager, placed by its bottom-left corner.
  InlineRichText* MakeText(const std::string& name, engine::Vector2 at, engine::Vector2 size, engine::Transform* parent = nullptr) {
    auto* rt = engine::GameObject::Create(name)->AddComponent<engine::RectTransform>();
    rt->SetParent(parent ? parent : manager->transform(), false);
    // With anchors and pivot all at the bottom left, `at` is measured from the parent's corner and
    // the text's local points run from (0, 0) up to `size`.
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({0, 0});
    rt->setPivot({0, 0});
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(at);
    auto* text = rt->gameObject()->AddComponent<InlineRichText>();
    text->setFontSize(20);
    return text;
  }
  static void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(0.05f);
  }
  // World x and y serve directly as screen pixels, which holds because the canvas is an overlay.
  static engine::Vector2 ScreenOf(const InlineRichText& t, engine::Vector2 local) {
    engine::Vector3 w = t.transform()->TransformPoint(engine::Vector3(local.x, local.y, 0));
    return {w.x, w.y};
  }
  // Press and release each get their own frame, so the event system handles them as two separate
  // changes.
  static void Tap(engine::Vector2 at) {
    engine::InputInjection::TouchBegin(0, at);
    Frame();
    engine::InputInjection::TouchEnd(0, at);
    Frame();
  }
  // Clicks the text at a local point through its pointer handler.
  static void ClickLocal(InlineRichText& t, engine::Vector2 local) {
    // No raycast takes part, so an object covering the text makes no difference; only the position
    // is filled in.
    engine::PointerEventData data(engine::EventSystem::current());
    data.position = ScreenOf(t, local);
    t.OnPointerClick(data);
  }

  engine::RectTransform* canvas = nullptr;
  RichTextSpriteManager* manager = nullptr;
  std::vector<RichTextSpriteAsset*> sheets;
  std::vector<RichTextSpriteGraphic*> graphics;
  std::vector<std::string> errors, lines;

 private:
  int logId_ = 0;
};

}  // namespace shell::testing
