// The tween kit on the engine clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/time.h"
#include "host/engine/core/transform.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/text.h"
#include "host/kits/tween.h"

namespace kits {
namespace {

using engine::Engine;
using engine::GameObject;
using engine::Vector3;

// Running tweens are kept in state shared by all tests, so they are killed before and after each
// one; otherwise a leftover would play on in the next test's frames and spoil the active counts.
class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    DOTween::KillAll();
  }
  void TearDown() override {
    DOTween::KillAll();
    Engine::Reset();
  }
  static void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) Engine::Step(dt);
  }
  // Plays `seconds` in frames of at most 0.25 s (the engine clamps longer frames).
  static void Play(float seconds) {
    // Repeated subtraction may leave a tiny rest instead of 0; the tolerance keeps that from
    // becoming an extra frame. Play(0.67f) runs 0.25, 0.25 and 0.17, and Play(0) runs no frame at
    // all.
    while (seconds > 1e-6f) {
      float dt = std::min(seconds, 0.25f);
      Engine::Step(dt);
      seconds -= dt;
    }
  }
};

TEST_F(TweenTest, EaseTable) {
  struct Case {
    Ease ease;
    float t, want;
  };
  // Unset behaves like OutQuad: 1 - 0.5² = 0.75. InOutExpo at a quarter is 0.5 · 2^-5 = 0.015625.
  // A time beyond the end is clamped, so Linear at 2 gives 1.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},   {Ease::InOutExpo, 0.0f, 0.0f},  {Ease::InOutExpo, 0.5f, 0.5f},
      {Ease::InOutExpo, 0.25f, 0.5f * std::pow(2.0f, -5.0f)},         {Ease::InOutExpo, 1.0f, 1.0f},
      {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},   {Ease::Unset, 0.5f, 0.75f},
      {Ease::InOutCubic, 0.5f, 0.5f}, {Ease::OutBounce, 1.0f, 1.0f},  {Ease::InBack, 1.0f, 1.0f},
      {Ease::OutElastic, 0.0f, 0.0f}, {Ease::InOutSine, 0.5f, 0.5f},  {Ease::Linear, 2.0f, 1.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.want, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;
  // Every ease starts at 0 and ends at 1.
  for (int e = 1; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    // The cast relies on the enum values running without gaps from 1 up to InOutBounce; an ease
    // added after that one is not covered by this loop.
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0), 0, 1e-5f) << e;
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1), 1, 1e-5f) << e;
  }
}

