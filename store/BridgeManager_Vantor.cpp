/*
 * Keeps the player's entitlements, meaning no-ads, the subscription and its daily benefit stamp,
 * in the saved game record, and words the related toasts. Store purchases enter through
 * RestorePurchases, and a subscriber without a network goes through
 * Give_OfflineSubscriptionBenifit; both reach GiveDailyBenefit when a benefit is to be given. The
 * record belongs to GameDataHandler and is looked up afresh by each method, so a missing record
 * has to be handled each time. Changes must be followed by a save, because the record may be
 * loaded again from the file.
 */
#include "store/BridgeManager_Vantor.h"

#include <array>
#include <sstream>
#include <string_view>

#include "data/GameDataHandler.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/ui/UIText.h"
#include "hub/GameConstants_Vantor.h"
#include "hub/PluginManager.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LocalizationKeys.h"
#include "store/InappPurchaseHandler.h"
#include "store/SubscriptionHandler.h"

using engine::Log;
using JsonDateTime = GameData::JsonDateTime;

BridgeManager_Vantor* BridgeManager_Vantor::Instance = nullptr;

namespace {

// Returns a borrowed pointer into the holder's record, or null when the holder or its record is
// missing. Do not keep it: it is only good while the holder keeps that same record.
GameData* Record() {
  return GameDataHandler::Instance && GameDataHandler::Instance->GameData ? &*GameDataHandler::Instance->GameData
                                                                          : nullptr;
}

// Entitlements are written as soon as they change: the record is otherwise saved only when the
// app pauses or quits, and the menu-ad page and the cloud reconcile load it again from the file
// in between, which would drop a purchase or a benefit stamp held only in memory.
void SaveRecord() {
  if (GameDataHandler* holder = GameDataHandler::Instance; holder && holder->GameData) {
    holder->SetLocalData(GameConstants_Vantor::LocalGameDataPath(), holder->GameData);
  }
}

// A stored date, or nothing for the empty text or one that is not a stored date.
std::optional<engine::DateTime> StoredDate(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  auto value = JsonDateTime::FromJson(*text);
  return value ? value->ToDateTime() : std::nullopt;
}

void Toast(std::string_view key) {
  if (PluginManager::Instance) PluginManager::Instance->ShowToast(LanguageHandler::GetCurrentLanguageText(key));
}

// Splits at whitespace and ignores leading blanks, so "50 coins" gives "50" and an empty message
// gives an empty string.
std::string FirstWord(const std::string& msg) {
  std::istringstream words(msg);
  std::string first;
  words >> first;
  return first;
}

}  // namespace

void BridgeManager_Vantor::Awake() { Instance = this; }

void BridgeManager_Vantor::OnDestroy() {
  if (Instance != this) return;
  Instance = nullptr;
}

// The hub's clock is preferred, and the device clock is used only when there is no hub.
engine::DateTime BridgeManager_Vantor::Now() {
  return PluginManager::Instance ? PluginManager::Instance->CurrentDateTime() : PluginManager::DeviceTime();
}

bool BridgeManager_Vantor::BenefitDue() {
  GameData* record = Record();
  // Without a record there is nowhere to keep the stamp, so nothing is due.
  if (!record) return false;
  // A stored text that is not a date counts as no benefit given.
  auto last = StoredDate(record->lastBenfitGivenDate);
  return !last || last->Day() != Now().Day();
}

