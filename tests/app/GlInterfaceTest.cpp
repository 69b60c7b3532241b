// The GPU interface's batch, built with no OpenGL context at all (so building it makes no GL
// call and may run apart from the thread that draws): pictures travel with a batch once and
// again only when their pixels change, and are let go when gone; glyphs go into the atlas once,
// and an atlas too small for a frame grows; clips become runs, an empty clip draws nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/render/GlInterface.h"
#include "engine/ui/Texture.h"

using engine::Color;

namespace {

TEST(GlInterfaceTest, PicturesTravelOnceAndAgainOnlyWhenTheyChange) {
  GlInterface ui;
  auto picture = std::make_shared<engine::Texture>(2, 2, Color(1, 0, 0, 1));
  picture->SetPixel(0, 1, Color(0, 1, 0, 0.5f));  // the top-left pixel (rows run from the bottom)
  auto paint = [&](InterfacePainter& p) { p.DrawPicture(picture, nullptr, {10, 10, 40, 40}, Color(1, 1, 1, 1)); };

  InterfaceBatch first = ui.Build(paint, 100, 100);
  ASSERT_EQ(first.pictures.size(), 1u);
  const InterfaceBatch::PictureUpload& upload = first.pictures[0];
  EXPECT_EQ(upload.width, 2);
  ASSERT_EQ(upload.rgba.size(), 16u);
  // Top row first, colour premultiplied by its opacity.
  EXPECT_EQ(upload.rgba[0], 0);
  EXPECT_EQ(upload.rgba[1], 128);
  EXPECT_EQ(upload.rgba[3], 128);
  EXPECT_EQ(upload.rgba[8], 255);
  ASSERT_EQ(first.runs.size(), 1u);
  EXPECT_EQ(first.runs[0].picture, upload.id);
  EXPECT_EQ(first.vertices.size(), 6u);

  InterfaceBatch again = ui.Build(paint, 100, 100);
  EXPECT_TRUE(again.pictures.empty()) << "an unchanged picture is not sent again";
  EXPECT_NE(again.serial, first.serial);

  picture->SetPixel(1, 1, Color(0, 0, 1, 1));
  InterfaceBatch changed = ui.Build(paint, 100, 100);
  ASSERT_EQ(changed.pictures.size(), 1u);
  EXPECT_EQ(changed.pictures[0].id, upload.id) << "the same texture, new pixels";

  const std::uint64_t id = upload.id;
  picture.reset();
  InterfaceBatch gone = ui.Build([](InterfacePainter&) {}, 100, 100);
  ASSERT_EQ(gone.released.size(), 1u);
  EXPECT_EQ(gone.released[0], id);
  EXPECT_EQ(ui.pictureCount(), 0u);

  // A picture that cannot be drawn is shown as nothing, not sent.
  auto broken = std::make_shared<engine::Texture>();
  broken->width = 4;
  broken->height = 4;
  InterfaceBatch none = ui.Build(
      [&](InterfacePainter& p) {
        EXPECT_FALSE(p.CanDraw(broken));
        p.DrawPicture(broken, nullptr, {0, 0, 10, 10}, Color(1, 1, 1, 1));
      },
      100, 100);
  EXPECT_TRUE(none.pictures.empty());
  EXPECT_TRUE(none.vertices.empty());
}

TEST(GlInterfaceTest, GlyphsGoIntoTheAtlasOnceAndAFullAtlasGrows) {
  GlInterface ui;
  auto text = [](int size) {
    return [size](InterfacePainter& p) {
      p.Text("Hello, road", size, {0, 0, 800, 200}, engine::TextAnchor::UpperLeft, false, Color(1, 1, 1, 1));
    };
  };
  InterfaceBatch first = ui.Build(text(20), 800, 600);
  if (first.vertices.empty()) GTEST_SKIP() << "no DejaVu font here";
  EXPECT_TRUE(first.atlasCleared);
  EXPECT_EQ(first.atlasSize, 1024);
  // The white corner and the eight different letters that show ink (the space shows none).
  EXPECT_EQ(first.glyphs.size(), 1u + 8u);
  EXPECT_EQ(first.vertices.size(), 10u * 6u);
  InterfaceBatch again = ui.Build(text(20), 800, 600);
  EXPECT_TRUE(again.glyphs.empty());
  EXPECT_FALSE(again.atlasCleared);

  // Many large sizes in one frame: more than the first atlas holds.
  auto many = [](InterfacePainter& p) {
    for (int size = 60; size <= 200; size += 10)
      p.Text("ABCDEFGHIJKLMNOPQRSTUVWXYZ", size, {0, 0, 8000, 400}, engine::TextAnchor::UpperLeft, false,
             Color(1, 1, 1, 1));
  };
  InterfaceBatch grown = ui.Build(many, 800, 600);
  EXPECT_GT(grown.atlasSize, 1024);
  EXPECT_TRUE(grown.atlasCleared);
  for (const InterfaceBatch::GlyphUpload& g : grown.glyphs) {
    ASSERT_LE(g.x + g.width, grown.atlasSize);
    ASSERT_LE(g.y + g.height, grown.atlasSize);
    ASSERT_EQ(g.coverage.size(), static_cast<std::size_t>(g.width * g.height));
  }
  for (const InterfaceBatch::Vertex& v : grown.vertices) {
    ASSERT_GE(v.u, 0.0f);
    ASSERT_LE(v.u, 1.0f);
    ASSERT_GE(v.v, 0.0f);
    ASSERT_LE(v.v, 1.0f);
  }
  // Every letter of every size is drawn.
  std::size_t quads = 0;
  for (int size = 60; size <= 200; size += 10) quads += 26;
  EXPECT_EQ(grown.vertices.size(), quads * 6);
}

TEST(GlInterfaceTest, ClipsBecomeRunsAndAnEmptyClipDrawsNothing) {
  GlInterface ui;
  InterfaceBatch batch = ui.Build(
      [](InterfacePainter& p) {
        p.FillRect({0, 0, 50, 50}, Color(1, 0, 0, 1));
        p.SetClip(SDL_Rect{10, 20, 30, 40});
        p.FillRect({0, 0, 50, 50}, Color(0, 1, 0, 1));
        p.FillCircle({25, 25}, 10, Color(0, 0, 1, 1));
        p.SetClip(SDL_Rect{10, 20, 0, 40});
        p.FillRect({0, 0, 50, 50}, Color(1, 1, 1, 1));
        p.SetClip(SDL_Rect{-20, 90, 200, 50});
        p.FillRect({0, 0, 100, 100}, Color(1, 1, 1, 0.5f));
        p.SetClip(std::nullopt);
        p.FillRect({0, 0, 1, 1}, Color(1, 1, 1, 0.001f));  // too faint to show
      },
      100, 100);
  ASSERT_EQ(batch.runs.size(), 3u);
  EXPECT_FALSE(batch.runs[0].clipped);
  EXPECT_EQ(batch.runs[0].count, 6u);
  EXPECT_TRUE(batch.runs[1].clipped);
  EXPECT_EQ(batch.runs[1].clip.x, 10);
  EXPECT_EQ(batch.runs[1].clip.h, 40);
  EXPECT_GT(batch.runs[1].count, 6u) << "the square and the circle share the run";
  // A clip reaching past the frame is cut to it.
  EXPECT_EQ(batch.runs[2].clip.x, 0);
  EXPECT_EQ(batch.runs[2].clip.y, 90);
  EXPECT_EQ(batch.runs[2].clip.w, 100);
  EXPECT_EQ(batch.runs[2].clip.h, 10);
  EXPECT_EQ(batch.runs[2].first + batch.runs[2].count, batch.vertices.size());
  // Half-transparent colours travel premultiplied.
  const InterfaceBatch::Vertex& faint = batch.vertices.back();
  EXPECT_EQ(faint.a, 128);
  EXPECT_EQ(faint.r, 128);
}

}  // namespace
