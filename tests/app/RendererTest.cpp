// The renderer turns the interface model and the world's visuals into the right pixels: it
// draws on the off-screen surface the screenshots use and reads the frame back.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "app/render/FrameRenderer.h"
#include "app/render/SurfaceTarget.h"
#include "app/render/TextCache.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/render/Visual.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIIcon.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/UiElement.h"

using namespace engine;
using ui_test::Element;

namespace {

// The tests use fixed canvas coordinates that fit this size, so a change here means going through
// their rectangles and sample points.
constexpr int kW = 320, kH = 240;

class RendererTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The screen gets the same size as the target, so one canvas unit is one pixel and At can turn
    // a canvas point straight into a pixel position.
    Screen::SetSize(kW, kH);
    auto target = SurfaceTarget::Create(kW, kH);
    ASSERT_TRUE(target) << target.error();
    target_ = std::move(target).value();
    renderer_ = std::make_unique<FrameRenderer>(*target_);
    // Black makes places where nothing was drawn easy to tell from the bright colours used in the
    // tests.
    renderer_->background = Color::black();
    canvas_ = &NewCanvas("Canvas", 0);
  }
  void TearDown() override {
    // The renderer was built on *target_, so it goes first, and both go before the base class ends
    // the engine. reset() on an empty pointer does nothing, so this also works when SetUp stopped
    // early.
    renderer_.reset();
    target_.reset();
    EngineTest::TearDown();
  }

  GameObject& NewCanvas(const std::string& name, int order) {
    GameObject& g = SceneManager::CreateObject(name);
    g.AddComponent<Canvas>().SetSortingOrder(order);
    return g;
  }

  UIImage& ImageAt(const std::string& name, GameObject& parent, Rect r, Color c) {
    auto& image = Element(name, parent, r).AddComponent<UIImage>();
    image.color = c;
    return image;
  }

  // Without a view just the interface is wanted; the world test passes a camera. The pixels are
  // copied on each call, so At shows the latest frame and not later changes to the scene. A failed
  // read ends this helper, but not the test that called it.
  void Draw(const std::optional<WorldView::View>& view = std::nullopt) {
    renderer_->Draw(view);
    ASSERT_TRUE(target_->ReadPixels(pixels_));
  }
  // The pixel at a canvas point (x right, y up from the lower-left), as the screen shows it.
  Color At(float x, float y) const {
    // Rows are stored from the top, so y is turned over: At(30, 30) reads row 239 - 30 = 209,
    // which starts at pixel 209 × 320. Each pixel takes 4 bytes, and the fourth is ignored. Points
    // must lie inside the canvas, as there is no range check.
    int px = static_cast<int>(x), py = kH - 1 - static_cast<int>(y);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(py) * kW + static_cast<std::size_t>(px)) * 4];
    return Color::FromBytes(p[0], p[1], p[2], 255);
  }
  // The default of 0.03 is about 7 steps of a 0 to 255 channel, enough for rounding in blending.
  // Alpha is not compared.
  static bool Near(Color a, Color b, float tolerance = 0.03f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
  }
  static std::string Str(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
  }

  // Declared before renderer_, so it is also destroyed after it if TearDown has not already
  // released both.
  std::unique_ptr<SurfaceTarget> target_;
  std::unique_ptr<FrameRenderer> renderer_;
  GameObject* canvas_ = nullptr;
  std::vector<std::uint8_t> pixels_;
};

// A macro, so that a failure is reported at the line of the check. It ends in an open stream,
// which lets a test add its own explanation with <<. The actual colour is evaluated again for the
// message on failure.
#define EXPECT_COLOR(actual, expected) EXPECT_TRUE(Near(actual, expected)) << Str(actual) << " vs " << Str(expected)