// The index is a position in the purchase client's InAppProducts, so the k...Position constants
// must match the order of that list. Indexes other than the no-ads and subscription ones are
// ignored.
void BridgeManager_Vantor::RestorePurchases(int index) {
  GameData* record = Record();
  // Handled before the record check further down, because PurchasedNoAds also writes a preference
  // and can do that without a record.
  if (index == kNoAdsPosition) {
    // Bought or restored no-ads: nothing else in the flow grants it.
    PurchasedNoAds();
    return;
  }
  if (index != kWeeklyPosition && index != kMonthlyPosition && index != kYearlyPosition) return;
  if (!record) return;
  record->IsSubscription50Purchased = true;
  if (SubscriptionHandler* page = SubscriptionHandler::Instance) {
    if (engine::GameObject* vip = page->VIPButton.Get()) vip->SetActive(false);
  }
  if (InappPurchaseHandler* client = InappPurchaseHandler::Instance; client && !client->subscriptions.empty()) {
    const auto& list = client->InAppProducts;
    // A list shorter than expected only skips the expiry: index 3 in a list of 3 entries is out of
    // range, yet the subscription type and the benefit are still handled below.
    if (index < static_cast<int>(list.size())) {
      auto it = client->subscriptions.find(list[static_cast<std::size_t>(index)]);
      // Records for other products only: the expiry keeps its earlier value.
      if (it != client->subscriptions.end()) {
        record->SubScriptionExpiryDate =
            JsonDateTime::FromDateTime(it->second.getExpireDate(), JsonDateTime::Kind::Utc).ToJson();
      }
    }
  }
  const bool due = BenefitDue();
  if (index == kYearlyPosition) {
    // The type is set before the benefit is given because GiveDailyBenefit saves the record
    // itself, and that save should already carry the new type.
    record->SubscriptionType = Yearly;
    if (due) Yearly_Subscription_DailyBenifit();
  } else if (index == kMonthlyPosition) {
    record->SubscriptionType = Monthly;
    if (due) Monthly_Subscription_DailyBenifit();
  } else {
    record->SubscriptionType = Weekly;
    if (due) Weekly_Subscription_DailyBenifit();
    Weekly_Subscription_Benfit();
  }
  // Needed for the case where no benefit was due, since GiveDailyBenefit has then not saved the
  // type, flag and expiry set above.
  SaveRecord();
}

// Does not ask whether a benefit is due, so callers that want one a day must check first. The
// stamp is saved before the toast, so the player is told only after the write was requested.
void BridgeManager_Vantor::GiveDailyBenefit() {
  GameData* record = Record();
  if (!record) return;
  record->lastBenfitGivenDate = JsonDateTime::FromDateTime(Now(), JsonDateTime::Kind::Utc).ToJson();
  SaveRecord();
  Toast(LocalizationKeys::kSubscriptionBenefitsGivenSuccessfully);
}

void BridgeManager_Vantor::Weekly_Subscription_DailyBenifit() { GiveDailyBenefit(); }
void BridgeManager_Vantor::Monthly_Subscription_DailyBenifit() { GiveDailyBenefit(); }
void BridgeManager_Vantor::Yearly_Subscription_DailyBenifit() { GiveDailyBenefit(); }

void BridgeManager_Vantor::Weekly_Subscription_Benfit() {
  if (!PluginManager::Instance) return;
  const int scene = engine::SceneManager::GetActiveScene().buildIndex();
  // The toast is held back in the scenes with build index 0 and 1; from index 2 on it is shown.
  if (scene != 0 && scene != 1) Toast(LocalizationKeys::kBenefitsAddedSuccessfully);
}

void BridgeManager_Vantor::Monthly_Subscription_Benfit() {}
void BridgeManager_Vantor::Yearly_Subscription_Benfit() {}

// Gives the benefit without asking BenefitDue: each call renews the stamp and shows the toast
// again. The same holds for the monthly and yearly versions below.
void BridgeManager_Vantor::WeeklyBenfit() {
  Weekly_Subscription_DailyBenifit();
  Weekly_Subscription_Benfit();
}

void BridgeManager_Vantor::MonthlyBenfit() { Monthly_Subscription_DailyBenifit(); }
void BridgeManager_Vantor::YearlyBenfit() { Yearly_Subscription_DailyBenifit(); }

void BridgeManager_Vantor::Give_OfflineSubscriptionBenifit() {
  GameData* record = Record();
  // Applies only while the hub reports no internet. It relies wholly on what earlier
  // RestorePurchases calls left in the record: the purchased flag, the type and the expiry.
  if (!PluginManager::Instance || PluginManager::Instance->isInternetAvailable || !record) return;
  if (!record->IsSubscription50Purchased) return;
  const int kind = record->SubscriptionType;
  if (kind != Weekly && kind != Monthly && kind != Yearly) return;
  auto expiry = StoredDate(record->SubScriptionExpiryDate);
  if (!expiry) {
    Log::Info("offline subscription benefit: no stored expiry");
    return;
  }
  // Read once, so the expiry test and the day test judge the same moment even around midnight.
  const engine::DateTime now = Now();
  // The comparison is strict, so an expiry equal to the current time already counts as expired.
  if (*expiry > now) {
    auto last = StoredDate(record->lastBenfitGivenDate);
    // Without a stored benefit date there is nothing to compare the day with.
    if (!last || last->Day() == now.Day()) return;
    if (kind == Yearly) {
      Yearly_Subscription_DailyBenifit();
    } else if (kind == Monthly) {
      Monthly_Subscription_DailyBenifit();
    } else {
      Weekly_Subscription_DailyBenifit();
    }
  } else {
    OnSubscriptionExpire();
  }
}

