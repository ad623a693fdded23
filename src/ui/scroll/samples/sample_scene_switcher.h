#pragma once
// Scene switching of the samples: SampleSceneSwitcher loads the scene a button names (its
// buttons and the scene names they pass are paired in order); SampleSceneButton loads the
// samples' menu scene. Both load a single scene, in the update after the click, as the engine
// completes a scene load in the next frame (never from inside the click, which belongs to the
// scene being replaced).

#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"

namespace shell {

class SampleSceneSwitcher : public engine::MonoBehaviour {
 public:
  ~SampleSceneSwitcher() override;
  std::vector<engine::Ref<engine::Button>> buttons;
  std::vector<std::string> sceneNames;

  void Start() override;
  void Update() override;
  void SwitchScene(const std::string& sceneName);

 private:
  std::string pending_;
};

class SampleSceneButton : public engine::MonoBehaviour {
 public:
  ~SampleSceneButton() override;
  // The button that loads the menu (this object's button when not set).
  engine::Ref<engine::Button> button;

  void Start() override;
  void Update() override;
  void LoadMenu();

 private:
  bool pending_ = false;
};

}  // namespace shell
