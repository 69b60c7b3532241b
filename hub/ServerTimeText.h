#pragma once
// The publisher's server-time answer: "dd-MM-yyyy#HH:mm:ss", one or two digits for every
// field but the year, which has four.

#include <optional>
#include <string>

#include "engine/DateTime.h"

class ServerTimeText {
 public:
  // The date and time the text names, or nothing when it is not a real date and time in
  // that form (surrounding blanks and line ends are allowed).
  static std::optional<engine::DateTime> Parse(const std::string& body);
};
