#include "engine/ui/PictureRequest.h"

#include "engine/ui/ImageConversion.h"

namespace engine::PictureRequest {

std::shared_ptr<WebRequest> Start(const std::string& url) {
  auto request = WebRequest::Get(url);
  request->SetMaxBodyBytes(ImageConversion::kMaxEncodedBytes);
  request->Send();
  return request;
}

Result<void> Decode(const WebRequest& request, Texture& texture) {
  if (request.result() != WebRequest::Result::Success) return Result<void>::Failure(request.error());
  return ImageConversion::LoadImage(texture, request.text());
}

}  // namespace engine::PictureRequest
