// The GL thread on Mesa's software OpenGL under a virtual display, in-process: a frame read
// back while the thread runs is the frame asked for and the one the window shows; a resized
// window is drawn and read back whole at its new size; stopping with frames still handed over
// neither hangs nor keeps the context; a renderer refused on the thread is said, and the
// context is back on the caller's thread to go on with.
// Skipped only when Xvfb is missing and DEADLANE_NO_XVFB=1 says that is expected.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/render/FrameRenderer.h"
#include "app/render/GlFrameBuilder.h"
#include "app/render/GlInterface.h"
#include "app/render/GlRenderer.h"
#include "app/render/GlThread.h"
#include "app/render/SurfaceTarget.h"
#include "app/render/WindowTarget.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/render/Visual.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/WindowTest.h"
#include "tests/support/Xvfb.h"
// Xlib last (SDL_syswm.h brings it in): its macros (None, Bool, Status) would rename what other
// headers declare.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace engine;

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#include <sanitizer/lsan_interface.h>
// As in GlRendererTest: what the driver and the display's libraries keep for the life of the
// process is not this program's leak. The driver also keeps a little for each thread that made
// a context current (the GL thread here), where disabling the check on this thread does not
// reach; those are told apart by their library (GlRendererTest's suppressions), which must
// still be loaded when the check runs at the end: SDL lets the driver go with each display.
struct DriverAllocations {
  DriverAllocations() { __lsan_disable(); }
  ~DriverAllocations() { __lsan_enable(); }
  static void KeepDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
          const std::string name = info->dlpi_name ? info->dlpi_name : "";
          for (const char* part : {"_dri.so", "libLLVM", "libgallium", "libGLX_mesa", "libglapi"}) {
            if (name.find(part) != std::string::npos) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
          }
          return 0;
        },
        nullptr);
  }
};
#else
struct DriverAllocations {
  static void KeepDriverLoaded() {}
};
#endif

namespace {

class GlThreadTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    testsupport::StartXvfb(xvfb_, 800, 600);
    if (IsSkipped() || HasFailure()) return;
    testsupport::UseDisplayHere(*xvfb_);
    untracked_ = std::make_unique<DriverAllocations>();
    XInitThreads();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    sdl_ = true;
    WindowTarget::Placement placement;
    placement.width = 320;
    placement.height = 180;
    auto window = WindowTarget::CreateGl("test", placement);
    ASSERT_TRUE(window) << window.error();
    window_ = std::move(window).value();
    DriverAllocations::KeepDriverLoaded();
    SetSize(window_->width(), window_->height());

