// The window module's entry point: what the program looks up after loading it.

#include "app/runtime/WindowModule.h"

#include "app/render/SdlFrontEnd.h"

namespace {

FrontEnd* Create(const AppOptions& options, bool headless) { return SdlFrontEnd::Create(options, headless).release(); }

const WindowModuleInfo kInfo = {kWindowModuleAbi, static_cast<std::uint32_t>(sizeof(AppOptions)), &Create};

}  // namespace

extern "C" const WindowModuleInfo* DeadlaneWindowModule() { return &kInfo; }
