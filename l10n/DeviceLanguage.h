#pragma once
// The device language of a desktop, from its locale settings: the engine's English name of the
// language ("French" for fr_FR.UTF-8), as the text resource's header names its columns.

#include <string>

// The first of LC_ALL, LC_MESSAGES and LANG that is set decides (any may be null). The C and POSIX
// locales, and no setting at all, mean English; a language without an engine name is
// "Unknown".
std::string DeviceLanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);

// The same, from this process's environment.
std::string DeviceLanguageFromEnvironment();
