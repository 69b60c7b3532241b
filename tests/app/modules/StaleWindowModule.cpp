// A window module left over from another build: its description says so, through the version
// (STALE_ABI) or through the size of the options it was built with (STALE_OPTIONS). The program
// must refuse it before calling anything in it, so its front end ends the process if called.

#include <cstdlib>

#include "app/runtime/WindowModule.h"

namespace {

FrontEnd* Create(const AppOptions&, bool) { std::abort(); }

#if defined(STALE_ABI)
const WindowModuleInfo kInfo = {kWindowModuleAbi + 1, static_cast<std::uint32_t>(sizeof(AppOptions)), &Create};
#elif defined(STALE_OPTIONS)
const WindowModuleInfo kInfo = {kWindowModuleAbi, static_cast<std::uint32_t>(sizeof(AppOptions) - 8), &Create};
#endif

}  // namespace

extern "C" const WindowModuleInfo* DeadlaneWindowModule() { return &kInfo; }
