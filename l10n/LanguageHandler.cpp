#include "l10n/LanguageHandler.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "l10n/L10nLog.h"
#include "l10n/Observer.h"
#include "l10n/TextReader.h"

namespace {

// The static list outlives an engine, so a reset has to drop its raw observer pointers and put the
// flag back to its start-up value.
const bool kResetHooked = [] {
  engine::Engine::OnReset().ConnectForever([] {
    LanguageHandler::observers.clear();
    LanguageHandler::isSceneLoading = true;
    L10nLog::Forget();
  });
  return true;
}();

// Returns the first handler whose object is active and not about to be destroyed, or null.
LanguageHandler* FindIn(engine::Scene& scene) {
  for (auto& object : scene.objects()) {
    if (!object->activeInHierarchy() || object->destroyRequested()) continue;
    if (auto* handler = object->GetComponent<LanguageHandler>()) return handler;
  }
  return nullptr;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// The cache is weak, so a destroyed handler reads as null and starts a new search, the active
// scene before the persistent one. A failed search caches null, and the next call searches again.
LanguageHandler* LanguageHandler::Instance() {
  if (LanguageHandler* cached = _instance.Get()) return cached;
  LanguageHandler* found = FindIn(engine::SceneManager::GetActiveScene());
  if (!found) found = FindIn(engine::SceneManager::PersistentScene());
  _instance = found;
  return found;
}

int LanguageHandler::currentLanguageIndex() { return engine::PlayerPrefs::GetInt(kLanguageIndexKey, 0); }

void LanguageHandler::SetCurrentLanguageIndex(int index) { engine::PlayerPrefs::SetInt(kLanguageIndexKey, index); }

std::string LanguageHandler::GetCurrentLanguageText(std::string_view key) {
  const Localization::TextReader* reader = Localization::TextReader::Instance;
  if (!reader) {
    L10nLog::ErrorOnce("language texts: no text reader; texts show their keys");
    return std::string(key);
  }
  const auto& languages = reader->allLanguages;
  if (languages.empty()) {
    L10nLog::ErrorOnce("language texts: the text resource has no language; texts show their keys");
    return std::string(key);
  }
  const int index = currentLanguageIndex();
  // With 3 languages, indexes 0 to 2 pass, while -1 and 3 give back the key.
  if (index < 0 || static_cast<std::size_t>(index) >= languages.size()) {
    L10nLog::ErrorOnce("language texts: stored language index " + std::to_string(index) + " is outside the " +
                       std::to_string(languages.size()) + " languages; texts show their keys");
    return std::string(key);
  }
  return languages[static_cast<std::size_t>(index)].ValueOfKey(key);
}

void LanguageHandler::SetLanguageIndex() {
  if (engine::PlayerPrefs::HasKey(kLanguageIndexKey)) {
    NoteStoredLanguageWins();
    UpdateLanguageText();
  } else {
    SetLanguageIndex(engine::Application::systemLanguage());
  }
}

void LanguageHandler::NoteStoredLanguageWins() {
  // The device language only picks the first start's language; a person who passes another one
  // to a data folder that already holds a language is told why the texts did not change.
  const Localization::TextReader* reader = Localization::TextReader::Instance;
  const std::string device = Upper(engine::Application::systemLanguage());
  const int index = currentLanguageIndex();
  if (!reader || device.empty() || index < 0 || static_cast<std::size_t>(index) >= reader->allLanguages.size()) return;
  const std::string& stored = reader->allLanguages[static_cast<std::size_t>(index)].name;
  if (stored == device) return;
  const bool known = std::any_of(reader->allLanguages.begin(), reader->allLanguages.end(),
                                 [&](const auto& language) { return language.name == device; });
  if (!known) return;
  static std::string noted;
  const std::string message = "language: the stored choice " + stored + " (" + kLanguageIndexKey + " " +
                              std::to_string(index) + ") is kept; the device language " + device +
                              " applies to a data folder without one";
  if (message == noted) return;
  noted = message;
  engine::Log::Info(message);
}

void LanguageHandler::SetLanguageIndex(const std::string& language) {
  const std::string wanted = Upper(language);
  if (const Localization::TextReader* reader = Localization::TextReader::Instance) {
    // Raising a negative count to 0 before the cast keeps it from turning into a huge unsigned
    // bound.
    const std::size_t count =
        std::min(reader->allLanguages.size(),
                 static_cast<std::size_t>(std::max(0, Localization::TextReader::numberOfLanguages)));
    for (std::size_t i = 0; i < count; ++i) {
      if (reader->allLanguages[i].name == wanted) {
        SetCurrentLanguageIndex(static_cast<int>(i));
        break;
      }
    }
  }
  UpdateLanguageText();
}

// The index is stored unchecked; one outside the languages makes GetCurrentLanguageText return
// keys.
void LanguageHandler::SetLanguageIndex(int indx) {
  SetCurrentLanguageIndex(indx);
  UpdateLanguageText();
}

void LanguageHandler::UpdateLanguageText() {
  // An observer's reaction may enable or disable others; those that left are skipped, those
  // that joined got their text when they were enabled.
  std::vector<engine::Weak<Observer>> snapshot(observers.begin(), observers.end());
  for (auto& weak : snapshot) {
    Observer* observer = weak.Get();
    // The weak pointer is null for an observer destroyed by an earlier one's reaction.
    if (!observer || !observer->isActiveAndEnabled()) continue;
    observer->OnLanguageChanged(GetCurrentLanguageText(observer->key));
  }
}

void LanguageHandler::OnLanguageChanged() { UpdateLanguageText(); }

void LanguageHandler::Awake() {
  (void)kResetHooked;
  _instance = this;
}

void LanguageHandler::OnEnable() {
  sceneLoaded_ = engine::SceneManager::sceneLoaded().Connect([](engine::Scene&) {
    UpdateLanguageText();
    isSceneLoading = false;
  });
  sceneUnloaded_ = engine::SceneManager::sceneUnloaded().Connect([](engine::Scene&) { isSceneLoading = true; });
}

void LanguageHandler::Start() { SetLanguageIndex(); }

// Unloads keep being heard while disabled, so a handler enabled again mid-load still knows a
// scene is on its way.
void LanguageHandler::OnDisable() { sceneLoaded_.Disconnect(); }

void LanguageHandler::OnDestroy() {
  // Another handler may have taken the cache over since, so only its current holder clears it.
  if (_instance.Get() == this) _instance.Reset();
}