TEST_F(TweenTest, LocalMoveXWithInOutExpoReachesHalfAtHalfTimeAndCompletes) {
  auto* go = GameObject::Create("button");
  engine::Transform* t = go->transform();
  // A y other than 0 shows that the tween writes x alone.
  t->setLocalPosition({0, 5, 0});
  int completed = 0;
  std::vector<float> atComplete;
  TweenPtr tw = ShortcutExtensions::DOLocalMoveX(t, 300, 1.0f);
  tw->SetEase(Ease::InOutExpo).OnComplete([&] {
    ++completed;
    atComplete.push_back(t->localPosition().x);
  });
  Frames(2, 0.25f);
  EXPECT_NEAR(t->localPosition().x, 150.0f, 1e-3f);
  EXPECT_EQ(t->localPosition().y, 5.0f);
  EXPECT_TRUE(tw->IsPlaying());
  Frames(1, 0.25f);
  // At 0.75 the ease is 1 - 2^-5 / 2 = 0.984375, which puts x at 295.3125.
  EXPECT_NEAR(t->localPosition().x, 300.0f * (1 - std::pow(2.0f, -5.0f) / 2), 1e-2f);
  EXPECT_EQ(completed, 0);
  Frames(1, 0.25f);
  EXPECT_EQ(completed, 1);
  ASSERT_EQ(atComplete.size(), 1u);
  // The end value is written before OnComplete runs, so the callback can rely on it.
  EXPECT_FLOAT_EQ(atComplete[0], 300.0f);
  EXPECT_FALSE(tw->IsActive());
  // The pointer held here keeps the finished tween readable: it is no longer active but still
  // reports that it completed.
  EXPECT_TRUE(tw->IsComplete());
  Frames(2, 0.25f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, DelayLoopsYoyoAndTimeScale) {
  float v = 0;
  TweenPtr tw = DOTween::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f);
  int steps = 0;
  tw->SetEase(Ease::Linear).SetDelay(0.5f).SetLoops(2, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
  Frames(1, 0.25f);  // in the delay
  EXPECT_EQ(v, 0.0f);
  v = 2;  // the start value is read when the tween starts
  Frames(1, 0.25f);  // the delay is over
  // The second frame uses up the 0.5 s delay exactly. The tween starts with no time played and
  // picks up the 2 set just before.
  EXPECT_EQ(v, 2.0f);
  Frames(2, 0.25f);
  // Half of the first loop, from 2 to 10: 2 + 8 · 0.5 = 6.
  EXPECT_NEAR(v, 6.0f, 1e-4f);
  Frames(2, 0.25f);
  EXPECT_NEAR(v, 10.0f, 1e-4f);
  // OnStepComplete fires at the end of each loop, so it has run once at the turning point and runs
  // again when the value is back at 2.
  EXPECT_EQ(steps, 1);
  Frames(2, 0.25f);  // back half-way
  EXPECT_NEAR(v, 6.0f, 1e-4f);
  Frames(2, 0.25f);
  EXPECT_NEAR(v, 2.0f, 1e-4f);
  EXPECT_FALSE(tw->IsActive());
  EXPECT_EQ(steps, 2);

  // Scaled time stops a tween; SetUpdate(true) does not.
  float a = 0, b = 0;
  auto ta = DOTween::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 1.0f);
  auto tb = DOTween::To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 1.0f);
  ta->SetEase(Ease::Linear);
  tb->SetEase(Ease::Linear).SetUpdate(true);
  // Both tweens see the same two frames. Only the one with SetUpdate(true) counts unscaled time
  // and reaches 0.5. The scale goes back to 1 so that the loops below can run.
  engine::Time::setTimeScale(0);
  Frames(2, 0.25f);
  engine::Time::setTimeScale(1);
  EXPECT_EQ(a, 0.0f);
  EXPECT_NEAR(b, 0.5f, 1e-4f);

  // Incremental loops carry on.
  float c = 0;
  auto tc = DOTween::To([&] { return c; }, [&](float x) { c = x; }, 1.0f, 0.25f);
  tc->SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
  Frames(3, 0.25f);
  // Each 0.25 s frame is one whole loop, and each loop starts where the last one ended: 0 to 1, 1
  // to 2, 2 to 3.
  EXPECT_NEAR(c, 3.0f, 1e-4f);
}

TEST_F(TweenTest, KillCompleteAndDeadTargets) {
  auto* go = GameObject::Create("x");
  engine::Transform* t = go->transform();
  int completes = 0, kills = 0;
  auto tw = ShortcutExtensions::DOScale(t, 2.0f, 1.0f);
  tw->OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  Frames(1, 0.25f);
  tw->Kill();
  // Kill calls OnKill but not OnComplete, and leaves the scale wherever the last frame put it.
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(completes, 0);
  Vector3 held = t->localScale();
  Frames(1, 0.25f);
  EXPECT_EQ(t->localScale(), held);

  auto tm = ShortcutExtensions::DOMove(t, {4, 4, 4}, 1.0f);
  tm->SetLoops(-1).OnComplete([&] { ++completes; });
  // Completing works even with endless loops (-1): the tween jumps to its end value and calls
  // OnComplete. The result counts the tweens completed; the scale tween on t is already dead.
  EXPECT_EQ(ShortcutExtensions::DOComplete(t), 1);
  EXPECT_EQ(t->position(), Vector3(4, 4, 4));
  EXPECT_EQ(completes, 1);

  auto tr = ShortcutExtensions::DOLocalRotate(t, {0, 90, 0}, 1.0f);
  tr->SetEase(Ease::Linear);
  Frames(2, 0.25f);
  EXPECT_NEAR(t->localEulerAngles().y, 45.0f, 1e-2f);
  engine::Object::Destroy(go);
  Frames(1, 0.25f);
  Frames(1, 0.25f);  // the tween notices and stops without a callback
  EXPECT_FALSE(tr->IsActive());
  // A null target yields a null pointer instead of a tween, so a caller that may pass null has to
  // check before chaining SetEase.
  EXPECT_EQ(ShortcutExtensions::DOLocalMoveX(nullptr, 1, 1), nullptr);
}

TEST_F(TweenTest, AThrowingSetterEndsOnlyItsTween) {
  float ok = 0;
  auto bad = DOTween::To([] { return 0.0f; }, [](float) { throw std::runtime_error("boom"); }, 1.0f, 1.0f);
  auto good = DOTween::To([&] { return ok; }, [&](float x) { ok = x; }, 1.0f, 1.0f);
  good->SetEase(Ease::Linear);
  Frames(1, 0.25f);
  EXPECT_FALSE(bad->IsActive());
  // The good tween was created after the failing one and still gets its 0.25 in the same frame.
  EXPECT_NEAR(ok, 0.25f, 1e-5f);
}

