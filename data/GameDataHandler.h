#pragma once
// Owns the player's live entitlement record and GameData.dat: loads it when it starts, saves
// it at the save points, and decides between the local file and the cloud copy.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/Component.h"

class GameDataHandler : public engine::Component {
 public:
  static GameDataHandler* Instance;

  // The live record; absent from wake-up until the first load.
  std::optional<::GameData> GameData;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Loads the record from GameData.dat, or creates and stores a new one.
  void NoInternetLoadGameData();
  // The JSON form of the record stored at `filepath`; "" when there is none or it cannot be used.
  // A file that exists but cannot be used (no permission, an I/O error, not a file, cut short,
  // another class, damaged) is noted: before the next save writes a record there it is moved
  // aside (GameDataFile::MoveAside), so that whatever it held stays on the disk for the player
  // or a later build. Where even that move fails the file is held: it is not written over for
  // the rest of the run, and the game goes on with a record in memory only.
  std::string getLocalGameData(const std::string& filepath);
  // Whether the save file at `filePath` is held that way.
  bool isHeld(const std::string& filePath) const { return !heldPath_.empty() && heldPath_ == filePath; }
  // Where the last unusable file was moved to, or "".
  const std::string& movedAsidePath() const { return movedAside_; }
  // Save points of the run whose record did not reach the disk (a failed write, or a held
  // file); the run's summary reports them.
  static int failedSaves;
  // Deletes the temporaries a write of GameData.dat that was cut short left in its folder.
  static void RemoveStaleTemporaries(const std::string& filePath);
  // A new record with lastBenfitGivenDate "". Does not save.
  void InitGameData();
  // Stores `gameData` at `filePath` in the save-file format; the old file stays whole until
  // the new one is complete. Writes nothing while the live record is absent. False when
  // nothing was written (a failed write is logged; the next save point tries again).
  bool SetLocalData(const std::string& filePath, const std::optional<::GameData>& gameData);
  // lastBenfitGivenDate absent becomes "", then the live record is saved.
  void CheckInItSave();

  // ---- the cloud copy: the record's JSON form as ASCII bytes in the Play Games saved game
  enum class CloudChoice {
    NewRecord,  // neither copy: a new record, saved here and uploaded
    Cloud,      // only the cloud copy: it is loaded and saved here; the slot is not rewritten
    Local,      // a local copy (with or without the cloud one): it wins and is uploaded
  };
  struct CloudSync {
    CloudChoice choice = CloudChoice::NewRecord;
    // What to commit to the slot, or nothing.
    std::optional<std::vector<std::uint8_t>> upload;
  };
  // A cloud text that does not hold a JSON object counts as no cloud copy.
  static CloudChoice ChooseCloudCopy(const std::string& cloudText, const std::string& localText);
  // Reads the local file, chooses, loads and saves the chosen record, writes the choice's log
  // lines and returns what the slot should receive.
  CloudSync ReconcileCloudData(std::span<const std::uint8_t> slotBytes);
  // The slot's bytes as text: bytes above 127 become '?', as an ASCII decoder reads them.
  static std::string CloudText(std::span<const std::uint8_t> slotBytes);
  // The record's JSON form with every non-ASCII letter escaped, so that ASCII holds it whole.
  static std::vector<std::uint8_t> CloudBytes(const ::GameData& data);

 private:
  // The same without the look for leftovers, for a caller that has just removed them.
  std::string ReadLocalGameData(const std::string& filepath);
  // Moves the unusable file noted at `filePath` aside; false (and the file held) when it stays.
  bool MoveUnusableAside(const std::string& filePath);

  std::string heldPath_;
  // The unusable file seen by the last read, and why.
  std::string unusablePath_;
  std::string unusableKind_;
  std::string movedAside_;
  std::string heldLogged_;
  // The errors of the failed writes since the last good one.
  std::set<std::string> failing_;
};
