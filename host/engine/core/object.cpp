/*
 * Gives each engine object its identity and ends it again. The constructor assigns an id, enters
 * the object in a locked id table and creates the slot its Ref handles share; MarkDestroyed clears
 * the slot and the table entry while the memory stays valid. Destroy only queues the object with a
 * due time, whereas DestroyImmediate picks the teardown for a game object, a component or an
 * asset. Both refuse templates unless the immediate form is told otherwise.
 */
#include "host/engine/core/object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/core/world.h"

namespace engine {

namespace {
std::atomic<int> g_nextId{1};

struct IdTable {
  std::mutex mutex;
  // Plain pointers that own nothing; MarkDestroyed and the destructor must erase them before the
  // memory goes.
  std::unordered_map<int, Object*> objects;
};
IdTable& Ids() {
  static IdTable* t = new IdTable();  // outlives static destructors of other objects
  return *t;
}
}  // namespace

namespace detail {
std::string DemangledName(const std::type_info& type) {
  int status = 0;
  char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string s = (status == 0 && d) ? d : type.name();
  std::free(d);
  // Drop namespaces (but not template arguments' ones; engine types are not templates).
  auto lt = s.find('<');
  // Searches only before the first '<'. "engine::Foo" becomes "Foo", and
  // "std::vector<engine::Foo>" becomes "vector<engine::Foo>", because the "::" inside the argument
  // list is passed over.
  auto colon = s.rfind("::", lt == std::string::npos ? std::string::npos : lt);
  if (colon != std::string::npos) s = s.substr(colon + 2);
  return s;
}
}  // namespace detail

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : instanceID_(g_nextId.fetch_add(1)), name_(std::move(name)), slot_(std::make_shared<detail::ObjectSlot>()) {
  slot_->object = this;
  auto& ids = Ids();
  std::lock_guard<std::mutex> lock(ids.mutex);
  ids.objects[instanceID_] = this;
}

Object::~Object() {
  if (slot_) slot_->object = nullptr;
  auto& ids = Ids();
  std::lock_guard<std::mutex> lock(ids.mutex);
  auto it = ids.objects.find(instanceID_);
  // After MarkDestroyed the entry is already gone, so a missing id is normal here.
  if (it != ids.objects.end() && it->second == this) ids.objects.erase(it);
}

// Safe to call again: the flag stops a second pass, so the components epoch moves on once per
// object. Memory is not released here.
void Object::MarkDestroyed() {
  if (destroyed_) return;
  destroyed_ = true;
  detail::AdvanceComponentsEpoch();
  destroyPending_ = false;
  if (slot_) slot_->object = nullptr;
  auto& ids = Ids();
  std::lock_guard<std::mutex> lock(ids.mutex);
  ids.objects.erase(instanceID_);
}

void Object::DestroyAsset() { MarkDestroyed(); }

std::string Object::typeName() const {
  if (const TypeInfo* t = TypeRegistry::Instance().TypeOf(*this)) return t->name;
  return detail::DemangledName(typeid(*this));
}

std::string Object::ToString() const { return name_ + " (" + typeName() + ")"; }

Object* Object::FindObjectFromInstanceID(int instanceID) {
  auto& ids = Ids();
  std::lock_guard<std::mutex> lock(ids.mutex);
  auto it = ids.objects.find(instanceID);
  return it == ids.objects.end() ? nullptr : it->second;
}

void Object::Destroy(Object* object, float delay) {
  if (IsNull(object) || object->dying_) return;
  const GameObject* owner = dynamic_cast<const GameObject*>(object);
  if (!owner)
    if (auto* c = dynamic_cast<const Component*>(object)) owner = c->gameObject();
  if (owner && owner->isTemplate()) {
    Debug::LogError("Destroying assets is not permitted to avoid data loss (" + object->ToString() +
                    "); use DestroyImmediate with allowDestroyingAssets for templates");
    return;
  }
  auto& w = detail::GetWorld();
  object->destroyPending_ = true;
  // A negative delay counts as zero. At time 10 a delay of 2.5 gives 12.5. The queue holds a Ref,
  // so an entry whose object dies earlier reads null instead of dangling.
  double at = detail::GetTimeState().time + (delay > 0.0f ? delay : 0.0f);
  w.pendingDestroys.push_back({Ref<Object>(object), at});
}

void Object::DestroyImmediate(Object* object, bool allowDestroyingAssets) {
  if (IsNull(object) || object->dying_) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    if (go->isTemplate() && !allowDestroyingAssets) {
      Debug::LogError("Destroying assets is not permitted to avoid data loss (" + go->name() +
                      "); pass allowDestroyingAssets to destroy a template");
      return;
    }
    detail::DestroyGameObjectNow(go);
    return;
  }
  if (auto* c = dynamic_cast<Component*>(object)) {
    if (c->gameObject() && c->gameObject()->isTemplate() && !allowDestroyingAssets) {
      Debug::LogError("Destroying assets is not permitted to avoid data loss (" + c->ToString() + ")");
      return;
    }
    detail::DestroyComponentNow(c);
    return;
  }
  // Game objects and components have returned by now. They are judged by isTemplate, since isAsset
  // is true by default and would refuse ordinary scene objects that do not override it.
  if (object->isAsset() && !allowDestroyingAssets) {
    Debug::LogError("Destroying assets is not permitted to avoid data loss (" + object->ToString() + ")");
    return;
  }
  object->DestroyAsset();
}

void Object::DontDestroyOnLoad(Object* object) {
  if (IsNull(object)) return;
  GameObject* go = dynamic_cast<GameObject*>(object);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
  if (!go) return;  // assets survive loads anyway
  if (go->isTemplate()) return;
  // The scene is set on the topmost ancestor, so passing a child keeps its whole hierarchy.
  GameObject* root = go;
  while (GameObject* p = detail::ParentOf(root)) root = p;
  ObjectAccess::SetScene(root, kDontDestroyOnLoadScene);
}

}  // namespace engine
