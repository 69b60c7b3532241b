/*
 * Groups the cross-promotion settings shared between games as nested plain records. CommonData is
 * the root; a visitor passed to its Visit receives each nested record as one field and goes down
 * level by level, for example MenuAd, then VantorAd, then PackageName. Strings start empty, flags
 * false and numbers zero, which is what a reader sees for anything the document omits.
 */
#pragma once
// The publisher-wide cross-promotion record and its nested records. Each record lists its
// fields in declared order through Visit, which the JSON form walks.

#include <string>
#include <vector>

struct Vantor {
  std::string Landscape_Link;
  std::string Portrait_Link;
  std::string PackageName;
  template <class V>
  void Visit(V& v) {
    v("Landscape_Link", Landscape_Link);
    v("Portrait_Link", Portrait_Link);
    v("PackageName", PackageName);
  }
};

struct MenuAd {
  // Plain strings, unlike the ad lists in BaseData, which hold ADS values.
  std::vector<std::string> excludeMenuAds;
  Vantor VantorAd;
  template <class V>
  void Visit(V& v) {
    v("excludeMenuAds", excludeMenuAds);
    v("VantorAd", VantorAd);
  }
};

struct Discount {
  bool isAvailable = false;
  std::string DisCountText;
  template <class V>
  void Visit(V& v) {
    v("isAvailable", isAvailable);
    v("DisCountText", DisCountText);
  }
};

// Shares key names with Vantor without a clash, since each record is written as its own JSON
// object.
struct ExitPage {
  std::string Landscape_Link;
  std::string Portrait_Link;
  template <class V>
  void Visit(V& v) {
    v("Landscape_Link", Landscape_Link);
    v("Portrait_Link", Portrait_Link);
  }
};

struct MiniMoreGames {
  bool isEnabled = false;
  std::string folderLocation;
  std::vector<std::string> miniGamesPkg;
  // A number in the text: 3 and 3.0 both load as 3, while "3" in quotes leaves 0.
  int version = 0;
  template <class V>
  void Visit(V& v) {
    v("isEnabled", isEnabled);
    v("folderLocation", folderLocation);
    v("miniGamesPkg", miniGamesPkg);
    v("version", version);
  }
};

struct GifAd {
  std::string gameGifLink;
  std::string gamePackage;
  std::string gameName;
  template <class V>
  void Visit(V& v) {
    v("gameGifLink", gameGifLink);
    v("gamePackage", gamePackage);
    v("gameName", gameName);
  }
};

struct CommonData {
  ::MenuAd MenuAd;
  ::Discount Discount;
  ::ExitPage ExitPage;
  std::string MoreGames;
  ::MiniMoreGames MiniMoreGames;
  ::GifAd GifAd;
  template <class V>
  void Visit(V& v) {
    v("MenuAd", MenuAd);
    v("Discount", Discount);
    v("ExitPage", ExitPage);
    v("MoreGames", MoreGames);
    v("MiniMoreGames", MiniMoreGames);
    v("GifAd", GifAd);
  }
};