TEST_F(RendererTest, ImagesLandWhereTheirRectanglesAreWithYUpAndLaterElementsOnTop) {
  ImageAt("Red", *canvas_, {20, 20, 100, 60}, Color::red());
  ImageAt("Blue", *canvas_, {100, 40, 60, 60}, Color::blue());  // overlaps the red one, drawn after it
  GameObject& top = NewCanvas("Top", 5);
  ImageAt("Green", top, {150, 150, 40, 40}, Color::green());
  // Created last but sorted at -5, so it must end up under the green square on the canvas with
  // order 5. Order of creation alone would have put white on top.
  GameObject& under = NewCanvas("Under", -5);
  ImageAt("Covered", under, {150, 150, 40, 40}, Color::white());
  Draw();
  EXPECT_COLOR(At(30, 30), Color::red());
  // Red covers x 20 to 120 and y 20 to 80, blue x 100 to 160 and y 40 to 100. (110, 50) lies in
  // both and must be blue, while (125, 30) is just right of red and below blue.
  EXPECT_COLOR(At(110, 50), Color::blue());
  EXPECT_COLOR(At(130, 90), Color::blue());
  EXPECT_COLOR(At(30, 200), Color::black()) << "y is up: the top of the screen stays empty";
  EXPECT_COLOR(At(160, 160), Color::green()) << "the canvas of higher order is on top";
  EXPECT_COLOR(At(125, 30), Color::black()) << "right of the red one";
}

TEST_F(RendererTest, GroupOpacityFillsAndMasksShapeWhatIsDrawn) {
  GameObject& faded = Element("Faded", *canvas_, {0, 0, 100, 100});
  // The opacity is set on the parent, and the white image itself stays opaque. Half of white over
  // black gives the grey 0.5 expected below, so the group's value must reach its child.
  faded.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  ImageAt("Half", faded, {0, 0, 100, 100}, Color::white());

  auto& bar = ImageAt("Bar", *canvas_, {120, 10, 100, 20}, Color::green());
  bar.type = UIImage::Type::Filled;
  bar.fillMethod = UIImage::FillMethod::Horizontal;
  // A quarter of 100 units starting at x 120 ends at 145, so the sample at 130 is filled and the
  // one at 170 is not. In the same way the column is filled from y 10 to 60, between its samples
  // at 30 and 90.
  bar.SetFillAmount(0.25f);
  auto& column = ImageAt("Column", *canvas_, {240, 10, 20, 100}, Color::red());
  column.type = UIImage::Type::Filled;
  column.fillMethod = UIImage::FillMethod::Vertical;
  column.SetFillAmount(0.5f);  // from the bottom
  auto& dial = ImageAt("Dial", *canvas_, {120, 120, 80, 80}, Color::blue());
  dial.type = UIImage::Type::Filled;
  dial.fillMethod = UIImage::FillMethod::Radial360;
  dial.SetFillAmount(0.5f);  // from the bottom, clockwise: the left half

  GameObject& window = Element("Window", *canvas_, {240, 150, 40, 40});
  window.AddComponent<RectMask2D>();
  // The image reaches from 220 to 300 across and from 130 to 210 up, past the window on all sides.
  // The window covers 240 to 280 and 150 to 190, so the points (230, 170) and (260, 195) are on
  // the image but outside the mask.
  ImageAt("Inside", window, {-20, -20, 80, 80}, Color::yellow());
  Draw();

  EXPECT_COLOR(At(50, 50), Color(0.5f, 0.5f, 0.5f));
  EXPECT_COLOR(At(130, 20), Color::green());
  EXPECT_COLOR(At(170, 20), Color::black()) << "beyond a quarter of the bar";
  EXPECT_COLOR(At(250, 30), Color::red());
  EXPECT_COLOR(At(250, 90), Color::black()) << "the upper half of the column is empty";
  EXPECT_COLOR(At(135, 160), Color::blue());
  EXPECT_COLOR(At(185, 160), Color::black()) << "the dial's right half is not filled yet";
  EXPECT_COLOR(At(260, 170), Color::yellow());
  EXPECT_COLOR(At(230, 170), Color::black()) << "clipped by the mask";
  EXPECT_COLOR(At(260, 195), Color::black()) << "clipped by the mask";
}

