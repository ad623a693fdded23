// Lua exports of the object model: Object, GameObject, Component, Transform, Behaviour,
// MonoBehaviour. Components are looked up by registered type name from Lua.
#include "host/engine/core/behaviour.h"
#include "host/engine/core/component.h"
#include "host/engine/core/core_lua.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"

namespace engine::lua {

namespace {
auto Lx1(Object& o, std::string n) { o.setName(std::move(n)); }
auto Lx2(Object* o) { Object::Destroy(o); }
auto Lx3(Object* o, float delay) { Object::Destroy(o, delay); }
auto Lx4(Object* o) { Object::DestroyImmediate(o); }
auto Lx5() { return GameObject::Create(); }
auto Lx6(std::string n) { return GameObject::Create(std::move(n)); }
auto Lx7(GameObject& g, std::string t) { g.setTag(std::move(t)); }
auto Lx8(GameObject& g, std::string_view method) {
        g.SendMessage(method, std::any{}, SendMessageOptions::DontRequireReceiver);
      }
auto Lx9(GameObject& g, std::string_view method, std::string arg) {
                g.SendMessage(method, std::any(std::move(arg)), SendMessageOptions::DontRequireReceiver);
              }
auto Lx10(const GameObject* o, Transform* parent) { return GameObject::Instantiate(o, parent); }
auto Lx11(const GameObject* o, const Vector3& p, const Quaternion& r) { return GameObject::Instantiate(o, p, r); }
auto Lx12(Component& c, std::string t) { c.setTag(std::move(t)); }
auto Lx13(const Component& c, std::string_view type) { return c.gameObject()->GetComponent(type); }
auto Lx14(const Component& c, std::string_view method) {
        c.SendMessage(method, std::any{}, SendMessageOptions::DontRequireReceiver);
      }
auto Lx15(Transform& t, Transform* p) { t.SetParent(p); }
auto Lx16(Transform& t, Vector3 v) { t.Translate(v); }
auto Lx17(Transform& t, Vector3 e) { t.Rotate(e); }
auto Lx18(Transform& t, Vector3 axis, float angle) { t.Rotate(axis, angle); }
auto Lx19(Transform& t, Vector3 p) { t.LookAt(p); }
}  // namespace


void RegisterObjects(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  m.Enum<Space>("Space", {{"World", Space::World}, {"Self", Space::Self}});
  m.Enum<SendMessageOptions>("SendMessageOptions", {{"RequireReceiver", SendMessageOptions::RequireReceiver},
                                                    {"DontRequireReceiver", SendMessageOptions::DontRequireReceiver}});

  m.Class<Object>("Object")
      .Property<&Object::name, &Lx1>("name")
      .Method<&Object::GetInstanceID>("GetInstanceID")
      .Method<&Object::ToString>("ToString")
      .Static<&Lx2, &Lx3>(
          "Destroy")
      .Static<&Lx4>("DestroyImmediate")
      .Static<&Object::DontDestroyOnLoad>("DontDestroyOnLoad")
      .Static<&Object::FindObjectFromInstanceID>("FindObjectFromInstanceID");

  m.Class<GameObject, Object>("GameObject")
      .Static<&Lx5, &Lx6>(
          "New")
      .Property<&GameObject::transform>("transform")
      .Property<&GameObject::activeSelf>("activeSelf")
      .Property<&GameObject::activeInHierarchy>("activeInHierarchy")
      .Property<&GameObject::tag, &Lx7>("tag")
      .Property<&GameObject::layer, &GameObject::setLayer>("layer")
      .Method<&GameObject::SetActive>("SetActive")
      .Method<&GameObject::CompareTag>("CompareTag")
      .Method<static_cast<Component* (GameObject::*)(std::string_view) const>(&GameObject::GetComponent)>(
          "GetComponent")
      .Method<static_cast<Component* (GameObject::*)(std::string_view)>(&GameObject::AddComponent)>("AddComponent")
      .Method<&GameObject::components>("GetComponents")
      .Method<&Lx8,
              &Lx9>("SendMessage")
      .Static<&GameObject::Find>("Find")
      .Static<&GameObject::FindWithTag>("FindWithTag")
      .Static<&GameObject::FindWithTag>("FindGameObjectWithTag")
      .Static<&GameObject::FindGameObjectsWithTag>("FindGameObjectsWithTag")
      .Static<static_cast<GameObject* (*)(const GameObject*)>(&GameObject::Instantiate),
              &Lx10,
              static_cast<GameObject* (*)(const GameObject*, Transform*, bool)>(&GameObject::Instantiate),
              &Lx11,
              static_cast<GameObject* (*)(const GameObject*, const Vector3&, const Quaternion&, Transform*)>(
                  &GameObject::Instantiate)>("Instantiate");

  m.Class<Component, Object>("Component")
      .Property<&Component::gameObject>("gameObject")
      .Property<&Component::transform>("transform")
      .Property<&Component::tag, &Lx12>("tag")
      .Method<&Component::CompareTag>("CompareTag")
      .Method<&Lx13>(
          "GetComponent")
      .Method<&Lx14>("SendMessage");

  m.Class<Behaviour, Component>("Behaviour").Property<&Behaviour::enabled, &Behaviour::setEnabled>("enabled");

  m.Class<MonoBehaviour, Behaviour>("MonoBehaviour")
      .Method<&MonoBehaviour::Invoke>("Invoke")
      .Method<&MonoBehaviour::InvokeRepeating>("InvokeRepeating")
      .Method<static_cast<void (MonoBehaviour::*)()>(&MonoBehaviour::CancelInvoke),
              static_cast<void (MonoBehaviour::*)(std::string_view)>(&MonoBehaviour::CancelInvoke)>("CancelInvoke")
      .Method<static_cast<bool (MonoBehaviour::*)() const>(&MonoBehaviour::IsInvoking),
              static_cast<bool (MonoBehaviour::*)(std::string_view) const>(&MonoBehaviour::IsInvoking)>("IsInvoking")
      .Method<&MonoBehaviour::StopAllCoroutines>("StopAllCoroutines");

  m.Class<Transform, Component>("Transform", "Position, rotation and scale of an object, and its place in the hierarchy.")
      .Property<&Transform::position, &Transform::setPosition>("position", "The world position.")
      .Property<&Transform::localPosition, &Transform::setLocalPosition>("localPosition", "The position relative to the parent.")
      .Property<&Transform::rotation, &Transform::setRotation>("rotation", "The world rotation.")
      .Property<&Transform::localRotation, &Transform::setLocalRotation>("localRotation", "The rotation relative to the parent.")
      .Property<&Transform::eulerAngles, &Transform::setEulerAngles>("eulerAngles", "The world rotation as Euler angles in degrees.")
      .Property<&Transform::localEulerAngles, &Transform::setLocalEulerAngles>("localEulerAngles", "The rotation relative to the parent as Euler angles in degrees.")
      .Property<&Transform::localScale, &Transform::setLocalScale>("localScale", "The scale relative to the parent.")
      .Property<&Transform::lossyScale>("lossyScale", "The world scale (approximate under skewing parents).")
      .Property<&Transform::parent, &Transform::setParent>("parent", "The parent transform, nil at the root; setting it keeps the world position.")
      .Property<&Transform::root>("root", "The topmost transform of the hierarchy.")
      .Property<&Transform::childCount>("childCount", "The number of children.")
      .Property<&Transform::right>("right", "The world direction of the local x axis.")
      .Property<&Transform::up>("up", "The world direction of the local y axis.")
      .Property<&Transform::forward>("forward", "The world direction of the local z axis.")
      .Method<&Lx15, &Transform::SetParent>("SetParent", {"Moves the transform under a parent; nil moves it to the root.", {"parent?: the new parent", "|", "parent?: the new parent", "worldPositionStays: keep the world position (true) or the local one"}})
      .Method<&Transform::GetChild>("GetChild", {"A child by place.", {"index: from 0", "-> the child, or nil (logged) when out of range"}})
      .Method<&Transform::Find>("Find", {"A descendant by name or slash-separated path.", {"path: \"name\" or \"child/grandchild\"", "-> the transform, or nil"}})
      .Method<&Transform::GetSiblingIndex>("GetSiblingIndex", {"The transform's place among its siblings.", {"-> from 0"}})
      .Method<&Transform::SetSiblingIndex>("SetSiblingIndex", {"Moves the transform to a place among its siblings (UI draws later siblings on top).", {"index: from 0"}})
      .Method<&Transform::SetAsFirstSibling>("SetAsFirstSibling", "Moves the transform first among its siblings.")
      .Method<&Transform::SetAsLastSibling>("SetAsLastSibling", "Moves the transform last among its siblings (drawn on top in UI).")
      .Method<&Transform::DetachChildren>("DetachChildren", "Moves every child to the root.")
      .Method<&Transform::IsChildOf>("IsChildOf", {"Whether the transform is a parent, or lies below it.", {"parent: the possible ancestor", "-> true for the transform itself and its descendants"}})
      .Method<&Transform::SetPositionAndRotation>("SetPositionAndRotation", {"Sets the world position and rotation together.", {"position: the world position", "rotation: the world rotation"}})
      .Method<&Transform::TransformPoint>("TransformPoint", {"A point from local to world space.", {"point: the local point", "-> the world point"}})
      .Method<&Transform::InverseTransformPoint>("InverseTransformPoint", {"A point from world to local space.", {"point: the world point", "-> the local point"}})
      .Method<&Transform::TransformDirection>("TransformDirection", {"A direction from local to world space (rotation only).", {"direction: the local direction", "-> the world direction"}})
      .Method<&Transform::InverseTransformDirection>("InverseTransformDirection", {"A direction from world to local space (rotation only).", {"direction: the world direction", "-> the local direction"}})
      .Method<&Lx16,
              static_cast<void (Transform::*)(Vector3, Space)>(&Transform::Translate)>("Translate", {"Moves the transform.", {"translation: the move, in local space", "|", "translation: the move", "relativeTo: Space.Self or Space.World"}})
      .Method<&Lx17, static_cast<void (Transform::*)(Vector3, Space)>(&Transform::Rotate),
              &Lx18>("Rotate", {"Rotates the transform by Euler angles or about an axis.", {"eulers: degrees, in local space", "|", "eulers: degrees", "relativeTo: Space.Self or Space.World", "|", "axis: the local axis", "angle: degrees"}})
      .Method<&Transform::RotateAround>("RotateAround", {"Rotates the transform about an axis through a world point.", {"point: the world point", "axis: the world axis", "angle: degrees"}})
      .Method<&Lx19, &Transform::LookAt>("LookAt", {"Turns the transform so that its forward points at a world position.", {"target: the world position", "|", "target: the world position", "worldUp: the up direction it keeps as close as it can"}});
}

}  // namespace engine::lua
