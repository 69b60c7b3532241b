#include "app/scenes/MenuOptionPages.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "app/scenes/InterfaceParts.h"
#include "app/scenes/OptionsPage.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Texture.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LanguageSelection.h"
#include "l10n/Observer.h"
#include "l10n/SelectLanguageHandler.h"
#include "l10n/TextReader.h"
#include "l10n/UITextObserver.h"
#include "native/ExitGamePage.h"

using engine::AnchoredChild;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Scene;
using engine::StretchedText;
using engine::TextAnchor;
using engine::UIImage;
using engine::UIText;
using engine::Vector2;
using engine::Weak;

namespace {

constexpr Color kPanel{0.13f, 0.15f, 0.19f, 1};
constexpr Color kInk{0.95f, 0.95f, 0.92f, 1};

// A text over the whole of its parent showing a key in the current language.
UIText& KeyLabel(GameObject& parent, const std::string& name, std::string_view key, int fontSize) {
  UIText& text = StretchedText(parent, name, fontSize, TextAnchor::MiddleCenter, kInk);
  // The key is the English phrase itself, so the label is readable even before the observer puts
  // in a translation.
  text.SetText(std::string(key));
  text.gameObject().AddComponent<UITextObserver>().key = std::string(key);
  return text;
}

// Makes a plain coloured button without a label; callers add one to the object returned. The
// handler stays connected for good, which is why the callers capture weak references in it.
template <typename F>
GameObject& ButtonAt(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                     Color color, F onClick) {
  GameObject& g = AnchoredChild(parent, name, anchor, position, size);
  g.AddComponent<UIImage>().color = color;
  g.AddComponent<engine::Button>().onClick.ConnectForever(std::move(onClick));
  return g;
}

// A single pixel is enough for a flat colour, since stretching it over a row of any size looks the
// same.
std::shared_ptr<engine::Sprite> Swatch(Color color) {
  auto texture = std::make_shared<engine::Texture>(1, 1);
  texture->SetPixel(0, 0, color);
  return engine::Sprite::Create(texture);
}

// "ENGLISH" as a person writes it: "English".
std::string CapitalisedName(const std::string& upper) {
  std::string out = upper;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c < 0x80) out[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  return out;
}

// The drop-down's language names in the player's language: each option is the English name,
// a key of the language texts, shown as that key's text.
class DropdownLanguageNames : public Observer {
 public:
  engine::Weak<engine::Dropdown> dropdown;
  // Must keep the order of the drop-down's options, because the selected index is carried over
  // when the list is rebuilt.
  std::vector<std::string> englishNames;

  // Ignores the text it is passed and looks up every name for itself, then replaces the whole list
  // of options.
  void OnLanguageChanged(const std::string&) override {
    engine::Dropdown* list = dropdown.Get();
    if (!list) return;
    std::vector<std::string> shown;
    for (const std::string& name : englishNames) {
      std::string text = LanguageHandler::GetCurrentLanguageText(name);
      // A language without a translation for this name shows the English one, so no option is
      // blank and the number of options stays the same.
      shown.push_back(text.empty() ? name : text);
    }
    // Read before the options are cleared and put back after they are filled again. It goes back
    // without notification, since a notification would reach SelectLanguage as if the player had
    // made a choice.
    const int value = list->value();
    list->ClearOptions();
    list->AddOptions(shown);
    list->SetValueWithoutNotify(value);
  }
};

std::vector<std::string> LanguageNames() {
  std::vector<std::string> names;
  if (const auto* reader = Localization::TextReader::Instance) {
    for (const auto& language : reader->allLanguages) names.push_back(CapitalisedName(language.name));
  }
  return names;
}

}  // namespace

