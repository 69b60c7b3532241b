/*
 * Populates the spawn points once, at Start, with randomly picked zombies that stand idle and hold
 * the player car as their target.
 */
#include "game/ZombieSpawnController.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/ZombieController.h"
#include "platform/driving/GameplayHandler.h"

void ZombieSpawnController::Start() {
  // An empty list leaves nothing to pick from, so it is reported only if there are points to fill.
  if (allZombies.empty()) {
    if (!spawnPoints.empty()) engine::Log::Error(gameObject().name() + ": no zombie templates to spawn");
    return;
  }
  // May be null; the zombies are still placed, with no target.
  engine::GameObject* car = GameplayHandler::Instance ? GameplayHandler::Instance->playerCar() : nullptr;
  for (std::size_t i = 0; i < spawnPoints.size(); ++i) {
    engine::GameObject* point = spawnPoints[i].Get();
    if (!point) continue;
    const int pick = engine::Random::Range(0, static_cast<int>(allZombies.size()));
    engine::GameObject* zombie = allZombies[static_cast<std::size_t>(pick)].Instantiate(
        point->transform().position(), point->transform().rotation(), &transform());
    if (!zombie) continue;
    if (auto* zc = zombie->GetComponent<ZombieController>()) {
      zc->TargetObject = engine::Weak<engine::GameObject>(car);
      zc->isTarget = false;
      zc->iswalk = false;
      zc->AssignTarget(car, ZombieController::Name(ZombieController::AnimState::idle));
    }
    // Numbered by spawn point, so a missing second point gives Zombie_1, then Zombie_3.
    zombie->SetName("Zombie_" + std::to_string(i + 1));
  }
}
