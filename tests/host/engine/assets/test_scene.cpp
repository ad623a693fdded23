/*
 * SetUp writes two JSON scenes, First and Second, into a temporary folder and puts them in the
 * build list, so that tests can load them by name or by index. The tests then load through
 * SceneManager and check which objects live, which scene is active and what was logged. An async
 * load moves on as Engine::Step runs frames, so those tests step the engine between checks.
 * Results are read through Ref handles, which turn false once their object is destroyed, through
 * the shared Probe journal and through the log record kept by CoreTest.
 */
#include <gtest/gtest.h>

#include "host/engine/assets/scene_loader.h"
#include "host/engine/assets/scene_manager.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/platform/application.h"
#include "tests/host/engine/assets/scene_test_types.h"
#include "tests/host/engine/core/core_test_util.h"

using namespace engine;
using scene_test::Probe;
using scene_test::TempFolder;

namespace {

// Loads another scene from inside its own Update (once).
class Switcher : public engine::MonoBehaviour {
 public:
  std::string to;
  void Update() override {
    if (to.empty()) return;
    // The name is copied to a local and the field cleared before the load is asked for. The
    // clearing makes later Updates return early, so one request is made, and the local doesn't
    // depend on this component, which belongs to the scene being replaced.
    std::string target = to;
    to.clear();
    SceneManager::LoadScene(target);
  }
};

class SceneTest : public engine::testing::CoreTest {
 protected:
  TempFolder app{"app"};
  void SetUp() override {
    CoreTest::SetUp();
    scene_test::RegisterTypes();
    // SetUp runs once per test but the type registry is a singleton, so a function-local static
    // limits this registration to the first test that gets here.
    static bool registered = [] {
      TypeRegistry::Instance().Register<Switcher, MonoBehaviour>("Switcher").Field("to", &Switcher::to);
      return true;
    }();
    (void)registered;
    // Scene and application state is static and outlives a fixture. It is cleared before the data
    // path is set, because a later Application::Reset could drop that path again.
    SceneManager::Reset();
    Application::Reset();
    Application::setDataPath(app.path.string());
    Probe::journal().clear();
    // The Probe on Gone names its own object's id as target, which tests a reference to an object
    // that is still being built. GoneChild shows that children go with their parent.
    app.Write("scenes/First.json", R"({"name": "First", "objects": [
      {"name": "Keep", "components": [{"type": "Probe", "value": 1}]},
      {"name": "Gone", "id": "gone", "components": [{"type": "Probe", "value": 2, "target": "gone"}],
       "children": [{"name": "GoneChild"}]}
    ]})");
    // Fresh refers forward to things defined after it: "other" is the id of a game object and "p2"
    // the id of a component. Resolving them needs the whole file to be read first.
    app.Write("scenes/Second.json", R"({"name": "Second", "objects": [
      {"name": "Fresh", "id": "fresh", "components": [{"type": "Probe", "target": "other", "other": "p2"}]},
      {"name": "Other", "id": "other", "active": false, "components": [{"type": "Probe", "id": "p2"}]}
    ]})");
    // The order in this list gives the build indices: First is 0 and Second is 1.
    app.Write("scenes.json", R"({"scenes": ["scenes/First.json", "scenes/Second.json"]})");
    ASSERT_TRUE(SceneManager::LoadBuildSettings(app.path.string()));
  }
  void TearDown() override {
    SceneManager::Reset();
    Application::Reset();
    CoreTest::TearDown();
  }
};

}  // namespace

