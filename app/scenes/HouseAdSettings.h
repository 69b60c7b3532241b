#pragma once
// The build-time cross-promotion settings (which games the house ads promote, their creatives'
// names, the more-games list), read at start from the content file assets/HouseAds.txt, so that
// promoting another game is a change of data. The file is the cross-promotion record in its JSON
// form with every creative named relative to the publisher's creatives folder. A file that
// cannot be read or does not fit the record is reported and no house ad is promoted.

#include <string>

#include "engine/Result.h"
#include "hub/CommonData.h"

class HouseAdSettings {
 public:
  static constexpr const char* kResourceName = "HouseAds";

  // The record from the file's text, its links still relative names; why not when a key is
  // unknown, a value has the wrong type, or a link leaves the creatives folder.
  static engine::Result<CommonData> Parse(const std::string& text);
  // The shipped file's settings, or an empty record (nothing promoted) when it is missing or bad.
  static CommonData Load();
  // The settings with each non-empty link turned into an address under `creatives` (which ends
  // in '/').
  static CommonData Resolved(CommonData settings, const std::string& creatives);
};
