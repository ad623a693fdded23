// Lua exports of the tween kit.
#include "host/engine/core/transform.h"
#include "host/engine/engine_lua.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/graphic.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/text.h"
#include "host/kits/kits_lua.h"
#include "host/kits/tween.h"

namespace kits::lua {
namespace {

using engine::Transform;
using engine::Vector3;

TweenPtr Self(Tween& t) { return t.shared_from_this(); }
TweenPtr SetEase(Tween& t, Ease e) { return Self(t.SetEase(e)); }
TweenPtr SetDelay(Tween& t, float d) { return Self(t.SetDelay(d)); }
TweenPtr SetLoops1(Tween& t, int n) { return Self(t.SetLoops(n)); }
TweenPtr SetLoops2(Tween& t, int n, LoopType type) { return Self(t.SetLoops(n, type)); }
TweenPtr SetUpdate(Tween& t, bool ignoreTimeScale) { return Self(t.SetUpdate(ignoreTimeScale)); }
TweenPtr SetId(Tween& t, std::string id) { return Self(t.SetId(std::move(id))); }
TweenPtr OnStart(Tween& t, std::function<void()> f) { return Self(t.OnStart(std::move(f))); }
TweenPtr OnUpdate(Tween& t, std::function<void()> f) { return Self(t.OnUpdate(std::move(f))); }
TweenPtr OnStepComplete(Tween& t, std::function<void()> f) { return Self(t.OnStepComplete(std::move(f))); }
TweenPtr OnComplete(Tween& t, std::function<void()> f) { return Self(t.OnComplete(std::move(f))); }
TweenPtr OnKill(Tween& t, std::function<void()> f) { return Self(t.OnKill(std::move(f))); }
void Kill0(Tween& t) { t.Kill(); }
void Kill1(Tween& t, bool complete) { t.Kill(complete); }
void Complete(Tween& t) { t.Complete(); }
void Pause(Tween& t) { t.Pause(); }
void Play(Tween& t) { t.Play(); }
bool IsActive(const Tween& t) { return t.IsActive(); }
bool IsPlaying(const Tween& t) { return t.IsPlaying(); }
bool IsComplete(const Tween& t) { return t.IsComplete(); }
float Elapsed(const Tween& t) { return t.Elapsed(); }
float Duration(const Tween& t) { return t.Duration(true); }

TweenPtr LocalMoveX(Transform* t, float e, float d) { return ShortcutExtensions::DOLocalMoveX(t, e, d); }
TweenPtr LocalMoveX4(Transform* t, float e, float d, bool s) { return ShortcutExtensions::DOLocalMoveX(t, e, d, s); }
TweenPtr LocalMoveY(Transform* t, float e, float d) { return ShortcutExtensions::DOLocalMoveY(t, e, d); }
TweenPtr LocalMoveZ(Transform* t, float e, float d) { return ShortcutExtensions::DOLocalMoveZ(t, e, d); }
TweenPtr LocalMove(Transform* t, Vector3 e, float d) { return ShortcutExtensions::DOLocalMove(t, e, d); }
TweenPtr MoveX(Transform* t, float e, float d) { return ShortcutExtensions::DOMoveX(t, e, d); }
TweenPtr MoveY(Transform* t, float e, float d) { return ShortcutExtensions::DOMoveY(t, e, d); }
TweenPtr MoveZ(Transform* t, float e, float d) { return ShortcutExtensions::DOMoveZ(t, e, d); }
TweenPtr Move(Transform* t, Vector3 e, float d) { return ShortcutExtensions::DOMove(t, e, d); }
TweenPtr ScaleV(Transform* t, Vector3 e, float d) { return ShortcutExtensions::DOScale(t, e, d); }
TweenPtr ScaleF(Transform* t, float e, float d) { return ShortcutExtensions::DOScale(t, e, d); }
TweenPtr ScaleX(Transform* t, float e, float d) { return ShortcutExtensions::DOScaleX(t, e, d); }
TweenPtr ScaleY(Transform* t, float e, float d) { return ShortcutExtensions::DOScaleY(t, e, d); }
TweenPtr Rotate(Transform* t, Vector3 e, float d) { return ShortcutExtensions::DORotate(t, e, d); }
TweenPtr LocalRotate(Transform* t, Vector3 e, float d) { return ShortcutExtensions::DOLocalRotate(t, e, d); }
TweenPtr ColorTo(engine::Graphic* g, engine::Color e, float d) { return ShortcutExtensions::DOColor(g, e, d); }
TweenPtr Fade(engine::Graphic* g, float e, float d) { return ShortcutExtensions::DOFade(g, e, d); }
TweenPtr Fill(engine::Image* i, float e, float d) { return ShortcutExtensions::DOFillAmount(i, e, d); }
TweenPtr FadeGroup(engine::CanvasGroup* g, float e, float d) { return ShortcutExtensions::DOFade(g, e, d); }
TweenPtr AnchorPos(engine::RectTransform* t, engine::Vector2 e, float d) { return ShortcutExtensions::DOAnchorPos(t, e, d); }
TweenPtr AnchorPos4(engine::RectTransform* t, engine::Vector2 e, float d, bool s) {
  return ShortcutExtensions::DOAnchorPos(t, e, d, s);
}
TweenPtr SizeDelta(engine::RectTransform* t, engine::Vector2 e, float d) { return ShortcutExtensions::DOSizeDelta(t, e, d); }
TweenPtr SizeDelta4(engine::RectTransform* t, engine::Vector2 e, float d, bool s) {
  return ShortcutExtensions::DOSizeDelta(t, e, d, s);
}
TweenPtr TextTo(engine::Text* t, std::string e, float d) { return ShortcutExtensions::DOText(t, std::move(e), d); }
TweenPtr TextTo4(engine::Text* t, std::string e, float d, bool rich) {
  return ShortcutExtensions::DOText(t, std::move(e), d, rich);
}
int DOPause(engine::Object* o) { return DOTween::Pause(o); }
int DOPlay(engine::Object* o) { return DOTween::Play(o); }
int DORestart1(engine::Object* o) { return DOTween::Restart(o); }
int DORestart2(engine::Object* o, bool includeDelay) { return DOTween::Restart(o, includeDelay); }
int DOKill1(engine::Object* o) { return DOTween::Kill(o); }
int DOKill2(engine::Object* o, bool complete) { return DOTween::Kill(o, complete); }
int DOComplete(engine::Object* o) { return DOTween::Complete(o); }
int KillAll0() { return DOTween::KillAll(); }
int KillAll1(bool complete) { return DOTween::KillAll(complete); }
int TotalPlaying() { return DOTween::TotalPlayingTweens(); }
TweenPtr ToFloat(std::function<float()> g, std::function<void(float)> s, float e, float d) {
  return DOTween::To(std::move(g), std::move(s), e, d);
}

}  // namespace

void RegisterTween(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  m.Enum<Ease>("Ease", {{"Unset", Ease::Unset},         {"Linear", Ease::Linear},
                        {"InSine", Ease::InSine},       {"OutSine", Ease::OutSine},
                        {"InOutSine", Ease::InOutSine}, {"InQuad", Ease::InQuad},
                        {"OutQuad", Ease::OutQuad},     {"InOutQuad", Ease::InOutQuad},
                        {"InCubic", Ease::InCubic},     {"OutCubic", Ease::OutCubic},
                        {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},
                        {"OutQuart", Ease::OutQuart},   {"InOutQuart", Ease::InOutQuart},
                        {"InQuint", Ease::InQuint},     {"OutQuint", Ease::OutQuint},
                        {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo},
                        {"OutExpo", Ease::OutExpo},     {"InOutExpo", Ease::InOutExpo},
                        {"InCirc", Ease::InCirc},       {"OutCirc", Ease::OutCirc},
                        {"InOutCirc", Ease::InOutCirc}, {"InElastic", Ease::InElastic},
                        {"OutElastic", Ease::OutElastic}, {"InOutElastic", Ease::InOutElastic},
                        {"InBack", Ease::InBack},       {"OutBack", Ease::OutBack},
                        {"InOutBack", Ease::InOutBack}, {"InBounce", Ease::InBounce},
                        {"OutBounce", Ease::OutBounce}, {"InOutBounce", Ease::InOutBounce}});
  m.Enum<LoopType>("LoopType",
                   {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental}});
  m.Class<Tween>("Tween")
      .Method<&SetEase>("SetEase")
      .Method<&SetDelay>("SetDelay")
      .Method<&SetLoops1, &SetLoops2>("SetLoops")
      .Method<&SetUpdate>("SetUpdate")
      .Method<&SetId>("SetId")
      .Method<&OnStart>("OnStart")
      .Method<&OnUpdate>("OnUpdate")
      .Method<&OnStepComplete>("OnStepComplete")
      .Method<&OnComplete>("OnComplete")
      .Method<&OnKill>("OnKill")
      .Method<&Kill0, &Kill1>("Kill")
      .Method<&Complete>("Complete")
      .Method<&Pause>("Pause")
      .Method<&Play>("Play")
      .Method<&IsActive>("IsActive")
      .Method<&IsPlaying>("IsPlaying")
      .Method<&IsComplete>("IsComplete")
      .Method<&Elapsed>("Elapsed")
      .Method<&Duration>("Duration");
  m.Class<ShortcutExtensions>("ShortcutExtensions")
      .Static<&LocalMoveX, &LocalMoveX4>("DOLocalMoveX")
      .Static<&LocalMoveY>("DOLocalMoveY")
      .Static<&LocalMoveZ>("DOLocalMoveZ")
      .Static<&LocalMove>("DOLocalMove")
      .Static<&MoveX>("DOMoveX")
      .Static<&MoveY>("DOMoveY")
      .Static<&MoveZ>("DOMoveZ")
      .Static<&Move>("DOMove")
      .Static<&ScaleF, &ScaleV>("DOScale")
      .Static<&ScaleX>("DOScaleX")
      .Static<&ScaleY>("DOScaleY")
      .Static<&Rotate>("DORotate")
      .Static<&LocalRotate>("DOLocalRotate")
      .Static<&ColorTo>("DOColor")
      .Static<&Fade, &FadeGroup>("DOFade")
      .Static<&Fill>("DOFillAmount")
      .Static<&AnchorPos, &AnchorPos4>("DOAnchorPos")
      .Static<&SizeDelta, &SizeDelta4>("DOSizeDelta")
      .Static<&TextTo, &TextTo4>("DOText")
      .Static<&DOKill1, &DOKill2>("DOKill")
      .Static<&DOComplete>("DOComplete")
      .Static<&DOPause>("DOPause")
      .Static<&DOPlay>("DOPlay")
      .Static<&DORestart1, &DORestart2>("DORestart");
  m.Class<DOTween>("DOTween")
      .Static<&ToFloat>("To")
      .Static<&DOKill1, &DOKill2>("Kill")
      .Static<&KillAll0, &KillAll1>("KillAll")
      .Static<&DOComplete>("Complete")
      .Static<&DOPause>("Pause")
      .Static<&DOPlay>("Play")
      .Static<&DORestart1, &DORestart2>("Restart")
      .Static<&TotalPlaying>("TotalPlayingTweens");

