#pragma once
// The window module's interface with the program, checked like a plug-in's: the module exports
// one C function that returns its description, and the program reads the version first and
// nothing else unless it matches. The module is built from this same tree, but a module left
// over from an older build must be refused, not called with objects laid out differently.
// The module holds no copy of the engine or the game: it uses the program's own (the
// program exports every symbol the module takes from it), so there is one scene manager, one
// clock, one log.

#include <cstdint>

#include "app/runtime/AppOptions.h"

class FrontEnd;

// Raised whenever the description, FrontEnd's virtual functions or the meaning of `create`
// change.
inline constexpr std::uint32_t kWindowModuleAbi = 1;
inline constexpr const char* kWindowModuleFile = "libdeadlane_window.so";
inline constexpr const char* kWindowModuleEntry = "DeadlaneWindowModule";

struct WindowModuleInfo {
  std::uint32_t abi;  // kWindowModuleAbi as the module was built; read before anything else
  // The size of the options the module was built with: AppOptions grows often, and a module
  // built before it grew would read past the program's object.
  std::uint32_t optionsSize;
  // The front end for a run, or nullptr when it shows nothing after all (a windowed run whose
  // window did not open and that wants no pictures). `headless`: the program found no
  // display or was asked for none. The caller owns the result.
  FrontEnd* (*create)(const AppOptions& options, bool headless);
};

using WindowModuleEntry = const WindowModuleInfo* (*)();

extern "C" const WindowModuleInfo* DeadlaneWindowModule();
