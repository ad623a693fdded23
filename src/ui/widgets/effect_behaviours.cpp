/*
 * Holds small, independent components that act on their own object: they swap or copy materials,
 * spawn touch effects, slide on a click, clean up after a sound, fade a light or vary a pitch.
 * They share no state, only the helper that throws for a missing reference. Some need their
 * component and throw without it, while others skip the work, so the handling of null differs from
 * class to class.
 */
#include "src/ui/widgets/effect_behaviours.h"

#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/random.h"
#include "host/engine/platform/input.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/ui/widgets/widget_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ShaderSwapper, "ShaderSwapper", engine::MonoBehaviour) {}
ENGINE_REGISTER_COMPONENT(MaterialInstance, "MaterialInstance", engine::MonoBehaviour) {
  t.Field("materialInstance", &MaterialInstance::materialInstance).Method("EnsureInstance", &MaterialInstance::EnsureInstance);
}
ENGINE_REGISTER_COMPONENT(TouchSpawnEffect, "TouchSpawnEffect", engine::MonoBehaviour) {
  t.Field("effectPrefab", &TouchSpawnEffect::effectPrefab)
      .Field("lastPoint", &TouchSpawnEffect::lastPoint)
      .Field("camera", &TouchSpawnEffect::camera)
      .Field("parent", &TouchSpawnEffect::parent);
}
ENGINE_REGISTER_COMPONENT(ClickSlideEffect, "ClickSlideEffect", engine::MonoBehaviour) {
  t.Field("savedPosition", &ClickSlideEffect::savedPosition)
      .Method("Slide", &ClickSlideEffect::Slide)
      .Coroutine("SlideRoutine", &ClickSlideEffect::SlideRoutine);
}
ENGINE_REGISTER_COMPONENT(OneShotAudio, "OneShotAudio", engine::MonoBehaviour) {
  t.Field("audioSource", &OneShotAudio::audioSource);
}
ENGINE_REGISTER_COMPONENT(PersistentObject, "PersistentObject", engine::MonoBehaviour) {}
ENGINE_REGISTER_COMPONENT(LightFadeOut, "LightFadeOut", engine::MonoBehaviour) {
  // The seconds' inspector tooltip: widgets::kLightSecondsTooltip.
  t.Field("seconds", &LightFadeOut::seconds)
      .Field("removeWhenDark", &LightFadeOut::removeWhenDark)
      .Field("light", &LightFadeOut::light)
      .Field("startIntensity", &LightFadeOut::startIntensity);
}
ENGINE_REGISTER_COMPONENT(RandomPitch, "RandomPitch", engine::MonoBehaviour) {
  t.Field("rangePercent", &RandomPitch::rangePercent);
}
ENGINE_REGISTER_COMPONENT(EmptyBehaviour, "EmptyBehaviour", engine::MonoBehaviour) {}
ENGINE_REGISTER_COMPONENT(UnitScaleBehaviour, "UnitScaleBehaviour", engine::MonoBehaviour) {
  t.Field("value", &UnitScaleBehaviour::value);
}

namespace {
// Marked noreturn because callers use the pointer straight after the check, without an else
// branch.
[[noreturn]] void Missing(const engine::Object& self, const char* what) {
  throw engine::MissingReferenceError(self.ToString() + ": no " + what);
}
}  // namespace

void ShaderSwapper::Start() {
  auto* image = GetComponent<engine::Image>();
  if (!image) Missing(*this, "Image");
  image->setMaterial(engine::Material::Create(engine::Shader::Find(widgets::kSwapShaderName)));
}

// Can be called repeatedly: the first call that finds a graphic makes the copy and later ones
// return at once. An Image is preferred to a Text; with neither, nothing is stored and a later
// call tries again.
void MaterialInstance::EnsureInstance() {
  if (materialInstance) return;
  engine::Graphic* graphic = GetComponent<engine::Image>();
  if (!graphic) graphic = GetComponent<engine::Text>();
  if (!graphic) return;
  // The graphic gets its own copy, so changes to materialInstance do not reach others that use the
  // same material.
  engine::Material* copy = engine::Material::Instantiate(graphic->material());
  materialInstance = copy;
  graphic->setMaterial(copy);
}

