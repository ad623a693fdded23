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

  m.Class<Transform, Component>("Transform")
      .Property<&Transform::position, &Transform::setPosition>("position")
      .Property<&Transform::localPosition, &Transform::setLocalPosition>("localPosition")
      .Property<&Transform::rotation, &Transform::setRotation>("rotation")
      .Property<&Transform::localRotation, &Transform::setLocalRotation>("localRotation")
      .Property<&Transform::eulerAngles, &Transform::setEulerAngles>("eulerAngles")
      .Property<&Transform::localEulerAngles, &Transform::setLocalEulerAngles>("localEulerAngles")
      .Property<&Transform::localScale, &Transform::setLocalScale>("localScale")
      .Property<&Transform::lossyScale>("lossyScale")
      .Property<&Transform::parent, &Transform::setParent>("parent")
      .Property<&Transform::root>("root")
      .Property<&Transform::childCount>("childCount")
      .Property<&Transform::right>("right")
      .Property<&Transform::up>("up")
      .Property<&Transform::forward>("forward")
      .Method<&Lx15, &Transform::SetParent>("SetParent")
      .Method<&Transform::GetChild>("GetChild")
      .Method<&Transform::Find>("Find")
      .Method<&Transform::GetSiblingIndex>("GetSiblingIndex")
      .Method<&Transform::SetSiblingIndex>("SetSiblingIndex")
      .Method<&Transform::SetAsFirstSibling>("SetAsFirstSibling")
      .Method<&Transform::SetAsLastSibling>("SetAsLastSibling")
      .Method<&Transform::DetachChildren>("DetachChildren")
      .Method<&Transform::IsChildOf>("IsChildOf")
      .Method<&Transform::SetPositionAndRotation>("SetPositionAndRotation")
      .Method<&Transform::TransformPoint>("TransformPoint")
      .Method<&Transform::InverseTransformPoint>("InverseTransformPoint")
      .Method<&Transform::TransformDirection>("TransformDirection")
      .Method<&Transform::InverseTransformDirection>("InverseTransformDirection")
      .Method<&Lx16,
              static_cast<void (Transform::*)(Vector3, Space)>(&Transform::Translate)>("Translate")
      .Method<&Lx17, static_cast<void (Transform::*)(Vector3, Space)>(&Transform::Rotate),
              &Lx18>("Rotate")
      .Method<&Transform::RotateAround>("RotateAround")
      .Method<&Lx19, &Transform::LookAt>("LookAt");
}

}  // namespace engine::lua
