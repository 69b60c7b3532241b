#pragma once
// What the headless summary tells about play: level results, kills over the run, the last
// level's distance. It listens to the driving layer's end-of-level notifications.

#include <nlohmann/json_fwd.hpp>
#include <string>

class RunStats {
 public:
  static void Install();
  static void Reset();
  static int levelsCompleted;
  static int levelsFailed;
  // Kills of the completed levels, as their pages paid them out.
  static int completedKills;
  // Rewarded videos watched to their end (and closed), and presses of the failed page's
  // video offer.
  static int rewardedVideos;
  static int failPageVideoTries;
  static int results() { return levelsCompleted + levelsFailed; }
  // Kills of the levels already left plus those of the level being played.
  static int Kills();
  // Distance of the level being played, or of the last one left.
  static float LastDistance();
  // "noads" and "subscription_type" of the live entitlement record (false and 0 without one).
  static void AddEntitlements(nlohmann::json& summary);
  // Writes of the run that did not reach the disk: save points of the save file, saves of the
  // preference store and downloaded creatives.
  static int SaveErrors();
  // What the menu-ad page showed in this run: "vantor", "admob" or "none".
  static std::string MenuAd();
};
