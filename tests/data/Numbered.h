#pragma once
// Numbered records for the tests that kill or limit a saving process: the test and the test
// helper program it starts build and check the same records.

#include <string>
#include <vector>

#include "data/GameData.h"

namespace savetest {

// Record k of a sequence; sizes differ from one to the next, so a mix of two files or a cut
// one cannot pass for either.
inline GameData Numbered(int k) {
  GameData d;
  d.NoadsPurchased = k % 2 == 0;
  d.SubscriptionType = k % 4;
  d.SubScriptionExpiryDate = "{\"value\":" + std::to_string(134436150000000000LL + k) + "}";
  d.lastBenfitGivenDate = std::string(static_cast<std::size_t>(k % 37), 'x');
  d.miniMoregames = std::vector<std::string>();
  for (int i = 0; i < k % 9; ++i) d.miniMoregames->push_back("com.vantor.game" + std::to_string(k * 10 + i));
  d.miniMoregamesVersion = k;
  return d;
}

}  // namespace savetest
