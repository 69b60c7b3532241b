#pragma once
// Base of the scene components that show one key's text (or one picture per language) and
// re-skin themselves when the language changes or a scene has finished loading. Enabled
// observers are listed in LanguageHandler::observers.

#include <string>

#include "engine/Component.h"

class Observer : public engine::Component {
 public:
  // The key whose text the observer shows.
  std::string key;

  // Receives the current language's text for key.
  virtual void OnLanguageChanged(const std::string& value) = 0;

  // Shows another key: an enabled observer takes its text at once (while a scene is loading
  // it shows the key until the refresh at the load's end); a disabled one when it is enabled.
  void SetKey(std::string newKey);

  // Joins the list and, unless a scene is loading, shows its text at once (while a scene
  // loads, the refresh at its end brings the text). Final, so no subclass forgets to join.
  void OnEnable() final;
  void OnDisable() final;
};
