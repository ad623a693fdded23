/*
 * Turns button clicks into scene loads in two steps: the click handler only records a request in
 * pending_, and the next Update clears the request and loads the scene. Start wires the handlers.
 * Both components work this way, one with a name per button and the other with the fixed menu
 * scene.
 */
#include "src/ui/scroll/samples/sample_scene_switcher.h"

#include "host/engine/assets/scene_manager.h"
#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/samples/sample_helpers.h"
#include "src/ui/scroll/samples/sample_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(SampleSceneSwitcher, "SampleSceneSwitcher", engine::MonoBehaviour) {
  t.Field("buttons", &SampleSceneSwitcher::buttons).Field("sceneNames", &SampleSceneSwitcher::sceneNames);
}
ENGINE_REGISTER_COMPONENT(SampleSceneButton, "SampleSceneButton", engine::MonoBehaviour) {
  t.Field("button", &SampleSceneButton::button);
}

SampleSceneSwitcher::~SampleSceneSwitcher() = default;

void SampleSceneSwitcher::Start() {
  // Pairs by position up to the shorter list: 3 buttons and 2 names wire two buttons.
  for (size_t i = 0; i < buttons.size() && i < sceneNames.size(); ++i) {
    std::string name = sceneNames[i];
    samples::OnClick(buttons[i].get(), [this, name] { SwitchScene(name); });
  }
}

// A second call before the next Update replaces the first, and an empty name requests nothing.
void SampleSceneSwitcher::SwitchScene(const std::string& sceneName) { pending_ = sceneName; }

void SampleSceneSwitcher::Update() {
  if (pending_.empty()) return;
  std::string name = std::move(pending_);
  // A moved-from string may still hold text, so this clear keeps the next Update from loading
  // again.
  pending_.clear();
  engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Single);
}

SampleSceneButton::~SampleSceneButton() = default;

void SampleSceneButton::Start() {
  engine::Button* b = button.get();
  if (!b) b = GetComponent<engine::Button>();
  samples::OnClick(b, [this] { LoadMenu(); });
}

void SampleSceneButton::LoadMenu() { pending_ = true; }

void SampleSceneButton::Update() {
  if (!pending_) return;
  pending_ = false;
  engine::SceneManager::LoadScene(sample_names::kMenuScene, engine::LoadSceneMode::Single);
}

}  // namespace shell
