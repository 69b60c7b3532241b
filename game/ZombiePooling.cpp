/*
 * Fills the lane pool with the configured number of copies of each zombie template, and finds the
 * scene's pool on demand, caching it for later calls.
 */
#include "game/ZombiePooling.h"

#include "engine/SceneManager.h"

ZombiePooling* ZombiePooling::instance = nullptr;

ZombiePooling* ZombiePooling::Instance() {
  if (!instance) {
    for (auto& object : engine::SceneManager::GetActiveScene().objects()) {
      if (auto* pool = object->GetComponent<ZombiePooling>()) {
        instance = pool;
        break;
      }
    }
  }
  return instance;
}

void ZombiePooling::OnDestroy() {
  // Another pool may hold the pointer by now; only its owner clears it.
  if (instance == this) instance = nullptr;
}

void ZombiePooling::CreateAll() {
  for (auto& entry : zombies) CreateCopies(entry.zombie, entry.frequence);
}