TEST_F(SceneTest, SingleLoadKeepsDontDestroyOnLoadAndDestroysTheRest) {
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
  std::vector<std::string> loadedNames;
  // Each load is recorded as name:buildIndex:mode, so a single load of First gives "First:0:0".
  SceneManager::AddSceneLoadedCallback([&](const Scene& s, LoadSceneMode m) {
    loadedNames.push_back(s.name + ":" + std::to_string(s.buildIndex) + ":" + std::to_string(static_cast<int>(m)));
  });
  GameObject* before = GameObject::Create("MadeBeforeAnyLoad");
  Ref<GameObject> beforeRef(before);

  ASSERT_TRUE(SceneManager::LoadScene("First"));
  EXPECT_FALSE(beforeRef);  // the initial scene is replaced too
  EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  Ref<GameObject> keep(GameObject::Find("Keep"));
  Ref<GameObject> gone(GameObject::Find("Gone"));
  // The slash makes this a path lookup, from the root Gone down to its child.
  Ref<GameObject> goneChild(GameObject::Find("Gone/GoneChild"));
  ASSERT_TRUE(keep && gone && goneChild);
  EXPECT_EQ(gone->GetComponent<Probe>()->target.get(), gone.get());  // self reference
  // Only Keep is marked, so the next single load must destroy Gone and its child but leave Keep
  // and its component values alone.
  Object::DontDestroyOnLoad(keep.get());

  ASSERT_TRUE(SceneManager::LoadScene(1));
  EXPECT_TRUE(keep);
  EXPECT_EQ(keep->GetComponent<Probe>()->value, 1);
  EXPECT_FALSE(gone);
  EXPECT_FALSE(goneChild);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_NE(GameObject::Find("Fresh"), nullptr);
  EXPECT_EQ(GameObject::Find("Other"), nullptr);  // inactive in the file
  // The count of 2 is Fresh and the inactive Other. The kept object lives on but is not counted as
  // a root of the new scene.
  EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 2);
  EXPECT_EQ(loadedNames, (std::vector<std::string>{"First:0:0", "Second:1:0"}));

  // References across roots were resolved before Awake; the inactive root did not wake.
  auto& j = Probe::journal();
  // The journal line proves that both references were set when Awake ran, although their targets
  // come later in the file.
  EXPECT_NE(std::find(j.begin(), j.end(), "Awake Fresh target=Other other=Other"), j.end());
  EXPECT_EQ(std::find(j.begin(), j.end(), "Awake Other target=null other=null"), j.end());
  EXPECT_NE(std::find(j.begin(), j.end(), "OnDestroy Gone"), j.end());
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndFinishesOnALaterFrame) {
  ASSERT_TRUE(SceneManager::LoadScene("First"));
  AsyncOperation op = SceneManager::LoadSceneAsync("Second");
  EXPECT_FALSE(op.isDone());
  EXPECT_EQ(op.progress(), 0.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
  // The first frame brings progress to 0.9 with the old scene still in place; the second one swaps
  // the scenes and sets progress to 1.
  Engine::Step(0.1f);
  EXPECT_FALSE(op.isDone());
  EXPECT_FLOAT_EQ(op.progress(), 0.9f);
  EXPECT_NE(GameObject::Find("Keep"), nullptr);
  Engine::Step(0.1f);
  EXPECT_TRUE(op.isDone());
  EXPECT_EQ(op.progress(), 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
  EXPECT_EQ(GameObject::Find("Keep"), nullptr);

  // Held back by allowSceneActivation.
  AsyncOperation held = SceneManager::LoadSceneAsync(0);
  held.setAllowSceneActivation(false);
  // Four frames are twice what the load above needed, so only the activation flag can be holding
  // this one back.
  Frames(4);
  EXPECT_FALSE(held.isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
  held.setAllowSceneActivation(true);
  Frames(1);
  EXPECT_TRUE(held.isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
}

TEST_F(SceneTest, AdditiveLoadAndRegisteredSources) {
  // A source is a name, a function that returns the scene's JSON text and a label. Such a scene
  // can be loaded by name but is not in the build list, hence the build index of -1 below.
  SceneManager::RegisterSceneSource(
      "FromBundle", [] { return std::string(R"({"name": "FromBundle", "objects": [{"name": "Bundled"}]})"); },
      "level.bundle:FromBundle");
  EXPECT_TRUE(SceneManager::HasScene("FromBundle"));
  ASSERT_TRUE(SceneManager::LoadScene("First"));
  ASSERT_TRUE(SceneManager::LoadScene("FromBundle", LoadSceneMode::Additive));
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "First");  // additive keeps the active scene
  EXPECT_NE(GameObject::Find("Bundled"), nullptr);
  EXPECT_NE(GameObject::Find("Keep"), nullptr);
  EXPECT_EQ(SceneManager::GetSceneByName("FromBundle").buildIndex, -1);

  EXPECT_FALSE(SceneManager::LoadScene("NoSuchScene"));
  EXPECT_FALSE(SceneManager::LoadScene(7));
  // One error comes from the unknown name and one from index 7, which is past the two build
  // scenes. Neither failure changes the number of loaded scenes.
  EXPECT_EQ(Count(LogType::Error), 2u);
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  // A script's long name is quoted in part, with its length.
  EXPECT_FALSE(SceneManager::LoadScene(std::string(1 << 20, 'A')));
  ASSERT_EQ(Count(LogType::Error), 3u);
  // Index 2 is the third error, the one for the long name. 1 << 20 is 1048576, the length that the
  // message must state while staying under 400 characters itself.
  const std::string line = Logs(LogType::Error)[2].message;
  EXPECT_LT(line.size(), 400u);
  EXPECT_NE(line.find("(1048576 bytes) couldn't be loaded"), std::string::npos) << line.substr(0, 400);
}

TEST_F(SceneTest, BadSceneFilesNameFileAndPlaceAndLoadNothing) {
  ASSERT_TRUE(SceneManager::LoadScene("First"));
  // Probes of First are alive already, so the cases compare against this number and not against
  // zero.
  const int probesBefore = Probe::Alive();
  struct Case {
    const char* text;
    const char* place;
  };
  // Each case pairs a broken scene with the place its error must name. Malformed JSON is placed by
  // line and column, the rest by a path of keys and zero-based indices: the second component of
  // the first object is /objects/0/components/1. Several cases put a valid Probe before the fault,
  // to show that objects made or planned earlier don't stay behind.
  const Case cases[] = {
      {"{\"name\": \"Bad\",\n \"objects\": [ {\"name\": } ]}", "line 2, column"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "NoSuchType"}]}]})",
       "/objects/0/components/1/type"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
                     {"name": "B", "children": [{"components": [{"type": "Probe", "speed": "fast"}]}]}]})",
       "/objects/1/children/0/components/0/speed"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "nobody"}]}]})",
       "/objects/0/components/0/target"},
      {R"({"objects": [{"name": "A", "id": "x", "components": [{"type": "Probe", "other": "x"}]}]})",
       "/objects/0/components/0/other"},  // a game object where a Probe is needed
      {R"({"objects": [{"name": "A", "active": "yes"}]})", "/objects/0/active"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Transform", "localPosition": [1, "2", 3]}]}]})",
       "/objects/0/components/0/localPosition/1"},
      {R"({"objects": [{"name": "A", "id": "d"}, {"name": "B", "id": "d"}]})", "/objects/1/id"},
      {R"({"objects": [{"name": "A", "layer": 99}]})", "/objects/0/layer"},
      {R"({"name": "NoObjects"})", "/objects"},
      {R"([1, 2])", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    // Each case overwrites the same file, so the build list is set again and the logs are cleared
    // before the load; the single expected error then belongs to this case.
    std::string path = app.Write("scenes/Bad.json", c.text);
    SceneManager::SetBuildScenes({"scenes/First.json", "scenes/Bad.json"});
    ClearLogs();
    EXPECT_FALSE(SceneManager::LoadScene("Bad"));
    auto errors = Logs(LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find(path), std::string::npos) << errors[0].message;
    EXPECT_NE(errors[0].message.find(c.place), std::string::npos) << errors[0].message;
    // Nothing of the bad scene exists, the current scene is untouched.
    EXPECT_EQ(Probe::Alive(), probesBefore);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    EXPECT_NE(GameObject::Find("Keep"), nullptr);
    Engine::Step(0.1f);  // deferred work must not bring anything back
    EXPECT_EQ(Probe::Alive(), probesBefore);
  }
  // Async: the error is logged when the load runs; the operation still completes.
  ClearLogs();
  // Bad.json still holds the last case of the table, so this load fails too, yet its operation
  // must reach done or a waiting script would hang.
  AsyncOperation op = SceneManager::LoadSceneAsync("Bad");
  Frames(3);
  EXPECT_TRUE(op.isDone());
  EXPECT_EQ(Count(LogType::Error), 1u);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
}

