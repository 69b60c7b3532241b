#include "ads/MenuAdHandler_Vantor.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ads/AdNetworks.h"
#include "ads/HouseAdFiles.h"
#include "ads/NoAdsOwned.h"
#include "ads/VantorAdHandler_Vantor.h"
#include "data/GameDataHandler.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/ui/ImageConversion.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "hub/CreativePictures.h"
#include "hub/HubHooks.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "native/CallMethod.h"
#include "native/MainThread.h"
#include "native/VantorLibHandler_Vantor.h"

using engine::Log;

MenuAdHandler_Vantor* MenuAdHandler_Vantor::Instance = nullptr;
bool MenuAdHandler_Vantor::isAdLoaded = false;
ADS MenuAdHandler_Vantor::shownAd = ADS::NONE;

namespace {

bool Reachable() { return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable; }

void LoadGameData() {
  if (GameDataHandler::Instance) GameDataHandler::Instance->NoInternetLoadGameData();
}

// The file's bytes when it is a plain file no larger than a picture may be.
std::optional<std::string> ReadPicture(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // Testing the size before reading keeps an oversized file from being pulled into memory.
  if (ec || size > engine::ImageConversion::kMaxEncodedBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void MenuAdHandler_Vantor::Awake() { Instance = this; }

void MenuAdHandler_Vantor::OnDestroy() {
  // Another page may have set Instance in its own Awake before this one is destroyed; clearing it
  // then would cut off the live page.
  if (Instance != this) return;
  Instance = nullptr;
}

void MenuAdHandler_Vantor::Start() {
  if (Reachable()) {
    LoadMenuAd();
  } else {
    LoadGameScene();
  }
}

void MenuAdHandler_Vantor::OnApplicationPause(bool paused) {
  // Going to the background does nothing. The page closes on the way back, and only while the
  // creative's panel is up.
  if (paused) return;
  engine::GameObject* panel = MenuAd.Get();
  if (engine::SceneManager::GetActiveScene().name() == "BaseScene" && panel && panel->activeSelf()) Close();
}

void MenuAdHandler_Vantor::LoadMenuAd() {
  ServerDataHandler* config = ServerDataHandler::Instance;
  if (config) {
    const auto& excluded = config->CommonData.MenuAd.excludeMenuAds;
    const bool isExcluded =
        std::find(excluded.begin(), excluded.end(), engine::Application::identifier()) != excluded.end();
    if (!isExcluded && !isAdLoaded) {
      TotalAdsCount = static_cast<int>(config->BaseData.MenuAds.size());
      LoadAd(PresentAdIndex);
      return;
    }
    // An interstitial as the first menu ad is shown even where the house ad is not.
    if (!config->BaseData.MenuAds.empty() && AdNetworks::Find(config->BaseData.MenuAds[0])) {
      TotalAdsCount = static_cast<int>(config->BaseData.MenuAds.size());
      LoadAd(PresentAdIndex);
      return;
    }
  }
  LoadGameData();
  LoadGameScene();
}

void MenuAdHandler_Vantor::LoadAd(int) {
  const int i = PresentAdIndex;
  ServerDataHandler* config = ServerDataHandler::Instance;
  // A list without that entry, or an entry this page cannot show, would leave the player on an
  // empty page: the page goes on to the game instead.
  if (!config || i < 0 || i >= TotalAdsCount || i >= static_cast<int>(config->BaseData.MenuAds.size())) {
    LoadGameScene();
    return;
  }
  const ADS entry = config->BaseData.MenuAds[static_cast<std::size_t>(i)];
  if (const AdNetworkAdapter* network = AdNetworks::Find(entry)) {
    ShowMenuInterstitial(entry, *network);
    return;
  }
  if (entry == ADS::VANTOR) {
    StartCoroutine(LoadVantorAd());
    isAdLoaded = true;
    return;
  }
  LoadGameScene();
}

void MenuAdHandler_Vantor::ShowMenuInterstitial(ADS network, const AdNetworkAdapter& adapter) {
  PluginManager* hub = PluginManager::Instance;
  // Interstitials are menu ads only on the menu-ad page's own scene.
  if (engine::SceneManager::GetActiveScene().buildIndex() != 1 || !hub) return;
  if (hub->LoadedAd == ADS::NONE) {
    LoadGameScene();
    return;
  }
  // The adapter moves the page on when its ad closes; an ad that cannot show now never
  // closes, so the page goes on at once then.
  const bool willShow = hub->LoadedAd == network && hub->isInternetAvailable && adapter.IsInterstitialLoaded() &&
                        NoAdsOwned() == std::optional<bool>(false);
  hub->ShowInterstialAd();
  isAdLoaded = true;
  if (willShow) {
    shownAd = network;
  } else {
    LoadGameScene();
  }
}

bool MenuAdHandler_Vantor::ShowCreative() {
  const std::string path = HouseAdFiles::MenuAdPath();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  ServerDataHandler* config = ServerDataHandler::Instance;
  const std::string package = config ? config->CommonData.MenuAd.VantorAd.PackageName : "";
  if (VantorLibHandler_Vantor::Instance && VantorLibHandler_Vantor::Instance->IsGameAlreadyInstalled(package)) {
    return false;
  }
  const auto [w, h] = PictureSize(PluginManager::Instance && PluginManager::Instance->isPotraitGame);
  auto texture = std::make_shared<engine::Texture>(w, h);
  texture->name = "vantor_ad";
  const std::optional<std::string> bytes = ReadPicture(path);
  const engine::Result<void> loaded =
      bytes ? CreativePictures::Budget().Load(texture, *bytes) : engine::Result<void>::Failure("unreadable file");
  if (!loaded) {
    Log::Warning("menu ad: " + path + " is not shown: " + loaded.error());
    return false;
  }
  menuAdTexture = texture;
  if (engine::UIImage* image = menuAd.Get()) {
    image->SetSprite(engine::Sprite::Create(
        texture, engine::Rect(0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)), {0, 0}));
  }
  if (engine::GameObject* panel = MenuAd.Get()) panel->SetActive(true);
  shownAd = ADS::VANTOR;
  Log::Info("menu ad: house creative shown");
  if (autoCloseSeconds > 0) {
    engine::Weak<MenuAdHandler_Vantor> self(this);
    Invoke("Close", autoCloseSeconds, [self] {
      if (MenuAdHandler_Vantor* page = self.Get()) page->Close();
    });
  }
  return true;
}

engine::Routine MenuAdHandler_Vantor::LoadVantorAd() {
  // Missing, already installed or not a picture: the page goes on without it.
  if (!ShowCreative()) {
    // Instance is looked up when the call runs, not when it is handed over, because the page may
    // be gone by then.
    MainThread::Call([] {
      if (Instance) Instance->GooglePlayGamesMainThread();
    });
  }
  // The work is already done at this point; the co_await is what makes this function a coroutine
  // that StartCoroutine can take.
  co_await engine::NextFrame();
}

void MenuAdHandler_Vantor::GooglePlayGamesMainThread() {
  LoadGameData();
  LoadGameScene();
}

void MenuAdHandler_Vantor::LoadGameScene() {
  // The close control, the app's return and the interstitial's close may all arrive before the
  // next scene replaces this page; it moves on once.
  if (sceneRequested_) return;
  // The flag belongs to the page object, not to the run, so a new page starts with it false and
  // can move on in its turn.
  sceneRequested_ = true;
  PluginManager* hub = PluginManager::Instance;
  if (hub && hub->isInternetAvailable && ServerDataHandler::Instance && VantorAdHandler_Vantor::Instance) {
    const int configured = ServerDataHandler::Instance->CommonData.MiniMoreGames.version;
    const auto* record = GameDataHandler::Instance && GameDataHandler::Instance->GameData
                             ? &*GameDataHandler::Instance->GameData
                             : nullptr;
    // Having no save record counts as out of date. Otherwise any difference starts a download:
    // with 3 on record, a configured 4 does, and so does a configured 2.
    if (!record || configured != record->miniMoregamesVersion) {
      VantorAdHandler_Vantor* loader = VantorAdHandler_Vantor::Instance;
      // The coroutine is started on the loader, not on this page, which is about to be replaced.
      loader->StartCoroutine(loader->DownloadMiniMoreGames());
    }
  }
  // This runs offline and without a hub too; the tests around it guard only the download and the
  // scene change.
  HubHooks::InitializeStore();
  if (!hub) return;
  // A next scene that is this page's own would reload it for ever: the page stays instead.
  if (hub->NextScene == gameObject().scene()->name()) {
    Log::Warning("menu ad: the next scene is this page's own scene \"" + hub->NextScene + "\"; staying");
    return;
  }
  engine::SceneManager::LoadSceneAsync(hub->NextScene);
}

void MenuAdHandler_Vantor::Close() {
  // Drops a pending automatic close, so that closing by hand is not followed by a second close
  // from the timer.
  CancelInvoke("Close");
  LoadGameData();
  LoadGameScene();
  // The next scene loads asynchronously, so the panel is hidden here instead of staying up until
  // the change. With it hidden, OnApplicationPause does not close the page again.
  DisableMenuAd();
}

void MenuAdHandler_Vantor::DisableMenuAd() {
  if (engine::GameObject* panel = MenuAd.Get()) panel->SetActive(false);
}

void MenuAdHandler_Vantor::OnAdClick() {
  if (!ServerDataHandler::Instance) return;
  // The page stays up behind the store, and OnApplicationPause closes it when the player comes
  // back.
  engine::Application::OpenURL(VantorLibHandler_Vantor::StoreDetailsAddress(
      ServerDataHandler::Instance->CommonData.MenuAd.VantorAd.PackageName));
}

void MenuAdHandler_Vantor::ShowInterstitial() {
  if (PluginManager::Instance) PluginManager::Instance->ShowLevelCompletedInterstitialAd();
}

void MenuAdHandler_Vantor::ShowRewardedVideo() {
  if (PluginManager::Instance) PluginManager::Instance->ShowRewardedVideoAd();
}

void MenuAdHandler_Vantor::RequestInterstitial() {
  if (PluginManager::Instance) PluginManager::Instance->RequestInterstitial();
}

void MenuAdHandler_Vantor::Purchase() {
  // This opens the common native share action; no store call is made here.
  if (VantorLibHandler_Vantor::Instance) VantorLibHandler_Vantor::Instance->NativeSharing(NativeShare::COMMON);
}

void MenuAdHandler_Vantor::Download(const std::string& assetPackName) { StartCoroutine(DownloadFile(assetPackName)); }

engine::Routine MenuAdHandler_Vantor::DownloadFile(std::string) {
  co_await engine::NextFrame();
  LoadGameScene();
}

// The name is taken by value because the coroutine goes on after the call returns, and a reference
// could dangle after the first co_await.
engine::Routine MenuAdHandler_Vantor::loadScene(std::string SceneName) {
  co_await engine::NextFrame();
  std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(SceneName);
  if (!op) co_return;
  // Holding activation back keeps this scene and its progress bar up while the next one loads. A
  // progress of 0.5 shows as "Loading...50%".
  op->allowSceneActivation = false;
  while (!op->isDone()) {
    const float progress = op->progress();
    if (engine::UIImage* bar = progressBar.Get()) bar->SetFillAmount(progress);
    if (engine::UIText* text = progressText.Get()) {
      text->SetText("Loading..." + std::to_string(static_cast<int>(progress * 100)) + "%");
    }
    // The scene is let in at 0.9 and not at 1, because loading stops short of done while
    // activation is held back. Without this step the loop would not end.
    if (progress >= 0.9f) op->allowSceneActivation = true;
    co_await engine::NextFrame();
  }
}