TEST_F(TweenTest, GraphicColourAlphaAndFill) {
  auto* go = GameObject::Create("img");
  auto* image = go->AddComponent<engine::Image>();
  image->setColor({1, 0, 0, 1});
  ShortcutExtensions::DOFade(image, 0.0f, 1.0f)->SetEase(Ease::Linear);
  ShortcutExtensions::DOFillAmount(image, 0.0f, 0.5f)->SetEase(Ease::Linear);
  Frames(1, 0.25f);
  EXPECT_NEAR(image->color().a, 0.75f, 1e-4f);
  // The fill lasts only 0.5 s, so this one frame takes it half-way from 1 to 0, while the fade is
  // a quarter done.
  EXPECT_NEAR(image->fillAmount(), 0.5f, 1e-4f);
  EXPECT_EQ(DOTween::Kill(image), 2);
  ShortcutExtensions::DOColor(image, {0, 0, 1, 1}, 0.5f)->SetEase(Ease::Linear);
  Frames(1, 0.25f);
  // The colour tween starts from what the killed fade left, and half-way red and blue meet at 0.5.
  EXPECT_NEAR(image->color().r, 0.5f, 1e-4f);
  EXPECT_NEAR(image->color().b, 0.5f, 1e-4f);
}

TEST_F(TweenTest, RectTransformAnchorPosSizeDeltaAndCanvasGroupFade) {
  auto* go = GameObject::Create("panel", {"RectTransform"});
  auto* rt = static_cast<engine::RectTransform*>(go->transform());
  auto* group = go->AddComponent<engine::CanvasGroup>();
  rt->setAnchoredPosition({10, 20});
  rt->setSizeDelta({100, 50});
  ShortcutExtensions::DOAnchorPos(rt, {30, -20}, 1.0f)->SetEase(Ease::Linear);
  ShortcutExtensions::DOSizeDelta(rt, {200, 50}, 1.0f, true)->SetEase(Ease::Linear);
  ShortcutExtensions::DOFade(group, 0.0f, 0.5f)->SetEase(Ease::Linear);
  Play(0.33f);
  // At 0.33 of the way: x = 10 + 20 · 0.33 = 16.6, y = 20 - 40 · 0.33 = 6.8, width = 100 + 100 ·
  // 0.33 = 133. The group fades in half the time: 1 - 0.33 / 0.5 = 0.34.
  EXPECT_NEAR(rt->anchoredPosition().x, 16.6f, 1e-3f);
  EXPECT_NEAR(rt->anchoredPosition().y, 6.8f, 1e-3f);
  EXPECT_FLOAT_EQ(rt->sizeDelta().x, 133.0f);  // snapped to whole units
  EXPECT_NEAR(group->alpha(), 0.34f, 1e-4f);
  Play(0.67f);
  EXPECT_EQ(rt->anchoredPosition(), engine::Vector2(30, -20));
  EXPECT_EQ(rt->sizeDelta(), engine::Vector2(200, 50));
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
  EXPECT_EQ(ShortcutExtensions::DOAnchorPos(nullptr, {0, 0}, 1.0f), nullptr);
  // The cast selects the overload, since DOFade takes graphics as well as canvas groups.
  EXPECT_EQ(ShortcutExtensions::DOFade(static_cast<engine::CanvasGroup*>(nullptr), 0, 1.0f), nullptr);
}

