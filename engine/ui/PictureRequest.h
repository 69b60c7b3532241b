#pragma once
// A picture fetched through a web request (an http, https or file address, so a slow disk holds
// no frame either), its body refused as it arrives once it is larger than the decoder takes.

#include <memory>
#include <string>

#include "engine/Result.h"
#include "engine/WebRequest.h"
#include "engine/ui/Texture.h"

namespace engine::PictureRequest {

// The request, sent; the caller waits until it is done.
std::shared_ptr<WebRequest> Start(const std::string& url);
// The finished request's picture decoded into the texture, or why there is none.
Result<void> Decode(const WebRequest& request, Texture& texture);

}  // namespace engine::PictureRequest
