#pragma once
// Numbered preference stores for the tests that kill or limit a saving process: the test and
// the test helper program it starts build and check the same stores.

#include <cstddef>
#include <string>

#include "engine/PlayerPrefs.h"

namespace prefsrounds {

using engine::PlayerPrefs;

// Store k of a sequence: the padding's length changes with k, so a cut file or a mix of two
// cannot pass for either.
inline void Fill(int k) {
  PlayerPrefs::SetInt("Round", k);
  PlayerPrefs::SetFloat("Half", static_cast<float>(k) / 2.0f);
  PlayerPrefs::SetString("Pad",
                         std::string(static_cast<std::size_t>((k * 7919) % 3000), static_cast<char>('a' + k % 26)));
  PlayerPrefs::SetInt("Currency", 1000);  // a value every store holds
}

inline bool Holds(int k) {
  return PlayerPrefs::GetInt("Round", -1) == k && PlayerPrefs::GetFloat("Half", -1) == static_cast<float>(k) / 2.0f &&
         PlayerPrefs::GetString("Pad", "?") ==
             std::string(static_cast<std::size_t>((k * 7919) % 3000), static_cast<char>('a' + k % 26)) &&
         PlayerPrefs::GetInt("Currency") == 1000;
}

}  // namespace prefsrounds
