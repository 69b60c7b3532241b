// The creatives under a killed process and a full disk: the file at a creative's name is always
// one whole creative, the one downloaded last or the one being downloaded, and a download that
// cannot be written changes neither the file nor its day stamp.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <csignal>
#include <iostream>
#include <random>

#include "tests/ads/HouseAdFixture.h"

using engine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

// Three creatives of different sizes, so that a cut file or a mix of two passes for none.
const std::vector<std::string>& Bodies() {
  static const std::vector<std::string> bodies = {Creative("menu_ad_L.jpg"), Creative("menu_ad_P.jpg"),
                                                  Creative("minigames/nightrunner_L.jpg")};
  return bodies;
}

std::size_t Temporaries(const fs::path& folder) {
  std::size_t n = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    n += entry.path().filename().string().find(".part-") != std::string::npos ? 1 : 0;
  }
  return n;
}

// Downloads one creative in this process and waits for it; true when it arrived.
bool DownloadNow(const std::string& url, const std::string& path) {
  auto arrived = std::make_shared<std::promise<bool>>();
  std::future<bool> result = arrived->get_future();
  HouseAdFiles::Download(url, path, [arrived](bool ok) { arrived->set_value(ok); });
  return result.wait_for(std::chrono::seconds(20)) == std::future_status::ready && result.get();
}

// The children here start the web worker's thread in a process forked from a threaded one,
// which the thread sanitizer does not support; the other builds run these tests.
#if defined(__SANITIZE_THREAD__)
constexpr bool kForkedChildrenMayStartThreads = false;
#else
constexpr bool kForkedChildrenMayStartThreads = true;
#endif

}  // namespace

TEST_F(HouseAdTest, KilledDownloadLeavesThePreviousOrTheNextCreative) {
  if (!kForkedChildrenMayStartThreads) GTEST_SKIP() << "forked children start threads";
  for (std::size_t i = 0; i < Bodies().size(); ++i) host_.Put("/c" + std::to_string(i) + ".jpg", Bodies()[i]);
  const auto url = [&](int k) { return host_.url("/c" + std::to_string(k % 3) + ".jpg"); };
  const std::string path = HouseAdFiles::MenuAdPath();
  ASSERT_TRUE(DownloadNow(url(0), path));
  // The child starts its own web worker: none may be running at the fork.
  engine::WebRequest::ShutdownAll();
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 20000);
  int current = 0;
  constexpr int kRounds = 120;
  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      for (int k = current + 1;; ++k) {
        if (!DownloadNow(url(k), path)) ::_exit(2);
        // Reported only once the download has completed.
        if (::write(fds[1], &k, sizeof k) != sizeof k) ::_exit(3);
      }
    }
    ::close(fds[1]);
    ::usleep(static_cast<useconds_t>(delayMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the downloader stopped by itself: " << WEXITSTATUS(status);
    int reported = current, k = 0;
    while (::read(fds[0], &k, sizeof k) == sizeof k) reported = k;
    ::close(fds[0]);

    const std::string found = ReadAll(path);
    if (found == Bodies()[static_cast<std::size_t>(reported % 3)]) {
      current = reported;
    } else {
      ASSERT_EQ(found, Bodies()[static_cast<std::size_t>((reported + 1) % 3)])
          << "round " << round << ": " << found.size() << " bytes after download " << reported;
      current = reported + 1;
    }
  }
  const std::size_t cut = Temporaries(dataDir_);
  std::cout << "[          ] " << current << " downloads, " << cut << " cut short\n";
  EXPECT_GT(cut, 0u) << "no kill landed inside a download";
  // What the kills left is only an earlier run's leftovers, which go at the next start.
  HouseAdFiles::RemoveStaleTemporaries();
  EXPECT_EQ(Temporaries(dataDir_), 0u);
  EXPECT_EQ(ReadAll(path), Bodies()[static_cast<std::size_t>(current % 3)]);
}

// The disk filling up, played by a file size limit in a child process: the new menu creative
// cannot be written, so the old one and its stamp stay and the step stays unfinished; with room
// again the next try brings the new one and today's stamp.
TEST_F(HouseAdTest, FullDiskKeepsTheOldCreativeAndItsStamp) {
  if (!kForkedChildrenMayStartThreads) GTEST_SKIP() << "forked children start threads";
  const std::string oldCreative = Creative("menu_ad_P.jpg");
  { std::ofstream(HouseAdFiles::MenuAdPath(), std::ios::binary) << oldCreative; }
  PlayerPrefs::SetString(GameConstants_Vantor::PreviousAdPkg, "com.deadlane.skyraiders");
  PlayerPrefs::SetString(GameConstants_Vantor::MENUAD_DOWNLOADED, Yesterday());
  ASSERT_TRUE(PlayerPrefs::Save());
  engine::WebRequest::ShutdownAll();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit full = saved;
    full.rlim_cur = 1024;  // below the creative's size
    ::setrlimit(RLIMIT_FSIZE, &full);
    menu_->StartCoroutine(menu_->Initialize());
    Settle();
    const bool oldKept = ReadAll(HouseAdFiles::MenuAdPath()) == oldCreative && !menu_->isIntialized &&
                         PlayerPrefs::GetString(GameConstants_Vantor::MENUAD_DOWNLOADED) == Yesterday();
    const bool noTemporary = Temporaries(dataDir_) == 0;
    ::setrlimit(RLIMIT_FSIZE, &saved);
    menu_->StartCoroutine(menu_->Initialize());
    Settle();
    const bool newLater = ReadAll(HouseAdFiles::MenuAdPath()) == Creative("menu_ad_L.jpg") && menu_->isIntialized &&
                          PlayerPrefs::GetString(GameConstants_Vantor::MENUAD_DOWNLOADED) == TodayText() &&
                          PlayerPrefs::Save();
    ::_exit((oldKept ? 0 : 1) | (noTemporary ? 0 : 2) | (newLater ? 0 : 4));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the old creative or its stamp changed, 2: a temporary was left, "
                                       "4: the download with room again failed";
  PlayerPrefs::Unload();
  EXPECT_EQ(PlayerPrefs::GetString(GameConstants_Vantor::MENUAD_DOWNLOADED), TodayText());
  EXPECT_EQ(ReadAll(HouseAdFiles::MenuAdPath()), Creative("menu_ad_L.jpg"));
}
