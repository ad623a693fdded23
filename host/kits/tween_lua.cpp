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

// Turns the reference a setter hands back into an owning pointer, so the handle Lua receives
// shares ownership of the tween instead of pointing at it bare. shared_from_this needs a
// shared_ptr to own the object already; on a Tween built on the stack it throws std::bad_weak_ptr.
// The setters below all end here, which is what lets a script write tween:SetEase(e):SetDelay(1)
// and keep the result.
TweenPtr Self(Tween& t) { return t.shared_from_this(); }
// The binder takes function addresses as template arguments, so each export needs a plain function
// with one exact signature. The setter runs first and Self then wraps the tween it returned, so
// the script gets its handle back with the change already made.
TweenPtr SetEase(Tween& t, Ease e) { return Self(t.SetEase(e)); }
// No clamping happens in this wrapper: the rule in the help text that a negative delay becomes 0
// has to hold in Tween::SetDelay.
TweenPtr SetDelay(Tween& t, float d) { return Self(t.SetDelay(d)); }
// A function pointer carries no default arguments, so the call without a loop type needs a wrapper
// of its own. Both this and SetLoops2 are exported as SetLoops, and a change to one form usually
// has to be matched in the other and in their shared help text.
TweenPtr SetLoops1(Tween& t, int n) { return Self(t.SetLoops(n)); }
TweenPtr SetLoops2(Tween& t, int n, LoopType type) { return Self(t.SetLoops(n, type)); }
TweenPtr SetUpdate(Tween& t, bool ignoreTimeScale) { return Self(t.SetUpdate(ignoreTimeScale)); }
// The id arrives by value and is moved on, so the string made for the call is not copied a second
// time here.
TweenPtr SetId(Tween& t, std::string id) { return Self(t.SetId(std::move(id))); }
// This and the next four wrappers take the callback by value and move it into the setter, which
// avoids copying whatever the callable holds. They return the tween like the other setters, so
// callbacks can be set at any point of a chain.
TweenPtr OnStart(Tween& t, std::function<void()> f) { return Self(t.OnStart(std::move(f))); }
TweenPtr OnUpdate(Tween& t, std::function<void()> f) { return Self(t.OnUpdate(std::move(f))); }
TweenPtr OnStepComplete(Tween& t, std::function<void()> f) { return Self(t.OnStepComplete(std::move(f))); }
TweenPtr OnComplete(Tween& t, std::function<void()> f) { return Self(t.OnComplete(std::move(f))); }
TweenPtr OnKill(Tween& t, std::function<void()> f) { return Self(t.OnKill(std::move(f))); }
// Kill, Complete, Pause and Play return nothing, so they can only stand at the end of a chain. A
// script that needs the handle afterwards must store it before making the call.
void Kill0(Tween& t) { t.Kill(); }
// Passing true asks for the jump to the end, with OnComplete, before the kill. Kill0 leaves that
// choice to the default of Tween::Kill, so changing the default in C++ also changes what a bare
// Kill() does in scripts.
void Kill1(Tween& t, bool complete) { t.Kill(complete); }
void Complete(Tween& t) { t.Complete(); }
void Pause(Tween& t) { t.Pause(); }
void Play(Tween& t) { t.Play(); }
// The queries take a const reference, so they cannot alter the tween. By the help texts IsActive
// is the wider test: a paused tween is still active but not playing, so a script that waits for
// the end should not poll IsPlaying.
bool IsActive(const Tween& t) { return t.IsActive(); }
bool IsPlaying(const Tween& t) { return t.IsPlaying(); }
bool IsComplete(const Tween& t) { return t.IsComplete(); }
float Elapsed(const Tween& t) { return t.Elapsed(); }
// The true asks for the length over all loops, as the help text promises: a 2 second tween played
// 3 times reports 6, and one that loops forever reports infinity. Elapsed also counts over all
// loops, so dividing it by this value gives overall progress for a finite, nonzero length.
float Duration(const Tween& t) { return t.Duration(true); }