TEST_F(RendererTest, SpritePixelsKeepTheirOrientationAndCutOut) {
  // 2 × 2 picture, rows from the bottom: red, green on the lower row; blue, white above.
  auto texture = std::make_shared<Texture>(2, 2);
  texture->SetPixel(0, 0, Color::red());
  texture->SetPixel(1, 0, Color::green());
  texture->SetPixel(0, 1, Color::blue());
  texture->SetPixel(1, 1, Color::white());
  auto& whole = ImageAt("Whole", *canvas_, {0, 0, 100, 100}, Color::white());
  // Each of the 2 × 2 pixels is stretched to 50 units. The samples at 25 and 75 fall on the middle
  // of a pixel, where smoothing between neighbours would change the colour least.
  whole.SetSprite(Sprite::Create(texture));
  auto& part = ImageAt("Part", *canvas_, {200, 0, 50, 50}, Color(1, 1, 1, 1));
  // This rectangle is in texture pixels, while uvRect below is in fractions of the texture.
  // Confusing the two would pick a different part of the picture.
  part.SetSprite(Sprite::Create(texture, Rect(1, 1, 1, 1)));  // the white corner only
  auto& raw = Element("Raw", *canvas_, {200, 100, 100, 100}).AddComponent<RawImage>();
  raw.SetTexture(texture);
  // Half the width of the texture is stretched over x 200 to 300, so x 250 is the middle of the
  // left column. y 125 and 175 are a quarter and three quarters of the way up.
  raw.uvRect = Rect(0, 0, 0.5f, 1);  // the left column: red below, blue above
  Draw();
  EXPECT_COLOR(At(25, 25), Color::red());
  EXPECT_COLOR(At(75, 25), Color::green());
  EXPECT_COLOR(At(25, 75), Color::blue());
  EXPECT_COLOR(At(75, 75), Color::white());
  EXPECT_COLOR(At(225, 25), Color::white());
  EXPECT_COLOR(At(250, 125), Color::red());
  EXPECT_COLOR(At(250, 175), Color::blue());

  // Pixels rewritten in place show on the next frame.
  texture->SetPixel(0, 0, Color::yellow());
  Draw();
  EXPECT_COLOR(At(25, 25), Color::yellow());
}

TEST_F(RendererTest, ControlsShowTheirStates) {
  auto& off = Element("Off", *canvas_, {10, 10, 60, 60}).AddComponent<Toggle>(false);
  auto& offMark = ImageAt("OffMark", off.gameObject(), {10, 10, 40, 40}, Color::green());
  // The mark is an ordinary image until it is linked here; from then on the toggle's state decides
  // whether it shows.
  off.graphic = &offMark;
  auto& on = Element("On", *canvas_, {100, 10, 60, 60}).AddComponent<Toggle>(true);
  auto& onMark = ImageAt("OnMark", on.gameObject(), {10, 10, 40, 40}, Color::green());
  on.graphic = &onMark;
  GameObject& buttonObject = Element("Disabled", *canvas_, {200, 10, 60, 60});
  // White makes the dimming visible on its own: what is read back is the factor itself, 0.39 in
  // each channel.
  buttonObject.AddComponent<UIImage>().color = Color::white();
  buttonObject.AddComponent<Button>().SetInteractable(false);
  Draw();
  EXPECT_COLOR(At(40, 40), Color::black()) << "the mark of a toggle that is off is hidden";
  EXPECT_COLOR(At(130, 40), Color::green());
  EXPECT_COLOR(At(230, 40), Color(0.39f, 0.39f, 0.39f)) << "a disabled button is dimmed";
  // Both toggles are switched after a frame has been drawn, so the second Draw shows that marks
  // can disappear and appear later and are not fixed by the starting state.
  on.SetIsOn(false);
  off.SetIsOn(true);
  Draw();
  EXPECT_COLOR(At(40, 40), Color::green());
  EXPECT_COLOR(At(130, 40), Color::black());
}

