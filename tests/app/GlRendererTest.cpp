// The GPU renderer on Mesa's software OpenGL under a virtual display, in-process: the sun's
// shadow falls where the sun puts it and is darker than the lit road, the sky is a gradient,
// the lit top of a box is brighter than its shaded side, and the interface drawn over the world
// by the GPU (every shape, picture and text the interface paints with) comes out as the
// software renderer paints it.
// Skipped only when Xvfb is missing and DEADLANE_NO_XVFB=1 says that is expected.

#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/render/FrameRenderer.h"
#include "app/render/GlFrameBuilder.h"
#include "app/render/GlInterface.h"
#include "app/render/GlProgram.h"
#include "app/render/GlRenderer.h"
#include "app/render/SurfaceTarget.h"
#include "app/render/WindowTarget.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/render/Visual.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/WindowTest.h"
#include "tests/support/Xvfb.h"

using namespace engine;

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Mesa's driver, D-Bus and the X libraries keep allocations for the life of the process
// (compiled shaders, the bus and display connections): not this program's leaks. What is
// allocated on this thread while the display is open is left out of the leak check (the
// renderer's own objects are all owned and freed), and what the driver's threads allocate is
// told apart by its library.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libLLVM\nleak:libGLX_mesa\nleak:libX11\nleak:libxcb\nleak:libglapi\n"
         "leak:libEGL_mesa\nleak:libgallium\nleak:libdbus-1\n";
}
struct DriverAllocations {
  DriverAllocations() { __lsan_disable(); }
  ~DriverAllocations() { __lsan_enable(); }
};
#else
struct DriverAllocations {};
#endif

namespace {

constexpr int kW = 480, kH = 270;

class GlRendererTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    testsupport::StartXvfb(xvfb_, 800, 600);
    if (IsSkipped() || HasFailure()) return;
    testsupport::UseDisplayHere(*xvfb_);
    untracked_ = std::make_unique<DriverAllocations>();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    sdl_ = true;
    WindowTarget::Placement placement;
    placement.width = kW;
    placement.height = kH;
    auto window = WindowTarget::CreateGl("test", placement);
    ASSERT_TRUE(window) << window.error();
    window_ = std::move(window).value();
    auto gl = GlRenderer::Create();
    ASSERT_TRUE(gl) << gl.error();
    gl_ = std::move(gl).value();
    builder_ = std::make_unique<GlFrameBuilder>(gl_->shadowSize());
    Screen::SetSize(kW, kH);
    auto layer = SurfaceTarget::Create(kW, kH);
    ASSERT_TRUE(layer) << layer.error();
    layer_ = std::move(layer).value();
    interface_ = std::make_unique<FrameRenderer>(*layer_);
    glInterface_ = std::make_unique<GlInterface>();
  }
  void TearDown() override {
    glInterface_.reset();
    interface_.reset();
    layer_.reset();
    builder_.reset();
    gl_.reset();
    window_.reset();
    if (sdl_) SDL_Quit();
    untracked_.reset();
    xvfb_.reset();
    EngineTest::TearDown();
  }

  Visual& Add(const std::string& name, Visual::Shape shape, Vector3 at, Vector3 size, Color color) {
    GameObject& g = SceneManager::CreateObject(name);
    auto& v = g.AddComponent<Visual>();
    v.shape = shape;
    v.size = size;
    v.color = color;
    if (shape != Visual::Shape::Flat) v.offset = {0, size.y / 2, 0};
    g.transform().SetPosition(at);
    return v;
  }

  void Draw(const std::optional<WorldView::View>& view) {
    const InterfaceBatch batch = glInterface_->Build(interface_->interface(), kW, kH);
    builder_->Build(view, Color(0.07f, 0.08f, 0.11f), kW, kH, batch, frame_);
    gl_->Draw(frame_);
    ASSERT_TRUE(gl_->ReadPixels(pixels_));
  }

  // The same painting by both renderers over the same background: the GPU's frame and the
  // software one's.
  void PaintBoth(const std::function<void(InterfacePainter&)>& paint, std::vector<std::uint8_t>& software) {
    const InterfaceBatch batch = glInterface_->Build(paint, kW, kH);
    builder_->Build(std::nullopt, Color(0.07f, 0.08f, 0.11f), kW, kH, batch, frame_);
    gl_->Draw(frame_);
    ASSERT_TRUE(gl_->ReadPixels(pixels_));
    Painter& painter = interface_->painter();
    painter.BeginFrame();
    painter.Clear(Color(0.07f, 0.08f, 0.11f));
    paint(painter);
    painter.EndFrame();
    ASSERT_TRUE(layer_->ReadPixels(software));
  }

  // Brightness (0..255) of the pixel at x, y from the top-left.
  float Brightness(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4;
    return (pixels_[i] + pixels_[i + 1] + pixels_[i + 2]) / 3.0f;
  }
  int Channel(int x, int y, int c) const {
    return pixels_[(static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)];
  }

  // Where a world point lands on the frame, by the pinhole the camera is.
  static void Project(const WorldView::View& view, Vector3 world, int& x, int& y) {
    Vector3 c = view.rotation.Inverse() * (world - view.position);
    const float focal = (kH * 0.5f) / std::tan(view.fieldOfView * 0.5f * 3.14159265f / 180);
    x = static_cast<int>(kW * 0.5f + focal * c.x / c.z);
    y = static_cast<int>(kH * 0.5f - focal * c.y / c.z);
  }

  std::unique_ptr<testsupport::Xvfb> xvfb_;
  std::unique_ptr<DriverAllocations> untracked_;
  bool sdl_ = false;
  std::unique_ptr<WindowTarget> window_;
  std::unique_ptr<GlRenderer> gl_;
  std::unique_ptr<GlFrameBuilder> builder_;
  GlFrame frame_;
  std::unique_ptr<SurfaceTarget> layer_;
  std::unique_ptr<FrameRenderer> interface_;
  std::unique_ptr<GlInterface> glInterface_;
  std::vector<std::uint8_t> pixels_;
};

