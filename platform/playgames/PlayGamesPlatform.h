#pragma once
// What the game asks of Google Play Games Services: sign-in with a status, the leaderboard
// and achievement screens, score and progress reports, and saved games opened by name with
// automatic conflict resolution, read and committed as bytes. Callbacks arrive on the main
// thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace playgames {

enum class SignInStatus { Success, InternalError, Canceled };
enum class SavedGameRequestStatus {
  Success = 1,
  TimeoutError = -1,
  InternalError = -2,
  AuthenticationError = -3,
  BadInputError = -4
};
enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };
enum class ConflictResolutionStrategy { UseLongestPlaytime, UseOriginal, UseMostRecentlySaved };

struct SavedGameMetadata {
  std::string Filename;
  std::string Description;
  std::string CoverImageName;
  double TotalTimePlayedSeconds = 0;
  std::int64_t LastModifiedTimestamp = 0;  // milliseconds since 1970, UTC
  bool IsOpen = false;
  // The version of the slot this handle was opened on; a commit from an older version
  // becomes a conflict that the next open resolves.
  std::int64_t Version = 0;

  bool operator==(const SavedGameMetadata&) const = default;
};

// Only the fields that are set change; an empty update keeps every descriptive field.
struct SavedGameMetadataUpdate {
  std::optional<std::string> Description;
  std::optional<std::string> CoverImageName;
  std::optional<double> TotalTimePlayedSeconds;
};

class SavedGameClient {
 public:
  using OpenCallback = std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)>;
  using ReadCallback = std::function<void(SavedGameRequestStatus, const std::vector<std::uint8_t>&)>;
  using CommitCallback = std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)>;

  virtual ~SavedGameClient() = default;
  virtual void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                                   ConflictResolutionStrategy strategy, OpenCallback callback) = 0;
  virtual void ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) = 0;
  virtual void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                            const std::vector<std::uint8_t>& data, CommitCallback callback) = 0;
};

class PlayGamesPlatform {
 public:
  using AuthCallback = std::function<void(SignInStatus)>;
  using ReportCallback = std::function<void(bool success)>;

  virtual ~PlayGamesPlatform() = default;
  virtual void SetDebugLogEnabled(bool enabled) = 0;
  virtual void Authenticate(AuthCallback callback) = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual void ShowLeaderboardUI(const std::string& leaderboardId) = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void ReportScore(std::int64_t score, const std::string& leaderboardId, ReportCallback callback) = 0;
  virtual void ReportProgress(const std::string& achievementId, double progress, ReportCallback callback) = 0;
  virtual void IncrementAchievement(const std::string& achievementId, int steps, ReportCallback callback) = 0;
  virtual SavedGameClient& SavedGame() = 0;
};

}  // namespace playgames
