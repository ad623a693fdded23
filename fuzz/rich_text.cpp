// The rich-text tag parser through its component: any text parses (links and sprite tags
// recorded, a mesh built, a frame run); the same text with its tags escaped parses to no tag;
// stripping tags never grows a text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/rect_transform.h"
#include "src/ui/widgets/inline_rich_text.h"
#include "src/ui/widgets/rich_text_sprite_asset.h"
#include "src/ui/widgets/rich_text_sprite_graphic.h"
#include "src/ui/widgets/rich_text_sprite_manager.h"

using namespace engine;
using namespace shell;

namespace {

InlineRichText* text = nullptr;

RichTextSpriteAsset* Sheet(int id, std::vector<std::string> names, float size, float width) {
  auto* sheet = ScriptableObject::CreateInstance<RichTextSpriteAsset>();
  sheet->id = id;
  float u = 0;
  for (const auto& n : names) {
    RichTextSpriteGroup g;
    g.name = n;
    g.size = size;
    g.widthFactor = width;
    g.frames.push_back({{Vector2(u, 1), Vector2(u + 0.25f, 1), Vector2(u + 0.25f, 0.75f), Vector2(u, 0.75f)}});
    sheet->groups.push_back(g);
    u += 0.25f;
  }
  return sheet;
}

// A canvas with a sprite manager of two sheets ("smile", "star"; "coin") and a text under it.
void Build() {
  Screen::SetSize(800, 600);
  auto* canvas = GameObject::Create("Canvas")->AddComponent<RectTransform>();
  canvas->gameObject()->AddComponent<Canvas>();
  auto* go = GameObject::Create("Sprites");
  go->SetActive(false);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetParent(canvas, false);
  rt->setSizeDelta({800, 600});
  auto* manager = go->AddComponent<RichTextSpriteManager>();
  for (RichTextSpriteAsset* s : {Sheet(0, {"smile", "star"}, 24, 1), Sheet(1, {"coin"}, 30, 2)}) {
    auto* g = GameObject::Create("Sheet")->AddComponent<RectTransform>();
    g->SetParent(rt, false);
    auto* graphic = g->gameObject()->AddComponent<RichTextSpriteGraphic>();
    graphic->sheet = s;
    manager->graphics.push_back(graphic);
  }
  go->SetActive(true);
  auto* textRect = GameObject::Create("Text")->AddComponent<RectTransform>();
  textRect->SetParent(rt, false);
  textRect->setSizeDelta({300, 200});
  text = textRect->gameObject()->AddComponent<InlineRichText>();
  text->setFontSize(20);
  Engine::Step(0.05f);
}

[[noreturn]] void Fail(const char* what, const std::string& input) {
  std::fprintf(stderr, "rich text: %s for %zu bytes\n", what, input.size());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Logger::Instance().SetMainThread();
  Build();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;  // the layout is quadratic in the worst case; long texts say nothing new
  const std::string raw(reinterpret_cast<const char*>(data), size);
  text->setText(raw);
  (void)text->displayText();
  Canvas::ForceUpdateCanvases();
  (void)text->preferredWidth();
  Engine::Step(0.05f);
  const std::string stripped = InlineRichText::StripTags(raw);
  if (stripped.size() > raw.size()) Fail("StripTags made a text longer", raw);
  text->setText(InlineRichText::EscapeTags(raw));
  if (!text->links().empty() || !text->spriteTags().empty()) Fail("an escaped text still has tags", raw);
  Canvas::ForceUpdateCanvases();
  return 0;
}
