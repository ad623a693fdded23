#pragma once
// Ownership of assets (textures, sprites, text assets, audio clips, bundles, manifests). Assets
// are engine objects owned by the engine's asset store; everyone else holds raw pointers for the
// frame or Ref<T>. Destroying an asset (DestroyImmediate(asset, true), Resources.UnloadAsset,
// AssetBundle.Unload(true)) marks it destroyed at once; its memory is reclaimed by
// Resources.UnloadUnusedAssets or AssetStore::FreeDestroyed, never while a caller may still hold
// the pointer within the frame.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/engine/core/object.h"

namespace engine {

// The kinds of asset that loads can ask for (the type argument of Load/LoadAsset).
enum class AssetKind {
  Any,               // Object: whatever the entry holds
  TextAsset,
  Texture2D,
  Sprite,
  AudioClip,
  GameObject,        // prefabs
  AssetBundleManifest,
  ScriptableObject,  // data assets of registered types (scriptable_object.h)
};

class TextAsset;
class Texture2D;
class Sprite;
class AudioClip;
class GameObject;
class AssetBundleManifest;

// The kind that Load<T> asks for.
template <class T> struct AssetKindOf { static constexpr AssetKind value = AssetKind::Any; };
template <> struct AssetKindOf<TextAsset> { static constexpr AssetKind value = AssetKind::TextAsset; };
template <> struct AssetKindOf<Texture2D> { static constexpr AssetKind value = AssetKind::Texture2D; };
template <> struct AssetKindOf<Sprite> { static constexpr AssetKind value = AssetKind::Sprite; };
template <> struct AssetKindOf<AudioClip> { static constexpr AssetKind value = AssetKind::AudioClip; };
template <> struct AssetKindOf<GameObject> { static constexpr AssetKind value = AssetKind::GameObject; };
template <> struct AssetKindOf<AssetBundleManifest> { static constexpr AssetKind value = AssetKind::AssetBundleManifest; };

// "Object", "TextAsset", "Texture2D", "Sprite", "AudioClip", "GameObject", "AssetBundleManifest",
// "ScriptableObject";
// nullopt-like Any for "Object"; false when the name is unknown.
bool AssetKindFromName(std::string_view name, AssetKind& kind);
const char* AssetKindName(AssetKind kind);
// Whether an object is of the kind (Any matches everything).
bool IsOfKind(const Object* object, AssetKind kind);

// Base of asset objects (not game objects or components).
class Asset : public Object {
 public:
  using Object::Object;
};

struct AssetStore {
  // Takes ownership; returns the object.
  template <class T>
  static T* Adopt(std::unique_ptr<T> object) {
    T* raw = object.get();
    AdoptObject(std::unique_ptr<Object>(std::move(object)));
    return raw;
  }
  static void AdoptObject(std::unique_ptr<Object> object);
  // Frees the memory of destroyed assets. Returns how many were freed.
  static int FreeDestroyed();
  // Live assets (tests).
  static std::size_t liveCount();
  // Destroys every asset (tests).
  static void DestroyAll();
};

}  // namespace engine