TEST_F(GlRendererTest, AShaderThatDoesNotCompileOrLinkGivesTheDriversReasonAndNoProgram) {
  const char* vertex = "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n";
  const char* fragment = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
  const struct {
    const char* what;
    const char* vertex;
    const char* fragment;
    const char* says;
  } cases[] = {
      {"a vertex shader with a fault", "#version 330 core\nvoid main() { nothing = 1; }\n", fragment,
       "a shader does not compile: "},
      {"a fragment shader with a fault", vertex, "#version 330 core\nvoid main() { c = ; }\n",
       "a shader does not compile: "},
      {"a vertex shader without its main", "#version 330 core\nvoid Other() {}\n", fragment,
       "a shader program does not link: "},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(LinkGlProgram(c.vertex, c.fragment, error), 0u) << c.what;
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << c.what << ": " << error;
    EXPECT_GT(error.size(), std::string(c.says).size()) << c.what << ": the driver's reason";
  }
  std::string error;
  const unsigned program = LinkGlProgram(vertex, fragment, error);
  EXPECT_NE(program, 0u) << error;
  glDeleteProgram(program);
}

TEST_F(GlRendererTest, ATowerCastsItsShadowAwayFromTheSunOntoTheLitRoad) {
  Add("Road", Visual::Shape::Flat, {0, 0, 40}, {30, 0, 120}, Color(0.5f, 0.5f, 0.5f));
  Add("Tower", Visual::Shape::Box, {0, 0, 20}, {2, 6, 2}, Color(0.8f, 0.8f, 0.8f));
  Engine::Frame(1.0f / 60);
  WorldView::View view;
  view.position = {0, 9, -6};
  view.rotation = Quaternion::Euler(22, 0, 0);
  Draw(view);

  // The sun stands high on the right and behind: the tower's shadow runs left and ahead of it.
  int sx = 0, sy = 0, lx = 0, ly = 0, mx = 0, my = 0;
  Project(view, {-1.7f, 0, 22.2f}, sx, sy);  // in the shadow of the tower's upper half
  Project(view, {2.6f, 0, 19.0f}, lx, ly);   // the road on the sunny side
  Project(view, {-1.7f, 0, 15.0f}, mx, my);  // the same side, before the tower
  ASSERT_TRUE(sx > 0 && sx < kW && sy > 0 && sy < kH && lx < kW && ly < kH);
  EXPECT_LT(Brightness(sx, sy), 0.75f * Brightness(lx, ly))
      << "shadow " << Brightness(sx, sy) << ", lit road " << Brightness(lx, ly);
  EXPECT_NEAR(Brightness(mx, my), Brightness(lx, ly), 6.0f) << "the open road is evenly lit";

  // The tower's top faces the sun, its front (towards the camera, away from the sun) does not.
  int tx = 0, ty = 0, fx = 0, fy = 0;
  Project(view, {0.3f, 6.0f, 20.0f}, tx, ty);
  Project(view, {0.3f, 3.0f, 19.0f}, fx, fy);
  EXPECT_GT(Brightness(tx, ty), Brightness(fx, fy) + 15);

  // The sky: brighter and paler at the horizon than high up.
  int hx = 0, hy = 0;
  Project(view, view.position + Vector3(0, 0.02f, 1000), hx, hy);
  ASSERT_GT(hy, 4);
  EXPECT_GT(Channel(kW / 2, 0, 0), 0);
  EXPECT_GT(Brightness(5, hy - 3), Brightness(5, 0) + 10) << "a gradient to the horizon";
  EXPECT_GT(Channel(5, 0, 2), Channel(5, 0, 0)) << "blue above";
}

