/*
 * Takes the language handler through whole engine runs and checks which language it picks, what it
 * stores and which texts reach the observers. Each test writes its texts before Boot, because the
 * reader loads them as the start-up scene wakes and the handler chooses in the first frame. The
 * index under "LanguageIndex" in PlayerPrefs carries the choice from one run to the next. Within a
 * run, the static observer list and loading flag decide who is told and when.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/ui/UIText.h"
#include "l10n/LanguageHandler.h"
#include "l10n/UITextObserver.h"
#include "tests/l10n/L10nFixture.h"

using engine::GameObject;
using engine::PlayerPrefs;
using engine::SceneManager;

namespace {

class LanguageHandlerTest : public L10nTest {
 protected:
  // A menu with one interface text observing "Hello".
  void BootWithGreeting() {
    // The key is assigned after AddComponent returns. That is early enough here, because an
    // observer enabled during a scene load gets its text only when the load ends.
    Boot([](engine::Scene& s) {
      auto& g = s.CreateObject("Greeting");
      g.AddComponent<engine::UIText>();
      g.AddComponent<UITextObserver>().key = "Hello";
    });
    LoadMenu();
  }
  // Looks the object up on each call, since a restart or a scene load replaces it and a kept
  // pointer would dangle. The object must exist: the result of Find is not checked.
  std::string Greeting() const { return SceneManager::Find("Greeting")->GetComponent<engine::UIText>()->text(); }
};

TEST_F(LanguageHandlerTest, FirstStartMatchesTheDeviceLanguageAndStoresIt) {
  // Saved with carriage-return line ends: the last column's name still matches.
  WriteTexts("KEY\tENGLISH\tFRENCH\r\nHello\tHello\tBonjour\r\n");
  // Set before the boot, as the first frame reads it. "French" matches the column FRENCH, which is
  // index 1 because ENGLISH is 0.
  engine::Application::Settings().systemLanguage = "French";
  BootWithGreeting();
  // The fallback -1 shows up if nothing was stored, which a fallback of 0 would hide behind a
  // valid index.
  EXPECT_EQ(PlayerPrefs::GetInt("LanguageIndex", -1), 1);
  EXPECT_EQ(LanguageHandler::currentLanguageIndex(), 1);
  EXPECT_EQ(Greeting(), "Bonjour\r");

  // Later starts keep the stored choice whatever the device says.
  Restart("English");
  BootWithGreeting();
  EXPECT_EQ(Greeting(), "Bonjour\r");
}

TEST_F(LanguageHandlerTest, AnUnknownDeviceLanguageStoresNothingAndIsTriedAgainNextStart) {
  WriteTexts(kEnglishFrench);
  // No column is called GERMAN, so nothing matches. The greeting then reads "Hello", which is both
  // the key and the English text.
  engine::Application::Settings().systemLanguage = "German";
  BootWithGreeting();
  EXPECT_FALSE(PlayerPrefs::HasKey("LanguageIndex"));
  EXPECT_EQ(Greeting(), "Hello");

  // Had the first run stored a default, this one would keep it and never look at the device
  // language again.
  Restart("French");
  BootWithGreeting();
  EXPECT_EQ(PlayerPrefs::GetInt("LanguageIndex", -1), 1);
  EXPECT_EQ(Greeting(), "Bonjour");
}

TEST_F(LanguageHandlerTest, SelectingByNameIgnoresCaseAndByIndexRefreshesEveryObserver) {
  WriteTexts("KEY\tENGLISH\tFRENCH\tGERMAN\nHello\tHello\tBonjour\tHallo\n");
  BootWithGreeting();
  LanguageHandler* handler = LanguageHandler::Instance();
  ASSERT_NE(handler, nullptr);

  // The header is held in upper case as FRENCH, yet the lower-case name finds index 1.
  handler->SetLanguageIndex(std::string("french"));
  EXPECT_EQ(LanguageHandler::currentLanguageIndex(), 1);
  EXPECT_EQ(Greeting(), "Bonjour");
  handler->SetLanguageIndex(std::string("Klingon"));  // no match: the choice stays
  EXPECT_EQ(LanguageHandler::currentLanguageIndex(), 1);
  // Storing and refreshing happen inside the call: index 2 is GERMAN, so the greeting reads
  // "Hallo" as soon as it returns.
  handler->SetLanguageIndex(2);
  EXPECT_EQ(PlayerPrefs::GetInt("LanguageIndex"), 2);
  EXPECT_EQ(Greeting(), "Hallo");

  // A disabled observer is off the list and keeps its old text.
  GameObject* greeting = SceneManager::Find("Greeting");
  greeting->SetActive(false);
  // The greeting holds the sole observer of this run, so disabling its object leaves the list
  // empty.
  EXPECT_TRUE(LanguageHandler::observers.empty());
  handler->SetLanguageIndex(0);
  EXPECT_EQ(greeting->GetComponent<engine::UIText>()->text(), "Hallo");
  greeting->SetActive(true);  // and catches up when enabled again
  EXPECT_EQ(greeting->GetComponent<engine::UIText>()->text(), "Hello");
}

TEST_F(LanguageHandlerTest, ObserversEnabledWhileASceneLoadsGetTheirTextWhenItHasLoaded) {
  WriteTexts(kEnglishFrench);
  engine::Application::Settings().systemLanguage = "French";
  // The scene builder runs at each load of the menu and points this at the observer it has just
  // made, so it changes again at the second LoadMenu.
  RecordingObserver* inMenu = nullptr;
  Boot([&inMenu](engine::Scene& s) {
    auto& o = s.CreateObject("Observer").AddComponent<RecordingObserver>();
    o.key = "Hello";
    inMenu = &o;
  });
  EXPECT_FALSE(LanguageHandler::isSceneLoading);
  LoadMenu();
  ASSERT_NE(inMenu, nullptr);
  // One delivery, from the refresh at the end of the load, not when it was enabled.
  EXPECT_EQ(inMenu->received, (std::vector<RecordingObserver::Delivery>{{"Bonjour", true}}));
  EXPECT_FALSE(LanguageHandler::isSceneLoading);

  GameObject& laterObject = SceneManager::CreateObject("Later");
  // On an active object the observer would be enabled inside AddComponent, before it has a key.
  // With no load in progress it would ask for its text at once, with the wrong key.
  laterObject.SetActive(false);
  auto& later = laterObject.AddComponent<RecordingObserver>();
  later.key = "Buy";
  laterObject.SetActive(true);
  EXPECT_EQ(later.received, (std::vector<RecordingObserver::Delivery>{{"Acheter", false}}));
  // The list keeps the order in which the observers were enabled.
  EXPECT_EQ(LanguageHandler::observers, (std::vector<Observer*>{inMenu, &later}));

  // The next load drops the menu's observers with their scene; the new menu's one joins.
  engine::Weak<Observer> oldMenu(inMenu), oldLater(&later);
  // After this load inMenu names the new observer. The old ones can be asked about only through
  // the weak references, which turn false once their objects are gone.
  LoadMenu();
  EXPECT_FALSE(oldMenu);
  EXPECT_FALSE(oldLater);
  EXPECT_EQ(LanguageHandler::observers, std::vector<Observer*>{inMenu});
}

TEST_F(LanguageHandlerTest, ObserversThatChangeTheListDuringARefreshDoNotDisturbIt) {
  WriteTexts(kEnglishFrench);
  Boot();
  // The first observer's reaction disables the second and destroys the third (which goes at
  // the end of the frame, so it still hears this refresh).
  struct Saboteur : RecordingObserver {
    // Both targets are still null when this observer is enabled, so its first delivery harms
    // nobody. They are set just before the refresh under test.
    GameObject* disable = nullptr;
    GameObject* destroy = nullptr;
    void OnLanguageChanged(const std::string& v) override {
      RecordingObserver::OnLanguageChanged(v);
      if (disable) disable->SetActive(false);
      if (destroy) engine::Object::Destroy(*destroy);
    }
  };
  // No keys are set, because only the number of deliveries counts: one when an observer is enabled
  // and one for each refresh that reaches it.
  auto& first = SceneManager::CreateObject("first").AddComponent<Saboteur>();
  auto& second = SceneManager::CreateObject("second").AddComponent<RecordingObserver>();
  auto& third = SceneManager::CreateObject("third").AddComponent<RecordingObserver>();
  first.disable = &second.gameObject();
  first.destroy = &third.gameObject();
  LanguageHandler::Instance()->SetLanguageIndex(1);
  EXPECT_EQ(first.received.size(), 2u);
  EXPECT_EQ(second.received.size(), 1u);  // only when it was enabled
  EXPECT_EQ(third.received.size(), 2u);
  engine::Engine::Frame(0.02f);
  EXPECT_EQ(LanguageHandler::observers, std::vector<Observer*>{&first});
}

TEST_F(LanguageHandlerTest, AnAbsentKeyReadsEmpty) {
  WriteTexts(kEnglishFrench);
  Boot();
  // A key without a text is an ordinary result in a valid language. It reads empty instead of
  // falling back to the key.
  EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("Goodbye"), "");
  EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("Buy"), "Buy");
  EXPECT_EQ(ErrorsContaining("language texts"), 0);
}

TEST_F(LanguageHandlerTest, WithoutALanguageToReadFromTextsShowTheirKeysAndTheProblemIsLoggedOnce) {
  struct Case {
    const char* what;
    const char* resource;  // nullptr: no resource file
    int storedIndex;       // -100: nothing stored
    const char* logged;
  };
  // Two columns allow the indexes 0 and 1, so 2 is the first one too high, and -1 the first one
  // too low.
  const Case cases[] = {
      {"missing resource", nullptr, -100, "is missing"},
      {"header without languages", "KEY\nHello\tHello\n", -100, "names no language"},
      {"stored index at the number of languages", kEnglishFrench, 2, "index 2 is outside the 2 languages"},
      {"stored index far beyond", kEnglishFrench, 40, "index 40 is outside"},
      {"negative stored index", kEnglishFrench, -1, "index -1 is outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine::Reset();
    logs_.clear();
    // Without this the row that wants no resource could find a file. Removing a file that does not
    // exist is no error.
    std::filesystem::remove(dataDir_ / "assets" / "MultiLanguageData.txt");
    if (c.resource) WriteTexts(c.resource);
    // The rows that need nothing stored come first, before any row has written an index.
    if (c.storedIndex != -100) PlayerPrefs::SetInt("LanguageIndex", c.storedIndex);
    BootWithGreeting();
    EXPECT_EQ(Greeting(), "Hello");
    EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("Buy"), "Buy");
    // Asked twice on purpose: the greeting and both lookups meet the same problem, yet one error
    // is expected below.
    EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("Buy"), "Buy");
    EXPECT_EQ(ErrorsContaining(c.logged), 1);
  }

  // No reader at all.
  engine::Engine::Reset();
  logs_.clear();
  EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("Buy"), "Buy");
  EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("Yes"), "Yes");
  EXPECT_EQ(ErrorsContaining("no text reader"), 1);
}

TEST_F(LanguageHandlerTest, TheInstanceIsFoundInTheLoadedScenesAndForgottenWhenDestroyed) {
  WriteTexts(kEnglishFrench);
  Boot();
  LanguageHandler* handler = LanguageHandler::Instance();
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(&handler->gameObject(), SceneManager::Find("Localization"));
  // Reader and handler share this object, so both static instances must be null afterwards. The
  // frame is needed because destruction waits for its end.
  engine::Object::Destroy(handler->gameObject());
  engine::Engine::Frame(0.02f);
  EXPECT_EQ(LanguageHandler::Instance(), nullptr);
  EXPECT_EQ(Localization::TextReader::Instance, nullptr);
  // A handler added later takes over.
  auto& second = SceneManager::CreateObject("Second").AddComponent<LanguageHandler>();
  // The null answer above is not remembered as final; the next call finds the new component.
  EXPECT_EQ(LanguageHandler::Instance(), &second);
}

}  // namespace
