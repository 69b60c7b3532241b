// The test helper program: does, in a fresh process that the test can kill or limit, what a test
// needs done there. The tests start it through tests/support/Helper.h.
//
//   deadlane-test-helper MODE ARGS...
//
// The save loops report on standard output, as native-endian 32-bit numbers: first the round
// they start from (once ready, so that a kill the test times lands in the work, not in the
// start-up), then each round's number once its save has returned; they run until killed. The
// other modes exit 0 when everything held and otherwise with the bits their test explains; 64
// is a usage error.

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/GameDataFile.h"
#include "engine/AtomicFile.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "tests/ads/HouseAdFixture.h"
#include "tests/data/GameDataHandlerFixture.h"
#include "tests/data/Numbered.h"
#include "tests/engine/PrefsRounds.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;

constexpr int kUsage = 64;

void Report(int value) {
  if (::write(1, &value, sizeof value) != sizeof value) std::_Exit(3);
}

// A fixture of the tests, set up in the data folder of the test that started this program.
template <class Fixture>
class InFolder : public Fixture {
 public:
  explicit InFolder(const std::string& folder) {
    this->dataDir_ = folder;
    this->SetUp();
  }
  void TestBody() override {}
};

// A file size limit below what the save needs: the disk filling up. Writing past it fails with
// EFBIG instead of killing the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { Lift(); }
  void Lift() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

// Saves preference stores FIRST+1, FIRST+2, ... in DIR.
class PrefsSaveLoop : public EngineTest {
 public:
  int Run(int first) {
    for (int k = first + 1;; ++k) {
      prefsrounds::Fill(k);
      if (!PlayerPrefs::Save()) return 2;
      Report(k);
    }
  }
};

// Saves store 2 and a name in DIR with no room: bit 1 the save reported success, 2 the file
// changed, 4 values were lost from memory, 8 the save with room again failed.
int PrefsFullDisk(const std::string& folder) {
  InFolder<EngineTest> fixture(folder);
  std::string before;
  if (!engine::AtomicFile::Read(PlayerPrefs::FilePath(), before)) return 16;
  FileSizeLimit full(512);  // below the store's size
  prefsrounds::Fill(2);
  PlayerPrefs::SetString("player_name", "Ada");
  const bool failed = !PlayerPrefs::Save();
  std::string after;
  const bool oldKept = engine::AtomicFile::Read(PlayerPrefs::FilePath(), after) && after == before;
  const bool inMemory = prefsrounds::Holds(2) && PlayerPrefs::GetString("player_name") == "Ada";
  full.Lift();
  const bool savedLater = PlayerPrefs::Save();
  return (failed ? 0 : 1) | (oldKept ? 0 : 2) | (inMemory ? 0 : 4) | (savedLater ? 0 : 8);
}

// Writes numbered records FIRST+1, FIRST+2, ... to PATH.
int GameDataSaveLoop(const std::string& path, int first) {
  Report(first);
  for (int k = first + 1;; ++k) {
    if (!GameDataFile::Write(path, savetest::Numbered(k))) return 2;
    Report(k);
  }
}

// Writes a record larger than the room left to PATH: exit 0 when the write failed and said why.
int GameDataFullDisk(const std::string& path) {
  GameData large = savetest::Numbered(2);
  large.lastBenfitGivenDate = std::string(64 * 1024, 'z');
  FileSizeLimit full(4096);
  const auto written = GameDataFile::Write(path, large);
  return !written && !written.error().empty() ? 0 : 1;
}

// Starts the game's save handler in DIR as the account "nobody", with a save file that account
// may not read, reloads once and quits: bit 1 no fresh record, 2 the file held, logged or
// counted other than FOLDER ("writable": moved aside and saved; "read-only": held, said once,
// four missed saves counted), 8 the account could not be changed.
class GameDataOtherAccount : public GameDataHandlerTest {
 public:
  int Run(bool folderWritable) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 8;
    GameDataHandler::failedSaves = 0;
    GameDataHandler& handler = CreateAndStart();
    const bool fresh = handler.GameData && *handler.GameData == NewRecord();
    const bool held = handler.isHeld(path_);
    handler.NoInternetLoadGameData();  // a reload finds the same file and tries again
    engine::Engine::Pause(true);
    engine::Engine::Quit();
    int errors = 0;
    for (const auto& [level, message] : logs_) errors += message.rfind("GameData not saved", 0) == 0;
    const bool asExpected =
        held != folderWritable && errors == (held ? 1 : 0) && GameDataHandler::failedSaves == (held ? 4 : 0);
    return (fresh ? 0 : 1) | (asExpected ? 0 : 2);
  }
};

