// Scene and prefab JSON with every registered component type: a text loads or raises
// SceneLoadError (nothing else escapes and nothing of a failed file stays); what loads is
// instantiated or activated and runs one frame.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/engine/assets/scene_loader.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "src/app/shell_types.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Engine::Reset();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string name = "fuzz.json";
  try {
    const nlohmann::json doc = SceneLoader::Parse(text, name);
    if (doc.is_object() && doc.contains("objects")) {
      std::vector<bool> active;
      const std::vector<GameObject*> roots = SceneLoader::BuildSceneInactive(doc, name, active);
      SceneLoader::ActivateRoots(roots, active);
    } else {
      GameObject* prefab = SceneLoader::LoadPrefab(doc, name);
      GameObject::Instantiate(prefab);
    }
  } catch (const SceneLoadError&) {
    if (!Engine::RootObjects(Engine::activeScene()).empty()) {
      std::fprintf(stderr, "a scene-load error left objects behind\n");
      std::abort();
    }
    return 0;
  }
  Engine::Step(1.0f / 30);
  Engine::Reset();
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Logger::Instance().SetMainThread();
  shell::RegisterShellTypes();
  return 0;
}