TEST_F(RendererTest, ControlsAreRoundedAndRaisedAndAPressSinksTheirFaceForAMoment) {
  const Color green(0.2f, 0.6f, 0.3f);
  GameObject& play = Element("Play", *canvas_, {40, 60, 120, 60});
  play.AddComponent<UIImage>().color = green;
  auto& button = play.AddComponent<Button>();
  // A picture of its own on the face, near its top: it goes down with the face.
  auto white = std::make_shared<Texture>(1, 1);
  white->SetPixel(0, 0, Color::white());
  ImageAt("Badge", play, {20, 44, 20, 10}, Color::white()).SetSprite(Sprite::Create(white));
  GameObject& off = Element("Off", *canvas_, {180, 60, 120, 60});
  off.AddComponent<UIImage>().color = green;
  off.AddComponent<Button>().SetInteractable(false);
  renderer_->interface().record = true;

  struct Look {
    const char* what;
    float x, y;
    Color expected;
  };
  auto check = [&](const char* state, const std::vector<Look>& looks) {
    SCOPED_TRACE(state);
    for (const Look& l : looks) EXPECT_COLOR(At(l.x, l.y), l.expected) << l.what;
  };
  auto badgeRect = [&] {
    for (const auto& d : renderer_->interface().drawn()) {
      if (d.object == "Badge") return d.rect;
    }
    return SDL_FRect{-1, -1, -1, -1};
  };

  Draw();
  const SDL_FRect restingBadge = badgeRect();
  check("at rest", {
                       {"the rounded corner leaves the rectangle's corner empty", 40.5f, 119.5f, Color::black()},
                       {"the face's middle is its colour", 100, 90, green},
                       {"the base shows below the face, darker", 100, 57, Color(0.11f, 0.33f, 0.165f)},
                       {"the badge near the face's top", 70, 112, Color::white()},
                       {"a disabled control lies flat: no base below it", 240, 57, Color::black()},
                   });

  button.ShowPress();
  Draw();
  check("pressed", {
                       {"the face has left its top rows", 100, 118.5f, Color::black()},
                       // Held down, the face is shaded as a pressed control is, darker towards its foot.
                       {"and covers its base", 100, 57, Color(0.137f, 0.408f, 0.204f)},
                       {"the badge went down with it", 70, 107, Color::white()},
                       {"nothing of the badge stays above", 70, 112.5f, Color(0.176f, 0.529f, 0.264f)},
                   });
  const SDL_FRect pressedBadge = badgeRect();
  EXPECT_EQ(pressedBadge.y, restingBadge.y) << "the recorded rectangles stay where the controls are";

  Engine::Frame(Selectable::kPressShownFor * 1.5f);
  Draw();
  check("after the moment", {
                                {"the face is back at its top", 100, 118.5f, Color(0.23f, 0.68f, 0.34f)},
                                {"the base shows again", 100, 57, Color(0.11f, 0.33f, 0.165f)},
                            });
}

TEST_F(RendererTest, TextsAreDrawnInTheirBoxesByTheirAnchor) {
  // Without a font there are no glyphs to look for, so the test is skipped instead of failing on
  // such a machine.
  if (TextCache::FindFont().empty()) GTEST_SKIP() << "no DejaVu font installed";
  // Counts the bright pixels in a region, with the upper bounds left out. Exact glyph shapes
  // depend on the font, so the checks ask for more than 40 bright pixels where text belongs and
  // for none where it must not be.
  auto inkIn = [&](float x0, float y0, float x1, float y1) {
    int ink = 0;
    for (float y = y0; y < y1; y += 1) {
      for (float x = x0; x < x1; x += 1) ink += At(x, y).r > 0.5f ? 1 : 0;
    }
    return ink;
  };
  auto& upper = Element("Upper", *canvas_, {10, 100, 140, 120}).AddComponent<UIText>("Upper left");
  upper.fontSize = 20;
  upper.alignment = TextAnchor::UpperLeft;
  auto& lower = Element("Lower", *canvas_, {170, 100, 140, 120}).AddComponent<UIText>("Lower right");
  lower.fontSize = 20;
  lower.alignment = TextAnchor::LowerRight;
  auto& wrapped = Element("Wrapped", *canvas_, {10, 0, 100, 90}).AddComponent<UIText>("one two three four five six");
  wrapped.fontSize = 14;
  Draw();
  // The box spans y 100 to 220. A line of size 20 at the top fits in the strip from 190 up, and
  // the lower part up to 160 must stay empty. The right box is checked the other way round.
  EXPECT_GT(inkIn(10, 190, 150, 220), 40) << "top of the left box";
  EXPECT_EQ(inkIn(10, 100, 150, 160), 0) << "bottom of the left box";
  EXPECT_GT(inkIn(170, 100, 310, 130), 40) << "bottom of the right box";
  EXPECT_EQ(inkIn(170, 160, 310, 220), 0) << "top of the right box";
  // The box ends at x 110. This strip is the 50 units just beyond it, where a line that was not
  // wrapped would run on.
  EXPECT_EQ(inkIn(110, 0, 160, 90), 0) << "wrapped at the box's width";
  EXPECT_GT(inkIn(10, 0, 110, 60), 40) << "onto several lines";
}

