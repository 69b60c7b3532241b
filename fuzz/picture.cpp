// Downloaded creatives: any bytes either decode into a picture within the bounds or leave the
// texture exactly as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ui/ImageConversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::ImageConversion;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // A known, non-empty starting picture: a failed load that cleared or resized it would show
  // against the copy.
  engine::Texture texture(3, 2, engine::Color::white());
  const engine::Texture before = texture;
  const auto loaded = ImageConversion::LoadImage(texture, bytes);
  if (loaded) {
    // Four bytes a pixel: a 3 by 2 picture must hold 24. The sides are tested for zero and below
    // first, since a negative one cast to size_t would turn huge.
    if (texture.width <= 0 || texture.height <= 0 || texture.width > ImageConversion::kMaxSide ||
        texture.height > ImageConversion::kMaxSide ||
        texture.pixels.size() !=
            static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height) * 4 ||
        ImageConversion::Sniff(bytes) == ImageConversion::Format::Unknown) {
      std::abort();
    }
  } else if (loaded.error().empty() || texture.width != before.width || texture.height != before.height ||
             texture.pixels != before.pixels) {
    // Also reached when a failure gives no reason text.
    std::abort();
  }
  return 0;
}
