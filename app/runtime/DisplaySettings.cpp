#include "app/runtime/DisplaySettings.h"

namespace {

DisplaySettings* current = nullptr;

}  // namespace

DisplaySettings* DisplaySettings::Current() { return current; }

void DisplaySettings::SetCurrent(DisplaySettings* settings) { current = settings; }
