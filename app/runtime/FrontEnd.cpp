#include "app/runtime/FrontEnd.h"

#include <cstdlib>
#include <string>

#include "app/runtime/WindowModule.h"
#include "engine/Log.h"
#include "engine/Module.h"
#include "engine/Result.h"

using engine::Log;

namespace {

bool NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// The module's description once it is loaded and its version matches, or the reason it is
// not. A module is loaded once per process and never unloaded, so the front end's code stays
// mapped for as long as the program holds one.
engine::Result<const WindowModuleInfo*> LoadWindowModule() {
  const auto module = engine::LoadModule(kWindowModuleFile);
  if (!module) return engine::Error(module.error());
  auto entry = reinterpret_cast<WindowModuleEntry>(engine::ModuleSymbol(*module, kWindowModuleEntry));
  if (!entry) {
    return engine::Error(std::string(kWindowModuleFile) + " has no entry point " + kWindowModuleEntry);
  }
  const WindowModuleInfo* info = entry();
  if (!info || info->abi != kWindowModuleAbi) {
    return engine::Error(std::string(kWindowModuleFile) + " was built for window interface " +
                         (info ? std::to_string(info->abi) : std::string("(none)")) + ", this program uses " +
                         std::to_string(kWindowModuleAbi));
  }
  if (info->optionsSize != sizeof(AppOptions) || !info->create) {
    return engine::Error(
        std::string(kWindowModuleFile) + " was built from other sources than this program (options of " +
        std::to_string(info->optionsSize) + " bytes, here " + std::to_string(sizeof(AppOptions)) + ")");
  }
  return info;
}

}  // namespace

bool FrontEnd::DisplayAvailable() {
  return NonEmptyEnv("DISPLAY") || NonEmptyEnv("WAYLAND_DISPLAY") || NonEmptyEnv("SDL_VIDEODRIVER");
}

bool FrontEnd::Open(const AppOptions& options, std::unique_ptr<FrontEnd>& front) {
  front.reset();
  bool headless = options.headless;
  if (!headless && !DisplayAvailable()) {
    Log::Warning("no display (DISPLAY and WAYLAND_DISPLAY are unset): running headless");
    headless = true;
  }
  const bool pictures = options.wantsPictures(), scripted = !options.inject.empty();
  // A plain headless run neither draws nor takes window events: it maps none of it.
  if (headless && !pictures && !scripted) return true;

  const auto module = LoadWindowModule();
  if (!module) {
    const std::string& error = module.error();
    if (pictures || scripted) {
      Log::Error("cannot load the window module: " + error + ": " +
                 (pictures ? "no pictures can be drawn" : "the input steps cannot be fed"));
      return false;
    }
    Log::Warning("cannot load the window module: " + error + ": running headless");
    return true;
  }
  Log::Info("window module loaded");
  front.reset((*module)->create(options, headless));
  return true;
}
