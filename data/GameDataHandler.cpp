#include "data/GameDataHandler.h"

#include "data/GameDataFile.h"
#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "hub/GameConstants_Vantor.h"

using engine::Log;

GameDataHandler* GameDataHandler::Instance = nullptr;
int GameDataHandler::failedSaves = 0;

void GameDataHandler::Awake() {
  Instance = this;
  GameData.reset();
}

void GameDataHandler::Start() { NoInternetLoadGameData(); }

void GameDataHandler::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void GameDataHandler::OnApplicationPause(bool paused) {
  if (paused) SetLocalData(GameConstants_Vantor::LocalGameDataPath(), GameData);
}

void GameDataHandler::OnApplicationQuit() { SetLocalData(GameConstants_Vantor::LocalGameDataPath(), GameData); }

void GameDataHandler::NoInternetLoadGameData() {
  const std::string& path = GameConstants_Vantor::LocalGameDataPath();
  RemoveStaleTemporaries(path);  // takes the older leftovers too
  const std::string json = ReadLocalGameData(path);
  std::optional<::GameData> stored = json.empty() ? std::nullopt : ::GameData::FromJson(json);
  if (!stored) {
    InitGameData();
    SetLocalData(path, GameData);
    return;
  }
  GameData = std::move(stored);
  CheckInItSave();
}

std::string GameDataHandler::getLocalGameData(const std::string& filepath) {
  engine::AtomicFile::RemoveLeftovers(filepath);
  return ReadLocalGameData(filepath);
}

std::string GameDataHandler::ReadLocalGameData(const std::string& filepath) {
  const GameDataFile::ReadResult read = GameDataFile::Read(filepath);
  if (isHeld(filepath)) heldPath_.clear();
  if (unusablePath_ == filepath) unusablePath_.clear();
  if (!read.record) {
    // A missing file is the first run. Any other file that holds no record is replaced by a
    // new one at the next save, after it has been moved aside.
    if (read.status != GameDataFile::ReadStatus::Missing) {
      unusablePath_ = filepath;
      unusableKind_ = std::string(GameDataFile::AsideKind(read.status));
      const bool unreadable = read.status == GameDataFile::ReadStatus::Unreadable;
      (unreadable ? Log::Error : Log::Warning)("GameData not loaded: " + read.message +
                                               "; it is moved aside before a new record is saved");
    }
    return "";
  }
  return read.record->ToJson();
}

bool GameDataHandler::MoveUnusableAside(const std::string& filePath) {
  const auto moved = GameDataFile::MoveAside(filePath, unusableKind_, engine::DateTime::UtcNow());
  unusablePath_.clear();
  if (!moved) {
    heldPath_ = filePath;
    // Said once in the run, however often a reload finds the same file again.
    if (heldLogged_ != filePath) {
      heldLogged_ = filePath;
      Log::Error("GameData not saved: " + moved.error() +
                 "; the file is kept as it is and this run's record is not saved");
    }
    return false;
  }
  movedAside_ = *moved;
  Log::Warning("GameData: the file that could not be used is kept as " + *moved);
  return true;
}

void GameDataHandler::InitGameData() {
  GameData.emplace();
  GameData->lastBenfitGivenDate = "";
}

bool GameDataHandler::SetLocalData(const std::string& filePath, const std::optional<::GameData>& gameData) {
  if (!GameData || !gameData) return false;
  if (unusablePath_ == filePath && !MoveUnusableAside(filePath)) {
    ++failedSaves;
    return false;
  }
  if (isHeld(filePath)) {
    ++failedSaves;
    return false;  // logged once, when the move failed
  }
  if (const auto written = GameDataFile::Write(filePath, *gameData); !written) {
    ++failedSaves;
    // Every save point tries again, so a lasting fault (a full disk) would say the same thing at
    // each one: each kind is said once until a save gets through.
    if (failing_.insert(written.error()).second) Log::Error("GameData not saved: " + written.error());
    return false;
  }
  if (!failing_.empty()) {
    failing_.clear();
    Log::Info("GameData saved again: " + filePath);
  }
  return true;
}

void GameDataHandler::CheckInItSave() {
  if (!GameData) return;
  if (!GameData->lastBenfitGivenDate) GameData->lastBenfitGivenDate = "";
  SetLocalData(GameConstants_Vantor::LocalGameDataPath(), GameData);
}

GameDataHandler::CloudChoice GameDataHandler::ChooseCloudCopy(const std::string& cloudText,
                                                              const std::string& localText) {
  if (!localText.empty()) return CloudChoice::Local;
  if (!cloudText.empty() && ::GameData::FromJson(cloudText)) return CloudChoice::Cloud;
  return CloudChoice::NewRecord;
}

GameDataHandler::CloudSync GameDataHandler::ReconcileCloudData(std::span<const std::uint8_t> slotBytes) {
  const std::string& path = GameConstants_Vantor::LocalGameDataPath();
  const std::string cloud = CloudText(slotBytes);
  const std::string local = getLocalGameData(path);
  CloudSync sync;
  sync.choice = ChooseCloudCopy(cloud, local);
  switch (sync.choice) {
    case CloudChoice::NewRecord:
      Log::Error("Local Data::::New Data");
      InitGameData();
      SetLocalData(path, GameData);
      Log::Error("Cloud Data::::New Data");
      break;
    case CloudChoice::Cloud:
      Log::Error("Cloud Data::::" + cloud);
      GameData = ::GameData::FromJson(cloud);
      CheckInItSave();
      return sync;
    case CloudChoice::Local:
      Log::Error("Local Data::::" + local);
      GameData = ::GameData::FromJson(local);
      CheckInItSave();
      if (!cloud.empty()) Log::Error("Cloud Data::::" + cloud);
      break;
  }
  if (GameData) sync.upload = CloudBytes(*GameData);
  return sync;
}

void GameDataHandler::RemoveStaleTemporaries(const std::string& filePath) {
  // Saves are synchronous, so at a load no temporary of this process belongs to a write in
  // progress either.
  engine::AtomicFile::RemoveLeftovers(filePath, engine::AtomicFile::Leftovers::AlsoThisProcess);
}

std::string GameDataHandler::CloudText(std::span<const std::uint8_t> slotBytes) {
  std::string text;
  text.reserve(slotBytes.size());
  for (std::uint8_t byte : slotBytes) text += byte < 0x80 ? static_cast<char>(byte) : '?';
  return text;
}

std::vector<std::uint8_t> GameDataHandler::CloudBytes(const ::GameData& data) {
  const std::string json = data.ToJson(true);
  return {json.begin(), json.end()};
}
