#include "app/scenes/StoreContent.h"
#include "app/scenes/InterfaceParts.h"
#include "app/scenes/LocalizedText.h"
#include "app/scenes/PlayerNotices.h"
#include "app/scenes/SceneContent.h"
#include "app/scenes/ShapeLayout.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/GameDataHandler.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIStyle.h"
#include "engine/ui/UIText.h"
#include "hub/PluginManager.h"
#include "platform/store/DesktopStoreScreen.h"
#include "store/BridgeManager_Vantor.h"
#include "store/SubscriptionHandler.h"

using engine::AnchoredText;
using engine::CenteredChild;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using engine::UIText;
using engine::Vector2;
using Group = InappPurchaseHandler::InAppWithDiscountProduct;

namespace {

// These four ids recur in the product list, the discount groups and the catalogue; sharing one
// constant keeps the three spellings identical, which the lookup by id depends on.
constexpr const char* kNoAds = "deadlane.noads";
constexpr const char* kWeekly = "deadlane.vip.weekly";
constexpr const char* kMonthly = "deadlane.vip.monthly";
constexpr const char* kYearly = "deadlane.vip.yearly";

// The menu's no-ads button: its price follows the store, and it goes once no-ads is owned.
class NoAdsButton : public engine::Component {
 public:
  engine::Weak<UIText> price;
  // Ownership is checked before the price, so an owned no-ads product never has its label
  // refreshed. Missing game data counts as not owned. Nothing in this class shows the button again
  // once it is hidden.
  void Update() override {
    const GameDataHandler* data = GameDataHandler::Instance;
    if (data && data->GameData && data->GameData->NoadsPurchased) {
      gameObject().SetActive(false);
      return;
    }
    // Index 0 and this price type are the same pair the button's click passes to PurchaseProduct.
    // Change both together, or the label shows the price of something other than what is bought.
    if (PluginManager::Instance && InappPurchaseHandler::Instance) {
      PluginManager::Instance->SetProductText(0, price.Get(), PluginManager::InAppPriceType::Normal_Subscription);
    }
  }
};

// Shows the subscriber's badge on the menu while a subscription is active (the VIP offer is
// gone then).
class VipStatus : public engine::Component {
 public:
  engine::Weak<GameObject> badge;
  // Follows the flag both ways, so the badge also disappears when the subscription flag is
  // cleared. With no game data the badge counts as inactive.
  void Update() override {
    GameObject* shown = badge.Get();
    if (!shown) return;
    const GameDataHandler* data = GameDataHandler::Instance;
    const bool active = data && data->GameData && data->GameData->IsSubscription50Purchased;
    // Sets the state only when it differs, so the badge is not switched again on every update.
    if (shown->activeSelf() != active) shown->SetActive(active);
  }
};

// Shrinks the subscription card to the canvas in a narrow window (its options are laid out for
// a landscape screen), keeping a margin; full size wherever it fits.
class FitCardToCanvas : public engine::Component {
 public:
  void Update() override {
    const Vector2 size = RectTransform::Of(gameObject()).sizeDelta();
    if (size.x <= 0 || size.y <= 0) return;
    const engine::Canvas* canvas = gameObject().GetComponentInParent<engine::Canvas>();
    if (!canvas) return;
    const Vector2 room = canvas->rootCanvas().size();
    const float fit = std::min({1.0f, (room.x - kMargin) / size.x, (room.y - kMargin) / size.y});
    const float scale = std::max(fit, 0.1f);
    if (std::abs(gameObject().transform().localScale().x - scale) > 1e-4f) {
      gameObject().transform().SetLocalScale({scale, scale, 1});
    }
  }

 private:
  // Total for both sides: a centred card that is shrunk keeps 12 units free at each edge of the
  // limiting axis.
  static constexpr float kMargin = 24;
};

}  // namespace

