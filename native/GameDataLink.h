#pragma once
// Whether this build has the game data handler (the entitlement record's owner). Code that
// reads or writes the record compiles its record steps only then; without it, the record is
// absent, as when the handler is missing from the scene.

#if __has_include("data/GameDataHandler.h")
#include "data/GameDataHandler.h"
#define DEADLANE_GAME_DATA 1
#else
#define DEADLANE_GAME_DATA 0
#endif
