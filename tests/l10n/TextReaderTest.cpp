/*
 * Feeds small tab-separated tables to the text reader and checks the languages it builds from
 * them. The header names a language in each cell after the first, and a later line holds a key
 * followed by one text per language. The parsing tests use a reader on the stack and need no
 * scene, while the last test has a scene component load a named resource. numberOfLanguages and
 * Instance are static, so they belong to the run and not to one reader.
 */
#include <gtest/gtest.h>

#include "l10n/TextReader.h"
#include "tests/l10n/L10nFixture.h"

using Localization::Language;
using Localization::TextReader;

namespace {

class TextReaderTest : public L10nTest {
 protected:
  std::vector<std::string> Names(const TextReader& r) const {
    std::vector<std::string> names;
    for (auto& l : r.allLanguages) names.push_back(l.name);
    return names;
  }
};

TEST_F(TextReaderTest, HeaderNamesAreUpperCasedAndTrimmedWhileKeysAndTextsStayAsWritten) {
  TextReader reader;
  // The first header cell names no language. " english " becomes "ENGLISH", and "French\r" becomes
  // "FRENCH", because trimming takes the carriage return as well.
  reader.LoadFromText("key\t english \tFrench\r\n Hello \t Hi \tBonjour\r\nBuy\tBuy\tAcheter\r\n");
  EXPECT_EQ(Names(reader), (std::vector<std::string>{"ENGLISH", "FRENCH"}));
  EXPECT_EQ(TextReader::numberOfLanguages, 2);
  const Language& en = reader.allLanguages[0];
  const Language& fr = reader.allLanguages[1];
  // Spaces belong to the key, so a lookup without them finds nothing and reads empty.
  EXPECT_EQ(en.ValueOfKey(" Hello "), " Hi ");
  EXPECT_EQ(en.ValueOfKey("Hello"), "");
  // Carriage returns are not line ends: the last column keeps them.
  EXPECT_EQ(fr.ValueOfKey(" Hello "), "Bonjour\r");
  EXPECT_EQ(fr.ValueOfKey("Buy"), "Acheter\r");
  EXPECT_EQ(en.ValueOfKey("Buy"), "Buy");
  // The line after the final line feed is blank: it ends the loading quietly.
  EXPECT_FALSE(Logged("cells", engine::LogLevel::Warning));
}

TEST_F(TextReaderTest, TheFirstLineOfAKeyWinsInEveryLanguage) {
  TextReader reader;
  reader.LoadFromText("K\tENGLISH\tFRENCH\nYes\tYes\tOui\nYes\tYeah\tOuais\nNo\tNo\tNon\n");
  EXPECT_EQ(reader.allLanguages[0].ValueOfKey("Yes"), "Yes");
  EXPECT_EQ(reader.allLanguages[1].ValueOfKey("Yes"), "Oui");
  EXPECT_EQ(reader.allLanguages[1].ValueOfKey("No"), "Non");  // lines after a repeat still count
  Language l("X");
  // The rule holds in SetKeyValue itself: a second value for a known key is ignored, not written
  // over the first.
  l.SetKeyValue("a", "1");
  l.SetKeyValue("a", "2");
  EXPECT_EQ(l.ValueOfKey("a"), "1");
}

TEST_F(TextReaderTest, AShortLineEndsTheLoadingAfterFillingTheLanguagesItHasCellsFor) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::vector<std::string>> expected;  // per language: "key=text" of a, b, c
    bool warned;
  };
  // In the first row, line b has texts for EN and FR only. Those two are kept, DE stays empty, and
  // the complete line c is not read any more. A blank line stops the loading in the same way, and
  // warns when it is not the last one.
  const Case cases[] = {
      {"a line missing the last cell",
       "K\tEN\tFR\tDE\na\t1\t2\t3\nb\t4\t5\nc\t6\t7\t8\n",
       {{"a=1", "b=4", "c="}, {"a=2", "b=5", "c="}, {"a=3", "b=", "c="}},
       true},
      {"a blank line in the middle",
       "K\tEN\tFR\tDE\na\t1\t2\t3\n\nc\t6\t7\t8\n",
       {{"a=1", "b=", "c="}, {"a=2", "b=", "c="}, {"a=3", "b=", "c="}},
       true},
      {"no final line feed",
       "K\tEN\tFR\tDE\na\t1\t2\t3\nc\t6\t7\t8",
       {{"a=1", "b=", "c=6"}, {"a=2", "b=", "c=7"}, {"a=3", "b=", "c=8"}},
       false},
      {"extra cells are ignored",
       "K\tEN\tFR\tDE\na\t1\t2\t3\t4\t5\n",
       {{"a=1", "b=", "c="}, {"a=2", "b=", "c="}, {"a=3", "b=", "c="}},
       false},
  };
  for (const Case& c : cases) {
    // Logged looks at what has been collected so far, so a warning from the previous row would
    // count for this one.
    logs_.clear();
    TextReader reader;
    reader.LoadFromText(c.text);
    // Stops the test here, because the loop below indexes three languages.
    ASSERT_EQ(reader.allLanguages.size(), 3u) << c.what;
    for (std::size_t k = 0; k < 3; ++k) {
      std::vector<std::string> got;
      for (const char* key : {"a", "b", "c"})
        got.push_back(std::string(key) + "=" + reader.allLanguages[k].ValueOfKey(key));
      EXPECT_EQ(got, c.expected[k]) << c.what << ", language " << k;
    }
    EXPECT_EQ(Logged("cells", engine::LogLevel::Warning), c.warned) << c.what;
  }
}

TEST_F(TextReaderTest, AResourceWithoutLanguagesLeavesNoneAndSaysSo) {
  // The three texts are an empty one, a header with the key column alone, and the same header
  // followed by a line.
  for (const char* text : {"", "KEY", "KEY\nHello\n"}) {
    logs_.clear();
    engine::Engine::Reset();  // the problem is reported once per run
    TextReader reader;
    reader.LoadFromText(text);
    EXPECT_TRUE(reader.allLanguages.empty()) << text;
    EXPECT_EQ(TextReader::numberOfLanguages, 0) << text;
    EXPECT_TRUE(Logged("names no language", engine::LogLevel::Error)) << text;
  }
}

TEST_F(TextReaderTest, TheReaderLoadsItsResourceWhenItWakesAndSurvivesSceneLoads) {
  // Written under this name only, so a reader that ignored its argument would have no file to
  // load.
  WriteTexts(kEnglishFrench, "OtherTexts");
  engine::SceneManager::SetBuildOrder(
      {{"Start", [](engine::Scene& s) { s.CreateObject("Reader").AddComponent<TextReader>("OtherTexts"); }},
       {"Menu", nullptr}});
  engine::SceneManager::LoadSceneNow(0);
  ASSERT_NE(TextReader::Instance, nullptr);
  // No frame has run yet, so the texts must have been loaded during the scene load itself.
  EXPECT_EQ(TextReader::Instance->allLanguages.size(), 2u);
  engine::SceneManager::LoadScene("Menu");
  engine::Engine::Frame(0.02f);
  ASSERT_NE(TextReader::Instance, nullptr);
  EXPECT_EQ(TextReader::Instance->allLanguages[1].ValueOfKey("Hello"), "Bonjour");
  engine::Engine::Reset();
  // The static pointer has to be cleared with its object, or the next run would start with a
  // dangling reader.
  EXPECT_EQ(TextReader::Instance, nullptr);
}

}  // namespace
