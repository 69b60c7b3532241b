#include "app/runtime/HeldKeys.h"

#include <cmath>
#include <vector>

using engine::Input;
using engine::KeyCode;

namespace {

constexpr std::int64_t kPadSources = std::int64_t{1} << 40;
// Axis controls after the buttons: each axis has a negative and a positive direction.
constexpr int kAxisBase = 64;

}  // namespace

KeyCode HeldKeys::KeyFor(PadButton button, bool driving) {
  switch (button) {
    case PadButton::A: return KeyCode::Return;
    case PadButton::B: return driving ? KeyCode::S : KeyCode::Escape;
    case PadButton::Back: return KeyCode::Escape;
    case PadButton::Start: return driving ? KeyCode::P : KeyCode::Submit;
    case PadButton::DpadUp: return KeyCode::UpArrow;
    case PadButton::DpadDown: return KeyCode::DownArrow;
    case PadButton::DpadLeft: return KeyCode::LeftArrow;
    case PadButton::DpadRight: return KeyCode::RightArrow;
    // The shoulders step the focus through a page's buttons, as Tab does.
    case PadButton::RightShoulder: return driving ? KeyCode::None : KeyCode::Tab;
    default: return KeyCode::None;
  }
}

HeldKeys::Source HeldKeys::PadSource(std::int32_t pad, int control) {
  return kPadSources + (static_cast<std::int64_t>(static_cast<std::uint32_t>(pad)) << 8) + control;
}

void HeldKeys::Hold(KeyCode key, Source source, bool down) {
  if (key == KeyCode::None) return;
  std::set<Source>& holders = holders_[key];
  const bool wasHeld = !holders.empty();
  if (down) {
    holders.insert(source);
  } else {
    holders.erase(source);
  }
  if (wasHeld != !holders.empty()) Input::SetKey(key, !holders.empty());
}

void HeldKeys::ReleaseSource(Source source) {
  const auto taken = taken_.find(source);
  if (taken == taken_.end()) return;
  const KeyCode key = taken->second;
  taken_.erase(taken);
  Hold(key, source, false);
}

void HeldKeys::Keyboard(std::int32_t sdlKey, KeyCode key, bool down) {
  const Source source = static_cast<std::uint32_t>(sdlKey);
  if (down) {
    taken_[source] = key;
    Hold(key, source, true);
  } else {
    ReleaseSource(source);
  }
}

void HeldKeys::Button(std::int32_t pad, PadButton button, bool down, bool driving) {
  const Source source = PadSource(pad, static_cast<int>(button));
  if (!down) {
    ReleaseSource(source);
    return;
  }
  if (taken_.contains(source)) return;
  const KeyCode key = KeyFor(button, driving);
  if (key == KeyCode::None) return;
  taken_[source] = key;
  Hold(key, source, true);
}

void HeldKeys::Axis(std::int32_t pad, PadAxis axis, float value, bool driving) {
  if (!std::isfinite(value)) return;
  const int base = kAxisBase + static_cast<int>(axis) * 2;
  // The key each direction of the axis stands for (None: that direction does nothing).
  KeyCode negative = KeyCode::None, positive = KeyCode::None;
  switch (axis) {
    case PadAxis::LeftX:
      negative = KeyCode::LeftArrow;
      positive = KeyCode::RightArrow;
      break;
    case PadAxis::LeftY:
      // Up and down move the focus on a page; at the wheel pushing the stick forward or
      // back does nothing (down would brake).
      if (!driving) {
        negative = KeyCode::UpArrow;
        positive = KeyCode::DownArrow;
      }
      break;
    case PadAxis::RightTrigger: positive = KeyCode::S; break;
    default: break;
  }
  const struct {
    Source source;
    KeyCode key;
    float amount;
  } directions[] = {{PadSource(pad, base), negative, -value}, {PadSource(pad, base + 1), positive, value}};
  for (const auto& d : directions) {
    const bool held = taken_.contains(d.source);
    if (!held && d.amount > kPressAt && d.key != KeyCode::None) {
      taken_[d.source] = d.key;
      Hold(d.key, d.source, true);
    } else if (held && d.amount < kReleaseAt) {
      ReleaseSource(d.source);
    }
  }
}

void HeldKeys::Unplug(std::int32_t pad) {
  std::vector<Source> sources;
  const Source first = PadSource(pad, 0), last = PadSource(pad, 255);
  for (const auto& [source, key] : taken_) {
    if (source >= first && source <= last) sources.push_back(source);
  }
  for (Source s : sources) ReleaseSource(s);
}

void HeldKeys::Clear() {
  for (auto& [key, holders] : holders_) {
    if (!holders.empty()) Input::SetKey(key, false);
    holders.clear();
  }
  taken_.clear();
}

bool HeldKeys::Held(KeyCode key) const {
  const auto it = holders_.find(key);
  return it != holders_.end() && !it->second.empty();
}