TEST_F(TweenTest, TextTypesTheEndTextCharacterByCharacter) {
  auto* go = GameObject::Create("label", {"RectTransform"});
  auto* text = go->AddComponent<engine::Text>();
  struct Case {
    std::string start, end;
    bool rich;
    float at;  // fraction of the duration
    std::string want;
  };
  // The typed count is the fraction of the countable characters, rounded down: 0.34 of 3 is 1.
  // "<b>Hi</b> yo" has 5 of them as rich text, so 0.2 shows 1, but 12 as plain text, so 0.2 shows
  // 2. At 0.4 the closing tag already follows the "i", which keeps the markup balanced.
  const Case cases[] = {
      {"", "Hello", true, 0.0f, ""},
      {"", "Hello", true, 0.4f, "He"},
      {"", "Hello", true, 1.0f, "Hello"},
      {"xxxxxxx", "Hello", true, 0.4f, "Hexxxxx"},  // what is left of the start text follows
      {"", "\xE4\xBD\xA0\xE5\xA5\xBD\xE5\x90\x97", true, 0.34f, "\xE4\xBD\xA0"},  // code points, not bytes
      {"", "<b>Hi</b> yo", true, 0.2f, "<b>H"},      // tags count as no characters
      {"", "<b>Hi</b> yo", true, 0.4f, "<b>Hi</b>"},
      {"", "<b>Hi</b> yo", false, 0.2f, "<b"},     // without rich text the markup is text
      {"", "Hi<br>", true, 1.0f, "Hi<br>"},          // trailing tags at the end
  };
  for (const Case& c : cases) {
    // Set before the tween starts, as the tween takes its start text from the label.
    text->setText(c.start);
    auto tw = ShortcutExtensions::DOText(text, c.end, 1.0f, c.rich);
    tw->SetEase(Ease::Linear);
    Play(c.at);
    EXPECT_EQ(text->text(), c.want) << c.end << " at " << c.at;
    // Ends cases that stop part-way, so they do not keep typing over the next case's text.
    tw->Kill();
  }
  // A destroyed text ends its tween quietly.
  text->setText("");
  auto tw = ShortcutExtensions::DOText(text, "abc", 1.0f);
  // The label is gone at once, so only the tween may be looked at from here on.
  engine::Object::DestroyImmediate(go);
  Play(0.5f);
  EXPECT_FALSE(tw->IsActive());
}

TEST_F(TweenTest, PausePlayAndRestartByTarget) {
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  auto ta = ShortcutExtensions::DOLocalMoveX(a->transform(), 100, 1.0f);
  ta->SetEase(Ease::Linear).SetDelay(0.5f);
  auto tb = ShortcutExtensions::DOLocalMoveX(b->transform(), 100, 1.0f);
  tb->SetEase(Ease::Linear);
  int completed = 0, started = 0;
  ta->OnComplete([&] { ++completed; }).OnStart([&] { ++started; });
  Play(1.0f);  // a: 0.5 s played
  EXPECT_NEAR(a->transform()->localPosition().x, 50, 1e-3f);
  // The result counts tweens whose state changed, not tweens found, which is why repeating DOPause
  // or DOPlay gives 0.
  EXPECT_EQ(ShortcutExtensions::DOPause(a->transform()), 1);
  EXPECT_EQ(ShortcutExtensions::DOPause(a->transform()), 0);  // already paused
  Play(0.5f);
  EXPECT_NEAR(a->transform()->localPosition().x, 50, 1e-3f);
  EXPECT_FALSE(ta->IsPlaying());
  EXPECT_FALSE(tb->IsActive());  // b ran on
  EXPECT_EQ(ShortcutExtensions::DOPlay(a->transform()), 1);
  EXPECT_EQ(ShortcutExtensions::DOPlay(a->transform()), 0);
  Play(0.25f);
  // The pause cost no progress: 0.5 s before it and 0.25 s after it make 75.
  EXPECT_NEAR(a->transform()->localPosition().x, 75, 1e-3f);

  // Restart: back to the start value, the delay again, then the whole tween once more.
  EXPECT_EQ(ShortcutExtensions::DORestart(a->transform()), 1);
  // The start value is written back by DORestart itself, before any frame runs.
  EXPECT_NEAR(a->transform()->localPosition().x, 0, 1e-3f);
  Play(0.5f);
  EXPECT_NEAR(a->transform()->localPosition().x, 0, 1e-3f);
  Play(0.5f);
  EXPECT_NEAR(a->transform()->localPosition().x, 50, 1e-3f);
  EXPECT_EQ(ShortcutExtensions::DORestart(a->transform(), false), 1);
  Play(0.25f);
  // With false the delay is skipped, so the quarter second counts in full: 100 · 0.25 = 25.
  EXPECT_NEAR(a->transform()->localPosition().x, 25, 1e-3f);
  Play(1.0f);
  EXPECT_EQ(completed, 1);
  // Two restarts do not repeat OnStart, and OnComplete runs once because only the last run reached
  // the end.
  EXPECT_EQ(started, 1);
  EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 100);
  // A completed tween is killed: nothing is left to restart.
  EXPECT_EQ(ShortcutExtensions::DORestart(a->transform()), 0);
  EXPECT_EQ(ShortcutExtensions::DOPause(nullptr), 0);
}

}  // namespace
}  // namespace kits
