// Instantiate: deep copies of game objects (live or templates).

#include <unordered_map>

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/core/world.h"

namespace engine {

struct CloneAccess {
  static void CopyFrom(Component& clone, const Component& source, const Component::ObjectRemap& remap) {
    clone.CopyFrom(source, remap);
  }
};

namespace {

using Remap = std::unordered_map<const Object*, Object*>;

// Neither pointer is owned; a parent's pairs come before its children's.
struct Pair {
  const Component* source;
  Component* clone;
};

// Builds the clone tree without running any lifecycle: the clone root is created inactive.
GameObject* CloneTree(const GameObject* src, Transform* parent, Remap& remap, std::vector<Pair>& pairs) {
  GameObject* go = GameObject::Create(src->name());
  // With the root inactive, components added below stay dormant until InstantiateImpl calls
  // SetActive. Descendants take their source's own flag at the end of this function instead.
  if (!parent) ObjectAccess::SetActiveSelfRaw(go, false);  // the root stays inactive while building
  ObjectAccess::SetActiveInHierarchy(go, false);
  go->setTag(src->tag());
  go->setLayer(src->layer());
  remap[src] = go;
  const auto& comps = detail::ComponentsOf(src);
  for (size_t i = 0; i < comps.size(); ++i) {
    const Component* c = comps[i].get();
    if (c->destroyed()) continue;
    if (i == 0) {
      // The transform: same type (a derived transform replaces the plain one), same placement.
      Transform* t = go->transform();
      // Create already made a plain Transform, so a derived type must replace it and t must follow
      // the replacement. If the type is unregistered, the plain one stays and still gets the
      // placement and the remap entry.
      if (typeid(*c) != typeid(Transform)) {
        const TypeInfo* info = TypeRegistry::Instance().TypeOf(*c);
        if (info && info->create)
          t = static_cast<Transform*>(go->AddComponent(info->create()));
        else
          Debug::LogError("Instantiate: transform type " + c->typeName() + " is not registered");
      }
      if (parent) t->SetParent(parent, false);
      ObjectAccess::CopyPlacement(t, *static_cast<const Transform*>(c));
      remap[c] = t;
      pairs.push_back({c, t});
      continue;
    }
    const TypeInfo* info = TypeRegistry::Instance().TypeOf(*c);
    if (!info || !info->create) {
      Debug::LogError("Instantiate: component type " + c->typeName() + " on " + src->name() +
                      " is not registered and is not copied");
      continue;
    }
    Component* clone = go->AddComponent(info->create());
    if (!clone) continue;
    // Set before activation, so a behaviour disabled in the source is already disabled when the
    // copy goes live.
    if (auto* b = dynamic_cast<const Behaviour*>(c)) ObjectAccess::SetEnabledRaw(static_cast<Behaviour*>(clone), b->enabled());
    remap[c] = clone;
    pairs.push_back({c, clone});
  }
  if (parent) ObjectAccess::SetActiveSelfRaw(go, src->activeSelf());
  for (GameObject* child : detail::ChildrenOf(src))
    if (!child->destroyed()) CloneTree(child, go->transform(), remap, pairs);
  return go;
}

}  // namespace

static GameObject* InstantiateImpl(const GameObject* original, Transform* parent, bool setWorld, Vector3 pos,
                                   Quaternion rot, bool worldPositionStays) {
  if (IsNull(original)) {
    Debug::LogError("The Object you want to instantiate is null.");
    return nullptr;
  }
  if (parent && parent->destroyed()) parent = nullptr;
  Remap remap;
  std::vector<Pair> pairs;
  // The caller's parent is not passed: CloneTree takes a null parent to mean the root of the copy,
  // which must start inactive. The real parent is attached once the fields are filled.
  GameObject* root = CloneTree(original, nullptr, remap, pairs);
  root->setName(original->name() + "(Clone)");

  // Fields, with references into the copied hierarchy pointing at the copies.
  SerializeContext ctx;
  // References travel as instance ids. An id inside the copied tree maps to its copy, one outside
  // it stays shared with the original, and one that finds no object becomes null.
  ctx.readRef = [&remap](const nlohmann::json& j, const std::type_info&) -> Object* {
    if (j.is_null()) return nullptr;
    Object* o = Object::FindObjectFromInstanceID(j.get<int>());
    if (!o) return nullptr;
    auto it = remap.find(o);
    return it == remap.end() ? o : it->second;
  };
  Component::ObjectRemap remapFn = [&remap](const Object* o) -> Object* {
    auto it = remap.find(o);
    return it == remap.end() ? const_cast<Object*>(o) : it->second;
  };
  const TypeInfo* transformInfo = TypeRegistry::Instance().Find<Transform>();
  // Runs after the whole tree is built, so a field on the root can already be mapped to a
  // component of a deep child.
  for (auto& p : pairs) {
    const TypeInfo* info = TypeRegistry::Instance().TypeOf(*p.source);
    if (info) {
      for (const FieldInfo* f : info->AllFields()) {
        // Transform placement is copied above (CopyPlacementFrom).
        if (transformInfo && transformInfo->FindField(f->name) == f) continue;
        // A field that throws is logged and skipped; the remaining fields and CopyFrom still run.
        try {
          f->read(*p.clone, f->write(*p.source, ctx), ctx);
        } catch (const std::exception& e) {
          Debug::LogError("Instantiate: cannot copy " + info->name + "." + f->name + ": " + e.what());
        }
      }
    }
    detail::SafeCall("CopyFrom", p.clone, [&] { CloneAccess::CopyFrom(*p.clone, *p.source, remapFn); });
  }

  // Placement of the root.
  Transform* t = root->transform();
  const Transform* ot = original->transform();
  // Position and rotation are world values even under a parent, so the parent has to be attached
  // before they are set.
  if (setWorld) {
    if (parent) t->SetParent(parent, false);
    t->setPosition(pos);
    t->setRotation(rot);
  } else if (parent) {
    if (worldPositionStays) {
      Vector3 wp = ot->position();
      Quaternion wr = ot->rotation();
      Vector3 ws = ot->lossyScale();
      t->SetParent(parent, false);
      t->setPosition(wp);
      t->setRotation(wr);
      // Local scale is the source's world scale over the parent's, per axis: 6 under a parent of 2
      // gives 3. Where the parent's scale is 0, the axis keeps the world figure.
      Vector3 ps = parent->lossyScale();
      auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
      t->setLocalScale(Vector3(div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)));
    } else {
      t->SetParent(parent, false);
    }
  } else {
    // The original may sit under a parent of its own; taking its world position and rotation puts
    // the root-level copy where the original appears.
    t->setPosition(ot->position());
    t->setRotation(ot->rotation());
  }

  // Go live: Awake/OnEnable for the active part of the copy.
  Ref<GameObject> ref(root);
  root->SetActive(original->activeSelf());
  if (!ref) return nullptr;
  return root;
}

GameObject* GameObject::Instantiate(const GameObject* original) {
  return InstantiateImpl(original, nullptr, false, {}, Quaternion::identity(), false);
}

GameObject* GameObject::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  return InstantiateImpl(original, parent, false, {}, Quaternion::identity(), worldPositionStays);
}

GameObject* GameObject::Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                                    Transform* parent) {
  return InstantiateImpl(original, parent, true, position, rotation, false);
}

}  // namespace engine
