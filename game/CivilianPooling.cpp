/*
 * Remembers the scene's civilian pool until it is destroyed, and fills it from the civilians list
 * through the inherited CreateCopies.
 */
#include "game/CivilianPooling.h"

#include "engine/SceneManager.h"

CivilianPooling* CivilianPooling::instance = nullptr;

CivilianPooling* CivilianPooling::Instance() {
  if (!instance) {
    for (auto& object : engine::SceneManager::GetActiveScene().objects()) {
      if (auto* pool = object->GetComponent<CivilianPooling>()) {
        instance = pool;
        break;
      }
    }
  }
  // Null when the scene has no such pool; the next call searches again.
  return instance;
}

void CivilianPooling::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void CivilianPooling::CreateAll() {
  for (auto& entry : civilians) CreateCopies(entry.civilian, entry.frequence);
}
