/*
 * Runs the subscription page: opening it with prices and a back entry, marking the chosen option,
 * starting the purchase and closing. The page opens either from the store client once its
 * catalogue is loaded, or from Start when that offer came before this scene. Opening pushes a back
 * entry bound to Cancel, and Cancel removes it, so the back key and the page's own closing share
 * one path.
 */
#include "store/SubscriptionHandler.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "hub/PluginManager.h"
#include "native/CallMethod.h"
#include "native/StackManager.h"
#include "native/VantorLibHandler_Vantor.h"
#include "store/InappPurchaseHandler.h"

SubscriptionHandler* SubscriptionHandler::Instance = nullptr;

void SubscriptionHandler::Awake() { Instance = this; }

// The offer the store made before any scene held this page opens with the first one.
void SubscriptionHandler::Start() {
  // Taking the offer uses it up, so a page started in a later scene does not open by itself again.
  if (InappPurchaseHandler* client = InappPurchaseHandler::Instance; client && client->TakePendingSubscriptionOffer()) {
    ShowSubscriptionPage();
  }
}

void SubscriptionHandler::OnDestroy() {
  if (Instance != this) return;
  Instance = nullptr;
}

// False as well when the page object is unset or already destroyed.
bool SubscriptionHandler::isShowing() const {
  const engine::GameObject* page = SubscriptionPage.Get();
  return page && page->activeSelf();
}

void SubscriptionHandler::ShowSubscriptionPage() {
  LoadSubscription();
  if (engine::GameObject* page = SubscriptionPage.Get()) page->SetActive(true);
  // Shown again while its entry is on top, the page pushes no second one.
  if (StackManager* stack = StackManager::OfBridge()) {
    stack->PushOnce(backEntry_, [this] { return CallMethod::ForPage(*this, &SubscriptionHandler::Cancel); });
  }
}

void SubscriptionHandler::LoadSubscription() {
  // The first tag acts as the switch: without it no price is written, even if the others are set.
  if (!PriceTags.empty() && PriceTags[0].Get()) LoadPrices();
}

void SubscriptionHandler::LoadPrices() {
  PluginManager* hub = PluginManager::Instance;
  if (!hub) return;
  const int groups[] = {9, 10, 11};
  // Stops at the shorter of the two lists, so a page with fewer than three tags is fine;
  // SetProductText ignores a null one.
  for (std::size_t i = 0; i < 3 && i < PriceTags.size(); ++i) {
    hub->SetProductText(groups[i], PriceTags[i].Get(), PluginManager::InAppPriceType::Normal);
  }
}

void SubscriptionHandler::OnSubcriptionClicked(int index) { SelectionFunction(index); }

// Redraws every option rather than just the changed one, so the previous choice is reset too. With
// index 1 of three, option 1 gets the selected look and scale while 0 and 2 return to normal; an
// index outside the list leaves none selected.
void SubscriptionHandler::SelectionFunction(int index) {
  SelectedIndex = index;
  for (std::size_t i = 0; i < subscriptions.size(); ++i) {
    engine::GameObject* option = subscriptions[i].Get();
    if (!option) continue;
    const bool selected = static_cast<int>(i) == index;
    if (auto* image = option->GetComponent<engine::UIImage>())
      image->SetSprite(selected ? SelectedSprite : NormalSprite);
    // Child 0 holds the normal look and child 1 the selected one, so the order of children in the
    // scene matters.
    if (engine::Transform* normal = option->transform().GetChild(0)) normal->gameObject().SetActive(!selected);
    if (engine::Transform* chosen = option->transform().GetChild(1)) chosen->gameObject().SetActive(selected);
    const float scale = selected ? kSelectedScale : 1.0f;
    option->transform().SetLocalScale({scale, scale, scale});
  }
}

void SubscriptionHandler::StartNow(int selectedIndex) {
  if (PluginManager* hub = PluginManager::Instance) {
    const auto type = PluginManager::InAppPriceType::Subscription;
    switch (selectedIndex) {
      case 2: hub->PurchaseProduct(11, type); break;
      case 1: hub->PurchaseProduct(9, type); break;
      case 0: hub->PurchaseProduct(10, type); break;
      default: break;
    }
  }
  // The page closes as soon as the request is made, without waiting for the store's result.
  Cancel();
}

void SubscriptionHandler::Cancel() {
  if (VantorLibHandler_Vantor::Instance) {
    if (StackManager* stack = StackManager::OfBridge()) stack->PopTop();
  }
  if (engine::GameObject* page = SubscriptionPage.Get()) page->SetActive(false);
}

void SubscriptionHandler::TermsAndConditions() { engine::Application::OpenURL(termsAndConditionsURL); }

void SubscriptionHandler::PrivacyPolicy() { engine::Application::OpenURL(privacyPolicyURL); }
