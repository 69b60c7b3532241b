// The menu's keys line in a narrow window breaks only between its items: every space inside an
// item, and those before each dash, are no-break spaces; the one plain space left sits right
// after a dash. Read as plain text the line says what the language's text says.

#include <gtest/gtest.h>

#include <string>

#include "app/scenes/MenuPage.h"

namespace {

const std::string kNoBreak = "\u00a0";

std::string Plain(std::string text) {
  for (std::size_t at; (at = text.find(kNoBreak)) != std::string::npos;) text.replace(at, kNoBreak.size(), " ");
  return text;
}

TEST(MenuKeysLine, BreaksFallOnlyAfterTheDashes) {
  const std::string lines[] = {
      "Arrows or A/D steer  -  S or Space brake  -  P pause  -  Esc back",
      "Flèches ou A/D : diriger  -  S ou Espace : freiner  -  P : pause  -  Échap : retour",
      "Pfeile oder A/D lenken  -  S oder Leertaste bremst  -  P Pause  -  Esc zurück",
      "Flechas o A/D: girar  -  S o Espacio: frenar  -  P: pausa  -  Esc: volver",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const std::string kept = MenuPage::ItemsKeptWhole(line);
    EXPECT_EQ(Plain(kept), line);
    int plainSpaces = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (kept[i] != ' ') continue;
      ++plainSpaces;
      ASSERT_GE(i, kNoBreak.size() + 1);
      EXPECT_EQ(kept.substr(i - kNoBreak.size() - 1, kNoBreak.size() + 1), "-" + kNoBreak) << "a break at " << i;
    }
    EXPECT_EQ(plainSpaces, 3);                        // one between each two of the four items
    EXPECT_EQ(MenuPage::ItemsKeptWhole(kept), kept);  // set again on a later frame, it stays
  }
}

TEST(MenuKeysLine, TextWithoutSeparatorsIsLeftAlone) {
  for (const std::string line : {"", "Esc back", "A - B", "one two three"}) {
    EXPECT_EQ(MenuPage::ItemsKeptWhole(line), line);
  }
}

}  // namespace