// The three tables are the same in every start-up: made once, on first use.
const std::vector<std::string>& StoreContent::InAppProducts() {
  static const std::vector<std::string> products = [] {
    // 41 slots, because the highest fixed position below is 40.
    std::vector<std::string> list(41);
    const char* named[] = {"deadlane.coins.500",   "deadlane.coins.1200",   "deadlane.coins.3000",
                           "deadlane.bullets.500", "deadlane.bullets.2000", "deadlane.coins.8000",
                           "deadlane.coins.20000", "deadlane.starter"};
    // The first eight slots take the named ids and the others a placeholder built from their own
    // index, so slot 8 becomes "deadlane.reserved.8". No slot is empty and no two are alike.
    for (std::size_t i = 0; i < list.size(); ++i) {
      list[i] = i < std::size(named) ? named[i] : "deadlane.reserved." + std::to_string(i);
    }
    // These fixed positions overwrite placeholders, so they must be written after the loop.
    list[34] = kNoAds;
    list[38] = kWeekly;
    list[39] = kMonthly;
    list[40] = kYearly;
    return list;
  }();
  return products;
}

const std::vector<Group>& StoreContent::DiscountProducts() {
  using T = InAppProductType;
  // The position here is the group number, which differs from the slot in InAppProducts:
  // "deadlane.coins.500" is group 1 but slot 0, and no-ads is group 0 but slot 34. The
  // subscriptions are groups 9 to 11. Each group starts with its full-price id. Inserting a group
  // in the middle renumbers those after it.
  static const std::vector<Group> groups = {
      {{kNoAds, "deadlane.noads.vip", "deadlane.noads.sale"}, T::NonConsumable},
      {{"deadlane.coins.500", "deadlane.coins.500.vip"}, T::Consumable},
      {{"deadlane.coins.1200", "deadlane.coins.1200.vip", "deadlane.coins.1200.sale"}, T::Consumable},
      {{"deadlane.coins.3000", "deadlane.coins.3000.vip"}, T::Consumable},
      {{"deadlane.bullets.500", "deadlane.bullets.500.vip"}, T::Consumable},
      {{"deadlane.bullets.2000", "deadlane.bullets.2000.vip"}, T::Consumable},
      {{"deadlane.coins.8000"}, T::Consumable},
      {{"deadlane.coins.20000"}, T::Consumable},
      {{"deadlane.starter", "deadlane.starter.sale"}, T::Consumable},
      {{kWeekly}, T::Subscription},
      {{kMonthly}, T::Subscription},
      {{kYearly}, T::Subscription},
  };
  return groups;
}

// Has an entry for every id used in the discount groups; the reserved placeholders have none. A
// new id in a group needs its price here too.
const std::map<std::string, purchasing::DesktopStore::CatalogueEntry>& StoreContent::DefaultCatalogue() {
  static const std::map<std::string, purchasing::DesktopStore::CatalogueEntry> catalogue = [] {
    std::map<std::string, purchasing::DesktopStore::CatalogueEntry> c;
    // Takes the amount without a currency sign and derives the display text: "2.99" is stored as
    // "$2.99", "2.99" and "USD". One-time products leave period and trial empty. Repeating an id
    // replaces its earlier entry.
    auto price = [&](const std::string& id, const std::string& amount, const std::string& title,
                     const std::string& period = "",
                     const std::string& trial = "") { c[id] = {"$" + amount, amount, "USD", title, period, trial}; };
    price(kNoAds, "2.99", "Remove ads");
    price("deadlane.noads.sale", "1.49", "Remove ads (sale)");
    price("deadlane.noads.vip", "0.99", "Remove ads (VIP price)");
    price("deadlane.coins.500", "0.99", "500 coins");
    price("deadlane.coins.500.vip", "0.49", "500 coins (VIP price)");
    price("deadlane.coins.1200", "1.99", "1200 coins");
    price("deadlane.coins.1200.vip", "0.99", "1200 coins (VIP price)");
    price("deadlane.coins.1200.sale", "1.49", "1200 coins (sale)");
    price("deadlane.coins.3000", "3.99", "3000 coins");
    price("deadlane.coins.3000.vip", "1.99", "3000 coins (VIP price)");
    price("deadlane.bullets.500", "0.99", "500 bullets");
    price("deadlane.bullets.500.vip", "0.49", "500 bullets (VIP price)");
    price("deadlane.bullets.2000", "2.99", "2000 bullets");
    price("deadlane.bullets.2000.vip", "1.49", "2000 bullets (VIP price)");
    price("deadlane.coins.8000", "7.99", "8000 coins");
    price("deadlane.coins.20000", "14.99", "20000 coins");
    price("deadlane.starter", "4.99", "Starter pack");
    price("deadlane.starter.sale", "2.49", "Starter pack (sale)");
    // Period and trial are ISO 8601 durations: billed each week after three free days. The other
    // two plans have no trial.
    price(kWeekly, "1.49", "VIP weekly", "P1W", "P3D");
    price(kMonthly, "4.99", "VIP monthly", "P1M");
    price(kYearly, "29.99", "VIP yearly", "P1Y");
    return c;
  }();
  return catalogue;
}