// Downloads URL[k % 3] to the menu creative's name in DIR for k = FIRST+1, FIRST+2, ...
int CreativeDownloadLoop(const std::string& folder, int first, const std::vector<std::string>& urls) {
  InFolder<EngineTest> fixture(folder);
  const std::string path = HouseAdFiles::MenuAdPath();
  Report(first);
  for (int k = first + 1;; ++k) {
    if (!DownloadNow(urls[static_cast<std::size_t>(k) % urls.size()], path)) return 2;
    Report(k);
  }
}

// The menu-ad step in DIR with no room for the new creative, then with room: bit 1 the old
// creative or its stamp changed, 2 a temporary was left, 4 the download with room again failed.
class CreativeFullDisk : public HouseAdTest {
 public:
  int Run() {
    const std::string oldCreative = ReadAll(HouseAdFiles::MenuAdPath());
    FileSizeLimit full(1024);  // below the creative's size
    menu_->StartCoroutine(menu_->Initialize());
    Settle();
    const bool oldKept = ReadAll(HouseAdFiles::MenuAdPath()) == oldCreative && !menu_->isIntialized &&
                         PlayerPrefs::GetString(GameConstants_Vantor::MENUAD_DOWNLOADED) == Yesterday();
    bool noTemporary = true;
    for (const auto& entry : fs::directory_iterator(dataDir_))
      noTemporary &= entry.path().filename().string().find(".part-") == std::string::npos;
    full.Lift();
    menu_->StartCoroutine(menu_->Initialize());
    Settle();
    const bool newLater = ReadAll(HouseAdFiles::MenuAdPath()) == Creative("menu_ad_L.jpg") && menu_->isIntialized &&
                          PlayerPrefs::GetString(GameConstants_Vantor::MENUAD_DOWNLOADED) == TodayText() &&
                          PlayerPrefs::Save();
    return (oldKept ? 0 : 1) | (noTemporary ? 0 : 2) | (newLater ? 0 : 4);
  }
};

int Number(const char* text) { return std::atoi(text); }

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string mode = args.empty() ? "" : args[0];
  const auto want = [&](std::size_t count) { return args.size() == count + 1; };
  int code = kUsage;
  if (mode == "prefs-save-loop" && want(2)) {
    InFolder<PrefsSaveLoop> loop(args[1]);
    Report(Number(args[2].c_str()));
    code = loop.Run(Number(args[2].c_str()));
  } else if (mode == "prefs-full-disk" && want(1)) {
    code = PrefsFullDisk(args[1]);
  } else if (mode == "gamedata-save-loop" && want(2)) {
    code = GameDataSaveLoop(args[1], Number(args[2].c_str()));
  } else if (mode == "gamedata-full-disk" && want(1)) {
    code = GameDataFullDisk(args[1]);
  } else if (mode == "gamedata-other-account" && want(2)) {
    code = InFolder<GameDataOtherAccount>(args[1]).Run(args[2] == "writable");
  } else if (mode == "creative-download-loop" && args.size() >= 4) {
    code = CreativeDownloadLoop(args[1], Number(args[2].c_str()), {args.begin() + 3, args.end()});
  } else if (mode == "creative-full-disk" && want(1)) {
    code = InFolder<CreativeFullDisk>(args[1]).Run();
  } else {
    std::fprintf(
        stderr,
        "usage: deadlane-test-helper prefs-save-loop DIR FIRST | prefs-full-disk DIR | "
        "gamedata-save-loop PATH FIRST | gamedata-full-disk PATH | gamedata-other-account DIR writable|read-only | "
        "creative-download-loop DIR FIRST URL... | creative-full-disk DIR\n");
  }
  // Out at once, as a killed game would be: no tear-down that saves or deletes on the way.
  std::fflush(nullptr);
  std::_Exit(code);
}
