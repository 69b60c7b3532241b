#include "ads/SliderMenuAdHandler.h"

#include <algorithm>

#include "ads/AdHooks.h"
#include "ads/HouseAdFiles.h"
#include "ads/SliderView_Vantor.h"
#include "data/GameDataHandler.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/WebRequest.h"
#include "engine/ui/PictureRequest.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIImage.h"
#include "hub/CreativePictures.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "native/CallMethod.h"
#include "native/StackManager.h"
#include "native/VantorLibHandler_Vantor.h"

SliderMenuAdHandler* SliderMenuAdHandler::Instance = nullptr;

void SliderMenuAdHandler::Awake() { Instance = this; }

void SliderMenuAdHandler::OnDestroy() {
  // A newer instance may have registered itself by now, and the old one must not clear it.
  if (Instance == this) Instance = nullptr;
}

namespace {

// nullptr means there is no record, an empty optional means a record without a list; callers test
// for both.
const std::optional<std::vector<std::string>>* RecordList() {
  if (!GameDataHandler::Instance || !GameDataHandler::Instance->GameData) return nullptr;
  return &GameDataHandler::Instance->GameData->miniMoregames;
}

bool Installed(const std::string& pkg) {
  // Without the library handler no game counts as installed, so the whole list stays on offer.
  return VantorLibHandler_Vantor::Instance && VantorLibHandler_Vantor::Instance->IsGameAlreadyInstalled(pkg);
}

}  // namespace

const std::vector<std::string>* SliderMenuAdHandler::ShowableList() {
  const auto* list = RecordList();
  const PluginManager* hub = PluginManager::Instance;
  const ServerDataHandler* config = ServerDataHandler::Instance;
  if (hub && hub->isInternetAvailable && config && config->CommonData.MiniMoreGames.isEnabled) {
    // Here the stored list must carry the configured version: stored 3 against configured 4 gives
    // nullptr. An empty list of the right version is still returned.
    if (!list || !*list ||
        GameDataHandler::Instance->GameData->miniMoregamesVersion != config->CommonData.MiniMoreGames.version) {
      return nullptr;
    }
    return &**list;
  }
  if (!list || !*list || (*list)->empty()) return nullptr;
  return &**list;
}

void SliderMenuAdHandler::ShowMenuAdIcon() {
  const std::vector<std::string>* list = ShowableList();
  if (!list) return;
  for (const std::string& pkg : *list) {
    // Repeated calls add only what is new. A list of A, B, A, C with B installed gives A, C.
    if (!Installed(pkg) && std::find(pkgs.begin(), pkgs.end(), pkg) == pkgs.end()) pkgs.push_back(pkg);
  }
  StartCoroutine(LoadIcon(SliderMenuAdIcon));
}

void SliderMenuAdHandler::ShowMenuAdSlider() {
  if (!ShowableList()) return;
  if (engine::GameObject* slider = SliderMenuAd.Get()) slider->SetActive(true);
}

engine::Routine SliderMenuAdHandler::LoadIcon(engine::Weak<engine::GameObject> icon) {
  // Every promoted game installed: there is nothing to show.
  if (pkgs.empty()) {
    if (engine::GameObject* g = icon.Get()) g->SetActive(false);
    co_return;
  }
  iconIndex = engine::Random::Range(0, static_cast<int>(pkgs.size()));
  const auto* list = RecordList();
  int position = -1;
  if (list && *list) {
    const auto it = std::find((*list)->begin(), (*list)->end(), pkgs[static_cast<std::size_t>(iconIndex)]);
    if (it != (*list)->end()) position = static_cast<int>(it - (*list)->begin());
  }
  if (position < 0) co_return;
  auto request = engine::PictureRequest::Start("file://" + HouseAdFiles::IconPath(position));
  const auto arrived = [request] { return request->isDone(); };  // named: see engine::WaitUntil
  co_await engine::WaitUntil(arrived);
  engine::GameObject* g = icon.Get();
  if (!g) co_return;
  auto texture = std::make_shared<engine::Texture>();
  const engine::Result<void> loaded = engine::PictureRequest::Decode(*request, texture, CreativePictures::Budget());
  if (!loaded) {
    // A missing or broken icon leaves the corner empty rather than showing a blank button.
    engine::Log::Warning("more games icon " + std::to_string(position) + " not shown: " + loaded.error());
    g->SetActive(false);
    co_return;
  }
  if (auto* image = g->GetComponent<engine::UIImage>()) image->SetSprite(engine::Sprite::Create(texture));
  g->SetActive(true);
  if (AdHooks::SubscriptionPageShown.Call(false)) ShowMoreGamesSideOff();
  co_await engine::NextFrame();
}

void SliderMenuAdHandler::OnIconClick() {
  if (engine::GameObject* slider = SliderMenuAd.Get()) slider->SetActive(true);
  if (SliderView_Vantor* view = SliderView_Vantor::Instance) {
    // Clearing the drag flag lets the view ease at once to the game whose icon was clicked.
    view->isDragging = false;
    view->ShowingItem = iconIndex;
  }
  if (StackManager* stack = StackManager::OfBridge()) {
    sliderEntry_ = CallMethod::ForPage(*this, &SliderMenuAdHandler::OnSliderAdClose);
    stack->Append(sliderEntry_);
  }
}

void SliderMenuAdHandler::OnSliderAdClose() {
  if (VantorLibHandler_Vantor::Instance) {
    // PopTop takes no argument, so the entry pushed by OnIconClick must be on top by now.
    if (StackManager* stack = StackManager::OfBridge()) stack->PopTop();
  }
  if (engine::GameObject* slider = SliderMenuAd.Get()) slider->SetActive(false);
  StartCoroutine(LoadIcon(SliderMenuAdIcon));
}

void SliderMenuAdHandler::ShowMoreGamesSideOff() {
  if (engine::GameObject* g = SliderMenuAdIcon.Get()) g->SetActive(false);
}
