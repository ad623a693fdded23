/*
 * Turns a pair of points into a sprite's size, rotation and position. Spawn picks and checks a
 * prefab, has the bundle store instantiate it and passes the instance to Configure, which records
 * it in spawned_ by instance ID. Recycle drops that record, after which Configure accepts the
 * object again and MaterialOf returns null for it.
 */
#include "src/assets/effect_spawner.h"

#include <stdexcept>

#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/material.h"
#include "host/engine/ui/renderer.h"
#include "src/assets/bundle_store.h"
#include "src/assets/names.h"
#include "src/framework/names.h"
#include "src/scripting/lua_services.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(EffectSpawner, assets::kEffectSpawnerType, engine::MonoBehaviour) {
  t.RefField("prefabA", &EffectSpawner::prefabA)
      .RefField("prefabB", &EffectSpawner::prefabB)
      .RefField("prefabC", &EffectSpawner::prefabC)
      .Field("width", &EffectSpawner::width)
      .Field("materialValue", &EffectSpawner::materialValue)
      .Field("scale", &EffectSpawner::scale);
}

// Replaces whatever setBundleStore supplied earlier.
void EffectSpawner::Start() { bundleStore_ = LuaServices::Get<BundleStore>(names::kBundleStoreKey); }

void EffectSpawner::setBundleStore(BundleStore* store) { bundleStore_ = store; }

engine::GameObject* EffectSpawner::Spawn(const std::string& name, int kind, const std::string& layerName,
                                         engine::Vector3 start, engine::Vector3 end) {
  BundleStore* store = bundleStore_.get();
  if (!store) throw std::runtime_error("EffectSpawner: no bundle store");
  engine::GameObject* prefab = kind == 2 ? prefabB.get() : kind == 3 ? prefabC.get() : prefabA.get();
  if (!prefab) throw std::runtime_error("EffectSpawner: no prefab for kind " + std::to_string(kind));
  // Checked on the prefab so that an unusable one is refused before an instance exists.
  if (!prefab->GetComponent<engine::SpriteRenderer>())
    throw std::runtime_error("EffectSpawner: the prefab has no sprite renderer: " + prefab->name());
  engine::GameObject* go = store->Instantiate(prefab);
  Configure(go, name, layerName, start, end);
  return go;
}

void EffectSpawner::Configure(engine::GameObject* go, const std::string& name, const std::string& layerName,
                              engine::Vector3 start, engine::Vector3 end) {
  if (!go) throw std::runtime_error("EffectSpawner: no object to configure");
  auto* sprite = go->GetComponent<engine::SpriteRenderer>();
  if (!sprite) throw std::runtime_error("EffectSpawner: the object has no sprite renderer: " + go->name());
  // A record blocks a second Configure only while its object reference is still set.
  auto known = spawned_.find(go->GetInstanceID());
  if (known != spawned_.end() && known->second.first)
    throw std::runtime_error("EffectSpawner: the object is already spawned: " + go->name());
  go->setLayer(engine::LayerMask::NameToLayer(layerName));
  go->setName(name);
  engine::Material* material = sprite->material();
  spawned_[go->GetInstanceID()] = {engine::Ref<engine::GameObject>(go), engine::Ref<engine::Material>(material)};
  engine::Transform* t = go->transform();
  t->SetParent(transform(), true);
  t->setLocalScale({scale, scale, scale});
  // Both points are in this spawner's local space, because the object is parented here and placed
  // by local position. With scale 2, start (0,0,0) and end (0,0,-4), the length is 4, the unsigned
  // angle 90 becomes -90, the local rotation is (90,0,90), the sprite is 2 long and it sits at
  // (0,0,-2).
  const engine::Vector3 d = end - start;
  const float length = d.magnitude();
  float angle = engine::Vector3::Angle(engine::Vector3::right(), d);
  if (d.z < 0) angle = -angle;
  t->setLocalEulerAngles({90, 0, angle + 180});
  // The local scale multiplies the length again, hence the division; the width is not divided and
  // so is drawn scaled.
  sprite->setSize({scale != 0 ? length / scale : 0.0f, width});
  if (material) material->SetFloat(assets::kEffectMaterialProperty, materialValue);
  t->setLocalPosition((start + end) / 2.0f);
}

// The object is neither destroyed nor kept for Spawn, which instantiates a new one each time.
void EffectSpawner::Recycle(engine::GameObject* go) {
  if (!go) return;
  spawned_.erase(go->GetInstanceID());
  go->SetActive(false);
}

engine::Material* EffectSpawner::MaterialOf(engine::GameObject* go) const {
  if (!go) return nullptr;
  auto it = spawned_.find(go->GetInstanceID());
  return it == spawned_.end() ? nullptr : it->second.second.get();
}

}  // namespace shell
