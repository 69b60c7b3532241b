#pragma once
// Whether the player owns the no-ads product (the live save record's NoadsPurchased); nothing
// while there is no record holder or no record yet.

#include <optional>

std::optional<bool> NoAdsOwned();
