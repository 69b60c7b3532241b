#include "data/GameDataHandler.h"

#include "data/GameDataFile.h"
#include "engine/Log.h"
#include "hub/GameConstants_Vantor.h"

using engine::Log;

GameDataHandler* GameDataHandler::Instance = nullptr;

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
    const std::string json = getLocalGameData(path);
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
    const GameDataFile::ReadResult read = GameDataFile::Read(filepath);
    if (!read.record) {
        // A missing file is the first run; anything else is replaced by a new record.
        if (read.status != GameDataFile::ReadStatus::Missing) Log::Warning("GameData not loaded: " + read.message);
        return "";
    }
    return read.record->ToJson();
}

void GameDataHandler::InitGameData() {
    GameData.emplace();
    GameData->lastBenfitGivenDate = "";
}

bool GameDataHandler::SetLocalData(const std::string& filePath, const std::optional<::GameData>& gameData) {
    if (!GameData || !gameData) return false;
    std::string error;
    if (!GameDataFile::Write(filePath, *gameData, &error)) {
        Log::Error("GameData not saved: " + error);
        return false;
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
