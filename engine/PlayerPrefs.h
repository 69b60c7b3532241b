#pragma once
// The preference store: typed keys (int, float, text) in one file in the persistent data
// folder, written atomically. A change is written behind the game: at most kSaveDelaySeconds
// of real time after it (a burst of changes makes one write), on a worker thread.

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
  // Writes the store to its file if anything changed, on the calling thread, after any write
  // under way; false when the write failed.
  static bool Save();
  // Hands a copy of the store to the worker now, if anything changed: the main thread only
  // copies, the worker writes. For moments whose changes must not wait (a scene load, a level
  // result).
  static void SaveInBackground();
  // Called once a frame by the engine: starts the write-behind when the oldest unsaved change
  // is kSaveDelaySeconds old, and takes in what finished writes report. Real time, so a game
  // paused by a time scale of zero saves as well.
  static void Update();
  // Returns once the copies handed to the worker are written (or failed), and takes in how
  // they went; unsaved changes stay unsaved.
  static void WaitForWrites();
  // Whether a change is not yet on disk (unsaved, waiting for the worker or being written).
  static bool SavePending();
  static constexpr double kSaveDelaySeconds = 1.0;

  // The file that holds the store.
  static std::string FilePath();
  // Forgets the in-memory store once the writes handed over are done; changes not yet handed
  // over are dropped. The next use reads the file again.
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