TEST_F(GlRendererTest, FacesTheSunDoesNotLightLookTheSameDrawnWithoutTheShadowLookup) {
  // A tower's shadow falls over a low box (its top turned to the sun but shaded); a glowing
  // lamp and the tower's own sides turned from the sun are the faces drawn apart.
  Add("Road", Visual::Shape::Flat, {0, 0, 40}, {30, 0, 120}, Color(0.5f, 0.5f, 0.5f));
  Add("Tower", Visual::Shape::Box, {0, 0, 20}, {2, 6, 2}, Color(0.8f, 0.8f, 0.8f));
  Add("Crate", Visual::Shape::Box, {-1.8f, 0, 22.4f}, {1.2f, 0.6f, 1.2f}, Color(0.9f, 0.7f, 0.3f));
  Add("Lamp", Visual::Shape::Box, {3, 0, 18}, {0.6f, 1.5f, 0.6f}, Color(1.0f, 0.9f, 0.5f)).emissive = true;
  Engine::Frame(1.0f / 60);
  WorldView::View view;
  view.position = {0, 9, -6};
  view.rotation = Quaternion::Euler(22, 0, 0);
  Draw(view);
  const std::size_t sunless = frame_.world.sunlessSolids;
  ASSERT_GT(sunless, 0u);
  ASSERT_LT(sunless, frame_.world.solids.size());
  const std::vector<std::uint8_t> split = pixels_;

  // The same frame with every face through the shadow lookup.
  frame_.world.sunlessSolids = 0;
  gl_->Draw(frame_);
  ASSERT_TRUE(gl_->ReadPixels(pixels_));
  ASSERT_EQ(split.size(), pixels_.size());
  int differing = 0;
  for (std::size_t i = 0; i < split.size(); ++i) differing += std::abs(split[i] - pixels_[i]) > 1 ? 1 : 0;
  EXPECT_EQ(differing, 0) << "channels that differ";

  // The crate's top lies in the tower's shadow: darker than the same crate's colour in the sun.
  int cx = 0, cy = 0, ox = 0, oy = 0;
  Project(view, {-1.8f, 0.6f, 22.6f}, cx, cy);
  Add("SunnyCrate", Visual::Shape::Box, {6, 0, 22.4f}, {1.2f, 0.6f, 1.2f}, Color(0.9f, 0.7f, 0.3f));
  Engine::Frame(1.0f / 60);
  Draw(view);
  Project(view, {6.0f, 0.6f, 22.6f}, ox, oy);
  EXPECT_LT(Brightness(cx, cy), 0.8f * Brightness(ox, oy))
      << "crate in the shadow " << Brightness(cx, cy) << ", in the sun " << Brightness(ox, oy);
}

