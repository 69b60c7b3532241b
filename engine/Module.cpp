/*
 * Finds a module file in a short list of folders, opens it with the dynamic loader and keeps the
 * handle under its file name, so a repeat request skips the search.
 */
#include "engine/Module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace engine {

namespace {

std::mutex gLock;
std::map<std::string, void*> gLoaded;

std::vector<std::filesystem::path> Folders() {
  std::vector<std::filesystem::path> folders;
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) folders.push_back(self.parent_path().parent_path() / "modules");
#ifdef DEADLANE_MODULE_DIR
  folders.emplace_back(DEADLANE_MODULE_DIR);
#endif
  return folders;
}

}  // namespace

Result<void*> LoadModule(const std::string& fileName) {
  // Held through the search and dlopen, so two threads asking for one module cannot both load it.
  std::lock_guard<std::mutex> lock(gLock);
  if (auto it = gLoaded.find(fileName); it != gLoaded.end()) return it->second;
  // Only fixed folders of our own are searched: a module is code, and no outside input names it.
  std::string tried;
  for (const auto& folder : Folders()) {
    const auto path = folder / fileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      tried += (tried.empty() ? "" : ", ") + path.string();
      continue;
    }
    // RTLD_NOW makes an unresolved function fail here, not at its first call; RTLD_LOCAL keeps the
    // module's symbols from libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A file that exists but fails to load ends the search; nothing is stored, so a later call
    // tries again.
    if (!handle) {
      // The loader's own text names the file already.
      const char* why = dlerror();
      return Error(why ? why : path.string() + ": cannot be loaded");
    }
    gLoaded[fileName] = handle;
    return handle;
  }
  return Error(fileName + " not found (looked in " + tried + ")");
}

void* ModuleSymbol(void* module, const char* name) { return module ? dlsym(module, name) : nullptr; }

}  // namespace engine
