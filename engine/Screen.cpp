/*
 * Holds one process-wide size and watched flag behind static accessors, all reaching the same
 * lazily built state through S().
 */
#include "engine/Screen.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {
namespace {

struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  bool watched = true;
};

ScreenState& S() {
  static ScreenState state;
  // A fresh engine (a new test) starts from the default size again.
  static const bool hooked = [] {
    // Connected once, on the first call to S(); until then the defaults hold anyway, so an earlier
    // reset misses nothing.
    Engine::OnReset().ConnectForever([] { state = ScreenState{}; });
    return true;
  }();
  (void)hooked;
  return state;
}

}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }

void Screen::SetSize(int width, int height) {
  S().width = std::max(1, width);
  S().height = std::max(1, height);
}

bool Screen::watched() { return S().watched; }
void Screen::SetWatched(bool watched) { S().watched = watched; }

}  // namespace engine
