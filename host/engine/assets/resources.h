#pragma once
// Resources: assets loaded by path from the "Resources" folder of the app folder
// (Application::dataPath() + "/Resources"). A path names a file relative to that folder without
// its extension ("ui/icons/coin" → Resources/ui/icons/coin.png). By kind the file may be:
//   TextAsset  .txt .bytes .json .xml .csv .lua .html .htm .yaml .yml .md .fnt
//   Texture2D, Sprite  .png .jpg .jpeg (a sprite covers the whole texture with a centred pivot
//              unless "<file>.sprite.json" says {"rect": [x, y, w, h], "pivot": [x, y],
//              "pixelsPerUnit": n})
//   AudioClip  .wav
//   GameObject .prefab (the scene/prefab loader's JSON; the result is a template)
// Any kind tries prefab, image, sound, then text. Loads are cached: the same path and kind give
// the same object while it lives.

#include <string>
#include <string_view>

#include "host/engine/assets/asset.h"
#include "host/engine/core/async_operation.h"

namespace engine {

struct Resources {
  // Null when nothing of that kind is at the path.
  static Object* Load(std::string_view path, AssetKind kind = AssetKind::Any);
  template <class T>
  static T* Load(std::string_view path) {
    return dynamic_cast<T*>(Load(path, AssetKindOf<T>::value));
  }
  // Destroys one loaded asset (not game objects or components: error log).
  static void UnloadAsset(Object* asset);
  // Done on a later frame: forgets cached loads whose objects are gone and frees destroyed assets.
  static AsyncOperation UnloadUnusedAssets();
  // The folder loads read from.
  static std::string root();
  // Forgets the cache (tests, or after the app folder changes).
  static void Reset();
};

}  // namespace engine
