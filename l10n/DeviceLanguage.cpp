/*
 * Maps locale settings to the engine's language names and checks names against the same set.
 * DeviceLanguageFromLocale picks one setting, strips it to language and territory, and looks the
 * language up in kLanguages; DeviceLanguageNames derives the full list from that table, and
 * DeviceLanguageName searches the list. Chinese is handled outside the table, because its name
 * depends on the territory or script as well as the code.
 */
#include "l10n/DeviceLanguage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace {

struct Entry {
  std::string_view code;  // ISO 639-1, and the older codes some systems still use
  std::string_view name;
};

// Several codes may share a name, as "nb", "nn" and "no" do. A name added here also appears in
// DeviceLanguageNames.
constexpr Entry kLanguages[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
    {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
    {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
    {"he", "Hebrew"},        {"iw", "Hebrew"},        {"hi", "Hindi"},         {"hu", "Hungarian"},
    {"is", "Icelandic"},     {"id", "Indonesian"},    {"in", "Indonesian"},    {"it", "Italian"},
    {"ja", "Japanese"},      {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},
    {"nb", "Norwegian"},     {"nn", "Norwegian"},     {"no", "Norwegian"},     {"pl", "Polish"},
    {"pt", "Portuguese"},    {"ro", "Romanian"},      {"ru", "Russian"},       {"sr", "SerboCroatian"},
    {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sh", "SerboCroatian"}, {"sk", "Slovak"},
    {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},
    {"tr", "Turkish"},       {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast is needed because tolower is undefined for negative char values.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string DeviceLanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  std::string_view locale;
  for (const char* setting : {lcAll, lcMessages, lang}) {
    // An empty setting counts as unset, so an empty LC_ALL lets LC_MESSAGES or LANG decide.
    if (setting && *setting) {
      locale = setting;
      break;
    }
  }
  // language[_territory][.codeset][@modifier]
  const std::string_view base = locale.substr(0, locale.find_first_of(".@"));
  // Tested before lowering, so only these exact spellings match. A setting with nothing before its
  // codeset, such as ".UTF-8", also means English.
  if (base.empty() || base == "C" || base == "POSIX") return "English";
  const std::size_t cut = base.find_first_of("_-");
  const std::string code = Lower(base.substr(0, cut));
  // Without a separator, cut + 1 would wrap to 0 and repeat the language code as the territory.
  // "pt_BR.UTF-8" gives code "pt" and rest "br".
  const std::string rest = cut == std::string_view::npos ? "" : Lower(base.substr(cut + 1));
  if (code == "zh") {
    // "zh_TW" and "zh-Hant-HK" (rest "hant-hk") are traditional; plain "zh" and other territories
    // are simplified.
    const bool traditional = rest == "tw" || rest == "hk" || rest == "mo" || rest.starts_with("hant");
    return traditional ? "ChineseTraditional" : "ChineseSimplified";
  }
  for (const Entry& e : kLanguages) {
    if (e.code == code) return std::string(e.name);
  }
  return "Unknown";
}

std::string DeviceLanguageFromEnvironment() {
  return DeviceLanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::vector<std::string> DeviceLanguageNames() {
  // The Chinese names are seeded by hand because the table lacks them.
  std::vector<std::string> names = {"ChineseSimplified", "ChineseTraditional"};
  for (const Entry& e : kLanguages) {
    if (std::find(names.begin(), names.end(), e.name) == names.end()) names.emplace_back(e.name);
  }
  std::sort(names.begin(), names.end());
  // Added after the sort, which would otherwise place it before "Vietnamese".
  names.emplace_back("Unknown");
  return names;
}

std::string DeviceLanguageName(const std::string& name) {
  const std::string wanted = Lower(name);
  // The search ignores case but returns the list's spelling, so the result can be compared exactly
  // with a reported name.
  for (const std::string& known : DeviceLanguageNames()) {
    if (Lower(known) == wanted) return known;
  }
  return {};
}