void TouchSpawnEffect::Update() {
  // The touch phase is not looked at, so a finger that stays down spawns an effect in each frame.
  // The reference checks sit inside the loop, so a missing camera or prefab throws only once there
  // is a touch.
  for (const engine::Touch& touch : engine::Input::touches()) {
    if (!camera) Missing(*this, "camera");
    if (!effectPrefab) Missing(*this, "effect prefab");
    const engine::Vector3 point = camera->ScreenToWorldPoint({touch.position.x, touch.position.y, kDepth});
    lastPoint = point;
    engine::GameObject* effect = engine::GameObject::Instantiate(effectPrefab.get());
    effect->transform()->SetParent(parent ? parent->transform() : nullptr, false);
    // The world position is set after the parent, so the effect lands on the touched point
    // wherever the parent stands.
    effect->transform()->setPosition(point);
    effect->transform()->setLocalScale({kScale, kScale, 1});
    engine::Object::Destroy(effect, kLifetime);
  }
}

void ClickSlideEffect::Awake() {
  // Taken once, as the place each slide returns to. A slide that is interrupted halfway therefore
  // cannot shift the resting place.
  savedPosition = transform()->localPosition();
  if (auto* button = GetComponent<engine::Button>()) {
    engine::Ref<ClickSlideEffect> self(this);
    button->onClick().AddListener([self] {
      if (ClickSlideEffect* s = self.get()) s->Slide();
    });
  }
}

void ClickSlideEffect::Slide() {
  // The old routine has to stop first: it would otherwise wake during the new slide, kill the new
  // tween through the shared tween_ and put the object back too early.
  if (routine_) StopCoroutine(routine_);
  if (tween_) tween_->Kill();
  tween_.reset();
  routine_ = StartCoroutine(SlideRoutine());
}

engine::Routine ClickSlideEffect::SlideRoutine() {
  tween_ = kits::ShortcutExtensions::DOLocalMoveX(transform(), kSlideX, kSeconds);
  tween_->SetEase(kits::Ease::InOutExpo);
  co_await engine::WaitForSeconds(kSeconds);
  // The tween is ended before the position is restored, so it cannot write over it afterwards.
  if (tween_) tween_->Kill();
  tween_.reset();
  transform()->setLocalPosition(savedPosition);
}

void OneShotAudio::Awake() { audioSource = GetComponent<engine::AudioSource>(); }

void OneShotAudio::Update() {
  engine::AudioSource* source = audioSource.get();
  // An object without an AudioSource is destroyed too. The sound must already be playing at the
  // first Update, or the object goes before it is heard.
  if (!source || !source->isPlaying()) engine::Object::Destroy(gameObject());
}

void PersistentObject::Awake() { engine::Object::DontDestroyOnLoad(gameObject()); }

void LightFadeOut::Start() {
  if (auto* l = GetComponent<engine::Light>()) {
    light = l;
    startIntensity = l->intensity();
  } else {
    // Without a light this is only logged, and Update returns early as long as the light field is
    // empty.
    engine::Debug::Log(widgets::kNoLight + gameObject()->name());
  }
}

void LightFadeOut::Update() {
  engine::Light* l = light.get();
  if (!l) return;
  // The step is a share of the starting intensity, so the fade is linear: from 2 over 4 seconds, a
  // frame of 0.5 seconds takes off 0.25. With seconds at 0 or below, the whole intensity goes in
  // one frame.
  const float step = seconds > 0 ? startIntensity * engine::Time::deltaTime() / seconds : l->intensity();
  l->setIntensity(l->intensity() - step);
  if (removeWhenDark && l->intensity() <= 0) {
    // Only the Light component is removed and the object stays. Clearing the reference makes later
    // updates return at once.
    engine::Object::Destroy(l);
    light.reset();
  }
}

void RandomPitch::Start() {
  auto* source = GetComponent<engine::AudioSource>();
  if (!source) Missing(*this, "AudioSource");
  // A rangePercent of 10 gives a factor between 0.9 and 1.1. It multiplies the pitch already set
  // on the source, once per start.
  const float r = engine::Random::Range(-rangePercent / 100.0f, rangePercent / 100.0f);
  source->setPitch(source->pitch() * (1.0f + r));
}

}  // namespace shell