LanguageSelection& MenuOptionPages::BuildLanguagePage(GameObject& parent) {
  const std::vector<std::string> names = LanguageNames();
  if (names.empty()) engine::Log::Warning("language page: no languages to offer");
  // Rows 66 apart, closer when many languages would not fit on the screen otherwise; four
  // leave the band at the top where the toast shows clear.
  const float count = static_cast<float>(names.size());
  const float step = names.empty() ? 66.0f : std::min(66.0f, 440.0f / count);
  const float rowHeight = step * 56.0f / 66.0f, rowGap = step - rowHeight;
  const float boardHeight = count * (rowHeight + rowGap);
  GameObject* panel = nullptr;
  GameObject& page = DimmedPage(parent, "LanguagePage", Color(0, 0, 0, 0.6f), {560, boardHeight + 220}, kPanel, panel);
  auto& selection = page.AddComponent<LanguageSelection>();
  selection.normaltx = Swatch(Color(0.3f, 0.34f, 0.42f, 1));
  selection.hilighttx = Swatch(Color(0.95f, 0.7f, 0.15f, 1));
  GameObject& title = AnchoredChild(*panel, "LanguageTitle", {0.5f, 1}, {0, -20}, {520, 60});
  PageTitle(KeyLabel(title, "LanguageTitleText", "Language", 40));
  FadesIn(page);

  GameObject& board = AnchoredChild(*panel, "LanguageBoard", {0.5f, 1}, {0, -100}, {440, boardHeight});
  selection.Board = Weak<GameObject>(board);
  const Weak<LanguageSelection> page_ = Weak<LanguageSelection>(selection);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int index = static_cast<int>(i);
    GameObject& button =
        ButtonAt(board, "Language_" + std::to_string(i), {0.5f, 1}, {0, -static_cast<float>(i) * (rowHeight + rowGap)},
                 {440, rowHeight}, Color::white(), [page_, index] {
                   if (LanguageSelection* s = page_.Get()) s->OnLanguageSelect(index);
                 });
    const int fontSize = std::min(30, static_cast<int>(rowHeight * 0.47f));
    UIText& t =
        StretchedText(button, "Language_" + std::to_string(i) + "_Text", fontSize, TextAnchor::MiddleCenter, kInk);
    t.SetText(names[i]);
    // The name in the player's language.
    t.gameObject().AddComponent<UITextObserver>().SetKey(names[i]);
  }
  GameObject& close =
      ButtonAt(*panel, "LanguageCloseButton", {0.5f, 0}, {0, 24}, {240, 64}, Color(0.55f, 0.2f, 0.18f, 1), [page_] {
        if (LanguageSelection* s = page_.Get()) s->OnCloseClick();
      });
  KeyLabel(close, "LanguageCloseText", "Close", 30);
  page.SetActive(false);
  return selection;
}

