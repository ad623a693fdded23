#pragma once
// ScriptableObject: the base of data assets. A type derived from it registers its serialized
// fields with the type registry (ENGINE_REGISTER_TYPE(Sheet, "Sheet", engine::ScriptableObject))
// and is created by name, or loaded from an asset file: a JSON object naming the registered type
// and holding its fields,
//   {"type": "Sheet", "name": "icons", "id": 3, "texture": {"asset": "icons.png"}, "groups": [...]}
// ("name" defaults to the asset's name). References in it are asset references (see
// asset_reference.h), resolved in the bundle the file comes from first. Scene and prefab fields
// refer to a scriptable object the same way ({"asset": "icons.asset"}). Instances are assets:
// owned by the asset store, destroyed with DestroyImmediate(o, true) or their bundle's
// Unload(true).

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "host/engine/assets/asset.h"

namespace engine {

class AssetBundle;

class ScriptableObject : public Asset {
 public:
  ScriptableObject() = default;

  // A new instance of a registered type derived from ScriptableObject; null with an error log
  // when the name is unknown, names another kind of type, or the type cannot be created.
  static ScriptableObject* CreateInstance(std::string_view typeName);
  template <class T>
  static T* CreateInstance() {
    static_assert(std::is_base_of_v<ScriptableObject, T>);
    return AssetStore::Adopt(std::make_unique<T>());
  }

  // An asset file's document: creates the named type and reads its fields. `name` is the
  // default object name, `assets` the bundle whose assets references look in first (may be
  // null). Throws SceneLoadError naming the source and the place on a bad document (no object is
  // left behind).
  static ScriptableObject* FromJson(const nlohmann::json& doc, const std::string& sourceName, std::string name,
                                    AssetBundle* assets = nullptr);
  static ScriptableObject* FromText(std::string_view text, const std::string& sourceName, std::string name,
                                    AssetBundle* assets = nullptr);
};

// Typed loads of a scriptable type ask for scriptable objects.
template <class T>
  requires std::is_base_of_v<ScriptableObject, T>
struct AssetKindOf<T> {
  static constexpr AssetKind value = AssetKind::ScriptableObject;
};

}  // namespace engine
