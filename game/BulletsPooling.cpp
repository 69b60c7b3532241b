/*
 * Finds the bullet pool in the active scene on first use, keeps the pointer, and makes its copies
 * entry by entry through the inherited CreateCopies.
 */
#include "game/BulletsPooling.h"

#include "engine/SceneManager.h"

BulletsPooling* BulletsPooling::instance = nullptr;

BulletsPooling* BulletsPooling::Instance() {
  if (!instance) {
    for (auto& object : engine::SceneManager::GetActiveScene().objects()) {
      if (auto* pool = object->GetComponent<BulletsPooling>()) {
        instance = pool;
        break;
      }
    }
  }
  return instance;
}

void BulletsPooling::OnDestroy() {
  // Another pool may already be the known one; it must stay.
  if (instance == this) instance = nullptr;
}

void BulletsPooling::CreateAll() {
  for (auto& entry : Allcollectables) CreateCopies(entry.collectables, entry.frequence);
}
