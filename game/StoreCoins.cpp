/*
 * Logs the number of the pressed button and touches no balance.
 */
#include "game/StoreCoins.h"

#include <string>

#include "engine/Log.h"

void StoreCoins::Onbuttonclick(int num) { engine::Log::Info("coin store button " + std::to_string(num)); }
