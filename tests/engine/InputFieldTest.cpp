// A text field worked with the pointer and the keyboard: a press gives it the keys, typing
// fills it (whole characters, within its limit), Backspace and Return edit and end it, a press
// elsewhere or another field takes the keys away, and shortcuts stand aside meanwhile.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeyboardShortcut.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/UiElement.h"

using namespace engine;
using ui_test::Element;

namespace {

class InputFieldTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(800, 600);
    SceneManager::CreateObject("EventSystem").AddComponent<EventSystem>();
    canvas_ = &SceneManager::CreateObject("Canvas");
    canvas_->AddComponent<Canvas>();
    field_ = &Field("Name", {100, 400, 300, 50});
    field_->onValueChanged.ConnectForever([this](std::string v) { changes_.push_back(v); });
    field_->onEndEdit.ConnectForever([this](std::string v) { ends_.push_back(v); });
    GameObject& play = Element("Play", *canvas_, {100, 100, 200, 80});
    play.AddComponent<UIImage>();
    play.AddComponent<Button>().onClick.ConnectForever([this] { ++plays_; });
    play.AddComponent<KeyboardShortcut>().key = KeyCode::Return;
    Step();
  }

  InputField& Field(const std::string& name, Rect r) {
    GameObject& g = Element(name, *canvas_, r);
    g.AddComponent<UIImage>();
    auto& field = g.AddComponent<InputField>();
    GameObject& text = Element(name + "Text", g, {0, 0, r.width, r.height});
    field.textComponent = Weak<UIText>(text.AddComponent<UIText>());
    GameObject& hint = Element(name + "Hint", g, {0, 0, r.width, r.height});
    field.placeholder = Weak<Graphic>(hint.AddComponent<UIText>("Your name"));
    return field;
  }
  static void Step() { Engine::Frame(1.0f / 60); }
  static void Tap(Vector2 p) { ui_test::Tap(p, Step); }
  static void Type(const std::string& s) {
    Input::AddInputText(s);
    Step();
  }
  static void Key(KeyCode k) {
    Input::PressKey(k);
    Step();
    Step();
  }
  std::string Shown() const { return field_->textComponent.Get()->text(); }
  bool HintShown() const { return field_->placeholder.Get()->isActiveAndEnabled(); }

  GameObject* canvas_ = nullptr;
  InputField* field_ = nullptr;
  std::vector<std::string> changes_, ends_;
  int plays_ = 0;
};

TEST_F(InputFieldTest, APressGivesTheFieldTheKeysAndTypingFillsIt) {
  EXPECT_TRUE(HintShown());
  Type("ignored");
  EXPECT_EQ(field_->text(), "") << "typing reaches no field that was not pressed";
  Tap({200, 425});
  ASSERT_TRUE(field_->isFocused());
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(Shown(), "|") << "a caret while editing";
  Type("Zo\xC3\xABl");  // Zoël
  Type("\t!\x7F");      // control characters are left out
  EXPECT_EQ(field_->text(), "Zo\xC3\xABl!");
  EXPECT_EQ(Shown(), "Zo\xC3\xABl!|");
  // The value has five characters here, so two presses take "!" and "l". The third press below has
  // to remove both bytes of the last accented letter at once.
  Key(KeyCode::Backspace);
  Key(KeyCode::Backspace);
  EXPECT_EQ(field_->text(), "Zo\xC3\xAB") << "Backspace takes a whole character away";
  Key(KeyCode::Backspace);
  EXPECT_EQ(field_->text(), "Zo");
  // Two from typing and three from Backspace. A whole typed chunk is one change however many
  // characters it has, and the text typed before the field was pressed made none.
  EXPECT_EQ(changes_.size(), 5u);

  Key(KeyCode::Return);
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(ends_, std::vector<std::string>{"Zo"});
  EXPECT_EQ(Shown(), "Zo");
  EXPECT_EQ(plays_, 0) << "the Return that ended the editing pressed nothing else";
  Key(KeyCode::Return);
  EXPECT_EQ(plays_, 1) << "once the field let go, the shortcut works again";
}

TEST_F(InputFieldTest, TheLimitAPressElsewhereAnotherFieldAndHidingEndTheEditing) {
  field_->characterLimit = 3;
  field_->SetText("abcdef");
  EXPECT_EQ(field_->text(), "abc") << "set text is cut to the limit too";
  field_->SetText("");
  EXPECT_TRUE(HintShown());
  Tap({200, 425});
  // The literal is split because a hex escape takes every hex digit after it: "\xAC12" in one
  // piece would be read as a single escape. Four characters are typed against a limit of three, so
  // the "2" is dropped although "1" already ends at byte seven.
  Type(
      "\xE2\x82\xAC\xE2\x82\xAC"
      "12");  // €€12
  EXPECT_EQ(field_->text(),
            "\xE2\x82\xAC\xE2\x82\xAC"
            "1")
      << "the limit counts characters, not bytes";

  // Outside the field (y 400 to 450) and the button (y 100 to 180), so the press lands on no
  // control.
  Tap({600, 300});  // empty canvas
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(ends_.size(), 1u);

  InputField& other = Field("Code", {100, 300, 300, 50});
  Step();
  // Focus goes back to the first field, so that the press on the second one has an edit to end.
  // That makes the second entry in ends_.
  Tap({200, 425});
  Tap({200, 325});
  EXPECT_FALSE(field_->isFocused());
  EXPECT_TRUE(other.isFocused());
  EXPECT_EQ(ends_.size(), 2u);
  Type("x");
  EXPECT_EQ(other.text(), "x");
  EXPECT_EQ(field_->text(),
            "\xE2\x82\xAC\xE2\x82\xAC"
            "1");

  // No frame runs before the check, so focused() must already be null straight after the object is
  // hidden.
  other.gameObject().SetActive(false);
  EXPECT_EQ(InputField::focused(), nullptr) << "a hidden field holds no keys";
  field_->SetInteractable(false);
  Tap({200, 425});
  EXPECT_FALSE(field_->isFocused()) << "a field that cannot be pressed takes no keys";
}

}  // namespace
