/*
 * Turns object references into identifier texts and later turns those texts back into references.
 * CaptureIds must run while the references still lead to their objects; ResolveIds can then run
 * after those objects were replaced, working from targetId and the ids in pairs. Both methods are
 * registered under message names, and the registered fields carry the state between the two calls.
 */
#include "src/debug/object_finder_test.h"

#include <vector>

#include "host/engine/core/type_registry.h"
#include "host/kits/object_identifier.h"
#include "src/debug/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ObjectFinderTest, "ObjectFinderTest", engine::MonoBehaviour) {
  t.Field("target", &ObjectFinderTest::target)
      .Field("targetId", &ObjectFinderTest::targetId)
      .Field("pairs", &ObjectFinderTest::pairs,
             engine::ArrayCodec<ObjectFinderTest::Pair, 2, engine::Record<ObjectFinderTest::Pair>>{
                 engine::Record<ObjectFinderTest::Pair>()
                     .Field("object", &ObjectFinderTest::Pair::object)
                     .Field("id", &ObjectFinderTest::Pair::id)})
      .Method(debug::kCaptureIdsMessage, &ObjectFinderTest::CaptureIds)
      .Method(debug::kResolveIdsMessage, &ObjectFinderTest::ResolveIds);
}

ObjectFinderTest::ObjectFinderTest() = default;
ObjectFinderTest::~ObjectFinderTest() = default;

namespace {
// Gives an empty text both for no object and for an object without an identifier component;
// ResolveIds takes an empty text as nothing to look for.
std::string IdOf(engine::GameObject* object) {
  if (!object) return {};
  auto* id = object->GetComponent<kits::ObjectIdentifier>();
  return id ? id->id : std::string();
}
}  // namespace

void ObjectFinderTest::CaptureIds() {
  // The stored text is overwritten even when the reference yields no object, so capturing again
  // after the objects are gone loses the earlier identifiers.
  targetId = IdOf(target.get());
  for (Pair& p : pairs) p.id = IdOf(p.object.get());
}

void ObjectFinderTest::ResolveIds() {
  // One scan of the loaded components serves the target and both pairs.
  std::vector<kits::ObjectIdentifier*> loaded = engine::GameObject::FindObjectsOfType<kits::ObjectIdentifier>();
  auto find = [&](const std::string& id) -> engine::GameObject* {
    // When two loaded objects carry the same identifier, the first one in the scan's order wins.
    for (kits::ObjectIdentifier* c : loaded)
      if (!c->id.empty() && c->id == id) return c->gameObject();
    return nullptr;
  };
  // A failed lookup leaves the old reference as it was instead of clearing it.
  if (!targetId.empty())
    if (engine::GameObject* found = find(targetId)) target = found;
  for (Pair& p : pairs)
    if (!p.id.empty())
      if (engine::GameObject* found = find(p.id)) p.object = found;
}

}  // namespace shell
