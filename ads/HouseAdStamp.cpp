#include "ads/HouseAdStamp.h"

#include "ads/HouseAdDates.h"
#include "engine/PlayerPrefs.h"

using engine::PlayerPrefs;

HouseAdStamp::Verdict HouseAdStamp::Check(const std::string& package, Reader read) const {
  if (!PlayerPrefs::HasKey(packageKey) || PlayerPrefs::GetString(packageKey) != package ||
      !PlayerPrefs::HasKey(dayKey)) {
    return Verdict::Stale;
  }
  const std::optional<engine::DateTime> day = read(PlayerPrefs::GetString(dayKey));
  if (!day) return Verdict::Unreadable;
  return HouseAdDates::IsStale(*day) ? Verdict::Stale : Verdict::Fresh;
}

void HouseAdStamp::Renew(const std::string& package) const {
  PlayerPrefs::SetString(dayKey, HouseAdDates::TodayText());
  PlayerPrefs::SetString(packageKey, package);
}