// Each shortcut wrapper takes its target as the first parameter. That lets RegisterTween bind the
// same function twice: as a static, where the script passes the target, and as a method, where the
// object before the colon fills that parameter.
TweenPtr LocalMoveX(Transform* t, float e, float d) { return ShortcutExtensions::DOLocalMoveX(t, e, d); }
// The extra flag is the snapping choice. Among the position wrappers for transforms only local x
// has this form; the y, z, vector and world wrappers leave snapping to the C++ default, so a
// script cannot set it there.
TweenPtr LocalMoveX4(Transform* t, float e, float d, bool s) { return ShortcutExtensions::DOLocalMoveX(t, e, d, s); }
TweenPtr LocalMoveY(Transform* t, float e, float d) { return ShortcutExtensions::DOLocalMoveY(t, e, d); }
TweenPtr LocalMoveZ(Transform* t, float e, float d) { return ShortcutExtensions::DOLocalMoveZ(t, e, d); }
// The vector form moves all three axes with one tween, so a script gets one handle and one set of
// callbacks, where separate x, y and z calls would give three.
TweenPtr LocalMove(Transform* t, Vector3 e, float d) { return ShortcutExtensions::DOLocalMove(t, e, d); }
TweenPtr MoveX(Transform* t, float e, float d) { return ShortcutExtensions::DOMoveX(t, e, d); }
TweenPtr MoveY(Transform* t, float e, float d) { return ShortcutExtensions::DOMoveY(t, e, d); }
TweenPtr MoveZ(Transform* t, float e, float d) { return ShortcutExtensions::DOMoveZ(t, e, d); }
TweenPtr Move(Transform* t, Vector3 e, float d) { return ShortcutExtensions::DOMove(t, e, d); }
// DOScale accepts a vector or a single number, so its address alone would be ambiguous. ScaleV and
// ScaleF each fix one parameter type, and the compiler picks the matching overload inside the
// body.
TweenPtr ScaleV(Transform* t, Vector3 e, float d) { return ShortcutExtensions::DOScale(t, e, d); }
TweenPtr ScaleF(Transform* t, float e, float d) { return ShortcutExtensions::DOScale(t, e, d); }
TweenPtr ScaleX(Transform* t, float e, float d) { return ShortcutExtensions::DOScaleX(t, e, d); }
TweenPtr ScaleY(Transform* t, float e, float d) { return ShortcutExtensions::DOScaleY(t, e, d); }
// The vector holds Euler angles in degrees, not a direction or a quaternion. Rotate works on the
// world rotation and LocalRotate on the rotation relative to the parent, so the same numbers give
// different results under a rotated parent.
TweenPtr Rotate(Transform* t, Vector3 e, float d) { return ShortcutExtensions::DORotate(t, e, d); }
TweenPtr LocalRotate(Transform* t, Vector3 e, float d) { return ShortcutExtensions::DOLocalRotate(t, e, d); }
TweenPtr ColorTo(engine::Graphic* g, engine::Color e, float d) { return ShortcutExtensions::DOColor(g, e, d); }
// Shares the C++ name DOFade with FadeGroup, and the pointer type selects the overload. The two
// need separate wrappers because a Graphic and a CanvasGroup are different targets, though both
// take an end alpha from 0 to 1.
TweenPtr Fade(engine::Graphic* g, float e, float d) { return ShortcutExtensions::DOFade(g, e, d); }
TweenPtr Fill(engine::Image* i, float e, float d) { return ShortcutExtensions::DOFillAmount(i, e, d); }
TweenPtr FadeGroup(engine::CanvasGroup* g, float e, float d) { return ShortcutExtensions::DOFade(g, e, d); }
TweenPtr AnchorPos(engine::RectTransform* t, engine::Vector2 e, float d) { return ShortcutExtensions::DOAnchorPos(t, e, d); }
// Carries the snapping flag that AnchorPos leaves at its default. Both are registered under one
// Lua name and differ in argument count, so a script opts in by adding a fourth argument to the
// static form or a third to the method form.
TweenPtr AnchorPos4(engine::RectTransform* t, engine::Vector2 e, float d, bool s) {
  return ShortcutExtensions::DOAnchorPos(t, e, d, s);
}
TweenPtr SizeDelta(engine::RectTransform* t, engine::Vector2 e, float d) { return ShortcutExtensions::DOSizeDelta(t, e, d); }
TweenPtr SizeDelta4(engine::RectTransform* t, engine::Vector2 e, float d, bool s) {
  return ShortcutExtensions::DOSizeDelta(t, e, d, s);
}
// The final text is moved on, so a long string is not copied again in this wrapper. Markup
// handling is left to the C++ default, which the help text gives as true.
TweenPtr TextTo(engine::Text* t, std::string e, float d) { return ShortcutExtensions::DOText(t, std::move(e), d); }
// With the flag false, markup tags are typed out like other characters. With it true they take no
// share of the count and are written whole, so a tag is never shown half finished.
TweenPtr TextTo4(engine::Text* t, std::string e, float d, bool rich) {
  return ShortcutExtensions::DOText(t, std::move(e), d, rich);
}
// The control functions accept any engine::Object and select tweens by their target, which for the
// shortcuts is the object being tweened. A fade started on a graphic therefore has the graphic as
// its target, and pausing through the transform of the same game object does not reach it. The
// result is a count, so 0 tells the script that nothing changed.
int DOPause(engine::Object* o) { return DOTween::Pause(o); }
int DOPlay(engine::Object* o) { return DOTween::Play(o); }
// Leaves includeDelay to the C++ default, given as true in the help text, so a tween with a 1
// second delay waits that second again. DORestart2 with false starts it at once.
int DORestart1(engine::Object* o) { return DOTween::Restart(o); }
int DORestart2(engine::Object* o, bool includeDelay) { return DOTween::Restart(o, includeDelay); }
int DOKill1(engine::Object* o) { return DOTween::Kill(o); }
int DOKill2(engine::Object* o, bool complete) { return DOTween::Kill(o, complete); }
int DOComplete(engine::Object* o) { return DOTween::Complete(o); }
// Takes no target, so it also reaches tweens started by other scripts or by C++ code. KillAll1
// adds the choice of completing them first, which runs their OnComplete callbacks.
int KillAll0() { return DOTween::KillAll(); }
int KillAll1(bool complete) { return DOTween::KillAll(complete); }
int TotalPlaying() { return DOTween::TotalPlayingTweens(); }
// The getter and setter are moved into the tween, so anything they capture must stay usable for as
// long as the tween may call them. Values pass through float while Lua numbers are normally
// doubles: 16777217 arrives as 16777216, so large integers cannot be tweened exactly.
TweenPtr ToFloat(std::function<float()> g, std::function<void(float)> s, float e, float d) {
  return DOTween::To(std::move(g), std::move(s), e, d);
}

}  // namespace

