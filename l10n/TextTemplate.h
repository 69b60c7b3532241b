#pragma once
// Language texts with numbered places for values the caller supplies: "{0} m / {1} m" or
// "Arrivée {0} m", so that each language puts the numbers where its own word order wants them.

#include <initializer_list>
#include <string>
#include <string_view>

class TextTemplate {
 public:
  // `pattern` with each "{i}" replaced by the i-th value. A place without a value, and any
  // other brace, stays as written: a translation with a slip still shows, and shows the slip.
  static std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values);
};
