#pragma once
// Google Play Games Services on the desktop. The player's cloud lives in a folder of its own
// (not the game's data folder), so two data folders that share it act as two devices of one
// account: each saved game is one JSON file there, and a commit made from a version that
// another device has since replaced is kept beside it as a conflict, which the next open
// resolves by the chosen strategy. Leaderboard scores and achievement progress are kept in a
// state file in the same folder. Sign-in answers with a scripted status; every callback is
// delivered in the next frame.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Event.h"
#include "platform/playgames/PlayGamesPlatform.h"

namespace playgames {

class DesktopPlayGames : public PlayGamesPlatform, public SavedGameClient {
 public:
  static constexpr std::size_t kMaxFilenameLength = 100;
  static constexpr std::size_t kMaxSlotBytes = 3 * 1024 * 1024;  // the service's own limit
  static constexpr const char* kStateFileName = "playgames-state.json";

  struct Settings {
    std::string cloudDir;  // the account's cloud folder
    SignInStatus signInStatus = SignInStatus::Success;
    std::string deviceName = "desktop";
  };

  explicit DesktopPlayGames(Settings settings);
  Settings& settings() { return settings_; }

  // ---- PlayGamesPlatform
  void SetDebugLogEnabled(bool enabled) override { debugLog_ = enabled; }
  void Authenticate(AuthCallback callback) override;
  bool IsAuthenticated() const override { return authenticated_; }
  void ShowLeaderboardUI(const std::string& leaderboardId) override;
  void ShowAchievementsUI() override;
  void ReportScore(std::int64_t score, const std::string& leaderboardId, ReportCallback callback) override;
  void ReportProgress(const std::string& achievementId, double progress, ReportCallback callback) override;
  void IncrementAchievement(const std::string& achievementId, int steps, ReportCallback callback) override;
  SavedGameClient& SavedGame() override { return *this; }

  // ---- SavedGameClient
  void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                           ConflictResolutionStrategy strategy, OpenCallback callback) override;
  void ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) override;
  void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                    const std::vector<std::uint8_t>& data, CommitCallback callback) override;

  // ---- the screen on show ("leaderboard:ID" or "achievements"), for the window; the player
  // closes it
  const std::optional<std::string>& openScreen() const { return openScreen_; }
  void CloseScreen() { openScreen_.reset(); }

  // ---- what happened, for tests and the summary
  bool debugLogEnabled() const { return debugLog_; }
  int authenticateCalls() const { return authenticateCalls_; }
  // "leaderboard:ID" or "achievements", in the order shown.
  const std::vector<std::string>& screensShown() const { return screens_; }
  // Best score per leaderboard, progress per achievement (percent), as stored in the cloud.
  std::map<std::string, std::int64_t> Scores() const;
  std::map<std::string, double> Achievements() const;
  // The bytes stored in a slot, and its conflicts waiting for the next open.
  std::optional<std::vector<std::uint8_t>> SlotBytes(const std::string& filename) const;
  std::size_t ConflictCount(const std::string& filename) const;

  // A slot name is 1 to 100 letters, digits, '.', '_' or '-', not starting with '.'.
  static bool ValidFilename(const std::string& filename);

  void Tick();

  // A slot file ("NAME.slot.json" or a conflict beside it): descriptive fields and the bytes.
  struct Stored {
    SavedGameMetadata meta;
    std::vector<std::uint8_t> data;
    std::string device;
    bool operator==(const Stored&) const = default;
  };
  // Reads a slot file's text, naming it `path` in the log. A field of the wrong type is taken as
  // absent (its default) and logged; without a "data" text of base64 there is no slot. Never
  // throws. Exposed for tests and fuzzing.
  static std::optional<Stored> ParseStored(const std::string& text, const std::string& path);
  // The text of a slot file; ParseStored reads it back equal.
  static std::string StoredText(const Stored& stored);

 private:
  void Later(std::function<void()> call);
  std::string SlotPath(const std::string& filename) const;
  std::vector<std::string> ConflictPaths(const std::string& filename) const;
  static std::optional<Stored> ReadStored(const std::string& path);
  bool WriteStored(const std::string& path, const Stored& stored) const;
  nlohmann::json ReadState() const;
  bool UpdateState(const std::function<void(nlohmann::json&)>& change);

  Settings settings_;
  bool debugLog_ = false;
  bool authenticated_ = false;
  int authenticateCalls_ = 0;
  std::vector<std::string> screens_;
  std::optional<std::string> openScreen_;
  std::deque<std::function<void()>> due_;
  engine::Connection tick_;
};

}  // namespace playgames
