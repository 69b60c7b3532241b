#pragma once
// The freshness stamp of a downloaded house-ad creative, kept in two preference keys: the
// package the creative promotes and the day it arrived. A creative is downloaded again when
// there is no stamp, when the configuration now promotes another package, or a day later.

#include <optional>
#include <string>

#include "engine/DateTime.h"

struct HouseAdStamp {
  enum class Verdict { Fresh, Stale, Unreadable };
  // How the stored day is read back; nothing for a text it cannot read.
  using Reader = std::optional<engine::DateTime> (*)(const std::string& text);

  const char* packageKey;
  const char* dayKey;

  // Unreadable: a stamp for this package whose day the reader cannot read.
  Verdict Check(const std::string& package, Reader read) const;
  // Today's stamp for the package, after a download.
  void Renew(const std::string& package) const;
};
