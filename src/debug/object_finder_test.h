#pragma once
// ObjectFinderTest: resolves between objects and the identifier texts of the UI-extension kit's
// identifier component. CaptureIds reads the identifiers of the target and of two paired
// objects; ResolveIds finds the objects again by those identifiers among the loaded ones.

#include <array>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "src/debug/test_records.h"

namespace shell {

class ObjectFinderTest : public engine::MonoBehaviour {
 public:
  struct Pair {
    engine::Ref<engine::GameObject> object;
    std::string id;
  };

  ObjectFinderTest();
  ~ObjectFinderTest() override;

  engine::Ref<engine::GameObject> target;
  std::string targetId;
  TestData data;
  std::array<Pair, 2> pairs;

  void CaptureIds();
  void ResolveIds();
};

}  // namespace shell