void StoreContent::AddServices(engine::Scene& scene, GameObject& hubObject, const AppOptions& options) {
  auto service = [&](const char* name) -> GameObject& { return SceneContent::AddHubService(scene, hubObject, name); };
  purchasing::DesktopStore::Settings settings;
  settings.path =
      options.storeFile.empty() ? engine::Application::persistentDataPath() + "/store.json" : options.storeFile;
  // Headless there is nobody to answer the confirm dialog, unless a script is there to.
  const bool dialog =
      options.storeConfirm == StoreConfirm::Default ? !options.headless : options.storeConfirm == StoreConfirm::Dialog;
  settings.confirm = dialog ? purchasing::DesktopStore::Confirm::Dialog : purchasing::DesktopStore::Confirm::AtOnce;
  settings.packageName = options.packageId;
  settings.defaultCatalogue = DefaultCatalogue();
  auto desktopStore = std::make_shared<purchasing::DesktopStore>(std::move(settings));
  auto& client = service("InappPurchaseHandler").AddComponent<InappPurchaseHandler>();
  client.InAppProducts = InAppProducts();
  client.DiscountProducts = DiscountProducts();
  // The Play licence key would go here; the desktop store signs nothing that needs it.
  client.Base64Key = "";
  client.store = desktopStore;
  service("BridgeManager_Vantor").AddComponent<BridgeManager_Vantor>();
  service("DesktopStoreScreen").AddComponent<DesktopStoreScreen>().store = desktopStore;
  auto& notices = service("PlayerNotices").AddComponent<PlayerNotices>();
  notices.store = desktopStore;
  notices.noAdsProducts = DiscountProducts().front().products;
}

namespace {

// The face of a subscription option: the option beneath it is the control, giving the base and
// the shadow; the face lies on it with the control's corners, bevel and rim.
engine::ShapeStyle OptionFace() {
  engine::ShapeStyle face = engine::ShapeStyle::Control();
  face.depth = 0;
  face.shadow = 0;
  return face;
}

}  // namespace

