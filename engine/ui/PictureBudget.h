#pragma once
// The memory a group of decoded pictures may take (pictures a server chose, whose size the
// program does not control): each picture at most its share, and the group's pictures alive at
// one time at most the whole. A picture over either is refused as too large from the size its
// header gives, before anything is decoded.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "engine/ui/ImageConversion.h"
#include "engine/ui/Texture.h"

namespace engine {

class PictureBudget {
 public:
  // Bytes of decoded pixels (four a pixel): `totalBytes` for all, `shareBytes` for one.
  PictureBudget(std::size_t totalBytes, std::size_t shareBytes);
  PictureBudget(const PictureBudget&) = delete;
  PictureBudget& operator=(const PictureBudget&) = delete;

  // Whether the picture in `bytes` passes ImageConversion's checks and takes no more than one
  // share. Reads nothing of the pictures held, so any thread may ask (a download's check).
  Result<void> CheckShare(std::string_view bytes) const;
  // The same for a picture of that size (ImageConversion::Measure): refused only for its size.
  Result<void> CheckShare(const ImageConversion::Size& size) const;
  // Decodes `bytes` into `texture` (as ImageConversion::LoadImage) if the picture fits its share
  // and what the group's other living pictures leave; the texture then counts against the
  // group for as long as it lives. On failure the texture is as it was.
  Result<void> Load(const std::shared_ptr<Texture>& texture, std::string_view bytes);
  // Bytes of pixels the group's living pictures take.
  std::size_t InUse() const;

  std::size_t totalBytes() const { return total_; }
  std::size_t shareBytes() const { return share_; }

 private:
  // The picture's size, refused when it is over one share.
  Result<ImageConversion::Size> Measure(std::string_view bytes) const;
  // Bytes the living pictures other than `except` take; forgets the ones gone. Under mutex_.
  std::size_t HeldExcept(const Texture* except) const;

  const std::size_t total_;
  const std::size_t share_;
  mutable std::mutex mutex_;
  mutable std::vector<std::weak_ptr<const Texture>> held_;
};

}  // namespace engine
