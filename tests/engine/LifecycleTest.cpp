/*
 * Runs the engine frame by frame and checks which lifecycle callbacks arrive, how often and in
 * what order. Components write tagged lines to one shared journal, and a test compares that
 * journal, or counts over it, with what a frame, a scene load, a destroy or an activation change
 * has to produce. Most expectations depend on when a journal line is written: waking happens as
 * objects are created or activated, starts come with the next frame, and removals and requested
 * loads take effect at the end of a frame. Later tests use plain counters, messages and load
 * handles where the journal would not show the point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// One list for all recorders, so the interleaving between objects can be compared and not just the
// order within one of them. It outlives each test, which is why the fixture empties it.
std::vector<std::string> journal;

// Writes one line per hook in the form tag, dot, hook name. Tests match these strings exactly, so
// a changed spelling here breaks the expectations below.
class Recorder : public Component {
 public:
  explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
  void Awake() override { journal.push_back(tag_ + ".Awake"); }
  void OnEnable() override { journal.push_back(tag_ + ".OnEnable"); }
  void Start() override { journal.push_back(tag_ + ".Start"); }
  void Update() override { journal.push_back(tag_ + ".Update"); }
  void FixedUpdate() override { journal.push_back(tag_ + ".FixedUpdate"); }
  void LateUpdate() override { journal.push_back(tag_ + ".LateUpdate"); }
  void OnDisable() override { journal.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { journal.push_back(tag_ + ".OnDestroy"); }

 private:
  std::string tag_;
};

class LifecycleTest : public EngineTest {
 protected:
  // The journal is cleared after the base set-up, so entries written by an earlier test or during
  // that call cannot reach the test body.
  void SetUp() override {
    EngineTest::SetUp();
    journal.clear();
  }
};

TEST_F(LifecycleTest, SceneWakesEveryObjectBeforeAnyStartsAndRunsTheFramePhasesInOrder) {
  SceneManager::SetBuildOrder({{"Level", [](Scene& scene) {
                                  scene.CreateObject("a").AddComponent<Recorder>("a");
                                  scene.CreateObject("b").AddComponent<Recorder>("b");
                                }}});
  SceneManager::LoadSceneNow(0);
  // Waking goes component by component, Awake directly followed by OnEnable, and the load alone
  // starts nothing.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  journal.clear();
  // A frame of 0.02 s holds exactly one fixed step, so each FixedUpdate appears once. Every phase
  // runs through all objects before the next phase begins.
  Engine::Frame(0.02f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update",
                                               "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
  SceneManager::CreateObject("a").AddComponent<Recorder>("a");
  Engine::Frame(0.1f);  // five fixed steps of 0.02 s
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.FixedUpdate"), 5);
  journal.clear();
  Time::SetTimeScale(0);
  // With a time scale of 0 the frame adds no scaled time, so no fixed step falls due, yet Update
  // still runs once with a delta of 0.
  Engine::Frame(0.1f);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.FixedUpdate"), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.Update"), 1);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
  // Unscaled time ignores the scale: two frames of 0.1 s make 0.2 s.
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.2f);
}

TEST_F(LifecycleTest, DestroyIsDeferredAndWeakHandlesEmptyAfterwards) {
  GameObject& parent = SceneManager::CreateObject("parent");
  parent.AddComponent<Recorder>("p");
  GameObject& child = SceneManager::CreateObject("child");
  child.AddComponent<Recorder>("c");
  // Only the parent is destroyed below; the child has to go because it hangs under it.
  child.transform().SetParent(&parent.transform());
  Weak<GameObject> weakParent(parent), weakChild(child);
  Engine::Frame(0.02f);
  journal.clear();

  Object::Destroy(parent);
  EXPECT_TRUE(weakParent);  // still there until the end of the frame
  Engine::Frame(0.02f);
  // From here on the references parent and child no longer name live objects, so only the weak
  // handles may be asked.
  EXPECT_FALSE(weakParent);
  EXPECT_FALSE(weakChild);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "c.OnDestroy"), journal.end());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "p.OnDisable"), journal.end());
  EXPECT_EQ(Engine::LiveComponentCount(), 0u);
}

TEST_F(LifecycleTest, DeactivatingDisablesChildrenAndReactivatingWakesThemOnce) {
  GameObject& parent = SceneManager::CreateObject("parent");
  GameObject& child = SceneManager::CreateObject("child");
  child.transform().SetParent(&parent.transform());
  child.AddComponent<Recorder>("c");
  // The child is never switched off itself; it becomes inactive only through its parent.
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  // Two OnEnable lines but one Awake: coming back to life enables a component again without waking
  // it again.
  EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

// Spawns a recorder in its own Start, as a spawner does on its first frame.
class Spawner : public Component {
 public:
  // Journals before it spawns, so its own line stands ahead of anything the new object writes.
  void Start() override {
    journal.push_back("s.Start");
    SceneManager::CreateObject("spawned").AddComponent<Recorder>("n");
  }
};

TEST_F(LifecycleTest, StartRunsOnceForComponentsThatWentLiveAndAreStillThere) {
  GameObject& kept = SceneManager::CreateObject("kept");
  kept.AddComponent<Recorder>("k");
  GameObject& gone = SceneManager::CreateObject("gone");
  gone.AddComponent<Recorder>("g");
  GameObject& blinked = SceneManager::CreateObject("blinked");
  blinked.AddComponent<Recorder>("b");
  SceneManager::CreateObject("spawner").AddComponent<Spawner>();
  // Destroyed before its first frame, but removal waits for the end of that frame, so "g.Start" is
  // still expected.
  Object::Destroy(gone);
  Engine::Frame(0.02f);  // "gone" goes at the end of this frame, after the starts
  // By now "b" has started. Going off and on again must not add a second "b.Start".
  blinked.SetActive(false);
  blinked.SetActive(true);
  Engine::Frame(0.02f);
  // A scene unloaded before its first frame takes its objects before they start.
  SceneManager::SetBuildOrder({{"First", [](Scene& scene) { scene.CreateObject("u").AddComponent<Recorder>("u"); }},
                               {"Second", [](Scene&) {}}});
  // No frame runs between the two loads, so "u" is woken and removed without starting and
  // "u.Start" must not show up.
  SceneManager::LoadSceneNow(0);
  SceneManager::LoadSceneNow(1);
  Engine::Frame(0.02f);
  std::vector<std::string> starts;
  for (const auto& line : journal) {
    // The journal also holds wake, update and destroy lines; only the starts are compared, in the
    // order they were written.
    if (line.ends_with(".Start")) starts.push_back(line);
  }
  // Objects created by a Start start in the same frame, after the others.
  EXPECT_EQ(starts, (std::vector<std::string>{"k.Start", "g.Start", "b.Start", "s.Start", "n.Start"}));
}

TEST_F(LifecycleTest, ComponentAddedToInactiveObjectWakesWhenItIsActivated) {
  GameObject& g = SceneManager::CreateObject("g");
  g.SetActive(false);
  // Added while the object is inactive, so Awake is held back as well as OnEnable, and both follow
  // on activation.
  g.AddComponent<Recorder>("r");
  EXPECT_TRUE(journal.empty());
  g.SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(LifecycleTest, PersistentObjectsSurviveLoadsAndSceneObjectsDoNot) {
  int loads = 0;
  std::vector<std::string> loadedNames;
  SceneManager::SetBuildOrder({{"Start", [](Scene& s) { s.CreateObject("hub").AddComponent<Recorder>("hub"); }},
                               {"Menu", [](Scene& s) { s.CreateObject("menu").AddComponent<Recorder>("menu"); }}});
  // The handler captures loads and loadedNames by reference. The connection is declared after them
  // and so leaves scope before they do.
  auto conn = SceneManager::sceneLoaded().Connect([&](Scene& s) {
    ++loads;
    loadedNames.push_back(s.name());
  });
  SceneManager::LoadSceneNow(0);
  GameObject* hub = SceneManager::Find("hub");
  // An assertion, not an expectation, because the next step dereferences the pointer.
  ASSERT_NE(hub, nullptr);
  SceneManager::DontDestroyOnLoad(*hub);
  SceneManager::LoadScene("Menu");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start");  // loads at the end of the frame
  Engine::Frame(0.02f);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
  // Loaded by name, the scene still knows its place in the build order: "Menu" is the second
  // entry, index 1.
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
  EXPECT_NE(SceneManager::Find("hub"), nullptr);
  EXPECT_NE(SceneManager::Find("menu"), nullptr);
  EXPECT_EQ(loadedNames, (std::vector<std::string>{"Start", "Menu"}));
  // Loads "Menu" again over itself, this time by index. The first menu object goes and a new one
  // is built, hence three loads in total but a single "menu.OnDestroy".
  SceneManager::LoadScene(1);
  Engine::Frame(0.02f);
  EXPECT_EQ(loads, 3);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "hub.OnDestroy"), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "menu.OnDestroy"), 1);
  EXPECT_TRUE(Logged("scene loaded: Menu"));
}

TEST_F(LifecycleTest, UnknownScenesAreRefusedWithAnError) {
  SceneManager::SetBuildOrder({{"Only", nullptr}});
  SceneManager::LoadScene("Missing");
  // The build order has one entry, so index 0 is the only valid one.
  SceneManager::LoadScene(5);
  // Requested loads take effect at the end of a frame, so a frame must pass before the active
  // scene proves anything.
  Engine::Frame(0.02f);
  EXPECT_TRUE(Logged("Missing", LogLevel::Error));
  EXPECT_NE(SceneManager::GetActiveScene().name(), "Missing");
}

TEST_F(LifecycleTest, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  SceneManager::SetBuildOrder({{"A", nullptr}, {"B", nullptr}});
  SceneManager::LoadSceneNow(0);
  auto op = SceneManager::LoadSceneAsync("B");
  ASSERT_TRUE(op);
  // Set before any frame runs, so the load cannot activate first.
  op->allowSceneActivation = false;
  // Ten frames pass so that the 0.9 shows a load being held, not one that is merely under way.
  Engine::RunFrames(10, 0.02f);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
  op->allowSceneActivation = true;
  Engine::Frame(0.02f);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
}

TEST_F(LifecycleTest, MessagesReachObjectsByNameAndMethod) {
  GameObject& g = SceneManager::CreateObject("PluginManager");
  auto& r = g.AddComponent<Recorder>("r");
  std::string got;
  r.RegisterMessage("OnAnswer", [&](const std::string& arg) { got = arg; });
  EXPECT_TRUE(SceneManager::SendMessageTo("PluginManager", "OnAnswer", "yes"));
  EXPECT_EQ(got, "yes");
  // The result tells whether a handler was reached. It is false both for a known object without
  // that method and for an unknown object.
  EXPECT_FALSE(SceneManager::SendMessageTo("PluginManager", "Missing", ""));
  EXPECT_FALSE(SceneManager::SendMessageTo("Nobody", "OnAnswer", ""));

  // Registering a name again replaces its handler; a handler may register others while it runs.
  std::vector<std::string> calls;
  // Replaced before any "Ping" is sent, so "first" must never be recorded.
  r.RegisterMessage("Ping", [&](const std::string&) {
    calls.push_back("first");
    for (const char* name : {"A", "B", "C", "D"}) r.RegisterMessage(name, [&](const std::string&) {});
  });
  r.RegisterMessage("Ping", [&](const std::string& arg) {
    calls.push_back("second " + arg);
    // Adds four names while this handler is running, so the set of handlers changes in the middle
    // of a call. The call must still finish and earlier handlers must survive it.
    for (const char* name : {"A", "B", "C", "D"}) r.RegisterMessage(name, [&](const std::string&) {});
  });
  EXPECT_TRUE(g.SendMessage("Ping", "1"));
  EXPECT_TRUE(r.HasMessage("D"));
  EXPECT_TRUE(g.SendMessage("OnAnswer", "still"));
  EXPECT_EQ(got, "still");
  // One entry, built from the prefix and the argument "1", shows that the replacement alone ran,
  // and ran once.
  EXPECT_EQ(calls, (std::vector<std::string>{"second 1"}));
  EXPECT_FALSE(r.HasMessage("E"));
}

}  // namespace

namespace {

// Overrides one frame hook and one application notification, and counts each separately.
class LateOnly : public engine::Component {
 public:
  void LateUpdate() override { ++late; }
  void OnApplicationPause(bool) override { ++pauses; }
  int late = 0, pauses = 0;
};

class UpdatesInBase : public engine::Component {
 public:
  void Update() override { ++updates; }
  int updates = 0;
};
// Overrides nothing itself. Its Update comes from the base, so finding out which hooks a class has
// must take inherited overrides into account.
class InheritsUpdate : public UpdatesInBase {};

TEST_F(LifecycleTest, OnlyTheHooksAClassOverridesAreCalledButEveryLiveComponentHearsTheApplication) {
  auto& late = SceneManager::CreateObject("late").AddComponent<LateOnly>();
  auto& inherited = SceneManager::CreateObject("inherited").AddComponent<InheritsUpdate>();
  engine::Engine::RunFrames(3, 0.02f);
  EXPECT_EQ(late.late, 3);
  EXPECT_EQ(inherited.updates, 3);
  engine::Application::SetPaused(true);
  // The notification arrives within SetPaused, with no frame in between.
  EXPECT_EQ(late.pauses, 1);
  late.SetEnabled(false);
  engine::Engine::RunFrames(2, 0.02f);
  // Still 3 after two more frames, since a disabled component gets no LateUpdate.
  EXPECT_EQ(late.late, 3);
}

}  // namespace

namespace {

TEST_F(LifecycleTest, UnloadingASceneDestroysItsWholeHierarchyAndFreesSurvivorsAttachedToIt) {
  SceneManager::SetBuildOrder({{"Level",
                                [](Scene& scene) {
                                  auto& root = scene.CreateObject("root");
                                  root.AddComponent<Recorder>("root");
                                  for (int i = 0; i < 50; ++i) {
                                    auto& child = scene.CreateObject("child");
                                    child.transform().SetParent(&root.transform());
                                    child.AddComponent<Recorder>("child");
                                  }
                                }},
                               {"Next", nullptr}});
  SceneManager::LoadSceneNow(0);
  GameObject& survivor = SceneManager::CreateObject("survivor");
  SceneManager::DontDestroyOnLoad(survivor);
  // The survivor now hangs below a root that is about to be unloaded, so it must be detached and
  // not destroyed along with its parent.
  survivor.transform().SetParent(&SceneManager::Find("root")->transform());
  journal.clear();
  SceneManager::LoadScene("Next");
  engine::Engine::Frame(0.02f);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "child.OnDisable"), 50);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "child.OnDestroy"), 50);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "root.OnDestroy"), 1);
  EXPECT_EQ(SceneManager::Find("child"), nullptr);
  // Comparing addresses shows that it is the same object and not another one with its name.
  ASSERT_EQ(SceneManager::Find("survivor"), &survivor);
  EXPECT_EQ(survivor.transform().parent(), nullptr);
  // All 51 recorders are gone, and the survivor was given no component that would count.
  EXPECT_EQ(engine::Engine::LiveComponentCount(), 0u);
}

}  // namespace
