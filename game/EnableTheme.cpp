#include "game/EnableTheme.h"

int EnableTheme::index = 0;

void EnableTheme::Start() {
  if (!theme.empty()) {
    // Segments are meant to share one list length; a shorter list wraps rather than reading past its end.
    if (index < 0 || index >= static_cast<int>(theme.size())) index = 0;
    if (engine::GameObject* g = theme[static_cast<std::size_t>(index)].Get()) g->SetActive(true);
    ++index;
    if (index >= static_cast<int>(theme.size())) index = 0;
  }
  if (engine::GameObject* end = EndPoint.Get()) end->SetActive(false);
}

void EnableTheme::ShowEndPoint() {
  if (engine::GameObject* end = EndPoint.Get()) end->SetActive(true);
}