TEST_F(RendererTest, TheDisplayFaceSetsTitlesApartFromTheBody) {
  if (TextCache::FindFont().empty()) GTEST_SKIP() << "no DejaVu font installed";
  ASSERT_NE(TextCache::FindDisplayFont(), TextCache::FindFont()) << "a bold face is installed with the body face";
  TextCache& texts = renderer_->painter().texts();
  const auto* body = texts.Get("DEADLANE", 48, 0, TextAlignment::Center, FontFace::Body);
  const auto* display = texts.Get("DEADLANE", 48, 0, TextAlignment::Center, FontFace::Display);
  ASSERT_TRUE(body && display);
  EXPECT_NE(body->texture, display->texture) << "the two faces are kept apart";
  EXPECT_NE(body->width, display->width);

  // A text asks for its face, and the frame is drawn with it.
  auto& title = Element("Title", *canvas_, {0, 100, 320, 60}).AddComponent<UIText>("DEADLANE");
  title.fontSize = 48;
  title.alignment = TextAnchor::MiddleCenter;
  auto inkWidth = [&] {
    int x0 = kW, x1 = -1;
    for (int x = 0; x < kW; ++x) {
      for (int y = 100; y < 160; ++y) {
        if (At(static_cast<float>(x), static_cast<float>(y)).r > 0.5f) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
        }
      }
    }
    return x1 - x0;
  };
  Draw();
  const int bodyInk = inkWidth();
  title.face = FontFace::Display;
  Draw();
  EXPECT_NE(inkWidth(), bodyInk) << "changing the face alone repaints the text in it";
}

TEST_F(RendererTest, EveryIconIsDrawnInsideItsSquareAndNoTwoAlike) {
  // A grid of 64-unit cells, each icon in a wide rectangle: it is fitted to the square in the
  // middle. The set takes more cells than the picture has, so it is drawn a page of cells at a
  // time.
  constexpr float kCell = 64;
  constexpr int kPerPage = 15;
  std::vector<UIIcon::Shape> shapes;
  for (int i = 0; i < UIIcon::kShapes; ++i) shapes.push_back(static_cast<UIIcon::Shape>(i));
  shapes.insert(shapes.end(), std::begin(UIIcon::kMenuShapes), std::end(UIIcon::kMenuShapes));
  const int count = static_cast<int>(shapes.size());
  std::vector<UIIcon*> icons;
  for (int i = 0; i < count; ++i) {
    const int cell = i % kPerPage;
    const float x = static_cast<float>(cell % 5) * kCell, y = static_cast<float>(cell / 5) * kCell;
    auto& icon = Element("Icon" + std::to_string(i), *canvas_, {x - 16, y + 8, kCell + 32, kCell - 16})
                     .AddComponent<UIIcon>(shapes[static_cast<std::size_t>(i)]);
    icon.color = Color::white();
    icons.push_back(&icon);
  }
  std::vector<std::vector<bool>> inks;
  for (int first = 0; first < count; first += kPerPage) {
    for (int i = 0; i < count; ++i)
      icons[static_cast<std::size_t>(i)]->gameObject().SetActive(i / kPerPage == first / kPerPage);
    Draw();
    for (int i = first; i < std::min(count, first + kPerPage); ++i) {
      SCOPED_TRACE("icon " + std::to_string(static_cast<int>(shapes[static_cast<std::size_t>(i)])));
      const int cell = i % kPerPage;
      const float x0 = static_cast<float>(cell % 5) * kCell, y0 = static_cast<float>(cell / 5) * kCell;
      std::vector<bool> ink;
      int inside = 0, outside = 0;
      for (float y = y0; y < y0 + kCell; y += 1) {
        for (float x = x0; x < x0 + kCell; x += 1) {
          const bool lit = At(x, y).r > 0.5f;
          // The fitted square is 48 units high, centred in the cell.
          const bool inSquare = x >= x0 + 8 && x < x0 + 56 && y >= y0 + 8 && y < y0 + 56;
          (inSquare ? inside : outside) += lit ? 1 : 0;
          ink.push_back(lit);
        }
      }
      EXPECT_GT(inside, 48 * 48 / 12) << "the shape has body";
      EXPECT_LT(inside, 48 * 48 * 3 / 4) << "and is not a filled square";
      EXPECT_EQ(outside, 0) << "nothing outside the square";
      for (std::size_t j = 0; j < inks.size(); ++j) {
        std::size_t differ = 0;
        for (std::size_t k = 0; k < ink.size(); ++k) differ += ink[k] != inks[j][k] ? 1 : 0;
        EXPECT_GT(differ, 48u * 48u / 20) << "against icon " << j;
      }
      inks.push_back(ink);
    }
  }
  // An icon takes its element's colour and opacity, whichever part of the set draws it.
  for (int i : {0, UIIcon::kShapes + 3}) {
    for (int j = 0; j < count; ++j) icons[static_cast<std::size_t>(j)]->gameObject().SetActive(j == i);
    icons[static_cast<std::size_t>(i)]->color = Color(1, 0, 0, 0.5f);
    Draw();
    const int cell = i % kPerPage;
    const float x0 = static_cast<float>(cell % 5) * kCell, y0 = static_cast<float>(cell / 5) * kCell;
    // Pause's left bar; the star's heart.
    const float u = i == 0 ? 0.3f : 0.5f, v = i == 0 ? 0.5f : 0.55f;
    EXPECT_COLOR(At(x0 + 8 + 48 * u, y0 + 8 + 48 * v), Color(0.5f, 0, 0)) << "icon " << i;
  }
}

