#pragma once
// Scene and prefab files (JSON).
//
// A game object:
//   {
//     "id": "player",              optional: local id for references inside the same file
//     "name": "Player",            default "GameObject"
//     "active": true,              default true
//     "tag": "Untagged",           default "Untagged"
//     "layer": 0,                  number 0..31 or a layer name; default 0
//     "components": [              in order; the Transform exists already
//       {"type": "Transform", "localPosition": [0, 1, 0], "localEulerAngles": [0, 90, 0],
//        "localRotation": [0, 0, 0, 1], "localScale": [1, 1, 1]},
//       {"type": "Spinner", "id": "spin", "enabled": true, "speed": 2.5, "target": "enemy"}
//     ],
//     "children": [ ...game objects... ]
//   }
// A component entry names a registered type; its other keys are that type's serialized fields
// ("enabled" for behaviours). A reference field (alone, or inside a list or a record) holds the
// local id (text) of a game object or a component of the same file, an asset reference
// {"asset": name} (asset_reference.h: a sprite, texture, prefab, scriptable object, ...), or
// null. References are resolved after every object of the file exists; an asset that is not
// loaded leaves the reference empty with a warning. An entry whose type derives from Transform (e.g. "RectTransform") replaces the
// object's transform; "Transform" itself configures the existing one.
//
// A prefab file is one game object. A scene file is
//   {"name": "Main", "objects": [ ...root game objects... ]}
//
// Loading is all or nothing: on malformed JSON, an unknown component type, a field of the wrong
// type or an unknown reference a SceneLoadError names the file and the place inside it (a JSON
// pointer such as /objects/0/components/1/speed, or line and column for syntax errors), and no
// object of that file is left behind.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class AssetBundle;
class GameObject;

class SceneLoadError : public std::runtime_error {
 public:
  SceneLoadError(std::string file, std::string place, const std::string& message);
  const std::string& file() const { return file_; }
  // JSON pointer ("" = the document) or "line L, column C".
  const std::string& place() const { return place_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string file_, place_, detail_;
};

struct SceneLoader {
  // Parses JSON text; syntax errors become SceneLoadError with line and column.
  static nlohmann::json Parse(std::string_view text, const std::string& sourceName);
  // Reads and parses a file (a UTF-8 byte-order mark is allowed).
  static nlohmann::json ParseFile(const std::string& path);

  // A prefab document -> a template (GameObject::CreateTemplate: no scene, no lifecycle).
  // `assets`: the bundle the prefab comes from, where its asset references look first.
  static GameObject* LoadPrefab(const nlohmann::json& doc, const std::string& sourceName,
                                AssetBundle* assets = nullptr);
  static GameObject* LoadPrefabText(std::string_view text, const std::string& sourceName,
                                    AssetBundle* assets = nullptr);
  static GameObject* LoadPrefabFile(const std::string& path);

  // A scene document's name ("name", else empty).
  static std::string SceneName(const nlohmann::json& doc);
  // Creates the scene's root objects in the engine's active scene: everything is built and its
  // fields and references are read while the roots are inactive; then each root that should be
  // active is activated in file order (Awake/OnEnable run then).
  static std::vector<GameObject*> InstantiateScene(const nlohmann::json& doc, const std::string& sourceName);
  // The build half of InstantiateScene: objects exist but every root is inactive. `activeFlags`
  // receives each root's intended "active". Call ActivateRoots to finish.
  static std::vector<GameObject*> BuildSceneInactive(const nlohmann::json& doc, const std::string& sourceName,
                                                     std::vector<bool>& activeFlags);
  static void ActivateRoots(const std::vector<GameObject*>& roots, const std::vector<bool>& activeFlags);
};

}  // namespace engine
