#pragma once
// Decodes PNG and JPEG files into textures. The bytes usually come from a download, so they
// are checked before anything is decoded: the format by its signature, the size of the file,
// and the picture's dimensions read from its header.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Result.h"
#include "engine/ui/Texture.h"

namespace engine {

class ImageConversion {
 public:
  // Larger files are refused before they are looked at.
  static constexpr std::size_t kMaxEncodedBytes = std::size_t{8} << 20;
  // Either side larger, or more pixels in all, and the picture is refused before decoding.
  static constexpr int kMaxSide = 4096;
  static constexpr long long kMaxPixels = 4096LL * 4096LL;

  enum class Format { Unknown, Png, Jpeg };
  static Format Sniff(std::string_view bytes);

  // Walks a JPEG's marker segments (and the coded data between them) and checks the Huffman
  // tables: the decoder this build uses writes past its tables when a table lists more than 256
  // codes, so such a file must never reach it.
  // `reachedEnd`, when given, tells whether the walk met the end-of-image marker: a file cut
  // short still decodes (the decoder fills in what is missing) but lacks it.
  static bool JpegStructureSane(std::string_view bytes, bool* reachedEnd = nullptr);

  // Walks a PNG's chunks: none may claim more bytes than the file still holds. The decoder this
  // build uses grows its buffer to a chunk's claimed length before reading it, so a few hundred
  // bytes claiming a 2 GB chunk would cost that much memory.
  static bool PngStructureSane(std::string_view bytes);

  // The PNG without its empty image-data chunks, or nullopt when it has none (the usual case).
  // An empty chunk carries no data, so the picture is the same; the decoder this build uses
  // does pointer arithmetic on a buffer it has not allocated yet when the first image-data
  // chunk is empty, which is undefined behaviour.
  static std::optional<std::string> WithoutEmptyPngData(std::string_view bytes);

  struct Size {
    int width = 0;
    int height = 0;
  };
  // The picture's size as its header gives it, after every check LoadImage makes before it
  // decodes: what a picture will take can be known without decoding it.
  static Result<Size> Measure(std::string_view bytes);

  // Replaces the texture's size and pixels with the decoded picture, the way a texture loads an
  // encoded image. On any failure the texture stays as it was, and the error says what was wrong.
  static Result<void> LoadImage(Texture& texture, std::string_view bytes);
  // Whether LoadImage would take the file, found by decoding it as LoadImage does but into one
  // grey channel that is dropped at once: a check of a download costs a quarter of the
  // picture's memory and none of the copy a texture needs.
  static Result<void> Decodes(std::string_view bytes);

 private:
  using Pixels = std::unique_ptr<unsigned char, void (*)(void*)>;
  // The checks and the decode LoadImage and Decodes share: the pixels, rows top first,
  // `channels` bytes each.
  static Result<Pixels> Decode(std::string_view bytes, int channels, int& width, int& height);
};

}  // namespace engine