// Registers the enums, then the tween class, then the two static classes, and last adds methods to
// engine classes. That last part needs the engine classes to be bound in this state beforehand:
// Extend yields nothing for a class that is not, and its block is skipped without an error.
void RegisterTween(lua_State* L) {
  // Everything below is registered through this one module, so the exports share a single Lua
  // namespace, the one the help texts refer to as kits.
  luakit::Module m(L, kLuaNamespace);
  // Each row pairs the name scripts use with the C++ enumerator. The values come from the enum
  // itself, so reordering it does not disturb this table, but a new curve stays unknown to Lua
  // until a row is added. Apart from Unset and Linear, every family has an In, an Out and an InOut
  // row.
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
                        {"OutBounce", Ease::OutBounce}, {"InOutBounce", Ease::InOutBounce}},
           "The easing curve of a tween.");
  // With Yoyo the number of loops decides where the value ends: 2 loops go forward and back to the
  // start value, 3 loops finish at the end value. Incremental is exported so that scripts can name
  // it, but it does not add up from loop to loop.
  m.Enum<LoopType>("LoopType",
                   {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental}},
                   "How a looping tween repeats: Restart plays each loop from the start, Yoyo plays every other loop backwards; Incremental plays like Restart.");
  // The help lists follow a pattern that must be kept in step with the functions: "name: text"
  // describes an argument, "->" the result, and "|" separates overloads in the order of the
  // template arguments. The tween itself is not listed because it is the receiver. Kill's list
  // opens with "|" because its first form has neither arguments nor a result. No constructor is
  // registered here; scripts get tweens from the shortcuts and from DOTween.To.
  m.Class<Tween>("Tween", "A running animation of a value; its setters return the tween, so that calls chain.")
      .Method<&SetEase>("SetEase", {"Sets the easing curve.", {"ease: a kits.Ease", "-> the tween"}})
      .Method<&SetDelay>("SetDelay", {"Sets the seconds to wait before the tween starts (negative becomes 0).", {"seconds: the delay", "-> the tween"}})
      .Method<&SetLoops1, &SetLoops2>("SetLoops", {"Sets how many times the tween plays.", {"loops: the count (-1 forever, 0 counts as 1)", "-> the tween", "|", "loops: the count (-1 forever, 0 counts as 1)", "loopType: a kits.LoopType (default Restart)", "-> the tween"}})
      .Method<&SetUpdate>("SetUpdate", {"Chooses unscaled or scaled time for the tween.", {"ignoreTimeScale: true for unscaled time", "-> the tween"}})
      .Method<&SetId>("SetId", {"Names the tween so that it can be found and killed by id.", {"id: the id", "-> the tween"}})
      .Method<&OnStart>("OnStart", {"Sets the function called when the tween starts, after its delay.", {"callback: called without arguments", "-> the tween"}})
      .Method<&OnUpdate>("OnUpdate", {"Sets the function called each frame the tween advances.", {"callback: called without arguments", "-> the tween"}})
      .Method<&OnStepComplete>("OnStepComplete", {"Sets the function called after each loop.", {"callback: called without arguments", "-> the tween"}})
      .Method<&OnComplete>("OnComplete", {"Sets the function called when the tween completes, before it is killed.", {"callback: called without arguments", "-> the tween"}})
      .Method<&OnKill>("OnKill", {"Sets the function called when the tween is killed.", {"callback: called without arguments", "-> the tween"}})
      .Method<&Kill0, &Kill1>("Kill", {"Stops the tween where it is, or at its end.", {"|", "complete: jump to the end first, running OnComplete"}})
      .Method<&Complete>("Complete", "Jumps to the end (of the current loop when looping forever), runs OnComplete and kills the tween.")
      .Method<&Pause>("Pause", "Pauses the tween.")
      .Method<&Play>("Play", "Resumes a paused tween.")
      .Method<&IsActive>("IsActive", {"Whether the tween is still alive (not killed or completed).", {"-> true while active"}})
      .Method<&IsPlaying>("IsPlaying", {"Whether the tween is active, started and not paused.", {"-> true while playing"}})
      .Method<&IsComplete>("IsComplete", {"Whether the tween has completed.", {"-> true once complete"}})
      .Method<&Elapsed>("Elapsed", {"The seconds played since the start, over all loops, without the delay.", {"-> seconds"}})
      .Method<&Duration>("Duration", {"The full length of the tween, loops included.", {"-> seconds (infinite when looping forever)"}});
  // The target is an ordinary argument in these static forms, so each help list names it first.
  // Overloads under one name differ either in count, as in DOAnchorPos with 3 or 4 arguments, or
  // only in type, as in DOScale with a number or a vector and DOFade with a graphic or a canvas
  // group. A new overload must stay distinguishable in one of these ways.
  m.Class<ShortcutExtensions>("ShortcutExtensions", "Tweens of transforms, rect transforms, graphics, images, canvas groups and texts, whose target is the object tweened.")
      .Static<&LocalMoveX, &LocalMoveX4>("DOLocalMoveX", {"Tweens the local x position.", {"t: the transform", "endValue: the local x", "duration: seconds", "-> the tween", "|", "t: the transform", "endValue: the local x", "duration: seconds", "snapping: round values to whole numbers", "-> the tween"}})
      .Static<&LocalMoveY>("DOLocalMoveY", {"Tweens the local y position.", {"t: the transform", "endValue: the local y", "duration: seconds", "-> the tween"}})
      .Static<&LocalMoveZ>("DOLocalMoveZ", {"Tweens the local z position.", {"t: the transform", "endValue: the local z", "duration: seconds", "-> the tween"}})
      .Static<&LocalMove>("DOLocalMove", {"Tweens the local position.", {"t: the transform", "endValue: the local position", "duration: seconds", "-> the tween"}})
      .Static<&MoveX>("DOMoveX", {"Tweens the world x position.", {"t: the transform", "endValue: the world x", "duration: seconds", "-> the tween"}})
      .Static<&MoveY>("DOMoveY", {"Tweens the world y position.", {"t: the transform", "endValue: the world y", "duration: seconds", "-> the tween"}})
      .Static<&MoveZ>("DOMoveZ", {"Tweens the world z position.", {"t: the transform", "endValue: the world z", "duration: seconds", "-> the tween"}})
      .Static<&Move>("DOMove", {"Tweens the world position.", {"t: the transform", "endValue: the world position", "duration: seconds", "-> the tween"}})
      .Static<&ScaleF, &ScaleV>("DOScale", {"Tweens the local scale, to one number on every axis or to a vector.", {"t: the transform", "endValue: the scale on every axis", "duration: seconds", "-> the tween", "|", "t: the transform", "endValue: the scale vector", "duration: seconds", "-> the tween"}})
      .Static<&ScaleX>("DOScaleX", {"Tweens the local x scale.", {"t: the transform", "endValue: the x scale", "duration: seconds", "-> the tween"}})
      .Static<&ScaleY>("DOScaleY", {"Tweens the local y scale.", {"t: the transform", "endValue: the y scale", "duration: seconds", "-> the tween"}})
      .Static<&Rotate>("DORotate", {"Tweens the world rotation to Euler angles.", {"t: the transform", "endValue: Euler angles in degrees", "duration: seconds", "-> the tween"}})
      .Static<&LocalRotate>("DOLocalRotate", {"Tweens the local rotation to Euler angles.", {"t: the transform", "endValue: Euler angles in degrees", "duration: seconds", "-> the tween"}})
      .Static<&ColorTo>("DOColor", {"Tweens the color of a graphic.", {"g: the graphic", "endValue: the color", "duration: seconds", "-> the tween"}})
      .Static<&Fade, &FadeGroup>("DOFade", {"Tweens the alpha of a graphic or a canvas group.", {"g: the graphic", "endAlpha: from 0 to 1", "duration: seconds", "-> the tween", "|", "group: the canvas group", "endAlpha: from 0 to 1", "duration: seconds", "-> the tween"}})
      .Static<&Fill>("DOFillAmount", {"Tweens the fill amount of an image.", {"image: the image", "endValue: from 0 to 1", "duration: seconds", "-> the tween"}})
      .Static<&AnchorPos, &AnchorPos4>("DOAnchorPos", {"Tweens the anchored position of a rect transform.", {"t: the rect transform", "endValue: the anchored position", "duration: seconds", "-> the tween", "|", "t: the rect transform", "endValue: the anchored position", "duration: seconds", "snapping: round values to whole numbers", "-> the tween"}})
      .Static<&SizeDelta, &SizeDelta4>("DOSizeDelta", {"Tweens the size delta of a rect transform.", {"t: the rect transform", "endValue: the size delta", "duration: seconds", "-> the tween", "|", "t: the rect transform", "endValue: the size delta", "duration: seconds", "snapping: round values to whole numbers", "-> the tween"}})
      .Static<&TextTo, &TextTo4>("DOText", {"Types a text in: the end text's characters replace the start text's one by one.", {"text: the text component", "endValue: the final text", "duration: seconds", "-> the tween", "|", "text: the text component", "endValue: the final text", "duration: seconds", "richTextEnabled: markup tags count as no characters and are written whole (default true)", "-> the tween"}})
      .Static<&DOKill1, &DOKill2>("DOKill", {"Kills the tweens whose target is the object, where they are or at their end.", {"target: the object", "-> how many were killed", "|", "target: the object", "complete: jump to the end first, running OnComplete", "-> how many were killed"}})
      .Static<&DOComplete>("DOComplete", {"Completes the tweens whose target is the object, running their OnComplete.", {"target: the object", "-> how many were completed"}})
      .Static<&DOPause>("DOPause", {"Pauses the playing tweens whose target is the object.", {"target: the object", "-> how many changed"}})
      .Static<&DOPlay>("DOPlay", {"Plays the paused tweens whose target is the object.", {"target: the object", "-> how many changed"}})
      .Static<&DORestart1, &DORestart2>("DORestart", {"Restarts the tweens whose target is the object from their start value.", {"target: the object", "-> how many were restarted", "|", "target: the object", "includeDelay: wait for the delay again (default true)", "-> how many were restarted"}});
  // The control functions appear here under shorter names but use the same wrappers as the DO
  // names above and the component methods below. A change to DOKill1, for example, therefore
  // reaches three exports, and their help texts have to be updated together.
  m.Class<DOTween>("DOTween", "Creates generic tweens and controls tweens by target.")
      .Static<&ToFloat>("To", {"Tweens any number through a getter and a setter.", {"getter: returns the current value", "setter: receives each new value", "endValue: the final value", "duration: seconds", "-> the tween"}})
      .Static<&DOKill1, &DOKill2>("Kill", {"Kills the tweens whose target is the object, where they are or at their end.", {"target: the object", "-> how many were killed", "|", "target: the object", "complete: jump to the end first, running OnComplete", "-> how many were killed"}})
      .Static<&KillAll0, &KillAll1>("KillAll", {"Kills every tween.", {"-> how many were killed", "|", "complete: jump to the end first, running OnComplete", "-> how many were killed"}})
      .Static<&DOComplete>("Complete", {"Completes the tweens whose target is the object, running their OnComplete.", {"target: the object", "-> how many were completed"}})
      .Static<&DOPause>("Pause", {"Pauses the playing tweens whose target is the object.", {"target: the object", "-> how many changed"}})
      .Static<&DOPlay>("Play", {"Plays the paused tweens whose target is the object.", {"target: the object", "-> how many changed"}})
      .Static<&DORestart1, &DORestart2>("Restart", {"Restarts the tweens whose target is the object from their start value.", {"target: the object", "-> how many were restarted", "|", "target: the object", "includeDelay: wait for the delay again (default true)", "-> how many were restarted"}})
      .Static<&TotalPlaying>("TotalPlayingTweens", {"The number of tweens playing now.", {"-> the count"}});

  // The shortcuts as methods of the engine classes bound in this state (the UI classes only
  // when the UI exports are bound). The component methods act on the tweens whose target is
  // the component itself.
  if (auto c = m.Extend<engine::Component>())
    c->Method<&DOKill1, &DOKill2>("DOKill", {"Kills the tweens whose target is the object, where they are or at their end.", {"-> how many were killed", "|", "complete: jump to the end first, running OnComplete", "-> how many were killed"}})
        .Method<&DOComplete>("DOComplete", {"Completes the tweens whose target is the object, running their OnComplete.", {"-> how many were completed"}})
        .Method<&DOPause>("DOPause", {"Pauses the playing tweens whose target is the object.", {"-> how many changed"}})
        .Method<&DOPlay>("DOPlay", {"Plays the paused tweens whose target is the object.", {"-> how many changed"}})
        .Method<&DORestart1, &DORestart2>("DORestart", {"Restarts the tweens whose target is the object from their start value.", {"-> how many were restarted", "|", "includeDelay: wait for the delay again (default true)", "-> how many were restarted"}});
  // The receiver takes the place of the first parameter, so t:DOLocalMoveX(100, 0.5) runs the same
  // wrapper as ShortcutExtensions.DOLocalMoveX(t, 100, 0.5). The help lists here leave the target
  // out for that reason.
  if (auto t = m.Extend<Transform>())
    t->Method<&LocalMoveX, &LocalMoveX4>("DOLocalMoveX", {"Tweens the local x position.", {"endValue: the local x", "duration: seconds", "-> the tween", "|", "endValue: the local x", "duration: seconds", "snapping: round values to whole numbers", "-> the tween"}})
        .Method<&LocalMoveY>("DOLocalMoveY", {"Tweens the local y position.", {"endValue: the local y", "duration: seconds", "-> the tween"}})
        .Method<&LocalMoveZ>("DOLocalMoveZ", {"Tweens the local z position.", {"endValue: the local z", "duration: seconds", "-> the tween"}})
        .Method<&LocalMove>("DOLocalMove", {"Tweens the local position.", {"endValue: the local position", "duration: seconds", "-> the tween"}})
        .Method<&MoveX>("DOMoveX", {"Tweens the world x position.", {"endValue: the world x", "duration: seconds", "-> the tween"}})
        .Method<&MoveY>("DOMoveY", {"Tweens the world y position.", {"endValue: the world y", "duration: seconds", "-> the tween"}})
        .Method<&MoveZ>("DOMoveZ", {"Tweens the world z position.", {"endValue: the world z", "duration: seconds", "-> the tween"}})
        .Method<&Move>("DOMove", {"Tweens the world position.", {"endValue: the world position", "duration: seconds", "-> the tween"}})
        .Method<&ScaleF, &ScaleV>("DOScale", {"Tweens the local scale, to one number on every axis or to a vector.", {"endValue: the scale on every axis", "duration: seconds", "-> the tween", "|", "endValue: the scale vector", "duration: seconds", "-> the tween"}})
        .Method<&ScaleX>("DOScaleX", {"Tweens the local x scale.", {"endValue: the x scale", "duration: seconds", "-> the tween"}})
        .Method<&ScaleY>("DOScaleY", {"Tweens the local y scale.", {"endValue: the y scale", "duration: seconds", "-> the tween"}})
        .Method<&Rotate>("DORotate", {"Tweens the world rotation to Euler angles.", {"endValue: Euler angles in degrees", "duration: seconds", "-> the tween"}})
        .Method<&LocalRotate>("DOLocalRotate", {"Tweens the local rotation to Euler angles.", {"endValue: Euler angles in degrees", "duration: seconds", "-> the tween"}});
  // Tested separately from Transform because a state may have the core classes without the UI
  // ones. These two shortcuts need the anchored layout data of a RectTransform and so are not
  // offered on a plain Transform.
  if (auto r = m.Extend<engine::RectTransform>())
    r->Method<&AnchorPos, &AnchorPos4>("DOAnchorPos", {"Tweens the anchored position of a rect transform.", {"endValue: the anchored position", "duration: seconds", "-> the tween", "|", "endValue: the anchored position", "duration: seconds", "snapping: round values to whole numbers", "-> the tween"}}).Method<&SizeDelta, &SizeDelta4>("DOSizeDelta", {"Tweens the size delta of a rect transform.", {"endValue: the size delta", "duration: seconds", "-> the tween", "|", "endValue: the size delta", "duration: seconds", "snapping: round values to whole numbers", "-> the tween"}});
  // Only the graphic version of DOFade is bound here, since the receiver's type already settles
  // which one is meant. The static export needs both versions because its target may be either
  // kind.
  if (auto g = m.Extend<engine::Graphic>()) g->Method<&ColorTo>("DOColor", {"Tweens the color of a graphic.", {"endValue: the color", "duration: seconds", "-> the tween"}}).Method<&Fade>("DOFade", {"Tweens the alpha of the graphic.", {"endAlpha: from 0 to 1", "duration: seconds", "-> the tween"}});
  if (auto i = m.Extend<engine::Image>()) i->Method<&Fill>("DOFillAmount", {"Tweens the fill amount of an image.", {"endValue: from 0 to 1", "duration: seconds", "-> the tween"}});
  // Both forms stay available on the component; the optional flag moves from fourth to third
  // argument because the text component is now the receiver.
  if (auto t = m.Extend<engine::Text>()) t->Method<&TextTo, &TextTo4>("DOText", {"Types a text in: the end text's characters replace the start text's one by one.", {"endValue: the final text", "duration: seconds", "-> the tween", "|", "endValue: the final text", "duration: seconds", "richTextEnabled: markup tags count as no characters and are written whole (default true)", "-> the tween"}});
  // The counterpart of the graphic's DOFade: the group has its own alpha, so one tween can fade a
  // whole panel instead of one tween for each graphic in it.
  if (auto g = m.Extend<engine::CanvasGroup>()) g->Method<&FadeGroup>("DOFade", {"Tweens the alpha of the canvas group.", {"endAlpha: from 0 to 1", "duration: seconds", "-> the tween"}});
}

// Adds all kit exports to one Lua state. Call it after the engine exports are bound, because
// RegisterTween can only extend classes that already exist there; called earlier, the static
// functions would work but the methods on engine objects would be missing.
void RegisterKits(lua_State* L) {
  RegisterTween(L);
  RegisterSkeleton(L);
}

}  // namespace kits::lua
