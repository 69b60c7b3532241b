#include "engine/ui/PictureBudget.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/ImageConversion.h"

namespace engine {
namespace {

std::string Megabytes(std::size_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

std::size_t PixelBytes(const ImageConversion::Size& size) {
  return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4;
}

std::string Describe(const ImageConversion::Size& size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height) + " pixels take " + Megabytes(PixelBytes(size));
}

}  // namespace

PictureBudget::PictureBudget(std::size_t totalBytes, std::size_t shareBytes)
    : total_(totalBytes), share_(std::min(shareBytes, totalBytes)) {}

Result<void> PictureBudget::CheckShare(const ImageConversion::Size& size) const {
  if (PixelBytes(size) > share_) {
    return Error("picture too large: " + Describe(size) + ", over a picture's share of " + Megabytes(share_));
  }
  return {};
}

Result<ImageConversion::Size> PictureBudget::Measure(std::string_view bytes) const {
  Result<ImageConversion::Size> size = ImageConversion::Measure(bytes);
  if (!size) return size;
  DEADLANE_TRY(CheckShare(*size));
  return size;
}

Result<void> PictureBudget::CheckShare(std::string_view bytes) const {
  const Result<ImageConversion::Size> size = Measure(bytes);
  if (!size) return Error(size.error());
  return {};
}

std::size_t PictureBudget::HeldExcept(const Texture* except) const {
  std::size_t bytes = 0;
  std::erase_if(held_, [](const std::weak_ptr<const Texture>& t) { return t.expired(); });
  for (const auto& weak : held_) {
    const auto texture = weak.lock();
    if (texture && texture.get() != except) bytes += texture->pixels.size();
  }
  return bytes;
}

Result<void> PictureBudget::Load(const std::shared_ptr<Texture>& texture, std::string_view bytes) {
  if (!texture) return Error("no texture to load into");
  const Result<ImageConversion::Size> size = Measure(bytes);
  if (!size) return Error(size.error());
  std::lock_guard lock(mutex_);
  // A texture loaded again gives its old pixels up.
  const std::size_t held = HeldExcept(texture.get());
  if (held + PixelBytes(*size) > total_) {
    return Error("picture too large: " + Describe(*size) + ", and the others already take " + Megabytes(held) + " of " +
                 Megabytes(total_));
  }
  DEADLANE_TRY(ImageConversion::LoadImage(*texture, bytes));
  const bool known = std::any_of(held_.begin(), held_.end(), [&](const std::weak_ptr<const Texture>& t) {
    return !t.owner_before(texture) && !texture.owner_before(t);
  });
  if (!known) held_.push_back(texture);
  return {};
}

std::size_t PictureBudget::InUse() const {
  std::lock_guard lock(mutex_);
  return HeldExcept(nullptr);
}

}  // namespace engine
