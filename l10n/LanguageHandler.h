#pragma once
// The current language: a stored index into the text reader's languages, chosen from the
// device language on first start or by name or index later. Answers text look-ups for it and
// pushes texts to every enabled observer when the language changes and when a scene has
// finished loading.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Weak.h"

class Observer;

class LanguageHandler : public engine::Component {
 public:
  // Every enabled observer, in the order they were enabled.
  static inline std::vector<Observer*> observers;
  // True from start-up, and again from each scene unload, until the next scene has loaded.
  static inline bool isSceneLoading = true;

  static constexpr const char* kLanguageIndexKey = "LanguageIndex";

  // The live handler; looked up in the loaded scenes when none is cached.
  static LanguageHandler* Instance();

  // The index stored under "LanguageIndex" (0 when absent).
  static int currentLanguageIndex();
  static void SetCurrentLanguageIndex(int index);

  // The key's text in the current language, "" when the language lacks the key. With no
  // language to read from (no reader, a resource without languages, a stored index outside
  // them) the key itself is shown, and the problem is logged once.
  static std::string GetCurrentLanguageText(std::string_view key);

  // First start: the device language when nothing is stored, else the stored one.
  void SetLanguageIndex();
  // Logs, once, that a stored language overrides a different device language.
  static void NoteStoredLanguageWins();
  // Selects the first language of that name (case does not matter); without a match nothing
  // is stored. Observers are refreshed either way.
  void SetLanguageIndex(const std::string& language);
  // Stores the index and refreshes every observer.
  void SetLanguageIndex(int indx);

  // Sends every observer, in list order, its key's text in the current language.
  static void UpdateLanguageText();
  void OnLanguageChanged();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static inline engine::Weak<LanguageHandler> _instance;
  engine::Connection sceneLoaded_;
  engine::Connection sceneUnloaded_;
};
