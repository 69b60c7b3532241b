#include "engine/ui/PictureRequest.h"

#include <utility>

#include "engine/ui/ImageConversion.h"

namespace engine::PictureRequest {

std::shared_ptr<WebRequest> Start(const std::string& url, std::vector<std::string> schemes) {
  auto request = WebRequest::Get(url);
  request->SetMaxBodyBytes(ImageConversion::kMaxEncodedBytes);
  request->SetAllowedSchemes(std::move(schemes));
  request->Send();
  return request;
}

Result<void> Decode(const WebRequest& request, Texture& texture) {
  if (request.result() != WebRequest::Result::Success) return Result<void>::Failure(request.error());
  return ImageConversion::LoadImage(texture, request.text());
}

Result<void> Decode(const WebRequest& request, const std::shared_ptr<Texture>& texture, PictureBudget& budget) {
  if (request.result() != WebRequest::Result::Success) return Result<void>::Failure(request.error());
  return budget.Load(texture, request.text());
}

}  // namespace engine::PictureRequest
