#pragma once
// Parts of the program that pull in large libraries (the window with its renderer) are built
// as modules and loaded the first time a run needs them, so a run that never shows a window
// never maps those libraries. Modules live in the "modules" folder beside the
// folder of the running program (build/app/deadlane -> build/modules), or in the build's own.

#include <string>

#include "engine/Result.h"

namespace engine {

// The module's handle, loaded once and kept for the life of the process, or the reason it
// cannot be found or loaded.
Result<void*> LoadModule(const std::string& fileName);
// The address of a symbol the module exports, or nullptr.
void* ModuleSymbol(void* module, const char* name);

}  // namespace engine
