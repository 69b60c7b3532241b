/*
 * Checks the components that make a language change visible: texts, pictures and a drop-down list.
 * Each test creates its objects inactive through Object, wires them to their targets and enables
 * them together with Wake. Select goes through the language handler, which refreshes the enabled
 * observers before it returns, so the targets can be read straight after it.
 */
#include <gtest/gtest.h>

#include "engine/ui/Dropdown.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/TextMesh.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "l10n/ImageObserver.h"
#include "l10n/SelectLanguageHandler.h"
#include "l10n/SpriteeObserver.h"
#include "l10n/TextObserver.h"
#include "l10n/UITextObserver.h"
#include "l10n/UITextObserver3D.h"
#include "tests/l10n/L10nFixture.h"

using engine::GameObject;
using engine::SceneManager;
using engine::Sprite;

namespace {

class ObserverTest : public L10nTest {
 protected:
  void SetUp() override {
    L10nTest::SetUp();
    // Three columns give the valid indexes 0 for English, 1 for French and 2 for German.
    WriteTexts("KEY\tENGLISH\tFRENCH\tGERMAN\nHello\tHello\tBonjour\tHallo\n");
    Boot();
  }
  void Select(int index) { LanguageHandler::Instance()->SetLanguageIndex(index); }

  // Objects start inactive, so that they are wired before they wake, as scene content is.
  GameObject& Object(const std::string& name) {
    GameObject& g = SceneManager::CreateObject(name);
    g.SetActive(false);
    made_.push_back(&g);
    return g;
  }
  // Wakes the objects in the order they were made. An object added after this call stays inactive
  // until Wake is called again.
  void Wake() {
    for (GameObject* g : made_) g->SetActive(true);
  }
  std::vector<GameObject*> made_;
};

TEST_F(ObserverTest, TextObserversWriteIntoTheirTexts) {
  auto& mesh = Object("sign").AddComponent<engine::TextMesh>();
  auto& world = Object("world").AddComponent<TextObserver>();
  world.key = "Hello";
  // The observer and the text sit on different objects and are joined only by this pointer.
  // UITextObserver needs no such wiring, as it looks on its own object.
  world.textHolder = &mesh;
  auto& mesh3d = Object("label3d").AddComponent<engine::TextMesh>();
  auto& ui3d = Object("ui3d").AddComponent<UITextObserver3D>();
  ui3d.key = "Hello";
  ui3d.textHolder = &mesh3d;
  // The interface observer uses its own object's text, or its own 3D text without one.
  GameObject& uiObject = Object("ui");
  auto& uiText = uiObject.AddComponent<engine::UIText>();
  uiObject.AddComponent<UITextObserver>().key = "Hello";
  GameObject& meshObject = Object("ui-mesh");
  auto& ownMesh = meshObject.AddComponent<engine::TextMesh>();
  meshObject.AddComponent<UITextObserver>().key = "Hello";
  // Observers without a target log it once and do no harm.
  Object("bare").AddComponent<UITextObserver>().key = "Hello";
  Object("unwired").AddComponent<TextObserver>().key = "Hello";
  Wake();
  EXPECT_EQ(uiText.text(), "Hello");  // at once: no scene is loading

  // Two changes follow the wake-up, so an observer that logged its absent target at each refresh
  // would be counted more than once below.
  Select(1);
  Select(2);
  for (const engine::TextMesh* m : {&mesh, &mesh3d, &ownMesh}) EXPECT_EQ(m->text(), "Hallo");
  EXPECT_EQ(uiText.text(), "Hallo");
  EXPECT_EQ(ErrorsContaining("UITextObserver on bare"), 1);
  EXPECT_EQ(ErrorsContaining("TextObserver on unwired"), 1);
}

TEST_F(ObserverTest, PictureObserversShowThePictureOfTheCurrentLanguage) {
  // A picture's position is the language index it belongs to: "en" is 0, "fr" is 1 and "de" is 2.
  std::vector<std::shared_ptr<Sprite>> pictures = {Sprite::Named("en"), Sprite::Named("fr"), Sprite::Named("de")};
  auto& image = Object("flag").AddComponent<engine::UIImage>();
  auto& imageObserver = Object("flag-observer").AddComponent<ImageObserver>();
  imageObserver.targetImg = &image;
  imageObserver.sourceSprites = pictures;
  auto& renderer = Object("banner").AddComponent<engine::SpriteRenderer>();
  auto& spriteObserver = Object("banner-observer").AddComponent<SpriteeObserver>();
  spriteObserver.targetImg = &renderer;
  spriteObserver.sourceSprites = pictures;
  Wake();
  EXPECT_EQ(image.sprite(), pictures[0]);

  Select(1);
  EXPECT_EQ(image.sprite(), pictures[1]);
  EXPECT_EQ(renderer.sprite(), pictures[1]);
  Select(0);
  EXPECT_EQ(renderer.sprite(), pictures[0]);

  // Fewer pictures than languages: the picture stays, and the gap is logged once.
  spriteObserver.sourceSprites.resize(2);
  // The banner has two pictures left, so index 2 is past its end and it keeps the English one from
  // Select(0). The flag still has three and moves on. The repeated call checks that the gap is not
  // logged again.
  Select(2);
  Select(2);
  EXPECT_EQ(image.sprite(), pictures[2]);
  EXPECT_EQ(renderer.sprite(), pictures[0]);
  EXPECT_EQ(ErrorsContaining("no picture for language 2"), 1);
}

TEST_F(ObserverTest, TheDropDownChoosesTheLanguageByTheNameItShows) {
  auto& caption = Object("caption").AddComponent<engine::UIText>();
  auto& list = Object("languages").AddComponent<engine::Dropdown>();
  list.captionText = &caption;
  list.AddOptions(std::vector<std::string>{"English", "French", "German"});
  auto& select = Object("select").AddComponent<SelectLanguageHandler>();
  select.dropDownListMultiLanguage = &list;
  // The index that comes with the event is dropped, since SelectLanguage goes by the name in the
  // caption.
  list.onValueChanged.ConnectForever([&select](int) { select.SelectLanguage(); });
  auto& mesh = Object("mesh").AddComponent<engine::TextMesh>();
  auto& greeting = Object("greeting").AddComponent<TextObserver>();
  greeting.textHolder = &mesh;
  greeting.key = "Hello";
  // Chosen while the objects are still inactive, so the list can take over German only on waking.
  Select(2);
  Wake();
  // Waking selects the current language's item.
  EXPECT_EQ(list.value(), 2);
  EXPECT_EQ(caption.text(), "German");

  // The caption has to change before the event fires. SetValue(1) shows "French", SelectLanguage
  // finds that name at index 1, and the refresh writes "Bonjour". With the old caption it would
  // choose German again.
  list.SetValue(1);
  EXPECT_EQ(LanguageHandler::currentLanguageIndex(), 1);
  EXPECT_EQ(mesh.text(), "Bonjour");
  // A caption that names no language changes nothing.
  caption.SetText("Deutsch");
  select.SelectLanguage();
  EXPECT_EQ(LanguageHandler::currentLanguageIndex(), 1);
}

}  // namespace
