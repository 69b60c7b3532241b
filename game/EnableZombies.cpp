/*
 * Activates the referenced zombie group, or does nothing when the reference is empty.
 */
#include "game/EnableZombies.h"

void EnableZombies::EnableZombieController() {
  if (engine::GameObject* g = zombiecontroller.Get()) g->SetActive(true);
}
