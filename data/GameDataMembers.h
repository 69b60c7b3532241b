#pragma once
// The save record's members, described once: name, kind and where each lives in GameData. The
// JSON form, the save file's class layout, its writer and its reader are all built from this
// table, in its order (the declared order, which the stored bytes follow). A new member is a
// field in GameData and a row here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameData.h"

struct GameDataMember {
  enum class Kind : std::uint8_t { Bool, Text, Int, List };

  std::string_view name;
  Kind kind;
  // The one pointer of the member's kind is set.
  bool GameData::* flag = nullptr;
  std::optional<std::string> GameData::* text = nullptr;
  std::int32_t GameData::* number = nullptr;
  std::optional<std::vector<std::string>> GameData::* list = nullptr;
  // Whether the JSON form carries it (the list of owned products lives in the save file only).
  bool inJson = true;

  static constexpr GameDataMember Flag(std::string_view name, bool GameData::* member) {
    return {name, Kind::Bool, member, nullptr, nullptr, nullptr};
  }
  static constexpr GameDataMember Text(std::string_view name, std::optional<std::string> GameData::* member) {
    return {name, Kind::Text, nullptr, member, nullptr, nullptr};
  }
  static constexpr GameDataMember Number(std::string_view name, std::int32_t GameData::* member) {
    return {name, Kind::Int, nullptr, nullptr, member, nullptr};
  }
  static constexpr GameDataMember List(std::string_view name,
                                       std::optional<std::vector<std::string>> GameData::* member, bool inJson = true) {
    return {name, Kind::List, nullptr, nullptr, nullptr, member, inJson};
  }
};

struct GameDataMembers {
  using M = GameDataMember;
  static constexpr std::array kAll{
      M::Flag("NoadsPurchased", &GameData::NoadsPurchased),
      M::Flag("isPromoCodeApplied", &GameData::isPromoCodeApplied),
      M::Flag("isRated", &GameData::isRated),
      M::Flag("IsSubscription50Purchased", &GameData::IsSubscription50Purchased),
      M::Text("SubScriptionExpiryDate", &GameData::SubScriptionExpiryDate),
      M::Text("GoldSubScriptionExpiryDate", &GameData::GoldSubScriptionExpiryDate),
      M::Text("DiamondSubScriptionExpiryDate", &GameData::DiamondSubScriptionExpiryDate),
      M::Text("PlatinumSubScriptionExpiryDate", &GameData::PlatinumSubScriptionExpiryDate),
      M::Text("lastBenfitGivenDate", &GameData::lastBenfitGivenDate),
      M::Text("GoldlastBenfitGivenDate", &GameData::GoldlastBenfitGivenDate),
      M::Text("DiamondlastBenfitGivenDate", &GameData::DiamondlastBenfitGivenDate),
      M::Text("PlatinumlastBenfitGivenDate", &GameData::PlatinumlastBenfitGivenDate),
      M::Number("SubscriptionType", &GameData::SubscriptionType),
      M::List("PurchasedNonConsumableProducts", &GameData::PurchasedNonConsumableProducts, false),
      M::List("miniMoregames", &GameData::miniMoregames),
      M::Number("miniMoregamesVersion", &GameData::miniMoregamesVersion),
  };

  static constexpr std::size_t Count(GameDataMember::Kind kind) {
    std::size_t n = 0;
    for (const GameDataMember& m : kAll) n += m.kind == kind ? 1 : 0;
    return n;
  }
};
