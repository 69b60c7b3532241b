// Every screen of the game in every language of the shipped texts and in three window shapes
// (1280x720, 800x600 and 540x960 portrait): each text a player can read is bound to the
// language texts through an observer (numbers, signs and names excepted) and reads in the chosen
// language; a text left in English, or one the texts do not have, fails. Drawn as the renderer
// draws the frame (the frame report's rectangles and draw order) and set in the game's font,
// each text fits its box, stays on the screen and inside its mask, keeps a margin from the edges
// of the button or panel it sits on, and is not cut by anything drawn over part of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/render/FrameRenderer.h"
#include "app/render/SurfaceTarget.h"
#include "app/render/TextCache.h"
#include "app/runtime/AppOptions.h"
#include "app/scenes/GameScenes.h"
#include "app/scenes/HudView.h"
#include "app/scenes/LevelPages.h"
#include "app/scenes/LocalizedText.h"
#include "app/scenes/SocialContent.h"
#include "app/scenes/StoreContent.h"
#include "app/scenes/TouchPads.h"
#include "engine/PlayerPrefs.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/GameManager.h"
#include "l10n/LanguageHandler.h"
#include "l10n/Observer.h"
#include "l10n/TextReader.h"
#include "l10n/UITextValueObserver.h"
#include "store/SubscriptionHandler.h"
#include "tests/app/ScreenScenes.h"
#include "tests/native/NativeFixture.h"

using namespace engine;
using screentest::BuildLevel;
using screentest::BuildMenu;
using screentest::ShowHidden;

namespace {

struct Screen_ {
  const char* name;
  std::function<void(Scene&)> build;
  std::function<void()> open;  // shows the screen's pages, all at once
};

const Screen_ kScreens[] = {
    {"menu", BuildMenu, [] {}},
    {"menu_house_ads", BuildMenu,
     [] {
       ShowHidden("GifAdFrame");
       ShowHidden("SliderMenuAdIcon");
     }},
    {"language_page", BuildMenu, [] { ShowHidden("LanguagePage"); }},
    {"exit_page", BuildMenu, [] { ShowHidden("ExitPage"); }},
    {"vip_badge", BuildMenu, [] { ShowHidden("VIPActiveBadge"); }},
    {"subscription_page", BuildMenu,
     [] {
       if (SubscriptionHandler::Instance) SubscriptionHandler::Instance->ShowSubscriptionPage();
     }},
    {"level", BuildLevel, [] {}},
    {"level_complete", BuildLevel,
     [] {
       GameManager::instance->ShowLevelComplete();
       Engine::RunFrames(60, 0.02f);
     }},
    {"level_failed", BuildLevel,
     [] {
       GameManager::instance->ShowLevelFailPage();
       Engine::RunFrames(60, 0.02f);
       ShowHidden("NoThanks");
     }},
    {"level_result", BuildLevel, [] { ShowHidden("HudResult"); }},
    {"rate_popup", BuildLevel,
     [] {
       ShowHidden("RatePopUp");
       for (const char* answer : {"RateButton", "ThankYouButton", "LaterButton"}) ShowHidden(answer);
     }},
    {"pause_page", BuildLevel, [] { GameManager::instance->ShowPausePaeg(); }},
    {"login", [](Scene& s) { SocialContent::BuildLoginScene(s, AppOptions{}); }, [] {}},
    {"friends", SocialContent::BuildFriendsScene, [] {}},
    {"sample_menu", SocialContent::BuildSampleMenu, [] {}},
    {"sample_game", SocialContent::BuildSampleGame, [] {}},
    {"sample_completed", SocialContent::BuildSampleGame, [] { ShowHidden("GameCompleted_UI"); }},
    {"sample_failed", SocialContent::BuildSampleGame, [] { ShowHidden("GameFailed_UI"); }},
    {"sample_pause", SocialContent::BuildSampleGame, [] { ShowHidden("pausePage_UI"); }},
};

struct WindowSize {
  int width, height;
};
const WindowSize kSizes[] = {{1280, 720}, {800, 600}, {540, 960}};

// Names, and the pause control's sign, read the same in every language.
const std::set<std::string> kNames = {"DEADLANE", "DEADLANE VIP", "II"};
// Words that are the same in a language as in English, as that language writes them.
const std::set<std::pair<std::string, std::string>> kSameWord = {
    {"VIP", "FRENCH"},   {"VIP", "GERMAN"},   {"VIP", "SPANISH"},          {"Pause", "FRENCH"},
    {"Pause", "GERMAN"}, {"Level", "GERMAN"}, {"Distance (km)", "FRENCH"}, {"No", "SPANISH"},
};

// The observer that keeps the text in the language: on the text's object or one above it (a
// drop-down's caption is kept by the drop-down's).
const Observer* ObserverOf(const GameObject& g) {
  for (const Transform* t = &g.transform(); t; t = t->parent()) {
    if (const auto* o = t->gameObject().GetComponent<Observer>()) return o;
  }
  return nullptr;
}

// A rectangle in pixels, top-left origin.
struct Box {
  float x0, y0, x1, y1;
  static Box Of(const SDL_FRect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }
  bool Contains(const Box& b, float mx = 0, float my = 0) const {
    return b.x0 >= x0 + mx - 0.5f && b.x1 <= x1 - mx + 0.5f && b.y0 >= y0 + my - 0.5f && b.y1 <= y1 - my + 0.5f;
  }
  bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  bool Overlaps(const Box& b) const {
    return b.x0 < x1 - 0.5f && b.x1 > x0 + 0.5f && b.y0 < y1 - 0.5f && b.y1 > y0 + 0.5f;
  }
  Box Intersect(const Box& b) const {
    return {std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)};
  }
};
std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << "(" << b.x0 << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
}