TEST_F(GlRendererTest, TheGroundUnderOpaqueGroundShapesIsSkippedWithoutChangingThePicture) {
  // A road with a kerb a little higher and a marking a little lower laid over it later, a
  // see-through pool on the road and another on the grass, a tower standing on the road.
  Add("Road", Visual::Shape::Flat, {0, 0.02f, 40}, {12, 0, 120}, Color(0.4f, 0.4f, 0.42f)).order = 1;
  Add("Kerb", Visual::Shape::Flat, {6.5f, 0.05f, 40}, {1, 0, 120}, Color(0.8f, 0.8f, 0.8f)).order = 2;
  Add("Marking", Visual::Shape::Flat, {0, 0.01f, 40}, {0.3f, 0, 120}, Color(1, 1, 1)).order = 3;
  Add("Pool", Visual::Shape::Flat, {-2, 0.03f, 20}, {3, 0, 3}, Color(0.6f, 0, 0, 0.5f)).order = 4;
  Add("Puddle", Visual::Shape::Flat, {-10, 0.03f, 25}, {3, 0, 3}, Color(0.2f, 0.3f, 0.8f, 0.5f)).order = 4;
  Add("Tower", Visual::Shape::Box, {2, 0.02f, 30}, {2, 6, 2}, Color(0.8f, 0.8f, 0.8f));
  Engine::Frame(1.0f / 60);
  WorldView::View view;
  view.position = {0, 3, -6};
  view.rotation = Quaternion::Euler(12, 8, 0);
  // A garish frame first: a pixel left unpainted would show it.
  auto drawAfterMagenta = [&] {
    GlFrame blank;
    blank.width = kW;
    blank.height = kH;
    blank.background = Color(1, 0, 1);
    gl_->Draw(blank);
    gl_->Draw(frame_);
    ASSERT_TRUE(gl_->ReadPixels(pixels_));
  };
  Draw(view);
  ASSERT_FALSE(frame_.world.groundCovers.empty());
  // The see-through shapes mark nothing: the road, the kerb and the marking do.
  EXPECT_EQ(frame_.world.groundCovers.size(), 3u * 3u * 2u * 3u);
  drawAfterMagenta();
  const std::vector<std::uint8_t> covered = pixels_;
  frame_.world.groundCovers.clear();
  drawAfterMagenta();
  int differing = 0, magenta = 0;
  for (std::size_t i = 0; i < covered.size(); i += 4) {
    for (std::size_t c = 0; c < 3; ++c) differing += std::abs(covered[i + c] - pixels_[i + c]) > 1 ? 1 : 0;
    magenta += covered[i] > 250 && covered[i + 1] < 5 && covered[i + 2] > 250 ? 1 : 0;
  }
  EXPECT_EQ(differing, 0) << "channels that differ";
  EXPECT_EQ(magenta, 0) << "pixels left unpainted";

  // An eye down among the shapes: none are marked (pushed out along its rays, a shape could
  // reach pixels of its own that it does not cover).
  view.position = {0, 0.06f, -6};
  view.rotation = Quaternion::Euler(0, 0, 0);
  Draw(view);
  EXPECT_TRUE(frame_.world.groundCovers.empty());
}

