#pragma once
// Component types and a temp app folder shared by the scene and prefab tests.

#include <filesystem>
#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/file_util.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/core/type_registry.h"

namespace scene_test {

// Records its lifecycle in a shared journal and holds fields of every kind.
class Probe : public engine::MonoBehaviour {
 public:
  Probe() { live().push_back(this); }
  int value = 0;
  float speed = 0.0f;
  std::string label;
  engine::Ref<engine::GameObject> target;
  engine::Ref<Probe> other;
  std::vector<engine::Ref<engine::GameObject>> crew;

  void Awake() override {
    journal().push_back("Awake " + gameObject()->name() + " target=" + (target ? target->name() : "null") +
                        " other=" + (other ? other->gameObject()->name() : "null"));
  }
  void OnDestroy() override { journal().push_back("OnDestroy " + gameObject()->name()); }

  static std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
  }
  // Every Probe ever made (as handles: null once destroyed).
  static std::vector<engine::Ref<Probe>>& live() {
    static std::vector<engine::Ref<Probe>> v;
    return v;
  }
  static int Alive() {
    int n = 0;
    for (auto& r : live())
      if (r) ++n;
    return n;
  }
};

inline void RegisterTypes() {
  static bool done = [] {
    engine::TypeRegistry::Instance()
        .Register<Probe, engine::MonoBehaviour>("Probe")
        .Field("value", &Probe::value)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .RefField("target", &Probe::target)
        .RefField("other", &Probe::other)
        .Field("crew", &Probe::crew);
    return true;
  }();
  (void)done;
}

// A fresh folder under the temp directory, removed by the destructor.
struct TempFolder {
  std::filesystem::path path;
  explicit TempFolder(const std::string& tag) {
    path = std::filesystem::temp_directory_path() / ("scene_test_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  std::string Write(const std::string& rel, const std::string& text) const {
    auto p = path / rel;
    std::filesystem::create_directories(p.parent_path());
    engine::files::WriteFile(p, text);
    return p.string();
  }
};

}  // namespace scene_test