// The clip of the masks at and above the object, in pixels (the whole screen when none).
Box MaskBox(const GameObject& object, float scale, float screenWidth, float screenHeight) {
  Box clip{0, 0, screenWidth, screenHeight};
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const auto* mask = t->gameObject().GetComponent<RectMask2D>();
    if (!mask || !mask->isActiveAndEnabled()) continue;
    const Rect r = RectTransform::FrameOf(t->gameObject()).CanvasRect();
    clip = clip.Intersect(
        {r.xMin() * scale, screenHeight - r.yMax() * scale, r.xMax() * scale, screenHeight - r.yMin() * scale});
  }
  return clip;
}

// Where the renderer sets a text in its box: its block from the font, placed by the anchor. A
// wrapped text's block is as wide as its box, so its width is that of its longest line (the
// whole text when it needs no wrapping, else the box's, or a longer word's).
std::optional<Box> InkOf(TextCache& fonts, const UIText& text, const SDL_FRect& rect, int px) {
  const int column = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
  const TextAlignment align = column == 0   ? TextAlignment::Left
                              : column == 1 ? TextAlignment::Center
                                            : TextAlignment::Right;
  const auto* line = fonts.Get(text.text(), px, 0, align);
  if (!line) return std::nullopt;
  float w = static_cast<float>(line->width), h = static_cast<float>(line->height);
  if (text.wrap && w > rect.w) {
    const auto* block = fonts.Get(text.text(), px, std::max(1, static_cast<int>(std::floor(rect.w))), align);
    if (!block) return std::nullopt;
    h = static_cast<float>(block->height);
    w = rect.w;
    std::istringstream words(text.text());
    for (std::string word; words >> word;) {
      if (const auto* one = fonts.Get(word, px, 0, align)) w = std::max(w, static_cast<float>(one->width));
    }
  }
  const float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.w - w) / 2 : rect.x + rect.w - w;
  const float y = row == 0 ? rect.y : row == 1 ? rect.y + (rect.h - h) / 2 : rect.y + rect.h - h;
  return Box{std::round(x), std::round(y), std::round(x) + w, std::round(y) + h};
}

// What a text sits on: the nearest object at or above it that shows a picture (its button, its
// panel), in pixels; nullopt when it sits on nothing of its own.
std::optional<std::pair<std::string, Box>> BackingOf(const GameObject& object, float screenHeight) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const GameObject& g = t->gameObject();
    const Graphic* picture = g.GetComponent<UIImage>();
    if (!picture) picture = g.GetComponent<RawImage>();
    if (!picture || !picture->isActiveAndEnabled() || picture->EffectiveColor().a < 0.1f) continue;
    const Canvas* canvas = g.GetComponentInParent<Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const Rect r = RectTransform::FrameOf(g).CanvasRect();
    return std::pair{g.name(), Box{r.xMin() * scale, screenHeight - r.yMax() * scale, r.xMax() * scale,
                                   screenHeight - r.yMin() * scale}};
  }
  return std::nullopt;
}

