#pragma once
// PanelHost: the hub component that opens UI panels from prefabs in asset bundles under the UI
// root (or another parent), keeps the drawing order of the UI root's panels (orders 0, 100,
// 200, ... in sibling order) and keeps per-prefab pools of child objects for the scripts.

#include <map>
#include <string>
#include <vector>

#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/core/transform.h"
#include "host/luakit/luakit.h"
#include "src/framework/framework_behaviour.h"

namespace shell {

class BundleStore;

class PanelHost : public ManagerBehaviour {
 public:
  // The transform of the object tagged as the UI root (looked up while none).
  engine::Transform* UiRoot();
  engine::Transform* SecondRoot();

  // Asks the bundle store for the prefab and opens the panel when it arrives: named after the
  // path's last part, reused (with `reuse`) when the parent has a child of that name, placed
  // under the parent (the UI root when none), ordered, then the Lua callback gets the panel and
  // the panel-opened Lua function runs.
  void OpenPanel(const std::string& prefabPath, luakit::LuaFunctionRef luaCallback, bool reuse,
                 engine::Transform* parent);
  void BringToFront(engine::Transform* panel);
  void RenumberSortingOrders(engine::Transform* parent);
  // Throws std::runtime_error when the UI root has no child of that name.
  void SetPanelActive(const std::string& path, bool active);
  void DestroyPanel(engine::Transform* panel);

  engine::GameObject* GetPooledChild(engine::Transform* parent, engine::GameObject* prefab, bool usePool = false);
  engine::GameObject* GetPooledObject(engine::Transform* parent, engine::GameObject* prefab, bool usePool = false);
  engine::GameObject* TakePooledObject(engine::Transform* parent, engine::GameObject* prefab);
  void RecycleChild(engine::GameObject* child);
  void RecycleChildren(engine::GameObject* parent);
  void ClearPools();
  int PooledObjectCount() const;

  void SetUiAudioPlaying(bool playing);
  void SetUiAudioVolume(float volume);

 private:
  enum class TakeMode { Ui, Plain, PlainNoOrder };
  engine::GameObject* Take(engine::Transform* parent, engine::GameObject* prefab, bool usePool, TakeMode mode);
  void OnPrefab(const std::vector<engine::Object*>& assets, const std::string& path, bool reuse,
                engine::Ref<engine::Transform> parent, bool defaultParent, luakit::LuaFunctionRef luaCallback);

  engine::Ref<engine::Transform> uiRoot_;
  engine::Ref<engine::Transform> secondRoot_;
  // Keys are instance ids of the prefabs; the prefab handles sit beside them.
  struct Pool {
    engine::Ref<engine::GameObject> prefab;
    std::vector<engine::Ref<engine::GameObject>> instances;
  };
  std::map<int, Pool> pools_;
  std::map<int, engine::Ref<engine::GameObject>> instancePrefabs_;  // instance id → prefab
};

}  // namespace shell
