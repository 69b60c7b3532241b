// Lower case by Unicode's simple mapping over whole UTF-8 texts, in every script the table
// covers, and text that is not UTF-8 kept as it is.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "engine/TextCase.h"
#include "engine/Utf8.h"

using engine::TextCase;
using engine::Utf8;

namespace {

std::string Encoded(char32_t code) {
  std::string out;
  Utf8::Append(out, code);
  return out;
}

TEST(TextCase, EveryScriptsCapitalsMapToTheirSmallLetters) {
  struct Case {
    const char* block;
    char32_t upper;
    char32_t lower;
  };
  const Case cases[] = {
      {"ASCII", U'A', U'a'},
      {"ASCII", U'Z', U'z'},
      {"Latin-1", U'\u00C0', U'\u00E0'},           // À
      {"Latin-1", U'\u00C9', U'\u00E9'},           // É
      {"Latin-1", U'\u00DE', U'\u00FE'},           // Þ
      {"Latin Extended-A", U'\u0100', U'\u0101'},  // Ā, every second code point
      {"Latin Extended-A", U'\u012E', U'\u012F'},
      {"Latin Extended-A", U'\u0130', U'\u0069'},  // İ: the simple mapping, not i + dot
      {"Latin Extended-A", U'\u0139', U'\u013A'},  // Ĺ: the pairs shift by one here
      {"Latin Extended-A", U'\u0178', U'\u00FF'},  // Ÿ lands in Latin-1
      {"Latin Extended-A", U'\u017D', U'\u017E'},
      {"Latin Extended-B", U'\u0181', U'\u0253'},  // Ɓ
      {"Latin Extended-B", U'\u01C4', U'\u01C6'},  // Ǆ
      {"Latin Extended-B", U'\u01C5', U'\u01C6'},  // ǅ, the title-case form
      {"Latin Extended-B", U'\u023A', U'\u2C65'},  // Ⱥ: a longer encoding once lower-cased
      {"Greek", U'\u0391', U'\u03B1'},             // Α
      {"Greek", U'\u03A3', U'\u03C3'},             // Σ
      {"Greek", U'\u0386', U'\u03AC'},             // Ά
      {"Greek", U'\u03F4', U'\u03B8'},             // ϴ
      {"Greek Extended", U'\u1F08', U'\u1F00'},
      {"Cyrillic", U'\u0410', U'\u0430'},  // А
      {"Cyrillic", U'\u0401', U'\u0451'},  // Ё
      {"Cyrillic", U'\u0460', U'\u0461'},  // Ѡ
      {"Cyrillic Supplement", U'\u0500', U'\u0501'},
      {"Armenian", U'\u0531', U'\u0561'},  // Ա
      {"Armenian", U'\u0556', U'\u0586'},
      {"Georgian", U'\u10A0', U'\u2D00'},
      {"Cherokee", U'\u13A0', U'\uAB70'},
      {"Glagolitic", U'\u2C00', U'\u2C30'},
      {"Letterlike", U'\u212A', U'k'},         // the Kelvin sign
      {"Letterlike", U'\u2126', U'\u03C9'},    // the Ohm sign
      {"Number forms", U'\u2160', U'\u2170'},  // Ⅰ
      {"Enclosed", U'\u24B6', U'\u24D0'},      // Ⓐ
      {"Fullwidth", U'\uFF21', U'\uFF41'},     // Ａ
      {"Fullwidth", U'\uFF3A', U'\uFF5A'},
      {"Deseret", U'\U00010400', U'\U00010428'},  // four bytes each
      {"Adlam", U'\U0001E900', U'\U0001E922'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(TextCase::ToLower(c.upper), c.lower) << std::hex << static_cast<std::uint32_t>(c.upper);
    EXPECT_EQ(TextCase::ToLower(Encoded(c.upper)), Encoded(c.lower));
    // A small letter is its own lower case.
    EXPECT_EQ(TextCase::ToLower(c.lower), c.lower);
  }
}

TEST(TextCase, WhatHasNoSmallerFormStaysAsItIs) {
  for (const char32_t code : {U'0', U'@', U'[', U'\u00D7', U'\u00DF', U'\u00FF', U'\u0149', U'\u02B0', U'\u3042',
                              U'\u4E2D', U'\uFFFD', U'\U0001F600', U'\U0010FFFF'}) {
    EXPECT_EQ(TextCase::ToLower(code), code) << std::hex << static_cast<std::uint32_t>(code);
  }
}

TEST(TextCase, WholeTextsAreLowerCasedLetterByLetter) {
  const std::pair<const char*, const char*> cases[] = {
      {"ÉTÉ2024", "été2024"},
      {"ZomBie50", "zombie50"},
      {"ΣΊΣΥΦΟΣ", "σίσυφοσ"},  // simple mapping: no final-sigma rule
      {"ПРИВЕТ", "привет"},
      {"ԲԱՐԵՎ", "բարեվ"},
      {"ＰＲＯＭＯ１", "ｐｒｏｍｏ１"},
      {"İSTANBUL", "istanbul"},
      {"STRASSE ß", "strasse ß"},
      {"", ""},
  };
  for (const auto& [text, lower] : cases) EXPECT_EQ(TextCase::ToLower(std::string(text)), lower) << text;
}

TEST(TextCase, BytesThatAreNotUtf8PassThroughUnchangedAroundTheLetters) {
  const std::pair<std::string, std::string> cases[] = {
      {"A\x80"
       "B",
       "a\x80"
       "b"},             // a stray continuation byte
      {"\xC3", "\xC3"},  // cut before its second byte
      {"\xC3"
       "A",
       "\xC3"
       "a"},                                     // a lead byte followed by a letter
      {"\xC0\x81", "\xC0\x81"},                  // an overlong form of U+0001
      {"\xE0\x80\x80", "\xE0\x80\x80"},          // overlong in three bytes
      {"\xED\xA0\x80", "\xED\xA0\x80"},          // a surrogate
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},  // past U+10FFFF
      {"\xFF\xFE"
       "É",
       "\xFF\xFE"
       "é"},
      {std::string("N\0UL", 4), std::string("n\0ul", 4)},
  };
  for (const auto& [text, lower] : cases) EXPECT_EQ(TextCase::ToLower(text), lower);
}

TEST(Utf8, OnlyWellFormedSequencesHaveALength) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"a", 1},
      {"\xC2\x80", 2},
      {"\xDF\xBF", 2},
      {"\xE0\xA0\x80", 3},
      {"\xED\x9F\xBF", 3},
      {"\xEF\xBF\xBF", 3},
      {"\xF0\x90\x80\x80", 4},
      {"\xF4\x8F\xBF\xBF", 4},
      {"\x80", 0},
      {"\xC1\xBF", 0},
      {"\xC2", 0},
      {"\xC2"
       "a",
       0},
      {"\xE0\x9F\xBF", 0},
      {"\xED\xA0\x80", 0},
      {"\xF0\x8F\xBF\xBF", 0},
      {"\xF4\x90\x80\x80", 0},
      {"\xF5\x80\x80\x80", 0},
      {"\xE2\x82", 0},
      {"", 0},
  };
  for (const auto& [text, length] : cases) {
    EXPECT_EQ(Utf8::SequenceLength(text, 0), length) << testing::PrintToString(text);
    if (length > 0) {
      // What it decodes to encodes back to the same bytes.
      std::string again;
      Utf8::Append(again, Utf8::Decode(text, 0, length));
      EXPECT_EQ(again, text);
    }
  }
}

}  // namespace
