/*
 * Keeps an active scene and a persistent one in the shared state behind W(), creating either on
 * first need. Load requests are only checked and queued; ProcessLoads later carries them out
 * through PerformLoad, which unloads the old scene, builds the new one asleep, wakes it and then
 * notifies listeners. LoadSceneNow skips the queues. While a scene is being built, W().building
 * steers new objects into it.
 */
#include "engine/SceneManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/World.h"

namespace engine {

using detail::W;

Scene& SceneManager::EnsurePersistent() {
  auto& w = W();
  if (!w.persistent) {
    w.persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    // Marked loaded from the start, so objects created directly in it wake at once.
    w.persistent->loaded_ = true;
  }
  return *w.persistent;
}

Scene& SceneManager::EnsureActive() {
  auto& w = W();
  if (!w.active) {
    // Before the first load there is an empty, loaded scene, so objects made by hand work.
    w.active = std::make_unique<Scene>("Untitled", -1);
    w.active->loaded_ = true;
  }
  return *w.active;
}

// Unloads a scene the way destruction does: every object is disabled, then destroyed.
void SceneManager::UnloadScene(std::unique_ptr<Scene> scene) {
  // Null is normal here: the first load has no active scene to unload.
  if (!scene) return;
  Engine::DestroySceneObjectsNow(*scene);
  scene->loaded_ = false;
  // The parameter still owns the scene, so listeners get a live reference, but it dies when this
  // function returns.
  W().sceneUnloaded.Invoke(*scene);
}

void SceneManager::SetBuildOrder(std::vector<SceneDefinition> scenes) { W().buildOrder = std::move(scenes); }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(W().buildOrder.size()); }

int SceneManager::BuildIndexOf(const std::string& name) {
  auto& order = W().buildOrder;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // With duplicate names, the first in the build order wins.
    if (order[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void SceneManager::LoadScene(const std::string& name) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build");
    return;
  }
  LoadScene(index);
}

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because it is not in the build");
    return;
  }
  // Repeated requests are all kept and run in order, so the last one queued ends up active.
  W().pendingLoads.push_back(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build");
    // Callers must check for null, which is how a refused load is reported.
    return nullptr;
  }
  return LoadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because it is not in the build");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex_ = buildIndex;
  // The caller and the queue share the operation, so a change to allowSceneActivation is seen by
  // the next ProcessLoads.
  W().asyncLoads.push_back(op);
  return op;
}

void SceneManager::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
    return;
  }
  PerformLoad(buildIndex);
}

void SceneManager::ProcessLoads() {
  auto& w = W();
  if (w.asyncLoads.empty() && w.pendingLoads.empty()) return;
  // Background loads advance a step per frame and hold at 0.9 until activation is allowed.
  auto async = w.asyncLoads;
  // Iterates over a copy because PerformLoad runs scene code that may queue further loads and so
  // reallocate the original.
  for (auto& op : async) {
    if (op->done_) continue;
    // Progress goes 0.3, 0.6, 0.9, so a load allowed to activate does so on the third call.
    op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
    if (op->progress_ >= 0.9f && op->allowSceneActivation) {
      PerformLoad(op->buildIndex_);
      op->progress_ = 1.0f;
      op->done_ = true;
    }
  }
  std::erase_if(w.asyncLoads, [](const auto& op) { return op->done_; });
  // Taking the queue out first leaves loads requested during these loads for the next call, so a
  // scene that requests another while waking cannot disturb this loop.
  auto loads = std::move(w.pendingLoads);
  w.pendingLoads.clear();
  for (int index : loads) PerformLoad(index);
}

void SceneManager::PerformLoad(int buildIndex) {
  auto& w = W();
  EnsurePersistent();
  // This reference points into buildOrder, which must not be replaced until the load is over.
  const SceneDefinition& def = w.buildOrder[static_cast<std::size_t>(buildIndex)];
  UnloadScene(std::move(w.active));
  w.active = std::make_unique<Scene>(def.name, buildIndex);
  Scene& scene = *w.active;
  // SceneManager::CreateObject now targets this scene. Since loaded_ is still false, what the
  // builder creates stays asleep until the whole scene exists.
  w.building = &scene;
  if (def.build) def.build(scene);
  w.building = nullptr;
  // Set before waking, so objects that are created during Awake wake too instead of being left
  // dormant.
  scene.loaded_ = true;
  // Every object of the scene wakes (roots in order, children with them) before any starts.
  for (GameObject* root : scene.GetRootGameObjects()) Engine::ActivateHierarchy(*root);
  Log::Info("scene loaded: " + def.name);
  w.sceneLoaded.Invoke(scene);
  // A scene load is a save point: what changed so far goes to disk now, written off the
  // main thread.
  PlayerPrefs::SaveInBackground();
}

Scene& SceneManager::GetActiveScene() { return EnsureActive(); }

Scene& SceneManager::PersistentScene() { return EnsurePersistent(); }

GameObject& SceneManager::CreateObject(const std::string& name) {
  auto& w = W();
  if (w.building) return w.building->CreateObject(name);
  return EnsureActive().CreateObject(name);
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
  // Climbs to the topmost parent, so passing a child moves its whole hierarchy.
  GameObject* root = &object;
  while (root->transform().parent()) root = &root->transform().parent()->gameObject();
  Scene* from = root->scene();
  Scene& to = EnsurePersistent();
  // Leaving when both scenes are the same also guarantees that src and to.objects_ below are
  // different vectors, so push_back cannot invalidate the iterator.
  if (from == &to || !from) return;
  std::vector<GameObject*> moving;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    moving.push_back(g);
    for (Transform* child : g->transform().children()) stack.push_back(&child->gameObject());
  }
  auto& src = from->objects_;
  for (GameObject* g : moving) {
    auto it = std::find_if(src.begin(), src.end(), [g](auto& p) { return p.get() == g; });
    if (it == src.end()) continue;
    // Only ownership moves; the object keeps its address, so pointers to it stay valid. The
    // emptied slot is then erased and scene_ is updated to match the new owner.
    to.objects_.push_back(std::move(*it));
    src.erase(it);
    g->scene_ = &to;
  }
}

GameObject* SceneManager::Find(const std::string& name) {
  auto& w = W();
  // Reads the slots directly rather than through the Ensure functions, so a lookup never creates a
  // scene. Active objects there take precedence over persistent ones of the same name.
  if (w.active) {
    if (auto* g = w.active->Find(name)) return g;
  }
  if (w.persistent) return w.persistent->Find(name);
  return nullptr;
}

bool SceneManager::SendMessageTo(const std::string& objectName, const std::string& method,
                                 const std::string& argument) {
  GameObject* target = Find(objectName);
  if (!target) {
    Log::Warning("message " + method + ": no object named " + objectName);
    return false;
  }
  if (!target->SendMessage(method, argument)) {
    Log::Warning("message " + method + ": " + objectName + " has no receiver");
    return false;
  }
  return true;
}

Event<Scene&>& SceneManager::sceneLoaded() { return W().sceneLoaded; }
Event<Scene&>& SceneManager::sceneUnloaded() { return W().sceneUnloaded; }

void SceneManager::Reset() {
  auto& w = W();
  // Queued loads are dropped before the scenes go, and the active scene is unloaded before the
  // persistent one, so its objects can still reach persistent ones while they are destroyed.
  w.pendingLoads.clear();
  w.asyncLoads.clear();
  UnloadScene(std::move(w.active));
  UnloadScene(std::move(w.persistent));
  w.buildOrder.clear();
  w.building = nullptr;
}

}  // namespace engine