TEST_F(SceneTest, BadSceneListIsReported) {
  // The faulty entry is the number 5, the second item of the list, hence the path /scenes/1.
  app.Write("scenes.json", R"({"scenes": ["ok.json", 5]})");
  EXPECT_FALSE(SceneManager::LoadBuildSettings(app.path.string()));
  ASSERT_EQ(Count(LogType::Error), 1u);
  EXPECT_NE(Logs(LogType::Error)[0].message.find("/scenes/1"), std::string::npos);
}

TEST_F(SceneTest, LoadFromInsideUpdateReplacesTheCallersScene) {
  // This scene has no "name" key, and the test expects it to be called Switch, after its file.
  // Later comes after the switching object, so the load is requested while other objects of the
  // scene are still waiting for their Update.
  app.Write("scenes/Switch.json", R"({"objects": [
    {"name": "S", "components": [{"type": "Switcher", "to": "Second"}, {"type": "Probe"}]},
    {"name": "Later", "components": [{"type": "Probe"}]}
  ]})");
  SceneManager::SetBuildScenes({"scenes/Switch.json", "scenes/Second.json"});
  ASSERT_TRUE(SceneManager::LoadScene(0));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Switch");
  Ref<GameObject> s(GameObject::Find("S"));
  Frames(3);
  EXPECT_FALSE(s);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
  EXPECT_NE(GameObject::Find("Fresh"), nullptr);
  EXPECT_EQ(GameObject::Find("Later"), nullptr);
  EXPECT_EQ(Count(LogType::Exception), 0u);
  EXPECT_EQ(Count(LogType::Error), 0u);
}
