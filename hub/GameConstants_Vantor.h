#pragma once
// Preference keys and file names shared by the services.

#include <string>

struct GameConstants_Vantor {
  // The persistent data folder followed by "/GameData.dat", computed at first use.
  static const std::string& LocalGameDataPath();

  static constexpr const char* MENUAD_DOWNLOADED = "last_download_time";
  static constexpr const char* GifAD_DOWNLOADED = "gif_last_download_time";
  static constexpr const char* PreviousAdPkg = "previous_pkg";
  static constexpr const char* PreviousGifAdPkg = "previous_gif_pkg";
  static constexpr const char* LANGUAGE_INDEX = "LanguageIndex";
  static constexpr const char* RATED = "RATED";
  static constexpr const char* NOADS = "NOADS";
  static constexpr const char* VantorAd = "vantor_ad";
  static constexpr const char* VantorGifAd = "vantor_gif_ad";

  // The publisher's server-time endpoint (path "/time.php"); a setting of the app.
  static std::string DATE_TIME_URL;

  // Forgets the computed path (a new data folder in tests).
  static void ResetForTests();
};
