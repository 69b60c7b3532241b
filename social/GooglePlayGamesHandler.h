#pragma once
// Google Play Games: a sign-in with a purpose (show the leaderboard, show the achievements,
// reconcile the cloud save with the local record, or nothing), score and achievement reports.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "platform/playgames/PlayGamesPlatform.h"

class GooglePlayGamesHandler : public engine::Component {
 public:
  enum class SignInType { LEADERBOARD = 0, ACHEIVMENTS = 1, CLOUD_DATA = 2, NONE = 3 };

  static GooglePlayGamesHandler* Instance;
  static constexpr const char* kCloudSlotName = "GameName";

  bool isInitialized = false;
  SignInType signInType = SignInType::NONE;
  bool isSignIn = false;
  std::optional<playgames::SavedGameMetadata> game;
  playgames::SavedGameClient* savedGameClient = nullptr;

  // ---- settings
  std::shared_ptr<playgames::PlayGamesPlatform> platform;
  std::string leaderboardID = "CgkIdeadlane_distance";

  void Awake() override;
  void OnDestroy() override;

  void Initialize(SignInType type);
  void SignIn(SignInType type);
  void ReportScore(const std::string& leaderboardID, std::int64_t score);
  void ReportProgress(const std::string& achievmentID, double progress);
  void IncrementAchievement(const std::string& achievmentID, int steps);
  void OpenSavedGames(const std::string& filename);
  void Logout();

  void ProcessAuthentication(playgames::SignInStatus status);
  void OnAuthenticated(bool isSuccess, const std::string& extra);
  void OnSavedGameOpened(playgames::SavedGameRequestStatus status, const playgames::SavedGameMetadata& opened);
  void OnSavedGameDataRead(playgames::SavedGameRequestStatus status, const std::vector<std::uint8_t>& data);

 private:
  void Commit(const std::vector<std::uint8_t>& bytes);
  // Moves the game on: the menu-ad page's scene load when that page is there, otherwise the
  // hub's next scene in the background (what that page would do), so the flow never stalls.
  void FinishCloudFlow();
  bool Online() const;
};
