#include "l10n/TextReader.h"

#include <algorithm>
#include <cctype>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "l10n/L10nLog.h"

namespace Localization {
namespace {

const bool kResetHooked = [] {
  engine::Engine::OnReset().ConnectForever([] {
    TextReader::Instance = nullptr;
    TextReader::numberOfLanguages = 0;
  });
  return true;
}();

// Every separator splits, so n separators give n + 1 parts, empty ones included.
void SplitInto(std::string_view text, char separator, std::vector<std::string_view>& parts) {
  parts.clear();
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Language names are the engine's English names of device languages, so ASCII rules suffice.
std::string UpperTrimmed(std::string_view s) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

void TextReader::Awake() {
  (void)kResetHooked;
  Instance = this;
  engine::SceneManager::DontDestroyOnLoad(gameObject());
  LoadResource();
}

void TextReader::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

bool TextReader::LoadResource() {
  multiLanguageTextAsset = engine::Resources::LoadText(resourceFileName);
  if (!multiLanguageTextAsset) {
    allLanguages.clear();
    splitTextsIntoLines.clear();
    allLangCombinedText.clear();
    numberOfLanguages = 0;
    L10nLog::ErrorOnce("language texts: resource " + resourceFileName + " is missing; every text shows its key");
    return false;
  }
  LoadFromText(*multiLanguageTextAsset);
  return true;
}

void TextReader::LoadFromText(std::string text) {
  allLanguages.clear();
  allLangCombinedText = std::move(text);
  SplitInto(allLangCombinedText, '\n', splitTextsIntoLines);

  std::vector<std::string_view> header;
  SplitInto(splitTextsIntoLines.front(), '\t', header);
  numberOfLanguages = static_cast<int>(header.size()) - 1;
  for (std::size_t i = 1; i < header.size(); ++i) allLanguages.emplace_back(UpperTrimmed(header[i]));
  if (numberOfLanguages == 0) {
    L10nLog::ErrorOnce("language texts: resource " + resourceFileName +
                       " names no language in its header; every text shows its key");
    return;
  }

  const std::size_t n = allLanguages.size();
  for (auto& language : allLanguages) language.keyValuePair.reserve(splitTextsIntoLines.size());
  std::vector<std::string_view> cells;
  for (std::size_t line = 1; line < splitTextsIntoLines.size(); ++line) {
    SplitInto(splitTextsIntoLines[line], '\t', cells);
    const std::string_view key = cells[0];
    // A short line ends the loading; the languages it has cells for still get its key.
    const std::size_t present = std::min(cells.size() - 1, n);
    for (std::size_t k = 0; k < present; ++k) {
      // The first line of a key wins: a repeated key leaves the table as it is.
      // One hash per cell: emplace keeps the entry already there.
      allLanguages[k].keyValuePair.emplace(key, cells[k + 1]);
    }
    if (cells.size() < n + 1) {
      const bool trailingBlank = line + 1 == splitTextsIntoLines.size() && splitTextsIntoLines[line].empty();
      if (!trailingBlank) {
        engine::Log::Warning("language texts: line " + std::to_string(line + 1) + " of " + resourceFileName + " has " +
                             std::to_string(cells.size()) + " of " + std::to_string(n + 1) +
                             " cells; the lines after it are not read");
      }
      break;
    }
  }
}

}  // namespace Localization