void StoreContent::BuildMenuStore(engine::Scene& scene) {
  // The menu's top-right column, 20 in from the edge: wide enough for the longest translation
  // of "NO ADS" beside its icon.
  constexpr float kCornerWidth = 212, kCornerX = 20 + kCornerWidth / 2;
  GameObject& root = ScaledCanvas(scene, "StoreCanvas", 50);

  // The menu's buttons: the VIP offer and no-ads.
  GameObject& vip = LabelledButton(root, "VIPButton", {1, 1}, {-kCornerX, -50}, {kCornerWidth, 64},
                                   Color(0.85f, 0.65f, 0.1f, 1), "VIP", 32,
                                   [] {
                                     if (SubscriptionHandler::Instance)
                                       SubscriptionHandler::Instance->ShowSubscriptionPage();
                                   })
                        .gameObject();
  GameObject& noAds =
      LabelledButton(
          root, "NoAdsButton", {1, 1}, {-kCornerX, -130}, {kCornerWidth, 64}, Color(0.25f, 0.4f, 0.75f, 1), "", 18,
          [] {
            if (PluginManager::Instance) {
              PluginManager::Instance->PurchaseProduct(0, PluginManager::InAppPriceType::Normal_Subscription);
            }
          })
          .gameObject();
  // The label shows "NO ADS" above the price.
  LocalizedText::Bind(*noAds.GetComponentInChildren<UIText>(), "NO ADS");
  RectTransform::Of(noAds.transform().GetChild(0)->gameObject()).SetAnchoredPosition({0, 12});
  Icon(vip, "VIPButtonIcon", engine::UIIcon::Shape::Vip, {0, 0.5f}, {28, 0}, 32, Color(1, 1, 1, 0.95f));
  // The words and the price beside the icon, never under it: "OHNE WERBUNG" and "SIN ANUNCIOS"
  // need nearly all the room right of it.
  constexpr float kNoAdsIcon = 26;
  ButtonIcon(noAds, engine::UIIcon::Shape::NoAds, kNoAdsIcon);
  const float besideIcon = std::max(10.0f, kNoAdsIcon * 0.45f) + kNoAdsIcon;
  auto& price = AnchoredText(noAds, "NoAdsPrice", {0.5f, 0.5f}, {besideIcon / 2, -16}, {kCornerWidth - besideIcon, 28},
                             18, TextAnchor::MiddleCenter, Color::white());
  noAds.AddComponent<NoAdsButton>().price = &price;

  // The subscription page over the menu.
  GameObject& pageHolder = scene.CreateObject("SubscriptionHandler");
  auto& handler = pageHolder.AddComponent<SubscriptionHandler>();
  handler.termsAndConditionsURL = "https://deadlane.example/terms";
  handler.privacyPolicyURL = "https://deadlane.example/privacy";
  handler.NormalSprite = engine::Sprite::Named("SubscriptionOptionNormal", {220, 200});
  handler.SelectedSprite = engine::Sprite::Named("SubscriptionOptionSelected", {220, 200});
  handler.VIPButton = &vip;

  // Where the VIP offer was: what a subscriber has.
  GameObject& badge = CenteredChild(root, "VIPActiveBadge", {1, 1}, {-kCornerX, -50}, {kCornerWidth, 64});
  auto& badgeImage = badge.AddComponent<engine::UIImage>();
  badgeImage.color = Color(0.2f, 0.16f, 0.05f, 0.9f);
  badgeImage.raycastTarget = false;
  LocalizedText::Bind(AnchoredText(badge, "VIPActiveText", {0.5f, 0.5f}, {0, 0}, {kCornerWidth - 4, 60}, 22,
                                   TextAnchor::MiddleCenter, Color(0.95f, 0.75f, 0.15f, 1)),
                      "VIP active");
  badge.SetActive(false);
  root.AddComponent<VipStatus>().badge = &badge;

  GameObject& page = CenteredChild(root, "SubscriptionPage", {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransform::Of(page).Stretch();
  page.AddComponent<engine::UIImage>().color = Color(0, 0, 0, 0.7f);
  FadesIn(page);
  GameObject& card = CenteredChild(page, "SubscriptionCard", {0.5f, 0.5f}, {0, 0}, {980, 560});
  card.AddComponent<engine::UIImage>().color = Color(0.12f, 0.12f, 0.16f, 1);
  card.AddComponent<engine::UIStyle>(engine::ShapeStyle::Panel());
  // A portrait window has the options in a column on a tall card, with bigger controls.
  auto& shape = card.AddComponent<ShapeLayout>();
  card.AddComponent<FitCardToCanvas>();
  shape.Tall(card, {{0, 0}, {680, 1200}});
  auto& title = AnchoredText(card, "SubscriptionTitle", {0.5f, 0.5f}, {0, 230}, {900, 60}, 44, TextAnchor::MiddleCenter,
                             Color(0.95f, 0.75f, 0.15f, 1));
  PageTitle(title).SetText("DEADLANE VIP");
  shape.Tall(title.gameObject(), {{0, 520}, {620, 70}, 48});
  auto& subtitle = AnchoredText(card, "SubscriptionSubtitle", {0.5f, 0.5f}, {0, 180}, {900, 36}, 22,
                                TextAnchor::MiddleCenter, Color(0.85f, 0.85f, 0.85f, 1));
  LocalizedText::Bind(subtitle, "No interstitial ads, a daily benefit, subscriber prices");
  shape.Tall(subtitle.gameObject(), {{0, 425}, {600, 90}, 26});

  // Option 0 buys the monthly group (10), option 1 the weekly (9), option 2 the yearly (11);
  // the price tags are in group order 9, 10, 11, so each sits in the option that buys it.
  const struct {
    const char* name;
    const char* period;
    int priceTag;
    float x;
    float tallY;
  } options[] = {{"SubscriptionOption0", "Monthly", 1, -320, 250},
                 {"SubscriptionOption1", "Weekly", 0, 0, 50},
                 {"SubscriptionOption2", "Yearly", 2, 320, -150}};
  handler.PriceTags.resize(3);
  for (int i = 0; i < 3; ++i) {
    // Enlarged when selected, an option still clears its neighbours.
    GameObject& option = CenteredChild(card, options[i].name, {0.5f, 0.5f}, {options[i].x, 20}, {180, 160});
    option.AddComponent<engine::UIImage>().color = Color(0.3f, 0.3f, 0.36f, 1);
    shape.Tall(option, {{0, options[i].tallY}, {300, 110}});
    GameObject& normal = CenteredChild(option, "Normal", {0.5f, 0.5f}, {0, 0}, {180, 160});
    normal.AddComponent<engine::UIImage>().color = Color(0.22f, 0.22f, 0.27f, 1);
    normal.AddComponent<engine::UIStyle>(OptionFace());
    shape.Tall(normal, {{0, 0}, {300, 110}});
    GameObject& selected = CenteredChild(option, "Selected", {0.5f, 0.5f}, {0, 0}, {180, 160});
    selected.AddComponent<engine::UIImage>().color = Color(0.75f, 0.55f, 0.1f, 1);
    selected.AddComponent<engine::UIStyle>(OptionFace());
    shape.Tall(selected, {{0, 0}, {300, 110}});
    auto& period =
        AnchoredText(option, "Period", {0.5f, 0.5f}, {0, 30}, {170, 36}, 24, TextAnchor::MiddleCenter, Color::white());
    LocalizedText::Bind(period, options[i].period);
    shape.Tall(period.gameObject(), {{0, 22}, {280, 40}, 26});
    auto& price =
        AnchoredText(option, "Price", {0.5f, 0.5f}, {0, -25}, {170, 36}, 22, TextAnchor::MiddleCenter, Color::white());
    handler.PriceTags[static_cast<std::size_t>(options[i].priceTag)] = &price;
    shape.Tall(price.gameObject(), {{0, -24}, {280, 36}, 24});
    option.AddComponent<engine::Button>().onClick.ConnectForever([i] {
      if (SubscriptionHandler::Instance) SubscriptionHandler::Instance->OnSubcriptionClicked(i);
    });
    handler.subscriptions.emplace_back(&option);
  }
  // A button and its label, placed for a tall card too.
  const auto placed = [&shape](engine::Button& button, ShapeLayout::Place tall) {
    shape.Tall(button.gameObject(), tall);
    if (engine::Transform* label = button.transform().Find("Label")) shape.TallFont(label->gameObject(), tall.fontSize);
  };
  placed(LabelledButton(card, "StartNowButton", {0.5f, 0.5f}, {0, -180}, {300, 70}, Color(0.2f, 0.65f, 0.25f, 1),
                        "START NOW", 30,
                        [] {
                          if (SubscriptionHandler::Instance) {
                            SubscriptionHandler::Instance->StartNow(SubscriptionHandler::Instance->SelectedIndex);
                          }
                        }),
         {{0, -330}, {440, 96}, 36});
  placed(LabelledButton(card, "SubscriptionClose", {1, 1}, {-40, -40}, {56, 56}, Color(0.6f, 0.2f, 0.2f, 1), "X", 28,
                        [] {
                          if (SubscriptionHandler::Instance) SubscriptionHandler::Instance->Cancel();
                        }),
         {{-56, -56}, {84, 84}, 40});
  placed(LabelledButton(card, "TermsButton", {0.5f, 0}, {-170, 30}, {300, 36}, Color(0.12f, 0.12f, 0.16f, 1),
                        "Terms of use", 18,
                        [] {
                          if (SubscriptionHandler::Instance) SubscriptionHandler::Instance->TermsAndConditions();
                        }),
         {{0, 130}, {560, 60}, 26});
  placed(LabelledButton(card, "PrivacyButton", {0.5f, 0}, {170, 30}, {300, 36}, Color(0.12f, 0.12f, 0.16f, 1),
                        "Privacy policy", 18,
                        [] {
                          if (SubscriptionHandler::Instance) SubscriptionHandler::Instance->PrivacyPolicy();
                        }),
         {{0, 55}, {560, 60}, 26});
  handler.SubscriptionPage = &page;
  handler.SelectionFunction(handler.SelectedIndex);
  page.SetActive(false);
  // A subscriber sees no VIP offer.
  const GameDataHandler* data = GameDataHandler::Instance;
  if (data && data->GameData && data->GameData->IsSubscription50Purchased) vip.SetActive(false);
}
