// The kept window state (window.json in the data folder): any text reads without harm, every
// value read is in range, and what was read writes and reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/runtime/WindowState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const WindowState state = WindowState::FromJson(text);
  if (state.width.has_value() != state.height.has_value()) std::abort();
  if (state.width && (*state.width < WindowState::kMinSide || *state.width > WindowState::kMaxSide)) std::abort();
  if (state.height && (*state.height < WindowState::kMinSide || *state.height > WindowState::kMaxSide)) std::abort();
  if (state.x.has_value() != state.y.has_value()) std::abort();
  if (state.display && *state.display < 0) std::abort();
  if (!(WindowState::FromJson(state.ToJson()) == state)) std::abort();
  return 0;
}