    // A road with a tower on it, seen from behind, and one piece of interface in the corner
    // whose colour tells the frames apart.
    canvas_ = &SceneManager::CreateObject("Canvas");
    canvas_->AddComponent<Canvas>().SetSortingOrder(0);
    GameObject& mark = SceneManager::CreateObject("Mark");
    mark.transform().SetParent(&canvas_->transform(), false);
    auto& rt = mark.AddComponent<RectTransform>();
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0, 1});
    rt.SetAnchoredPosition({4, -4});
    rt.SetSizeDelta({40, 24});
    mark_ = &mark.AddComponent<UIImage>();
    for (auto [name, shape, at, size] :
         {std::tuple{"Road", engine::Visual::Shape::Flat, Vector3(0, 0, 40), Vector3(12, 0, 120)},
          std::tuple{"Tower", engine::Visual::Shape::Box, Vector3(0, 0, 20), Vector3(2, 6, 2)}}) {
      GameObject& g = SceneManager::CreateObject(name);
      auto& v = g.AddComponent<engine::Visual>();
      v.shape = shape;
      v.size = size;
      v.color = Color(0.6f, 0.6f, 0.6f);
      if (shape != engine::Visual::Shape::Flat) v.offset = {0, size.y / 2, 0};
      g.transform().SetPosition(at);
    }
  }

  void TearDown() override {
    gl_.reset();
    builder_.reset();
    glInterface_.reset();
    interface_.reset();
    layer_.reset();
    window_.reset();
    if (sdl_) SDL_Quit();
    untracked_.reset();
    xvfb_.reset();
    EngineTest::TearDown();
  }

  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
    engine::Screen::SetSize(width, height);
    interface_.reset();
    auto layer = SurfaceTarget::Create(width, height);
    ASSERT_TRUE(layer) << layer.error();
    layer_ = std::move(layer).value();
    interface_ = std::make_unique<FrameRenderer>(*layer_);
    if (!glInterface_) glInterface_ = std::make_unique<GlInterface>();
    layerNew_ = true;
  }

  void StartThread(GlThread::RendererFactory factory = nullptr) {
    auto gl = GlThread::Start(window_->sdlWindow(), window_->glContext(), std::move(factory));
    ASSERT_TRUE(gl) << gl.error();
    gl_ = std::move(gl).value();
    builder_ = std::make_unique<GlFrameBuilder>(gl_->settings().shadowSize);
  }

  // The colour the corner piece has in frame n (sRGB bytes), one the frames do not share.
  static Color MarkColor(int n) {
    return Color(static_cast<float>((n * 37) % 200 + 40) / 255.0f, static_cast<float>((n * 91) % 200 + 40) / 255.0f,
                 static_cast<float>((n * 53) % 200 + 40) / 255.0f, 1);
  }

  // Frame n: the camera a little further down the road, the corner piece in its colour.
  void Hand(int n, bool readBack) {
    mark_->color = MarkColor(n);
    Engine::Frame(1.0f / 60);
    const InterfaceBatch batch = glInterface_->Build(interface_->interface(), width_, height_);
    WorldView::View view;
    view.position = {0, 5, -6.0f + 0.1f * static_cast<float>(n)};
    view.rotation = Quaternion::Euler(15, 0, 0);
    builder_->Build(view, Color(0.07f, 0.08f, 0.11f), width_, height_, batch, gl_->frame());
    layerNew_ = false;
    gl_->frame().readBack = readBack;
    ASSERT_TRUE(gl_->Submit());
  }

  // What the X server shows in the window, as RGBA rows from the top.
  std::vector<std::uint8_t> Shown(int& width, int& height) {
    std::vector<std::uint8_t> rgba;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_->sdlWindow(), &info) || info.subsystem != SDL_SYSWM_X11) return rgba;
    ::Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    XGetWindowAttributes(display, info.info.x11.window, &attributes);
    width = attributes.width;
    height = attributes.height;
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return rgba;
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        out[0] = static_cast<std::uint8_t>((p >> 16) & 0xff);
        out[1] = static_cast<std::uint8_t>((p >> 8) & 0xff);
        out[2] = static_cast<std::uint8_t>(p & 0xff);
        out[3] = 255;
      }
    }
    XDestroyImage(image);
    return rgba;
  }

  static int Worst(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (i % 4 != 3) worst = std::max(worst, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
    }
    return worst;
  }

  static void ExpectMark(const std::vector<std::uint8_t>& rgba, int width, int n, const char* what) {
    // The middle of the corner piece (4..44 × 4..28 from the top left).
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(16) * width + 24) * 4];
    const Color c = MarkColor(n);
    EXPECT_NEAR(p[0], c.r * 255, 2) << what;
    EXPECT_NEAR(p[1], c.g * 255, 2) << what;
    EXPECT_NEAR(p[2], c.b * 255, 2) << what;
  }

  std::unique_ptr<testsupport::Xvfb> xvfb_;
  std::unique_ptr<DriverAllocations> untracked_;
  bool sdl_ = false;
  std::unique_ptr<WindowTarget> window_;
  std::unique_ptr<GlThread> gl_;
  std::unique_ptr<GlFrameBuilder> builder_;
  std::unique_ptr<SurfaceTarget> layer_;
  std::unique_ptr<FrameRenderer> interface_;
  std::unique_ptr<GlInterface> glInterface_;
  GameObject* canvas_ = nullptr;
  UIImage* mark_ = nullptr;
  int width_ = 0, height_ = 0;
  bool layerNew_ = true;
};

// Frames handed over back to back, one of them to be read back: the picture is that frame's
// (not the one before, not one after), and it is what the window shows once it is shown.
TEST_F(GlThreadTest, AFrameReadBackWhileTheThreadDrawsIsTheFrameAskedForAndTheOneShown) {
  StartThread();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const int asked = 10 * round + 7;
    for (int n = 10 * round; n <= asked; ++n) Hand(n, n == asked);
    ASSERT_TRUE(gl_->Wait());
    std::vector<std::uint8_t> read;
    int w = 0, h = 0;
    ASSERT_TRUE(gl_->ReadBack(read, w, h));
    ASSERT_EQ(w, width_);
    ASSERT_EQ(h, height_);
    ExpectMark(read, w, asked, "the frame read back is the one asked for");
    int sw = 0, sh = 0;
    const std::vector<std::uint8_t> shown = Shown(sw, sh);
    ASSERT_EQ(sw, w);
    ASSERT_EQ(sh, h);
    EXPECT_LE(Worst(read, shown), 1) << "the frame read back is the frame shown";
    // A few more frames, none read back: the picture kept is still the one asked for.
    for (int n = asked + 1; n < asked + 3; ++n) Hand(n, false);
    ASSERT_TRUE(gl_->Wait());
    ASSERT_TRUE(gl_->ReadBack(read, w, h));
    ExpectMark(read, w, asked, "the picture kept is the one asked for");
  }
  EXPECT_FALSE(gl_->failed());
  const GlThread::Stats stats = gl_->stats();
  EXPECT_EQ(stats.drawn, stats.shown);
  EXPECT_GE(stats.drawn, 24);
}

