#pragma once
// The device language of a desktop, from its locale settings: the engine's English name of the
// language ("French" for fr_FR.UTF-8), as the text resource's header names its columns.

#include <string>
#include <vector>

// The first of LC_ALL, LC_MESSAGES and LANG that is set decides (any may be null). The C and POSIX
// locales, and no setting at all, mean English; a language without an engine name is
// "Unknown".
std::string DeviceLanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);

// The same, from this process's environment.
std::string DeviceLanguageFromEnvironment();

// Every name a device may report, in alphabetical order ("Unknown" last).
std::vector<std::string> DeviceLanguageNames();

// The name as a device reports it ("French" for "french" or "FRENCH"); empty when it names no
// device language.
std::string DeviceLanguageName(const std::string& name);