// Draws the active scene's interface as a frame of that size and lists every text a player
// would find cut, overflowing, off the screen, against the edge of what it sits on, or smaller
// than `minPixels`.
std::vector<std::string> TextsThatDoNotFit(int width, int height, int minPixels) {
  std::vector<std::string> faults;
  auto surface = SurfaceTarget::Create(width, height);
  if (!surface) return {"no surface: " + surface.error()};
  FrameRenderer renderer(**surface);
  renderer.interface().record = true;
  renderer.Draw(std::nullopt);
  const auto& drawn = renderer.interface().drawn();
  TextCache fonts((*surface)->renderer());
  if (!fonts.available()) return {"no font to measure with"};

  // The texts of the scene by object name and text, to find a drawn text's component.
  std::multimap<std::pair<std::string, std::string>, const UIText*> texts;
  for (auto& object : SceneManager::GetActiveScene().objects()) {
    if (const auto* text = object->GetComponent<UIText>(); text && object->activeInHierarchy())
      texts.emplace(std::pair{object->name(), text->text()}, text);
  }
  const Box screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const auto& d = drawn[i];
    if (d.kind != "text" || d.text.empty()) continue;
    // The component drawn here: the one of that name and text whose rectangle this is.
    const UIText* text = nullptr;
    const Canvas* canvas = nullptr;
    float pixelScale = 1;
    for (auto [at, end] = texts.equal_range({d.object, d.text}); at != end; ++at) {
      const Canvas* c = at->second->gameObject().GetComponentInParent<Canvas>();
      const auto placement = RectTransform::FrameOf(at->second->gameObject());
      const Rect r = placement.CanvasRect();
      const float scale = c ? c->scaleFactor() : 1.0f;
      if (std::fabs(r.xMin() * scale - d.rect.x) < 0.5f && std::fabs(r.width * scale - d.rect.w) < 0.5f) {
        text = at->second;
        canvas = c;
        pixelScale = scale * placement.scale.y;
      }
    }
    if (!text) continue;
    const int px = static_cast<int>(std::lround(static_cast<float>(text->fontSize) * pixelScale));
    const std::optional<Box> ink = InkOf(fonts, *text, d.rect, px);
    if (!ink) continue;
    const std::string what = d.object + " \"" + d.text + "\" (" + std::to_string(px) + " px, set at ";
    std::ostringstream where;
    where << *ink << ")";
    if (px < minPixels) faults.push_back(what + where.str() + " is smaller than " + std::to_string(minPixels) + " px");
    const Box box = Box::Of(d.rect);
    // Its own box: a longer text than the box has room for overflows it (one pixel of rounding).
    if (!Box{box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1}.Contains(*ink))
      faults.push_back(what + where.str() + " overflows its box " + [&] {
        std::ostringstream b;
        b << box;
        return b.str();
      }());
    // The screen and the masks it is drawn in.
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    if (!MaskBox(text->gameObject(), scale, screen.x1, screen.y1).Contains(*ink))
      faults.push_back(what + where.str() + " is cut by the screen's edge or its mask");
    // What it sits on: a margin of a quarter of the text's size at the sides, a pixel above
    // and below.
    if (const auto backing = BackingOf(text->gameObject(), screen.y1)) {
      const float margin = std::max(3.0f, static_cast<float>(px) / 4);
      if (!backing->second.Contains(*ink, margin, 1)) {
        std::ostringstream b;
        b << backing->second;
        faults.push_back(what + where.str() + " touches or crosses the edge of " + backing->first + " " + b.str());
      }
    }
    // Anything drawn over a part of it cuts it; drawn over all of it, it is behind a page.
    for (std::size_t j = i + 1; j < drawn.size(); ++j) {
      const auto& over = drawn[j];
      if ((over.kind != "image" && over.kind != "raw") || over.color.a < 0.1f) continue;
      const Box top = Box::Of(over.rect);
      if (top.Contains(*ink)) break;
      if (top.Overlaps(*ink)) {
        faults.push_back(what + where.str() + " is cut by " + over.object + " drawn over it");
        break;
      }
    }
  }
  return faults;
}

class ScreenLanguagesTest : public NativeTest, public ::testing::WithParamInterface<std::tuple<int, int, int>> {};

