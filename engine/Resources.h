#pragma once
// Content shipped with the app, read by resource name from the assets folder under the
// application's data path.

#include <optional>
#include <string>

namespace engine {

class Resources {
 public:
  // The text of assets/NAME.txt; nothing when the name is not a plain resource name or the
  // file cannot be read (the reason is logged).
  static std::optional<std::string> LoadText(const std::string& name);
  // Where a resource of that name and extension lives.
  static std::string AssetPath(const std::string& name, const std::string& extension);
};

}  // namespace engine