// The window made larger and smaller while the thread draws: each frame is drawn at the size
// it was built for, the interface sent whole again at the new size and read back whole.
TEST_F(GlThreadTest, AResizedWindowIsDrawnAndReadBackWholeAtItsNewSize) {
  StartThread();
  int n = 0;
  for (auto [w, h] : {std::pair{480, 300}, std::pair{200, 120}, std::pair{320, 180}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    for (int i = 0; i < 3; ++i) Hand(n++, false);
    window_->Resize(w, h);
    for (int tries = 0; tries < 200 && (window_->width() != w || window_->height() != h); ++tries) {
      SDL_PumpEvents();
      SDL_Delay(5);
    }
    ASSERT_EQ(window_->width(), w);
    SetSize(window_->width(), window_->height());
    // A piece in the far corner of the new size tells a layer cut at the old size apart.
    GameObject& corner = SceneManager::CreateObject("Corner" + std::to_string(n));
    corner.transform().SetParent(&canvas_->transform(), false);
    auto& rt = corner.AddComponent<RectTransform>();
    rt.SetAnchors({1, 1}, {1, 1});
    rt.SetPivot({1, 1});
    rt.SetAnchoredPosition({-2, -2});
    rt.SetSizeDelta({20, 20});
    corner.AddComponent<UIImage>().color = Color(1, 0, 1, 1);
    Hand(n++, false);
    Hand(n++, true);
    ASSERT_TRUE(gl_->Wait());
    std::vector<std::uint8_t> read;
    int rw = 0, rh = 0;
    ASSERT_TRUE(gl_->ReadBack(read, rw, rh));
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    ExpectMark(read, rw, n - 1, "the corner piece at the top left");
    const std::uint8_t* far = &read[(static_cast<std::size_t>(8) * rw + (rw - 10)) * 4];
    EXPECT_GT(far[0], 240) << "the far corner's piece, drawn at the new size";
    EXPECT_LT(far[1], 15);
    EXPECT_GT(far[2], 240);
    int sw = 0, sh = 0;
    EXPECT_LE(Worst(read, Shown(sw, sh)), 1) << "what is read back is what is shown";
    engine::Object::Destroy(corner);
  }
}

// Stopped with frames still handed over (one being drawn, one waiting): the thread ends at
// once without drawing the waiting one, and the context is current on this thread again, so
// the window can draw on, or let it go.
TEST_F(GlThreadTest, StoppingWithFramesPendingEndsAndGivesTheContextBack) {
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    StartThread();
    for (int n = 0; n < 3; ++n) Hand(n, round % 2 == 1 && n == 2);
    builder_.reset();
    gl_.reset();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), window_->glContext());
  }
  // The context still draws here.
  auto renderer = GlRenderer::Create();
  ASSERT_TRUE(renderer) << renderer.error();
}

// The renderer refused on the thread (a driver that cannot compile its programs, say): the
// start says why, and the context is current on the caller's thread, which can go on with it
// (here: start the thread again with a renderer that can be made).
TEST_F(GlThreadTest, ARendererRefusedOnTheThreadIsSaidAndTheContextComesBack) {
  auto refused = GlThread::Start(
      window_->sdlWindow(), window_->glContext(),
      []() -> engine::Result<std::unique_ptr<GlRenderer>> { return engine::Error("refused for the test"); });
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "refused for the test");
  EXPECT_EQ(SDL_GL_GetCurrentContext(), window_->glContext());
  StartThread();
  Hand(0, true);
  ASSERT_TRUE(gl_->Wait());
  std::vector<std::uint8_t> read;
  int w = 0, h = 0;
  ASSERT_TRUE(gl_->ReadBack(read, w, h));
  ExpectMark(read, w, 0, "drawn on the thread started again");
}

}  // namespace
