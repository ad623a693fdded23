/*
 * Keeps adopted engine objects in one mutex-guarded list and maps asset kinds to their names and
 * C++ types. AdoptObject appends to the list. Destroying an object only marks it, and a later
 * FreeDestroyed takes marked objects out and deletes them, so raw pointers stay usable in between.
 * The kind functions need no lock, as they read a constant table or test an object's dynamic type.
 */
#include "host/engine/assets/asset.h"

#include <mutex>

#include "host/engine/assets/asset_bundle_manifest.h"
#include "host/engine/assets/audio_clip.h"
#include "host/engine/assets/scriptable_object.h"
#include "host/engine/assets/sprite.h"
#include "host/engine/assets/text_asset.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/core/game_object.h"

namespace engine {
namespace {

struct Store {
  std::mutex mutex;
  std::vector<std::unique_ptr<Object>> objects;
};

Store& GetStore() {
  static Store* store = new Store();  // outlives static destruction of other engine parts
  return *store;
}

struct KindName {
  AssetKind kind;
  const char* name;
};
// Searched by name and by kind, so both columns must stay free of duplicates. A new AssetKind
// needs a row here and a case in IsOfKind.
constexpr KindName kKindNames[] = {
    {AssetKind::Any, "Object"},           {AssetKind::TextAsset, "TextAsset"},
    {AssetKind::Texture2D, "Texture2D"},  {AssetKind::Sprite, "Sprite"},
    {AssetKind::AudioClip, "AudioClip"},  {AssetKind::GameObject, "GameObject"},
    {AssetKind::AssetBundleManifest, "AssetBundleManifest"}, {AssetKind::ScriptableObject, "ScriptableObject"},
};

}  // namespace

bool AssetKindFromName(std::string_view name, AssetKind& kind) {
  for (const auto& k : kKindNames)
    if (name == k.name) {
      kind = k.kind;
      return true;
    }
  return false;
}

const char* AssetKindName(AssetKind kind) {
  for (const auto& k : kKindNames)
    if (k.kind == kind) return k.name;
  return "Object";
}

bool IsOfKind(const Object* object, AssetKind kind) {
  if (!object) return false;
  switch (kind) {
    case AssetKind::Any: return true;
    case AssetKind::TextAsset: return dynamic_cast<const TextAsset*>(object) != nullptr;
    case AssetKind::Texture2D: return dynamic_cast<const Texture2D*>(object) != nullptr;
    case AssetKind::Sprite: return dynamic_cast<const Sprite*>(object) != nullptr;
    case AssetKind::AudioClip: return dynamic_cast<const AudioClip*>(object) != nullptr;
    case AssetKind::GameObject: return dynamic_cast<const GameObject*>(object) != nullptr;
    case AssetKind::AssetBundleManifest: return dynamic_cast<const AssetBundleManifest*>(object) != nullptr;
    case AssetKind::ScriptableObject: return dynamic_cast<const ScriptableObject*>(object) != nullptr;
  }
  return false;
}

void AssetStore::AdoptObject(std::unique_ptr<Object> object) {
  auto& s = GetStore();
  std::lock_guard lock(s.mutex);
  s.objects.push_back(std::move(object));
}

int AssetStore::FreeDestroyed() {
  // Declared outside the locked block so that the destructors run after the mutex is released.
  // std::mutex is not recursive, so a destructor that called the store under the lock would hang.
  std::vector<std::unique_ptr<Object>> dead;
  {
    auto& s = GetStore();
    std::lock_guard lock(s.mutex);
    std::vector<std::unique_ptr<Object>> keep;
    for (auto& o : s.objects) (o->destroyed() ? dead : keep).push_back(std::move(o));
    s.objects = std::move(keep);
  }
  return static_cast<int>(dead.size());
}

std::size_t AssetStore::liveCount() {
  auto& s = GetStore();
  std::lock_guard lock(s.mutex);
  std::size_t n = 0;
  for (auto& o : s.objects) n += o->destroyed() ? 0 : 1;
  return n;
}

void AssetStore::DestroyAll() {
  // Pointers are copied under the lock and destroyed after it, so destroy code may use the store.
  // They stay valid because FreeDestroyed, which releases the memory, runs last.
  std::vector<Object*> all;
  {
    auto& s = GetStore();
    std::lock_guard lock(s.mutex);
    for (auto& o : s.objects) all.push_back(o.get());
  }
  for (Object* o : all) Object::DestroyImmediate(o, true);
  FreeDestroyed();
}

}  // namespace engine
