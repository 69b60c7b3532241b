#pragma once
// The texts the desktop stand-ins put on screens of their own (the store's confirmation, the
// test ads, the login and Play Games screens) in the player's language, as the real SDKs' screens follow the device's. The
// stand-ins sit below the game's language look-up, so the program connects it here once; a
// text it does not know, or a run without it, shows the English text.

#include <string>
#include <string_view>

#include "engine/Hook.h"

namespace StandInTexts {

// The English text's translation in the player's language ("" when there is none).
extern engine::Hook<std::string(std::string_view)> Translate;

// The text to show for `english`.
std::string Say(std::string_view english);

// The same for a text with a place for a value (`{name}` in "Continue as {name}"): each
// language puts the value where its word order wants it.
std::string Say(std::string_view english, std::string_view field, std::string_view value);

}  // namespace StandInTexts
