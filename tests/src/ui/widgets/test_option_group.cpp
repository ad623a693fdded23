// The option group: clamped selection, presses by injected touches that select one frame after
// the release, drags off and presses on the selected option that select nothing, the audio set-up
// and click sound, and a second set-up that does not add handlers twice.
#include <gtest/gtest.h>

#include "host/engine/assets/audio_clip.h"
#include "host/engine/media/audio_source.h"
#include "src/ui/widgets/option_group.h"
#include "tests/src/ui/widgets/widgets_fixture.h"

namespace shell::testing {
namespace {

// Lays out three tabs, each paired with its own page, under one option group and lets a frame run
// so the group sets itself up. The tests then either set the index directly or inject touches at
// tab centres and step frames, reading the result back through the pages' active flags and the
// buttons' interactable state.
class OptionGroupTest : public WidgetsFixture {
 protected:
  void SetUp() override {
    WidgetsFixture::SetUp();
    auto* go = engine::GameObject::Create("Tabs");
    // The group's object stays inactive until its options and starting index are filled in, so the
    // set-up that runs after activation sees all three tabs.
    go->SetActive(false);
    group = go->AddComponent<OptionGroup>();
    for (int i = 0; i < 3; ++i) {
      auto* rt = Rect("Tab" + std::to_string(i), {100, 50});
      rt->setAnchorMin({0, 0});
      rt->setAnchorMax({0, 0});
      rt->setPivot({0, 0});
      rt->setAnchoredPosition({120.0f * i, 0});
      rt->gameObject()->AddComponent<engine::Image>();
      auto* button = rt->gameObject()->AddComponent<engine::Button>();
      // Only the middle tab brings its own source, with values unlike those the set-up gives, so
      // the tests can tell an adjusted source from an added one. The clip lasts 30 seconds, long
      // enough to be still playing when a test looks a frame later.
      if (i == 1) {
        auto* source = rt->gameObject()->AddComponent<engine::AudioSource>();
        source->setPlayOnAwake(true);
        source->setClip(engine::AudioClip::Create("tick", 44100 * 30, 1, 44100));
        source->setSpatialBlend(1);
      }
      auto* page = engine::GameObject::Create("Page" + std::to_string(i));
      group->options.push_back({button, page});
    }
    group->selectedIndex = 0;
    go->SetActive(true);
    Frame();  // set-up
  }
  // Tabs are 100 wide and start every 120 units, so tab 2 spans x 240 to 340 and its centre is
  // (290, 25).
  static engine::Vector2 CentreOf(int i) { return {120.0f * i + 50, 25}; }
  // Returns the index of the active page, or -1 if none is. On the way it checks that no second
  // page is active and that the shown option's button alone is not interactable.
  int Shown() const {
    int shown = -1;
    for (int i = 0; i < 3; ++i)
      if (group->options[i].target->activeSelf()) {
        EXPECT_EQ(shown, -1);
        shown = i;
        EXPECT_FALSE(group->options[i].button->interactable());
      } else {
        EXPECT_TRUE(group->options[i].button->interactable());
      }
    return shown;
  }
  OptionGroup* group = nullptr;
};

TEST_F(OptionGroupTest, SetIndexClampsAndShowsOneOption) {
  EXPECT_EQ(Shown(), 0);
  struct Case {
    int index, selected;
  } cases[] = {{5, 2}, {-3, 0}, {1, 1}, {3, 2}, {0, 0}};
  for (const Case& c : cases) {
    group->SetIndex(c.index);
    EXPECT_EQ(group->SelectedIndex(), c.selected) << c.index;
    EXPECT_EQ(Shown(), c.selected) << c.index;
  }
  // With no options there is no range to clamp to, and the index stays 0.
  auto* empty = engine::GameObject::Create("None")->AddComponent<OptionGroup>();
  empty->SetIndex(4);
  EXPECT_EQ(empty->selectedIndex, 0);
}

TEST_F(OptionGroupTest, AClickSelectsOneFrameAfterTheRelease) {
  engine::InputInjection::TouchBegin(0, CentreOf(1));
  Frame();
  engine::InputInjection::TouchEnd(0, CentreOf(1));
  Frame();  // the release: the selection is due next frame
  EXPECT_EQ(Shown(), 0);
  auto* sound = group->options[1].button->gameObject()->GetComponent<engine::AudioSource>();
  EXPECT_TRUE(sound->isPlaying());  // the click sound
  Frame();
  EXPECT_EQ(Shown(), 1);

  // Dragging off before the release: nothing.
  engine::InputInjection::TouchBegin(0, CentreOf(2));
  Frame();
  // This point is outside every tab: the last one ends at x 340 and y 50.
  engine::InputInjection::TouchMove(0, {600, 400});
  Frame();
  engine::InputInjection::TouchEnd(0, {600, 400});
  // Three frames outlast the one-frame delay, so a wrongly queued selection would show up here.
  Frame(3);
  EXPECT_EQ(Shown(), 1);

  // Pressing the selected (not interactable) option: nothing.
  group->SetIndex(2);
  engine::InputInjection::TouchBegin(0, CentreOf(2));
  Frame();
  engine::InputInjection::TouchEnd(0, CentreOf(2));
  Frame(3);
  EXPECT_EQ(Shown(), 2);
  EXPECT_TRUE(errors.empty());
}

TEST_F(OptionGroupTest, AudioSourcesAreSetUpAndASecondSetUpAddsNoHandlers) {
  auto* kept = group->options[1].button->gameObject()->GetComponent<engine::AudioSource>();
  EXPECT_TRUE(kept->playOnAwake());
  EXPECT_FLOAT_EQ(kept->reverbZoneMix(), 0);
  EXPECT_FLOAT_EQ(kept->spatialBlend(), 0.5f);
  auto* added = group->options[0].button->gameObject()->GetComponent<engine::AudioSource>();
  ASSERT_NE(added, nullptr);
  EXPECT_FALSE(added->playOnAwake());
  EXPECT_FLOAT_EQ(added->spatialBlend(), 0.5f);

  auto* relay = group->options[0].button->gameObject()->GetComponent<PointerEventRelay>();
  ASSERT_NE(relay, nullptr);
  // The first set-up has already run, so this count is the baseline that the two repeats must
  // leave unchanged.
  const std::size_t ups = relay->onUp.size();
  group->SetupAll();
  group->SetupAll();
  EXPECT_EQ(relay->onUp.size(), ups);
  EXPECT_EQ(group->pressRecords().size(), 3u);
  engine::InputInjection::TouchBegin(0, CentreOf(2));
  Frame();
  engine::InputInjection::TouchEnd(0, CentreOf(2));
  // One frame takes the release and the next makes the selection.
  Frame(2);
  EXPECT_EQ(Shown(), 2);
}

}  // namespace
}  // namespace shell::testing
