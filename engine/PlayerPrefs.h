#pragma once
// The preference store: typed keys (int, float, text) in one file in the persistent data
// folder, written atomically.

#include <optional>
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the store to its file if anything changed; false when the write failed.
  static bool Save();

  // The file that holds the store.
  static std::string FilePath();
  // Forgets the in-memory store; the next use reads the file again.
  static void Unload();
  // Reads a store file's text; unreadable entries (another form, a number out of its type's
  // range) are dropped, each with a log line. Exposed for tests and fuzzing.
  static bool ParseInto(const std::string& text);
  // The int the store's file holds under `key` now, read from the disk: what the last save that
  // succeeded wrote. Nothing when the file, the key or an int under it is absent.
  static std::optional<int> StoredInt(const std::string& key);
  // Saves of this process whose write failed.
  static int FailedSaves();
};

}  // namespace engine