TEST_F(RendererTest, WorldShapesAreSeenThroughTheCameraAndClippedAtTheNearPlane) {
  // A road running from behind the camera far ahead, and a red box straight ahead on it.
  GameObject& road = SceneManager::CreateObject("Road");
  auto& flat = road.AddComponent<Visual>();
  flat.shape = Visual::Shape::Flat;
  flat.color = Color::gray();
  flat.size = {8, 0, 400};
  // Centred at z 150 with a length of 400, the road runs from z -50 to 350. The camera stands at z
  // 0, so part of the road is behind it and the shape has to be cut, neither dropped nor projected
  // whole.
  road.transform().SetPosition({0, 0, 150});
  GameObject& box = SceneManager::CreateObject("Box");
  auto& shape = box.AddComponent<Visual>();
  shape.color = Color::red();
  shape.size = {2, 2, 2};
  // The box is 2 units high and centred at y 1, the height of the camera, so it covers the middle
  // of the screen.
  box.transform().SetPosition({0, 1, 20});
  GameObject& behind = SceneManager::CreateObject("Behind");
  auto& hidden = behind.AddComponent<Visual>();
  hidden.color = Color::green();
  hidden.size = {50, 50, 1};
  behind.transform().SetPosition({0, 1, -60});
  Engine::Frame(1.0f / 60);

  WorldView::View view;
  view.position = {0, 1, 0};
  view.rotation = Quaternion::identity();
  view.fieldOfView = 60;
  Draw(view);
  Color centre = At(kW / 2.0f, kH / 2.0f);
  // World colours are checked by bounds, not by exact values: clearly red with hardly any green is
  // enough to tell the box from the grey road and the green wall.
  EXPECT_GT(centre.r, 0.4f) << Str(centre);
  EXPECT_LT(centre.g, 0.1f) << Str(centre);
  Color below = At(kW / 2.0f, 5);
  EXPECT_TRUE(Near(below, Color::gray(), 0.2f)) << "the road reaches the bottom of the screen: " << Str(below);
  // Three visuals exist. The road counts although part of it lies behind the camera; the wall at z
  // -60 is behind it entirely and does not.
  EXPECT_EQ(renderer_->world().drawnCount(), 2) << "what lies behind the camera is not drawn";
  Color sky = At(5, kH - 5.0f);
  // The background set in SetUp is black, with red and blue equal, so this holds only if drawing
  // with a view paints a sky.
  EXPECT_GT(sky.b, sky.r) << "sky above the horizon";

  // Turned round, the camera sees the green wall and neither road nor box ahead.
  view.rotation = Quaternion::Euler(0, 180, 0);
  Draw(view);
  Color wall = At(kW / 2.0f, kH / 2.0f);
  // The wall is 50 high around y 1, so the level line of sight passes above the stretch of road on
  // this side and meets the wall. Seeing it now also shows that it was left out before because of
  // the view, not because it can't be drawn.
  EXPECT_GT(wall.g, 0.4f) << Str(wall);
  EXPECT_LT(wall.r, 0.1f) << Str(wall);
}

}  // namespace