  // The shortcuts as methods of the engine classes bound in this state (the UI classes only
  // when the UI exports are bound). The component methods act on the tweens whose target is
  // the component itself.
  if (auto c = m.Extend<engine::Component>())
    c->Method<&DOKill1, &DOKill2>("DOKill")
        .Method<&DOComplete>("DOComplete")
        .Method<&DOPause>("DOPause")
        .Method<&DOPlay>("DOPlay")
        .Method<&DORestart1, &DORestart2>("DORestart");
  if (auto t = m.Extend<Transform>())
    t->Method<&LocalMoveX, &LocalMoveX4>("DOLocalMoveX")
        .Method<&LocalMoveY>("DOLocalMoveY")
        .Method<&LocalMoveZ>("DOLocalMoveZ")
        .Method<&LocalMove>("DOLocalMove")
        .Method<&MoveX>("DOMoveX")
        .Method<&MoveY>("DOMoveY")
        .Method<&MoveZ>("DOMoveZ")
        .Method<&Move>("DOMove")
        .Method<&ScaleF, &ScaleV>("DOScale")
        .Method<&ScaleX>("DOScaleX")
        .Method<&ScaleY>("DOScaleY")
        .Method<&Rotate>("DORotate")
        .Method<&LocalRotate>("DOLocalRotate");
  if (auto r = m.Extend<engine::RectTransform>())
    r->Method<&AnchorPos, &AnchorPos4>("DOAnchorPos").Method<&SizeDelta, &SizeDelta4>("DOSizeDelta");
  if (auto g = m.Extend<engine::Graphic>()) g->Method<&ColorTo>("DOColor").Method<&Fade>("DOFade");
  if (auto i = m.Extend<engine::Image>()) i->Method<&Fill>("DOFillAmount");
  if (auto t = m.Extend<engine::Text>()) t->Method<&TextTo, &TextTo4>("DOText");
  if (auto g = m.Extend<engine::CanvasGroup>()) g->Method<&FadeGroup>("DOFade");
}

void RegisterKits(lua_State* L) {
  RegisterTween(L);
  RegisterSkeleton(L);
}

}  // namespace kits::lua
