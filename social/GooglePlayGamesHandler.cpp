/*
 * Signs the player in to Play Games and then carries out what the sign-in was for. SignIn records
 * the purpose in signInType, and OnAuthenticated reads it to open the leaderboard, the
 * achievements or the cloud save. The cloud path is a chain of callbacks: open the slot, read its
 * bytes, let GameDataHandler reconcile them, upload if asked, and go on to the next scene. Its
 * failures also end in FinishCloudFlow, so a missing save does not hold the player back.
 */
#include "social/GooglePlayGamesHandler.h"

#include "ads/AdHooks.h"
#include "data/GameDataHandler.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "hub/PluginManager.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LocalizationKeys.h"

using engine::Log;
using playgames::SavedGameRequestStatus;

GooglePlayGamesHandler* GooglePlayGamesHandler::Instance = nullptr;

namespace {

template <class F>
auto Guarded(GooglePlayGamesHandler* self, F f) {
  // Holds the handler weakly, so a platform answer that arrives after its destruction is dropped.
  return [weak = engine::Weak<GooglePlayGamesHandler>(self), f](const auto&... args) {
    if (GooglePlayGamesHandler* h = weak.Get()) (h->*f)(args...);
  };
}

}  // namespace

void GooglePlayGamesHandler::Awake() { Instance = this; }

void GooglePlayGamesHandler::OnDestroy() {
  // A later handler may own Instance by now, and then it is left in place.
  if (Instance != this) return;
  Instance = nullptr;
}

bool GooglePlayGamesHandler::Online() const {
  // No hub counts as offline.
  return PluginManager::Instance && PluginManager::Instance->isInternetAvailable;
}

void GooglePlayGamesHandler::Initialize(SignInType type) { SignIn(type); }

void GooglePlayGamesHandler::SignIn(SignInType type) {
  if (Online()) {
    // Stored before Authenticate, because the callback chooses its next step from it and could run
    // at once.
    signInType = type;
    if (!platform) {
      Log::Error("playgames: no platform");
      return;
    }
    platform->SetDebugLogEnabled(true);
    platform->Authenticate(Guarded(this, &GooglePlayGamesHandler::ProcessAuthentication));
  } else if (type != SignInType::NONE && PluginManager::Instance) {
    PluginManager::Instance->ShowToast(
        LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kInternetNotAvailable));
  }
}

void GooglePlayGamesHandler::ProcessAuthentication(playgames::SignInStatus status) {
  OnAuthenticated(status == playgames::SignInStatus::Success, "");
}

void GooglePlayGamesHandler::OnAuthenticated(bool isSuccess, const std::string& extra) {
  isSignIn = isSuccess;
  // The hub hears of failures as well as successes, and before any Play Games page opens.
  if (PluginManager::Instance) PluginManager::Instance->OnSignIn(isSuccess);
  Log::Error(std::string("Authentication::::") + (isSuccess ? "True" : "False") + extra);
  // A failed sign-in stops here, so none of the purposes below is carried out.
  if (!isSuccess || !platform) return;
  switch (signInType) {
    case SignInType::LEADERBOARD: platform->ShowLeaderboardUI(leaderboardID); break;
    case SignInType::ACHEIVMENTS: platform->ShowAchievementsUI(); break;
    case SignInType::CLOUD_DATA:
      // Signing in is only the first step for cloud data; the flow continues in OnSavedGameOpened.
      OpenSavedGames(kCloudSlotName);
      Log::Error("Login Success");
      break;
    case SignInType::NONE: break;
  }
}

void GooglePlayGamesHandler::ReportScore(const std::string& id, std::int64_t score) {
  // A score reported while offline is dropped, not queued, and the platform's answer is ignored.
  // Progress and achievement steps follow the same rule.
  if (Online() && platform) platform->ReportScore(score, id, [](bool) {});
}

void GooglePlayGamesHandler::ReportProgress(const std::string& id, double progress) {
  if (Online() && platform) platform->ReportProgress(id, progress, [](bool) {});
}

void GooglePlayGamesHandler::IncrementAchievement(const std::string& id, int steps) {
  if (Online() && platform) platform->IncrementAchievement(id, steps, [](bool) {});
}

void GooglePlayGamesHandler::OpenSavedGames(const std::string& filename) {
  if (!platform) return;
  // Two devices may have saved different versions of the slot; the most recently saved one wins
  // without asking the player.
  platform->SavedGame().OpenWithAutomaticConflictResolution(filename, playgames::DataSource::ReadCacheOrNetwork,
                                                            playgames::ConflictResolutionStrategy::UseMostRecentlySaved,
                                                            Guarded(this, &GooglePlayGamesHandler::OnSavedGameOpened));
}

void GooglePlayGamesHandler::OnSavedGameOpened(SavedGameRequestStatus status,
                                               const playgames::SavedGameMetadata& opened) {
  if (status == SavedGameRequestStatus::Success && platform) {
    // The opened slot and its client are kept because Commit needs both after the read. The client
    // is a plain pointer into platform and must not be used once platform is replaced.
    game = opened;
    savedGameClient = &platform->SavedGame();
    savedGameClient->ReadBinaryData(opened, Guarded(this, &GooglePlayGamesHandler::OnSavedGameDataRead));
    // The read callback finishes the flow on this path; going on here would load the next scene
    // before the data is reconciled.
    return;
  }
  Log::Warning("playgames: the saved game could not be opened (" + std::to_string(static_cast<int>(status)) + ")");
  FinishCloudFlow();
}

void GooglePlayGamesHandler::OnSavedGameDataRead(SavedGameRequestStatus status, const std::vector<std::uint8_t>& data) {
  if (status == SavedGameRequestStatus::Success && GameDataHandler::Instance) {
    GameDataHandler::CloudSync sync = GameDataHandler::Instance->ReconcileCloudData(data);
    // An upload is made only when reconciling returned bytes for it; otherwise the slot stays
    // untouched.
    if (sync.upload) Commit(*sync.upload);
  }
  // Reached after a failed read too. It does not wait for the upload's answer.
  FinishCloudFlow();
}

void GooglePlayGamesHandler::Commit(const std::vector<std::uint8_t>& bytes) {
  // Does nothing until a slot has been opened successfully.
  if (!savedGameClient || !game) return;
  // An empty update: the slot's description, cover image and played time stay as they are.
  savedGameClient->CommitUpdate(*game, playgames::SavedGameMetadataUpdate{}, bytes,
                                [](SavedGameRequestStatus, const playgames::SavedGameMetadata&) {});
}

void GooglePlayGamesHandler::FinishCloudFlow() {
  isInitialized = true;
  // The menu-ad page moves on when it is there; otherwise the hub's next scene loads.
  if (!AdHooks::LoadGameScene.Call(false) && PluginManager::Instance) {
    engine::SceneManager::LoadSceneAsync(PluginManager::Instance->NextScene);
  }
}

void GooglePlayGamesHandler::Logout() {
  // Changes the game's own record and tells the hub; no call goes to the platform.
  isSignIn = false;
  if (PluginManager::Instance) PluginManager::Instance->OnSignOut(false);
}