MenuOptionPages& MenuOptionPages::Build(Scene& scene) {
  // The buttons lie on the menu's own level, over the menu page built before them and under
  // whatever the menu shows later; the pages they open lie over all of the menu.
  GameObject& root = ScaledCanvas(scene, "MenuOptions", 0);
  // Over the store's buttons (50) as well, under the more-games slider (60).
  GameObject& modal = ScaledCanvas(scene, "MenuOptionPages", 55);
  auto& pages = root.AddComponent<MenuOptionPages>();
  const Weak<MenuOptionPages> self(pages);

  GameObject& language =
      ButtonAt(root, "LanguageButton", {0.5f, 0.5f}, {-150, -150}, {260, 64}, Color(0.2f, 0.35f, 0.6f, 1), [self] {
        if (MenuOptionPages* p = self.Get()) p->ShowLanguagePage();
      });
  KeyLabel(language, "LanguageButtonText", "Language", 30);
  // Its label keeps to the room right of the icon, so a long word never runs into the globe.
  ButtonIcon(language, engine::UIIcon::Shape::Language, 34);
  GameObject& exit =
      ButtonAt(root, "ExitButton", {0.5f, 0.5f}, {150, -150}, {260, 64}, Color(0.5f, 0.18f, 0.16f, 1), [self] {
        if (MenuOptionPages* p = self.Get()) p->ShowExitPage();
      });
  KeyLabel(exit, "ExitButtonText", "Exit", 30);
  ButtonIcon(exit, engine::UIIcon::Shape::Exit, 34);
  const Weak<OptionsPage> options(OptionsPage::Build(modal));
  GameObject& optionsButton =
      // Beside the VIP button: the top-left corner is the house ads' slider icon.
      ButtonAt(root, "OptionsButton", {1, 1}, {-330, -50}, {220, 64}, Color(0.25f, 0.42f, 0.3f, 1), [options] {
        if (OptionsPage* p = options.Get()) p->Show();
      });
  KeyLabel(optionsButton, "OptionsButtonText", "Options", 28);
  ButtonIcon(optionsButton, engine::UIIcon::Shape::Cog, 30);

  // The drop-down form of the choice: a press opens the list of the languages.
  GameObject& list = AnchoredChild(root, "LanguageDropdown", {0, 0}, {20, 20}, {240, 52});
  list.AddComponent<UIImage>().color = Color(0.92f, 0.92f, 0.88f, 1);
  auto& dropdown = list.AddComponent<engine::Dropdown>();
  dropdown.expandOnPress = true;
  dropdown.AddOptions(LanguageNames());
  auto& names = list.AddComponent<DropdownLanguageNames>();
  names.dropdown = Weak<engine::Dropdown>(dropdown);
  names.englishNames = LanguageNames();
  names.SetKey("Language");
  auto& handler = list.AddComponent<SelectLanguageHandler>();
  handler.dropDownListMultiLanguage = Weak<engine::Dropdown>(dropdown);
  const Weak<SelectLanguageHandler> chooser(handler);
  dropdown.onValueChanged.ConnectForever([chooser](int) {
    if (SelectLanguageHandler* h = chooser.Get()) h->SelectLanguage();
  });
  pages.dropdown_ = Weak<engine::Dropdown>(dropdown);

  pages.languagePage_ = Weak<GameObject>(BuildLanguagePage(modal).gameObject());

  GameObject* panel = nullptr;
  GameObject& exitPage = DimmedPage(modal, "ExitPage", Color(0, 0, 0, 0.6f), {720, 480}, kPanel, panel);
  auto& exitGame = exitPage.AddComponent<ExitGamePage>();
  const Weak<ExitGamePage> exitRef(exitGame);
  GameObject& question = AnchoredChild(*panel, "ExitQuestion", {0.5f, 1}, {0, -20}, {680, 70});
  PageTitle(KeyLabel(question, "ExitQuestionText", "Do you want to exit", 38));
  FadesIn(exitPage);
  GameObject& picture =
      ButtonAt(*panel, "ExitPicture", {0.5f, 0.5f}, {0, 20}, {560, 240}, Color(0.3f, 0.3f, 0.32f, 1), [exitRef] {
        if (ExitGamePage* e = exitRef.Get()) e->openExitgameURL();
      });
  exitGame.exitTexture = Weak<UIImage>(*picture.GetComponent<UIImage>());
  GameObject& more = AnchoredChild(picture, "ExitPictureLabel", {0.5f, 0}, {0, 0}, {560, 48});
  more.AddComponent<UIImage>().color = Color(0, 0, 0, 0.55f);
  more.GetComponent<UIImage>()->raycastTarget = false;
  KeyLabel(more, "ExitPictureLabelText", "More Games", 26);
  GameObject& yes =
      ButtonAt(*panel, "ExitYesButton", {0.5f, 0}, {-150, 28}, {240, 64}, Color(0.55f, 0.2f, 0.18f, 1), [exitRef] {
        if (ExitGamePage* e = exitRef.Get()) e->onExitPage();
      });
  KeyLabel(yes, "ExitYesText", "Yes", 30);
  GameObject& no =
      ButtonAt(*panel, "ExitNoButton", {0.5f, 0}, {150, 28}, {240, 64}, Color(0.2f, 0.5f, 0.28f, 1), [exitRef] {
        if (ExitGamePage* e = exitRef.Get()) e->cancleQuit();
      });
  KeyLabel(no, "ExitNoText", "No", 30);
  exitPage.SetActive(false);
  pages.exitPage_ = Weak<GameObject>(exitPage);
  return pages;
}

// Only switches the finished page on; if the page object is gone, the press has no effect.
void MenuOptionPages::ShowLanguagePage() {
  if (GameObject* page = languagePage_.Get()) page->SetActive(true);
}

void MenuOptionPages::ShowExitPage() {
  if (GameObject* page = exitPage_.Get()) page->SetActive(true);
}

// Follows the language in force each frame, so a choice made on the language page shows in the
// drop-down too. The value is written only when it differs, and without notification, so following
// a change does not itself call SelectLanguage. A list with no options has nothing to select and
// is left alone.
void MenuOptionPages::Update() {
  engine::Dropdown* list = dropdown_.Get();
  if (!list || list->options().empty()) return;
  const int current = LanguageHandler::currentLanguageIndex();
  if (list->value() != current) list->SetValueWithoutNotify(current);
}