TEST_P(ScreenLanguagesTest, EveryTextReadsInTheChosenLanguage) {
  const Screen_& screen = kScreens[std::get<0>(GetParam())];
  const int language = std::get<1>(GetParam());
  const WindowSize size = kSizes[std::get<2>(GetParam())];
  engine::Screen::SetSize(size.width, size.height);
  PlayerPrefs::SetInt(LanguageHandler::kLanguageIndexKey, language);
  Boot(screen.build, [](Scene& s, GameObject& hub) {
    GameObject& events = s.CreateObject("EventSystem");
    events.transform().SetParent(&hub.transform());
    events.AddComponent<EventSystem>();
  });
  const auto* reader = Localization::TextReader::Instance;
  ASSERT_NE(reader, nullptr);
  ASSERT_LT(static_cast<std::size_t>(language), reader->allLanguages.size());
  const auto& english = reader->allLanguages[0];
  const auto& current = reader->allLanguages[static_cast<std::size_t>(language)];
  Engine::Frame(kFrame);
  screen.open();
  Engine::RunFrames(5, kFrame);

  // Every text of the current language, to its key.
  std::map<std::string, std::string> keyOf;
  for (const auto& [key, text] : current.keyValuePair) keyOf.emplace(text, key);

  const std::string shape = std::to_string(size.width) + "x" + std::to_string(size.height);
  // A portrait phone's screen is read from closer up, but it is small: its texts and close
  // controls are kept big enough to read and to hit.
  const bool portrait = size.height > size.width;
  for (const std::string& fault : TextsThatDoNotFit(size.width, size.height, portrait ? 14 : 0))
    ADD_FAILURE() << screen.name << " in " << current.name << " at " << shape << ": " << fault;
  if (portrait) {
    for (auto& object : SceneManager::GetActiveScene().objects()) {
      const auto* button = object->GetComponent<Button>();
      if (!button || !object->activeInHierarchy() || object->name().find("Close") == std::string::npos) continue;
      const Canvas* canvas = object->GetComponentInParent<Canvas>();
      const Rect r = RectTransform::FrameOf(*object).CanvasRect();
      const float scale = canvas ? canvas->scaleFactor() : 1.0f;
      EXPECT_GE(std::min(r.width, r.height) * scale, 44.0f)
          << screen.name << " at " << shape << ": " << object->name() << " is too small to hit";
    }
  }

  int checked = 0;
  for (auto& object : SceneManager::GetActiveScene().objects()) {
    const auto* text = object->GetComponent<UIText>();
    if (!text || !object->activeInHierarchy() || !text->enabled() || text->color.a <= 0.002f) continue;
    std::string shown = text->text();
    if (!LocalizedText::IsWords(shown) || kNames.count(shown)) continue;
    ++checked;
    const std::string where =
        std::string(screen.name) + " in " + current.name + ": " + object->name() + " \"" + shown + "\"";
    const Observer* observer = ObserverOf(*object);
    EXPECT_NE(observer, nullptr) << where << " is bound to no language text";
    // A caption with a number: the caption is the language's, the number the game's.
    if (const auto* value = object->GetComponent<UITextValueObserver>(); value && !value->value().empty()) {
      const std::string tail = value->separator + value->value();
      if (shown.size() >= tail.size() && shown.compare(shown.size() - tail.size(), tail.size(), tail) == 0) {
        shown.resize(shown.size() - tail.size());
      }
    }
    const auto found = keyOf.find(shown);
    if (found == keyOf.end()) {
      ADD_FAILURE() << where << " is no text of this language";
      continue;
    }
    const std::string& key = found->second;
    if (language != 0 && english.ValueOfKey(key) == shown) {
      EXPECT_TRUE(kSameWord.count({key, current.name})) << where << " is left in English";
    }
  }
  EXPECT_GT(checked, 0) << "the screen's texts were found";
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, int, int>>& info) {
  const WindowSize size = kSizes[std::get<2>(info.param)];
  return std::string(kScreens[std::get<0>(info.param)].name) + "_language" + std::to_string(std::get<1>(info.param)) +
         "_" + std::to_string(size.width) + "x" + std::to_string(size.height);
}

// The four language columns of the shipped texts, in each window shape.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenLanguagesTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kScreens))),
                                            ::testing::Range(0, 4),
                                            ::testing::Range(0, static_cast<int>(std::size(kSizes)))),
                         CaseName);

}  // namespace
