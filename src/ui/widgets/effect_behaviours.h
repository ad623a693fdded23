#pragma once
// Small behaviours that the content puts on scene objects and effect prefabs:
//   ShaderSwapper       the object's Image draws with a fixed shader
//   MaterialInstance    the object's graphic (Image, else Text) gets its own material copy, once
//   TouchSpawnEffect    one effect instance per current touch per frame, each gone 0.8 s later
//   ClickSlideEffect    a click slides the object to local x 300 and back a second later
//   OneShotAudio        the object lives as long as its sound plays
//   PersistentObject    the object survives scene loads
//   LightFadeOut        the light fades to zero over the given seconds
//   RandomPitch         the audio source's pitch varies by up to ±range percent
//   EmptyBehaviour, UnitScaleBehaviour   no behaviour (the latter carries a number for scripts)

#include "host/engine/core/behaviour.h"
#include "host/engine/core/coroutine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/math/vector3.h"
#include "host/engine/media/audio_source.h"
#include "host/engine/media/camera.h"
#include "host/engine/media/light.h"
#include "host/engine/ui/material.h"
#include "host/kits/tween.h"

namespace shell {

class ShaderSwapper : public engine::MonoBehaviour {
 public:
  // Throws engine::MissingReferenceError without an Image.
  void Start() override;
};

class MaterialInstance : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Material> materialInstance;

  void Awake() override { EnsureInstance(); }
  void OnEnable() override { EnsureInstance(); }
  void EnsureInstance();
};

class TouchSpawnEffect : public engine::MonoBehaviour {
 public:
  static constexpr float kLifetime = 0.8f;
  static constexpr float kDepth = 4.0f;
  static constexpr float kScale = 80.0f;

  engine::Ref<engine::GameObject> effectPrefab;
  engine::Vector3 lastPoint;
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::GameObject> parent;

  void Update() override;
};

class ClickSlideEffect : public engine::MonoBehaviour {
 public:
  static constexpr float kSlideX = 300.0f;
  static constexpr float kSeconds = 1.0f;

  engine::Vector3 savedPosition;

  void Awake() override;
  // Starts a slide; a slide still running is stopped first (its tween killed), so the saved
  // position is restored only after the last slide's tween ended.
  void Slide();
  engine::Routine SlideRoutine();

 private:
  kits::TweenPtr tween_;
  engine::Coroutine routine_;
};

class OneShotAudio : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::AudioSource> audioSource;

  void Awake() override;
  void Update() override;
};

class PersistentObject : public engine::MonoBehaviour {
 public:
  void Awake() override;
};

class LightFadeOut : public engine::MonoBehaviour {
 public:
  float seconds = 0.2f;
  bool removeWhenDark = true;
  engine::Ref<engine::Light> light;
  float startIntensity = 0.0f;

  void Start() override;
  void Update() override;
};

class RandomPitch : public engine::MonoBehaviour {
 public:
  float rangePercent = 10.0f;

  // Throws engine::MissingReferenceError without an AudioSource.
  void Start() override;
};

class EmptyBehaviour : public engine::MonoBehaviour {};

class UnitScaleBehaviour : public engine::MonoBehaviour {
 public:
  float value = 1.0f;
};

}  // namespace shell