TEST_F(GlRendererTest, TheInterfaceLaidOverTheWorldIsPaintedAsTheSoftwareRendererPaintsIt) {
  // Half-transparent and opaque elements over an empty frame (no camera: the background).
  GameObject& canvas = SceneManager::CreateObject("Canvas");
  canvas.AddComponent<Canvas>().SetSortingOrder(0);
  struct Piece {
    Rect rect;
    Color color;
  };
  const Piece pieces[] = {
      {{20, 20, 200, 120}, Color(0.9f, 0.2f, 0.1f, 1)},
      {{120, 60, 200, 120}, Color(0.1f, 0.4f, 0.9f, 0.5f)},
      {{300, 150, 120, 80}, Color(1, 1, 1, 0.25f)},
  };
  int n = 0;
  for (const Piece& p : pieces) {
    GameObject& g = SceneManager::CreateObject("Piece" + std::to_string(n++));
    g.transform().SetParent(&canvas.transform(), false);
    auto& rt = g.AddComponent<RectTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition({p.rect.x, p.rect.y});
    rt.SetSizeDelta({p.rect.width, p.rect.height});
    g.AddComponent<UIImage>().color = p.color;
  }
  Engine::Frame(1.0f / 60);
  Draw(std::nullopt);

  auto target = SurfaceTarget::Create(kW, kH);
  ASSERT_TRUE(target) << target.error();
  FrameRenderer software(*target.value());
  software.background = Color(0.07f, 0.08f, 0.11f);
  software.Draw(std::nullopt);
  std::vector<std::uint8_t> expected;
  ASSERT_TRUE(target.value()->ReadPixels(expected));
  int worst = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (i % 4 == 3) continue;
    worst = std::max(worst, std::abs(static_cast<int>(expected[i]) - static_cast<int>(pixels_[i])));
  }
  EXPECT_LE(worst, 3) << "the layer's colour and coverage compose as painting over the frame does";
}

// The interface changed in places (a figure at the top, a piece at the bottom, both, none): the
// frame shows the new interface everywhere, as the software renderer paints it, however little
// of the layer was sent again.
TEST_F(GlRendererTest, AnInterfaceChangedInPlacesIsShownWhole) {
  GameObject& canvas = SceneManager::CreateObject("Canvas");
  canvas.AddComponent<Canvas>().SetSortingOrder(0);
  auto piece = [&](const std::string& name, Rect rect, Color color) -> UIImage& {
    GameObject& g = SceneManager::CreateObject(name);
    g.transform().SetParent(&canvas.transform(), false);
    auto& rt = g.AddComponent<RectTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition({rect.x, rect.y});
    rt.SetSizeDelta({rect.width, rect.height});
    auto& image = g.AddComponent<UIImage>();
    image.color = color;
    return image;
  };
  UIImage& top = piece("Top", {10, 5, 100, 20}, Color(0.9f, 0.2f, 0.1f, 1));
  UIImage& bottom = piece("Bottom", {300, 230, 120, 30}, Color(0.1f, 0.4f, 0.9f, 0.5f));
  auto target = SurfaceTarget::Create(kW, kH);
  ASSERT_TRUE(target) << target.error();
  FrameRenderer software(*target.value());
  software.background = Color(0.07f, 0.08f, 0.11f);
  auto check = [&](const char* what) {
    Engine::Frame(1.0f / 60);
    Draw(std::nullopt);
    software.Draw(std::nullopt);
    std::vector<std::uint8_t> expected;
    ASSERT_TRUE(target.value()->ReadPixels(expected));
    int worst = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (i % 4 != 3) worst = std::max(worst, std::abs(static_cast<int>(expected[i]) - static_cast<int>(pixels_[i])));
    }
    EXPECT_LE(worst, 3) << what;
  };
  check("first frame");
  struct Change {
    const char* what;
    Color top, bottom;
  };
  const Change changes[] = {
      {"the top piece recoloured", Color(0.2f, 0.9f, 0.1f, 1), Color(0.1f, 0.4f, 0.9f, 0.5f)},
      {"the bottom piece recoloured", Color(0.2f, 0.9f, 0.1f, 1), Color(1, 1, 1, 0.25f)},
      {"both recoloured", Color(0.9f, 0.9f, 0.1f, 1), Color(0.9f, 0.1f, 0.9f, 1)},
      {"nothing changed", Color(0.9f, 0.9f, 0.1f, 1), Color(0.9f, 0.1f, 0.9f, 1)},
      {"both gone", Color(0, 0, 0, 0), Color(0, 0, 0, 0)},
      // Pieces that come back and pieces that go: both show.
      {"the top piece back", Color(0.9f, 0.9f, 0.1f, 1), Color(0, 0, 0, 0)},
      {"the top gone, the bottom back", Color(0, 0, 0, 0), Color(0.1f, 0.4f, 0.9f, 0.5f)},
  };
  for (const Change& c : changes) {
    top.color = c.top;
    bottom.color = c.bottom;
    check(c.what);
  }
}

}  // namespace

