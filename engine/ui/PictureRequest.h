#pragma once
// A picture fetched through a web request (an http, https or file address, so a slow disk holds
// no frame either), its body refused as it arrives once it is larger than the decoder takes.

#include <memory>
#include <string>
#include <vector>

#include "engine/Result.h"
#include "engine/WebRequest.h"
#include "engine/ui/PictureBudget.h"
#include "engine/ui/Texture.h"

namespace engine::PictureRequest {

// The request, sent; the caller waits until it is done. `schemes` as for
// WebRequest::SetAllowedSchemes: an address taken from a served answer allows the web's only.
std::shared_ptr<WebRequest> Start(const std::string& url, std::vector<std::string> schemes = WebRequest::AllSchemes());
// The finished request's picture decoded into the texture, or why there is none.
Result<void> Decode(const WebRequest& request, Texture& texture);
// The same, the decoded pixels counted against `budget` (refused from the header when over it).
Result<void> Decode(const WebRequest& request, const std::shared_ptr<Texture>& texture, PictureBudget& budget);

}  // namespace engine::PictureRequest
