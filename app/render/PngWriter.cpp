/*
 * Checks the frame's size, drops its alpha, encodes it into a string in memory and writes that
 * string out in one go, so a failed encoding leaves the target file untouched.
 */
#include "app/render/PngWriter.h"

#include <stb_image_write.h>

#include <filesystem>

#include "engine/AtomicFile.h"

namespace {

// The encoder may deliver the file in several pieces; context is the string that collects them.
void Append(void* context, void* data, int size) {
  if (size > 0)
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

engine::Result<void> PngWriter::Write(const std::string& path, int width, int height,
                                      const std::vector<std::uint8_t>& rgba) {
  const std::size_t expected =
      static_cast<std::size_t>(width > 0 ? width : 0) * static_cast<std::size_t>(height > 0 ? height : 0) * 4;
  // The conversion below indexes by expected, so a buffer of another size must stop here.
  if (width <= 0 || height <= 0 || rgba.size() != expected) {
    return engine::Error("no frame to write");
  }
  // Screens have no see-through parts; the frame's alpha channel is whatever blending left.
  std::vector<std::uint8_t> rgb(expected / 4 * 3);
  for (std::size_t i = 0, j = 0; i < expected; i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  std::string png;
  if (!stbi_write_png_to_func(Append, &png, width, height, 3, rgb.data(), width * 3)) {
    return engine::Error("the PNG encoder failed");
  }
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A failure here is not reported by itself; the result returned is that of the write below.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  return engine::AtomicFile::Write(path, png);
}