// Every call the interface paints with, on both renderers: the GPU's batch comes out as the
// software renderer's pixels, but for rounding, the pictures' filtering (the GPU smooths a
// stretched picture) and where glyphs overlap.
TEST_F(GlRendererTest, EveryInterfacePrimitiveIsDrawnAsTheSoftwareRendererDrawsIt) {
  auto picture = std::make_shared<Texture>(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) picture->SetPixel(x, y, Color(x / 15.0f, y / 15.0f, 0.5f, 0.4f + 0.6f * (x / 15.0f)));
  struct Case {
    const char* what;
    std::function<void(InterfacePainter&)> paint;
    int worst;         // the largest difference of a channel allowed
    double differing;  // the share of pixels allowed to differ by more than 24
  };
  // Slanted edges may differ by a pixel where a pixel's centre lies on them (the software
  // renderer steps along an edge, the GPU computes each pixel): a few pixels in a frame.
  const Case cases[] = {
      {"rectangles at fractions of pixels, opaque and see-through",
       [](InterfacePainter& p) {
         p.FillRect({10.3f, 12.7f, 100.4f, 40.2f}, Color(0.9f, 0.2f, 0.1f, 1));
         p.FillRect({60.5f, 30.5f, 80, 50}, Color(0.1f, 0.4f, 0.9f, 0.5f));
         p.OutlineRect({200, 20, 120, 60}, Color(1, 1, 0.2f, 0.8f), 3);
       },
       3, 0.0},
      {"polygons, triangles and circles",
       [](InterfacePainter& p) {
         const SDL_FPoint pentagon[5] = {{60, 100}, {120, 120}, {110, 190}, {40, 200}, {20, 140}};
         p.FillPolygon(pentagon, 5, Color(0.2f, 0.8f, 0.3f, 1));
         p.FillTriangle({200, 100}, {300, 130}, {230, 220}, Color(0.9f, 0.6f, 0.1f, 0.7f));
         p.FillCircle({380, 150}, 40, Color(0.8f, 0.8f, 0.9f, 1));
         p.FillCircle({440, 40}, 1, Color(1, 1, 1, 1));
       },
       255, 0.0005},
      {"gradients and rounded rectangles smoothed at their sides",
       [](InterfacePainter& p) {
         p.FillGradient({10, 10, 200, 100}, Color(0.1f, 0.2f, 0.9f, 1), Color(0.9f, 0.8f, 0.1f, 1));
         p.FillRoundedRect({230.4f, 15.2f, 180.5f, 60.3f}, 14, Color(0.3f, 0.7f, 0.3f, 1), Color(0.1f, 0.3f, 0.1f, 1));
         p.FillRoundedRect({40.7f, 140, 150, 90}, 30, Color(1, 1, 1, 0.4f), Color(1, 1, 1, 0.4f));
         p.FillRoundedRect({260, 120, 9, 120}, 40, Color(0.9f, 0.1f, 0.5f, 1), Color(0.9f, 0.1f, 0.5f, 1));
       },
       4, 0.0},
      {"pictures, stretched, cut and tinted, and over a polygon",
       [picture](InterfacePainter& p) {
         p.DrawPicture(picture, nullptr, {20, 20, 160, 160}, Color(1, 1, 1, 1));
         const SDL_Rect part{4, 2, 8, 10};
         p.DrawPicture(picture, &part, {200, 20, 80, 100}, Color(1, 0.5f, 0.5f, 0.8f));
         const SDL_FPoint points[4] = {{300, 140}, {460, 150}, {440, 260}, {310, 250}};
         const SDL_FPoint uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
         p.DrawPicturePolygon(picture, points, uvs, 4, Color(1, 1, 1, 1));
       },
       40, 0.05},
      {"texts in every corner, wrapped and not, in both faces",
       [](InterfacePainter& p) {
         const SDL_FRect box{10, 10, 460, 250};
         p.Text("Play", 28, box, TextAnchor::UpperLeft, false, Color(1, 1, 1, 1), FontFace::Display);
         p.Text("Coins 1250", 18, box, TextAnchor::UpperRight, false, Color(1, 0.85f, 0.2f, 1));
         p.Text("Wrapped words that run over several lines of a narrow box, centred", 16, {140, 60, 200, 120},
                TextAnchor::MiddleCenter, true, Color(0.9f, 0.9f, 1, 1));
         p.Text("Äpfel über Straße — ¿Dónde está? Ça va.", 15, box, TextAnchor::LowerLeft, false, Color(1, 1, 1, 0.8f));
         p.Text("Right-aligned lines\nof two sizes", 20, box, TextAnchor::LowerRight, true, Color(0.2f, 1, 0.4f, 1),
                FontFace::Display);
         p.Text("AVAWAY To Ty kerned", 24, box, TextAnchor::MiddleLeft, false, Color(1, 1, 1, 1));
         for (int i = 0; i < 6; ++i) {
           const SDL_FRect cell{10.0f + 75.0f * static_cast<float>(i), 180, 41.0f + static_cast<float>(i), 30};
           p.Text(i % 2 ? "X" : "$4.99", 19 + i, cell, TextAnchor::MiddleCenter, i % 3 == 0, Color(1, 1, 1, 1),
                  i < 3 ? FontFace::Display : FontFace::Body);
         }
       },
       255, 0.004},
      {"clips: drawn inside, and nothing under an empty one",
       [](InterfacePainter& p) {
         p.SetClip(SDL_Rect{50, 40, 100, 60});
         p.FillRoundedRect({20, 20, 200, 120}, 10, Color(0.9f, 0.3f, 0.3f, 1), Color(0.5f, 0.1f, 0.1f, 1));
         p.Text("Clipped text", 30, {20, 50, 300, 40}, TextAnchor::UpperLeft, false, Color(1, 1, 1, 1));
         p.SetClip(SDL_Rect{300, 100, 0, 50});
         p.FillRect({250, 80, 200, 100}, Color(1, 1, 1, 1));
         p.SetClip(std::nullopt);
         p.FillRect({300, 200, 40, 40}, Color(0.2f, 0.9f, 0.9f, 1));
       },
       255, 0.002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> software;
    PaintBoth(c.paint, software);
    ASSERT_EQ(software.size(), pixels_.size());
    int worst = 0;
    long differing = 0, painted = 0;
    for (std::size_t i = 0; i < software.size(); i += 4) {
      int pixelWorst = 0;
      for (std::size_t k = 0; k < 3; ++k)
        pixelWorst =
            std::max(pixelWorst, std::abs(static_cast<int>(software[i + k]) - static_cast<int>(pixels_[i + k])));
      worst = std::max(worst, pixelWorst);
      if (pixelWorst > 24) ++differing;
      if (software[i] != 18 || software[i + 1] != 20 || software[i + 2] != 28) ++painted;
    }
    const double share = static_cast<double>(differing) / static_cast<double>(kW * kH);
    EXPECT_GT(painted, 200) << "something was painted";
    // Shapes and texts share one texture: a run breaks only for a picture or a clip.
    EXPECT_LE(gl_->interfaceDrawer().drawCalls(), 4);
    EXPECT_LE(worst, c.worst);
    EXPECT_LE(share, c.differing) << differing << " pixels differ";
  }
}
