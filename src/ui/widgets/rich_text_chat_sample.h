#pragma once
// The rich-text chat sample: fills a scrolling list with message bubbles whose texts carry inline
// sprites (one random sprite tag per sample line), alternating sides, and sends what the user
// typed as a new bubble (escaped: typed text is never parsed as tags). RichTextImageSizer sizes
// one bubble to its text.

#include <string>
#include <vector>

#include "host/engine/assets/text_asset.h"
#include "host/engine/core/behaviour.h"
#include "host/engine/core/coroutine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"

namespace shell {

class RichTextImageSizer : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> text;
  engine::Ref<engine::RectTransform> first;
  engine::Ref<engine::RectTransform> second;

  // Sets the text, then both rects to the text's preferred size plus 5 each way.
  void SetText(const std::string& value);
  std::string GetText() const;
};

class RichTextChatSample : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::TextAsset> content;
  engine::Ref<engine::GameObject> firstBubble;
  engine::Ref<engine::GameObject> secondBubble;
  engine::Ref<engine::ScrollRect> scrollView;
  engine::Ref<engine::RectTransform> follower;
  engine::Ref<engine::Transform> bubbleParent;
  engine::Ref<engine::InputField> inputField;

  std::vector<std::string> messages;
  std::vector<engine::Ref<engine::GameObject>> firstStack;
  std::vector<engine::Ref<engine::GameObject>> secondStack;

  void Send();
  void AddMessage(const std::string& text, bool firstSide);
  engine::GameObject* TakeBubble(bool firstSide);
  void ReturnBubble(engine::GameObject* bubble, bool firstSide);
  void FollowContent(engine::Vector2 position);
  // A line with one sprite tag of the given number inserted before its code point `at`.
  static std::string WithSpriteTag(const std::string& line, int at, int number);

  void Start() override;

 private:
  engine::Routine FillRoutine();
};

}  // namespace shell
