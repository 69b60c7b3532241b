/*
 * Puts the menu scene in a known state in Awake, with normal time and cleared controls, before
 * announcing it; Play then loads the game scene.
 */
#include "platform/driving/MenuHandler.h"

#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "platform/driving/DrivingHooks.h"
#include "platform/driving/DrivingInput.h"

MenuHandler* MenuHandler::Instance = nullptr;

void MenuHandler::Awake() {
  Instance = this;
  engine::Time::SetTimeScale(1.0f);
  DrivingInput::Reset();
  DrivingHooks::MenuHandlerAwake().Invoke();
}

void MenuHandler::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void MenuHandler::Play() { engine::SceneManager::LoadScene(gameScene); }