void BridgeManager_Vantor::OnSubscriptionExpire() {}

void BridgeManager_Vantor::PurchasedNoAds() {
  // The preference is written even when there is no record, so the purchase leaves a trace in that
  // case too.
  engine::PlayerPrefs::SetString(GameConstants_Vantor::NOADS, "success");
  if (GameData* record = Record()) record->NoadsPurchased = true;
  SaveRecord();
  Log::Info("no-ads granted");
}

// Withdraws no-ads from the record when the store shows no receipt for it. A missing client or a
// product list too short to hold the no-ads position changes nothing. A product absent from the
// client's map is treated like one without a receipt, so call this only after the store has filled
// that map.
void BridgeManager_Vantor::RemoveAdsFree() {
  InappPurchaseHandler* client = InappPurchaseHandler::Instance;
  if (!client) return;
  const auto& list = client->InAppProducts;
  if (kNoAdsPosition >= static_cast<int>(list.size())) return;
  auto it = client->products.find(list[static_cast<std::size_t>(kNoAdsPosition)]);
  if (it != client->products.end() && it->second && it->second->hasReceipt()) return;
  if (GameData* record = Record()) {
    // The save happens only when the flag really changes, so repeated calls do not rewrite the
    // file.
    if (record->NoadsPurchased) {
      Log::Info("no-ads withdrawn: the store holds no purchase of it");
      record->NoadsPurchased = false;
      SaveRecord();
    }
  }
}

void BridgeManager_Vantor::OnRewardVideoMiddleClosed() {
  // Closing one rewarded video requests the next, so that one can be ready for a later offer.
  if (PluginManager::Instance) PluginManager::Instance->RequestRewardedVideoAd();
}

void BridgeManager_Vantor::OnNoRewardedVideoAdsFound() {}
// The game's sign-in hook: nothing to grant in this game; the state it was told is logged.
void BridgeManager_Vantor::OnSignInEvent(bool isSignIn) {
  Log::Info(std::string("sign-in event: ") + (isSignIn ? "signed in" : "signed out"));
}
void BridgeManager_Vantor::OnFacebookShare(bool) {}
void BridgeManager_Vantor::ShowExitPage() {}

// Translates a message made of an amount and a known phrase. The localization key doubles as the
// text searched for, and the amount is taken from the first word, so callers must put it at the
// front. A message with none of the known phrases is returned unchanged.
std::string BridgeManager_Vantor::ComposeToast(const std::string& msg) {
  if (msg.find(LocalizationKeys::kCoinsAddedSuccessfully) != std::string::npos) {
    const std::string amount = FirstWord(msg);
    std::string phrase = LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kCoinsAddedSuccessfully);
    // For this language index the translated phrase carries a 0 where the amount belongs, instead
    // of having it in front. The result is built in a new string because the amount may contain
    // zeros itself: with "50", the phrase "x 0 y" becomes "x 50 y", and the inserted 0 is not
    // scanned again.
    if (LanguageHandler::currentLanguageIndex() == 13) {
      std::string out;
      for (char c : phrase) {
        if (c == '0') {
          out += amount;
        } else {
          out += c;
        }
      }
      return out;
    }
    return amount + " " + phrase;
  }
  constexpr std::array others = {
      LocalizationKeys::kKeysAddedSuccessfully, LocalizationKeys::kHoverboardsAddedSuccessfully,
      LocalizationKeys::kWingsAddedSuccessfully, LocalizationKeys::kScoreboosterAddedSuccessfully};
  // The first phrase found wins, and for these the amount goes in front in every language.
  for (std::string_view phrase : others) {
    if (msg.find(phrase) != std::string::npos) {
      return FirstWord(msg) + " " + LanguageHandler::GetCurrentLanguageText(phrase);
    }
  }
  return msg;
}

// Only sets the text; showing the panel is left to the caller. The text goes to the first UIText
// found under the panel.
void BridgeManager_Vantor::ToastContent(const std::string& msg) {
  if (!PluginManager::Instance) return;
  engine::GameObject* panel = PluginManager::Instance->toastPopUp.Get();
  if (!panel) return;
  if (auto* text = panel->GetComponentInChildren<engine::UIText>(true)) text->SetText(ComposeToast(msg));
}
