// Base64 against the test vectors of RFC 4648 (section 10), bytes of every value, and the texts
// a decoder must turn down.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Base64.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
  const struct {
    const char* plain;
    const char* encoded;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(engine::Base64::Encode(Bytes(c.plain)), c.encoded);
    EXPECT_EQ(engine::Base64::Decode(c.encoded), Bytes(c.plain));
  }
}

TEST(Base64Test, EveryByteValueRoundTripsAndUsesBothHighLetters) {
  std::vector<std::uint8_t> all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  const std::string text = engine::Base64::Encode(all);
  EXPECT_EQ(text.size(), 344u);
  EXPECT_NE(text.find('+'), std::string::npos);
  EXPECT_NE(text.find('/'), std::string::npos);
  EXPECT_EQ(engine::Base64::Decode(text), all);
  EXPECT_EQ(engine::Base64::Encode({0xfb, 0xff}), "+/8=");
}

TEST(Base64Test, TextsThatAreNotPaddedGroupsOfTheAlphabetAreTurnedDown) {
  for (const char* text : {"Zg", "Zg=", "Zm9vY", "Z===", "Zg==Zm8=", "Zm=v", "Zm9*", "Zm9v\n", "-_8="}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(engine::Base64::Decode(text));
  }
}

}  // namespace
