#pragma once
// Scenes by build order: loading by name or index, in the background with held-back
// activation, objects that survive loads, and load notifications.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Scene.h"

namespace engine {

struct SceneDefinition {
  std::string name;
  std::function<void(Scene&)> build;  // fills a fresh scene with its objects
};

// A background scene load: progress climbs to 0.9 and holds there until activation is allowed.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  int buildIndex_ = -1;
  float progress_ = 0;
  bool done_ = false;
};

class SceneManager {
 public:
  static void SetBuildOrder(std::vector<SceneDefinition> scenes);
  static int sceneCountInBuildSettings();
  static int BuildIndexOf(const std::string& name);  // -1 when not in the build

  // Loads replace the active scene at the end of the current frame.
  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  // Loads at once, outside the frame (start of the program, tests).
  static void LoadSceneNow(int buildIndex);

  static Scene& GetActiveScene();
  static Scene& PersistentScene();
  // A new object in the scene being built, or else in the active scene.
  static GameObject& CreateObject(const std::string& name);
  // Moves a root object (and its children) to the scene that survives loads.
  static void DontDestroyOnLoad(GameObject& object);
  // The first active object of that name in any loaded scene.
  static GameObject* Find(const std::string& name);
  // Delivers a message to the named object; false when no such object or no receiver.
  static bool SendMessageTo(const std::string& objectName, const std::string& method, const std::string& argument);

  static Event<Scene&>& sceneLoaded();
  static Event<Scene&>& sceneUnloaded();

 private:
  friend class Engine;
  static void ProcessLoads();
  static void PerformLoad(int buildIndex);
  static void Reset();
  static Scene& EnsurePersistent();
  static Scene& EnsureActive();
  static void UnloadScene(std::unique_ptr<Scene> scene);
};

}  // namespace engine
