#include "app/scenes/HouseAdContent.h"
#include "app/scenes/HouseAdSettings.h"
#include "app/scenes/InterfaceParts.h"
#include "app/scenes/LocalizedText.h"
#include "app/scenes/SceneContent.h"

#include <memory>

#include "ads/GifAdLoadingHandler.h"
#include "ads/GifAdShowingHandler.h"
#include "ads/MenuAdHandler_Vantor.h"
#include "ads/SliderMenuAdHandler.h"
#include "ads/SliderView_Item_vantor.h"
#include "ads/SliderView_Vantor.h"
#include "ads/VantorAdHandler_Vantor.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Scene.h"
#include "engine/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/KeyboardShortcut.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"

using engine::AddText;
using engine::AnchoredChild;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Scene;
using engine::TextAnchor;
using engine::Vector2;

namespace {

// Above the menu's own canvases (its pages, the language list, the store's at 50), below the
// ad network's and native plug-in's screens.
constexpr int kSliderSortingOrder = 60;

// Makes a one-colour square of 16 by 16; the shared pointer lets several dot images use the same
// sprite.
std::shared_ptr<engine::Sprite> Dot(Color color) {
  auto texture = std::make_shared<engine::Texture>(16, 16, color);
  texture->name = "dot";
  return engine::Sprite::Create(texture);
}

// Shows the more-games icon once the menu has started (the record is loaded by then).
class MenuPromotions : public engine::Component {
 public:
  // Asking here, not while building, means that the icon handle, which BuildMenuPromotions sets
  // near its end, is already in place. Without a handler the icon simply stays hidden.
  void Start() override {
    if (SliderMenuAdHandler::Instance) SliderMenuAdHandler::Instance->ShowMenuAdIcon();
  }
};

}  // namespace

std::string HouseAdContent::Origin(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos || scheme == 0) return "";
  const std::size_t end = url.find_first_of("/?#", scheme + 3);
  // With no path, query or fragment the end is npos, and substr then takes the whole string.
  const std::string origin = url.substr(0, end);
  // An address with nothing between the separator and the path yields "" and not a bare scheme.
  return origin.size() > scheme + 3 ? origin : "";
}

CommonData HouseAdContent::CommonDataFor(const AppOptions& options, const CommonData& settings) {
  std::string origin = Origin(options.baseDataUrl);
  if (origin.empty()) origin = "http://127.0.0.1:8765";
  std::string creatives = options.creativesUrl.empty() ? origin + "/creatives/" : options.creativesUrl;
  if (creatives.back() != '/') creatives += '/';
  return HouseAdSettings::Resolved(settings, creatives);
}

void HouseAdContent::AddStartupServices(Scene& scene, GameObject& hubObject, const AppOptions& options,
                                        const CommonData& settings) {
  if (auto* hub = hubObject.GetComponent<PluginManager>()) hub->NextScene = kBaseScene;
  if (auto* data = hubObject.GetComponentInChildren<ServerDataHandler>(true)) {
    data->CommonData = CommonDataFor(options, settings);
  }
  for (const char* name : {"VantorAdHandler_Vantor", "GifAdLoadingHandler"}) {
    GameObject& object = SceneContent::AddHubService(scene, hubObject, name);
    if (std::string(name) == "GifAdLoadingHandler") {
      object.AddComponent<GifAdLoadingHandler>();
    } else {
      object.AddComponent<VantorAdHandler_Vantor>();
    }
  }
}

