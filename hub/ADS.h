#pragma once
// Ad network identifiers (also the state of an ad slot), serving orders, and who asks for an
// interstitial.

enum class ADS : int {
  VANTOR = 0,
  UNITY = 1,
  ADMOB = 2,
  VUNGLE = 3,
  IRONSOURCE = 4,
  FACEBOOK = 5,
  APPLOVIN = 6,
  MOPUB = 7,
  NONE = 8,
  LOADING = 9,
  NEWREQUEST = 10,
};

enum class ADSHOWINGTYPE : int { NORMAL = 0, ROTATIONAL = 1, BACKUP_ROTATIONAL = 2 };

enum class RequestPage : int { Menu_Page = 0, Game_Page = 1 };
