/*
 * Turns a resource name into a path under the data folder and reads its text, checking the name
 * before touching the disk and returning nothing, with a logged error, on failure.
 */
#include "engine/Resources.h"

#include <filesystem>

#include "engine/Application.h"
#include "engine/AtomicFile.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Resource names may name sub-folders of assets/, but never leave it.
bool IsResourceName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
  std::size_t start = 0;
  // The loop also runs at start == size, so "maps/" yields an empty last part and is refused, as
  // are "a//b" and "../a".
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace

std::string Resources::AssetPath(const std::string& name, const std::string& extension) {
  return Application::dataPath() + "/assets/" + name + extension;
}

std::optional<std::string> Resources::LoadText(const std::string& name) {
  if (!IsResourceName(name)) {
    Log::Error("text resource name refused: '" + name + "'");
    return std::nullopt;
  }
  std::string path = AssetPath(name, ".txt");
  std::string text;
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec) || !AtomicFile::Read(path, text)) {
    Log::Error("text resource " + name + " not found at " + path);
    return std::nullopt;
  }
  return text;
}

}  // namespace engine
