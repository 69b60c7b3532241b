#include "l10n/LanguageSelection.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/UIImage.h"
#include "l10n/LanguageHandler.h"
#include "native/NativeServiceHooks.h"
#include "native/StackManager.h"
#include "native/VantorLibHandler_Vantor.h"

void LanguageSelection::OnEnable() {
  Highlight();
  if (!VantorLibHandler_Vantor::Instance) return;
  if (StackManager* stack = StackManager::OfBridge()) {
    stack->PushOnce(callMethod, [this] { return CallMethod::ForPage(*this, &LanguageSelection::OnCloseClick); });
  }
}

void LanguageSelection::Highlight() {
  engine::GameObject* board = Board.Get();
  if (!board) return;
  const int current = LanguageHandler::currentLanguageIndex();
  for (int i = 0; i < board->transform().childCount(); ++i) {
    auto* image = board->transform().GetChild(i)->gameObject().GetComponent<engine::UIImage>();
    if (image) image->SetSprite(i == current ? hilighttx : normaltx);
  }
}

void LanguageSelection::OnLanguageSelect(int indx) {
  if (LanguageHandler* handler = LanguageHandler::Instance()) {
    handler->SetLanguageIndex(indx);
  } else {
    engine::Log::Error("language page: no language handler");
  }
  Highlight();
  if (NativeServiceHooks::OnSignInEvent) {
    NativeServiceHooks::OnSignInEvent(NativeServiceHooks::PlayGamesSignedIn && NativeServiceHooks::PlayGamesSignedIn());
  }
}

void LanguageSelection::OnCloseClick() {
  if (VantorLibHandler_Vantor::Instance) {
    if (StackManager* stack = StackManager::OfBridge()) stack->PopTop();
  }
  gameObject().SetActive(false);
}