void HouseAdContent::BuildBaseScene(Scene& scene, const AppOptions& options) {
  // Past this page start-up goes where the command line says.
  if (PluginManager::Instance) PluginManager::Instance->NextScene = SceneContent::SceneAfterStartup(options);
  GameObject& root = ScaledCanvas(scene, "MenuAdCanvas", 20);
  // Opaque, and outside the panel, so the page keeps a plain background while the ad itself is
  // hidden.
  GameObject& backdrop = AnchoredChild(root, "MenuAdBackdrop", {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransform::Of(backdrop).Stretch();
  backdrop.AddComponent<engine::UIImage>().color = Color(0.06f, 0.07f, 0.07f, 1);

  GameObject& panel = AnchoredChild(root, "MenuAd", {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransform::Of(panel).Stretch();
  panel.AddComponent<engine::UIImage>().color = Color(0, 0, 0, 0.85f);
  GameObject& picture = AnchoredChild(panel, "MenuAdPicture", {0.5f, 0.5f}, {0, 10}, {1000, 620});
  auto& image = picture.AddComponent<engine::UIImage>();
  image.preserveAspect = true;
  GameObject& close = AnchoredChild(panel, "MenuAdClose", {1, 1}, {-24, -24}, {72, 72});
  close.AddComponent<engine::UIImage>().color = Color(0.85f, 0.15f, 0.1f, 1);
  GameObject& cross = AnchoredChild(close, "MenuAdCloseLabel", {0.5f, 0.5f}, {0, 0}, {72, 72});
  AddText(cross, 40, TextAnchor::MiddleCenter, Color::white()).SetText("X");
  close.AddComponent<engine::KeyboardShortcut>().key = engine::KeyCode::Return;
  // Hides the picture and the close control along with the panel, until the page handler shows it.
  panel.SetActive(false);

  // The handler has an object of its own, because under the hidden panel it would be inactive too.
  GameObject& pageObject = scene.CreateObject("MenuAdHandler_Vantor");
  auto& page = pageObject.AddComponent<MenuAdHandler_Vantor>();
  page.MenuAd = engine::Weak<GameObject>(panel);
  page.menuAd = engine::Weak<engine::UIImage>(image);
  // A headless run has no player to press the close control, so it closes by itself after 3
  // seconds; 0 leaves closing to the player.
  page.autoCloseSeconds = options.headless ? kHeadlessCloseSeconds : 0;
  // The click handlers hold this weak handle and not a reference, so a click after the page is
  // destroyed does nothing.
  engine::Weak<MenuAdHandler_Vantor> weak(page);
  close.AddComponent<engine::Button>().onClick.ConnectForever([weak] {
    if (auto* p = weak.Get()) p->Close();
  });
  picture.AddComponent<engine::Button>().onClick.ConnectForever([weak] {
    if (auto* p = weak.Get()) p->OnAdClick();
  });
}

namespace {

// The GIF ad: a frame with the video board, the game's title and a tap to its store page.
void BuildGifAd(GameObject& root) {
  GameObject& frame = AnchoredChild(root, "GifAdFrame", {1, 0}, {-24, 24}, {260, 190});
  frame.AddComponent<engine::UIImage>().color = Color(0.12f, 0.12f, 0.14f, 0.95f);
  GameObject& boardObject = AnchoredChild(frame, "GifAdBoard", {0.5f, 1}, {0, -10}, {240, 144});
  auto& board = boardObject.AddComponent<engine::RawImage>();
  auto& player = boardObject.AddComponent<engine::VideoPlayer>();
  GameObject& title = AnchoredChild(frame, "GifAdTitle", {0.5f, 0}, {0, 4}, {240, 28});
  auto& titleText = AddText(title, 20, TextAnchor::MiddleCenter, Color(0.95f, 0.9f, 0.6f, 1));
  GameObject& handlerObject = AnchoredChild(frame, "GifAdShowingHandler", {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto& gif = handlerObject.AddComponent<GifAdShowingHandler>();
  gif.board = engine::Weak<engine::RawImage>(board);
  gif.videoPlayer = engine::Weak<engine::VideoPlayer>(player);
  gif.GameName = engine::Weak<engine::UIText>(titleText);
  engine::Weak<GifAdShowingHandler> gifWeak(gif);
  frame.AddComponent<engine::Button>().onClick.ConnectForever([gifWeak] {
    if (auto* g = gifWeak.Get()) g->onClick();
  });
}

// The corner icon that opens the slider, hidden until the menu has started.
GameObject& BuildMoreGamesIcon(GameObject& root) {
  GameObject& icon = AnchoredChild(root, "SliderMenuAdIcon", {0, 1}, {24, -24}, {120, 120});
  icon.AddComponent<engine::UIImage>();
  icon.AddComponent<engine::Button>().onClick.ConnectForever([] {
    if (SliderMenuAdHandler::Instance) SliderMenuAdHandler::Instance->OnIconClick();
  });
  icon.SetActive(false);
  return icon;
}

// One page of the slider: a game's banner and its download button.
engine::Prefab SliderItemTemplate() {
  return engine::Prefab("SliderItem", [](GameObject& item) {
    auto& rt = RectTransform::Of(item);
    rt.SetSizeDelta({kReferenceResolution.x, 480});
    item.AddComponent<SliderView_Item_vantor>();
    GameObject& picture = engine::Prefab::CreateChild(item, "SliderBanner");
    auto& pr = RectTransform::Of(picture);
    pr.SetAnchors({0.5f, 1}, {0.5f, 1});
    pr.SetPivot({0.5f, 1});
    pr.SetSizeDelta({600, 380});
    auto& bannerImage = picture.AddComponent<engine::UIImage>();
    bannerImage.color = Color::white();
    bannerImage.preserveAspect = true;
    GameObject& button = engine::Prefab::CreateChild(item, "SliderDownload");
    auto& br = RectTransform::Of(button);
    br.SetAnchors({0.5f, 0}, {0.5f, 0});
    br.SetPivot({0.5f, 0});
    br.SetSizeDelta({260, 72});
    button.AddComponent<engine::UIImage>().color = Color(0.2f, 0.65f, 0.25f, 1);
    engine::Weak<SliderView_Item_vantor> itemWeak(*item.GetComponent<SliderView_Item_vantor>());
    button.AddComponent<engine::Button>().onClick.ConnectForever([itemWeak] {
      if (auto* i = itemWeak.Get()) i->DownloadNow();
    });
    GameObject& label = engine::Prefab::CreateChild(button, "SliderDownloadLabel");
    RectTransform::Of(label).Stretch();
    LocalizedText::Bind(AddText(label, 30, TextAnchor::MiddleCenter, Color::white()), "DOWNLOAD");
  });
}

// The slider's scrolling row of pages, masked to its viewport, and the arrows that turn them.
SliderView_Vantor& BuildSliderView(GameObject& slider, engine::CanvasScaler& scaler) {
  GameObject& viewport = AnchoredChild(slider, "SliderViewport", {0.5f, 0.5f}, {0, 20}, {kReferenceResolution.x, 480});
  viewport.AddComponent<engine::RectMask2D>();
  GameObject& row = AnchoredChild(viewport, "SliderContent", {0, 0.5f}, {0, 0}, {0, 0});
  RectTransform::Of(row).SetAnchors({0, 0}, {0, 1});
  RectTransform::Of(row).SetPivot({0, 0.5f});
  auto& view = slider.AddComponent<SliderView_Vantor>();
  view.Content = engine::Weak<GameObject>(row);
  view.ScrollView = engine::Weak<GameObject>(viewport);
  view.UiScaler = engine::Weak<engine::CanvasScaler>(scaler);
  view.CheckedImage = Dot(Color(0.95f, 0.85f, 0.2f, 1));
  view.UnCheckedImage = Dot(Color(0.55f, 0.55f, 0.55f, 1));
  view.ItemTemplate = SliderItemTemplate();
  engine::Weak<SliderView_Vantor> viewWeak(view);
  for (const char* side : {"Left", "Right"}) {
    const bool left = std::string(side) == "Left";
    GameObject& arrow = AnchoredChild(slider, std::string("SliderArrow") + side, {left ? 0.0f : 1.0f, 0.5f},
                                      {left ? 20.0f : -20.0f, 20}, {72, 120});
    arrow.AddComponent<engine::UIImage>().color = Color(1, 1, 1, 0.25f);
    GameObject& mark = AnchoredChild(arrow, std::string("SliderArrowLabel") + side, {0.5f, 0.5f}, {0, 0}, {72, 120});
    AddText(mark, 56, TextAnchor::MiddleCenter, Color::white()).SetText(left ? "<" : ">");
    arrow.AddComponent<engine::Button>().onClick.ConnectForever([viewWeak, side = std::string(side)] {
      if (auto* v = viewWeak.Get()) v->Arrow(side);
    });
  }
  return view;
}

// A page dot per promoted game along the slider's foot, shown once the pages are known, and
// the close control.
void BuildSliderDotsAndClose(GameObject& slider, SliderMenuAdHandler& handler, const SliderView_Vantor& view,
                             int miniGames) {
  const float spacing = 28;
  for (int i = 0; i < miniGames; ++i) {
    const float x = (static_cast<float>(i) - static_cast<float>(miniGames - 1) / 2) * spacing;
    GameObject& dot = AnchoredChild(slider, "SliderDot" + std::to_string(i), {0.5f, 0}, {x, 60}, {16, 16});
    RectTransform::Of(dot).SetPivot({0.5f, 0.5f});
    auto& dotImage = dot.AddComponent<engine::UIImage>(view.UnCheckedImage);
    handler.Dots.emplace_back(dotImage);
    dot.SetActive(false);
  }
  GameObject& close = AnchoredChild(slider, "SliderClose", {1, 1}, {-24, -24}, {72, 72});
  close.AddComponent<engine::UIImage>().color = Color(0.85f, 0.15f, 0.1f, 1);
  AddText(AnchoredChild(close, "SliderCloseLabel", {0.5f, 0.5f}, {0, 0}, {72, 72}), 40, TextAnchor::MiddleCenter,
          Color::white())
      .SetText("X");
  engine::Weak<SliderMenuAdHandler> handlerWeak(handler);
  close.AddComponent<engine::Button>().onClick.ConnectForever([handlerWeak] {
    if (auto* h = handlerWeak.Get()) h->OnSliderAdClose();
  });
}

}  // namespace

void HouseAdContent::BuildMenuPromotions(Scene& scene, int miniGames) {
  GameObject& root = scene.CreateObject("HouseAdsCanvas");
  engine::CanvasScaler& scaler = MakeScaledCanvas(root, 10);

  // The menu's corners: the language list holds the lower left, the store's buttons the upper
  // right, so the GIF ad takes the lower right and the more-games icon the upper left.
  BuildGifAd(root);
  // The icon comes before the slider, which covers it when open.
  GameObject& icon = BuildMoreGamesIcon(root);

  // The slider: a page over the menu with one banner per game, arrows, dots and a close control.
  GameObject& slider = AnchoredChild(root, "SliderMenuAd", {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransform::Of(slider).Stretch();
  slider.AddComponent<engine::UIImage>().color = Color(0, 0, 0, 0.88f);
  // Open, the slider covers the whole menu, the store's buttons and the language list too.
  auto& sliderCanvas = slider.AddComponent<engine::Canvas>();
  sliderCanvas.SetOverrideSorting(true);
  sliderCanvas.SetSortingOrder(kSliderSortingOrder);
  const SliderView_Vantor& view = BuildSliderView(slider, scaler);
  auto& handler = root.AddComponent<SliderMenuAdHandler>();
  handler.SliderMenuAd = engine::Weak<GameObject>(slider);
  BuildSliderDotsAndClose(slider, handler, view, miniGames);
  slider.SetActive(false);
  handler.SliderMenuAdIcon = engine::Weak<GameObject>(icon);

  scene.CreateObject("MenuPromotions").AddComponent<MenuPromotions>();
}
