#include "app/scenes/SocialContent.h"
#include "app/scenes/LocalizedText.h"
#include "app/scenes/ShapeLayout.h"

#include "app/runtime/DesktopOpener.h"
#include "app/scenes/InterfaceParts.h"
#include "app/scenes/MenuOptionPages.h"
#include "app/scenes/SceneContent.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIStyle.h"
#include "engine/ui/UIText.h"
#include "hub/PluginManager.h"
#include "l10n/LanguageSelection.h"
#include "l10n/UITextObserver.h"
#include "platform/facebook/DesktopFacebookSdk.h"
#include "platform/facebook/FacebookLoginScreen.h"
#include "platform/playgames/DesktopPlayGames.h"
#include "platform/playgames/PlayGamesScreen.h"
#include "samples/Dummy_GameManagerHandler.h"
#include "samples/Dummy_MenuPageHandler.h"
#include "social/FacebookFriendsHandler.h"
#include "social/FacebookHandler_Vantor.h"
#include "social/FacebookRequestFriendsHandler.h"
#include "social/GooglePlayGamesHandler.h"
#include "social/GraphRecords.h"
#include "social/LoginHandler.h"
#include "social/LoginSceneCalls.h"
#include "social/UserItem.h"

using engine::AnchoredChild;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Scene;
using engine::StretchedText;
using engine::TextAnchor;
using engine::UIText;
using engine::Vector2;

namespace {

// The backdrop is named after the page, so LoginPage gets LoginPageBackdrop, and it is added
// before anything the caller places on the root.
GameObject& Root(Scene& scene, const std::string& name) {
  GameObject& root = ScaledCanvas(scene, name);
  Backdrop(root, name + "Backdrop");
  return root;
}

// Positions count from the parent's centre. The handler is taken by value and moved into the
// button, so a caller may pass one from a local array that is gone by the time the button is
// pressed.
template <class F>
engine::Button& ButtonAt(GameObject& parent, const std::string& name, const std::string& text, Vector2 position,
                         Vector2 size, Color color, F onClick) {
  return LabelledButton(parent, name, {0.5f, 0.5f}, position, size, color, text, 26, std::move(onClick));
}

engine::Toggle& CheckBox(GameObject& parent, const std::string& name, Vector2 position) {
  GameObject& g = AnchoredChild(parent, name, {0.5f, 0.5f}, position, {40, 40});
  g.AddComponent<engine::UIImage>().color = Color(0.92f, 0.92f, 0.9f, 1);
  GameObject& tick = AnchoredChild(g, "Checkmark", {0.5f, 0.5f}, {0, 0}, {26, 26});
  auto& mark = tick.AddComponent<engine::UIImage>();
  mark.color = Color(0.2f, 0.65f, 0.25f, 1);
  auto& toggle = g.AddComponent<engine::Toggle>();
  // The toggle gets the tick as its graphic, not the box, so the box stays a plain background
  // whatever the toggle's state.
  toggle.graphic = &mark;
  return toggle;
}

// The headless run's player on the login scene: ticks the agreements, privacy policy first,
// then presses the chosen login button, as a player's clicks would.
class LoginScript : public engine::Component {
 public:
  // BuildLoginScene sets this right after adding the component. Play reads it only after its third
  // wait.
  LoginChoice choice = LoginChoice::Guest;
  void Start() override { StartCoroutine(Play()); }

 private:
  // Works by object name, so renaming a widget in BuildLoginScene means changing the name in Play
  // too. An object that is not found is skipped without a log line, and the script carries on.
  static void Press(const char* name) {
    GameObject* g = engine::SceneManager::Find(name);
    if (!g) return;
    engine::Log::Info(std::string("script: press ") + name);
    // The toggle is looked for first, and the button is tried only when the object has none. This
    // way one call serves both checkboxes and buttons.
    if (auto* toggle = g->GetComponent<engine::Toggle>())
      toggle->Click();
    else if (auto* button = g->GetComponent<engine::Button>())
      button->Click();
  }
  // Presses come at about 0.3, 0.5 and 0.7 seconds, counted in real time so that a stopped game
  // clock does not hold the script up.
  engine::Routine Play() {
    co_await engine::WaitForSecondsRealtime(0.3f);
    Press("PrivacyPolicyCheckbox");
    co_await engine::WaitForSecondsRealtime(0.2f);
    Press("UserAgreementCheckbox");
    co_await engine::WaitForSecondsRealtime(0.2f);
    // Every choice other than Facebook ends on the guest button.
    Press(choice == LoginChoice::Facebook ? "FacebookButton" : "GuestButton");
  }
};

// The sample's spinner goes after a few seconds, as a game's would once its work is done.
class SampleSpinner : public engine::Component {
 public:
  // Each call starts a timer of its own: calls at 0 and 2 seconds lead to dismissals at about 3
  // and 5 seconds.
  void Show() {
    if (!PluginManager::Instance) return;
    PluginManager::Instance->ShowLoading();
    StartCoroutine(DismissLater());
  }

 private:
  static engine::Routine DismissLater() {
    co_await engine::WaitForSecondsRealtime(3.0f);
    // The hub is looked up again, because three seconds have passed since Show checked it.
    if (PluginManager::Instance) PluginManager::Instance->DismissLoading();
  }
};

}  // namespace

// Expects the hub object to exist already, since every service made here becomes its child and so
// survives scene loads with it.
void SocialContent::AddServices(Scene& scene, GameObject& hubObject, const AppOptions& options) {
  auto service = [&](const char* name) -> GameObject& { return SceneContent::AddHubService(scene, hubObject, name); };
  facebook::DesktopFacebookSdk::Settings fb;
  // An explicit answer from the options comes before everything else. Accept gives "accept" and
  // any other explicit choice gives "cancel", even in a run without a display.
  if (options.facebookAnswer != FacebookAnswer::Default) {
    fb.loginAnswer = options.facebookAnswer == FacebookAnswer::Accept ? "accept" : "cancel";
  } else if (options.headless || !DesktopOpener::DisplayAvailable()) {
    // Nobody is there to press a button, and game time stands still while the screen is up.
    fb.loginAnswer = "accept";
  }
  // The profile picture is one of the publisher server's documents.
  const std::string& probe = options.probeUrl;
  // rfind with position 0 is a prefix test. The address must also end in a slash, because the
  // picture's path is simply appended; otherwise the picture address keeps its default.
  if ((probe.rfind("http://", 0) == 0 || probe.rfind("https://", 0) == 0) && !probe.empty() && probe.back() == '/') {
    fb.profile.pictureUrl = probe + "facebook/picture.png";
  }
  // Sample friends for the desktop SDK. The sender ids in the requests below repeat the first two
  // of these ids, so the first friend has a "give" request, the second an "ask" request and the
  // third none. Keep the ids in step when changing either list.
  fb.profile.friends = {
      {"100004217739311", "Avery Stone"}, {"100004217739312", "Jordan Vale"}, {"100004217739313", "Sam Reyes"}};
  fb.profile.appRequests = nlohmann::json::array({
      {{"id", "5101"},
       {"data", "give"},
       {"message", "A box of bullets for you"},
       {"from", {{"id", "100004217739311"}, {"name", "Avery Stone"}}},
       {"created_time", "2026-12-20T18:02:11+0000"}},
      {{"id", "5102"},
       {"data", "ask"},
       {"message", "Can you spare some coins?"},
       {"from", {{"id", "100004217739312"}, {"name", "Jordan Vale"}}},
       {"created_time", "2026-12-21T09:40:57+0000"}},
  });
  // One SDK object is shared by the handler, which makes the calls, and the login screen, which
  // shows them. Two separate objects would leave the screen watching an SDK that nobody uses.
  auto sdk = std::make_shared<facebook::DesktopFacebookSdk>(fb);
  auto& facebookHandler = service("FacebookHandler_Vantor").AddComponent<FacebookHandler_Vantor>();
  facebookHandler.sdk = sdk;
  service("FacebookLoginScreen").AddComponent<FacebookLoginScreen>().sdk = sdk;

  playgames::DesktopPlayGames::Settings pg;
  pg.cloudDir = options.cloudDir;
  // The last part of the data directory names the device, so saves/tablet gives "tablet". Runs
  // with differently named data folders can thus share one cloud directory under different device
  // names.
  pg.deviceName = std::filesystem::path(options.dataDir).filename().string();
  // Shared by handler and screen for the same reason as the Facebook SDK above.
  auto playGamesPlatform = std::make_shared<playgames::DesktopPlayGames>(pg);
  service("GooglePlayGamesHandler").AddComponent<GooglePlayGamesHandler>().platform = playGamesPlatform;
  service("PlayGamesScreen").AddComponent<PlayGamesScreen>().platform = playGamesPlatform;

  service("LoginHandler").AddComponent<LoginHandler>();
}

// The build order already holds four scenes when this is called, so these become indices 4 to 7.
// Changing the order here changes those indices.
void SocialContent::AddScenes(std::vector<engine::SceneDefinition>& scenes, const AppOptions& options) {
  // The options are copied into the builder, because it runs when the scene loads, long after the
  // caller's reference may have ended.
  scenes.push_back({kLoginScene, [options](Scene& s) { BuildLoginScene(s, options); }});
  scenes.push_back({kSampleMenuScene, [](Scene& s) { BuildSampleMenu(s); }});
  scenes.push_back({kSampleGameScene, [](Scene& s) { BuildSampleGame(s); }});
  scenes.push_back({kFriendsScene, [](Scene& s) { BuildFriendsScene(s); }});
}

void SocialContent::BuildLoginScene(Scene& scene, const AppOptions& options) {
  // The start-up came here instead of the game's next scene; a login leads on to that one.
  if (PluginManager::Instance) PluginManager::Instance->NextScene = options.nextScene;
  GameObject& root = Root(scene, "LoginPage");
  auto& calls = root.AddComponent<LoginSceneCalls>();
  UIText& logo = StretchedText(AnchoredChild(root, "LoginTitle", {0.5f, 0.5f}, {0, 250}, {900, 100}), "Label", 80,
                               TextAnchor::MiddleCenter, Color(0.85f, 0.15f, 0.1f, 1));
  logo.SetText("DEADLANE");
  // Set as the menu sets it: the display face casting a hard shadow.
  logo.face = engine::FontFace::Display;
  logo.gameObject().AddComponent<engine::UIStyle>(engine::ShapeStyle::Logo());

  auto& privacy = CheckBox(root, "PrivacyPolicyCheckbox", {-300, 120});
  calls.privacyPolicyCheckbox = &privacy;
  ButtonAt(root, "PrivacyPolicyButton", "I agree to the Privacy Policy", {40, 120}, {600, 48},
           Color(0.2f, 0.24f, 0.3f, 1), [&calls] { calls.PrivacyPolicy(); });
  auto& agreement = CheckBox(root, "UserAgreementCheckbox", {-300, 55});
  calls.userAgreementCheckbox = &agreement;
  ButtonAt(root, "UserAgreementButton", "I agree to the User Agreement", {40, 55}, {600, 48},
           Color(0.2f, 0.24f, 0.3f, 1), [&calls] { calls.UserAgreements(); });

  ButtonAt(root, "GuestButton", "Play as Guest", {0, -40}, {420, 70}, Color(0.2f, 0.65f, 0.25f, 1),
           [&calls] { calls.Guest(); });
  ButtonIcon(ButtonAt(root, "FacebookButton", "Log in with Facebook", {0, -125}, {420, 70},
                      Color(0.09f, 0.47f, 0.95f, 1), [&calls] { calls.Facebook(); })
                 .gameObject(),
             engine::UIIcon::Shape::Login, 34);
  ButtonIcon(ButtonAt(root, "TwitterButton", "Log in with Twitter", {0, -210}, {420, 70}, Color(0.11f, 0.63f, 0.95f, 1),
                      [&calls] { calls.Twitter(); })
                 .gameObject(),
             engine::UIIcon::Shape::Login, 34);
  auto& language = ButtonAt(root, "LanguageButton", "Language", {0, 0}, {220, 56}, Color(0.35f, 0.35f, 0.4f, 1),
                            [&calls] { calls.OnLanguageSelectionClick(); });
  ButtonIcon(language.gameObject(), engine::UIIcon::Shape::Language, 28);
  // In the upper-right corner, so a narrow window keeps it on screen.
  auto& languageRect = RectTransform::Of(language.gameObject());
  languageRect.SetAnchors({1, 1}, {1, 1});
  languageRect.SetPivot({1, 1});
  languageRect.SetAnchoredPosition({-10, -32});

  GameObject& loading = AnchoredChild(root, "Loading", {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransform::Of(loading).Stretch();
  loading.AddComponent<engine::UIImage>().color = Color(0, 0, 0, 0.7f);
  // The observer sits on the text's own object, which it re-skins.
  UIText& loadingText = StretchedText(loading, "Label", 40, TextAnchor::MiddleCenter, Color::white());
  loadingText.SetText("Loading");
  loadingText.gameObject().AddComponent<UITextObserver>().key = "Loading";
  loading.SetActive(false);
  calls.Loading = &loading;
  // The same language page as the menu's: its highlight, its translated labels.
  calls.LanguageSelection = &MenuOptionPages::BuildLanguagePage(root).gameObject();

  if (options.login != LoginChoice::None)
    scene.CreateObject("LoginScript").AddComponent<LoginScript>().choice = options.login;
}

namespace {

// Fetches the friends who play and the app requests for the friends screen, whose own fetch
// operations are left to the integrator, and lays the filled rows out one under another.
class FriendsLoader : public engine::Component {
 public:
  // Both are weak, so the loader can tell when the screen or the list is gone instead of using a
  // dead object. BuildFriendsScene fills them in before the load button can be pressed.
  engine::Weak<FacebookRequestFriendsHandler> screen;
  engine::Weak<GameObject> content;

  // Runs two requests one after the other: app requests first, and friends from inside the first
  // answer. The app requests are therefore stored and sorted by friend before the friends are
  // announced to listeners.
  void Load() {
    FacebookHandler_Vantor* facebook = FacebookHandler_Vantor::Instance;
    if (!facebook || !facebook->sdk) return;
    // An answer can arrive after the player has left the scene. The callbacks hold this weak
    // reference instead of a plain pointer and stop when it has gone empty.
    auto self = engine::Weak<FriendsLoader>(this);
    facebook->sdk->API("me/apprequests", facebook::HttpMethod::GET, [self](const facebook::GraphResult& requests) {
      FriendsLoader* loader = self.Get();
      // Looked up again rather than captured, since the handler or its SDK may have changed while
      // the answer was on its way.
      FacebookHandler_Vantor* fb = FacebookHandler_Vantor::Instance;
      if (!loader || !fb || !fb->sdk) return;
      // An unreadable answer leaves the earlier AppRequests as they were and does not stop the
      // friends request that follows.
      if (auto parsed = GraphRecords::ParseAppRequests(requests.RawResult); parsed && loader->screen) {
        loader->screen->AppRequests = *parsed;
        loader->screen->DivideAppRequestByFriend(loader->screen->AppRequests);
      }
      fb->sdk->API("me/friends", facebook::HttpMethod::GET, [self](const facebook::GraphResult& friends) {
        FriendsLoader* loader = self.Get();
        auto parsed = GraphRecords::ParseFacebookFriends(friends.RawResult);
        // Nothing on the screen changes when the answer cannot be used. The warning is written
        // only when the SDK supplied an error text.
        if (!loader || !parsed || !loader->screen) {
          if (!friends.Error.empty()) engine::Log::Warning("friends: " + friends.Error);
          return;
        }
        // The order matters: the list is stored, then announced to the listeners, and only then
        // laid out, so that LayOut covers the rows they have added by then.
        loader->screen->FacebookFriends = *parsed;
        FacebookRequestFriendsHandler::OnFacebookFriendsLoaded.Invoke(loader->screen->FacebookFriends);
        loader->LayOut();
      });
    });
  }

 private:
  // Rows are anchored by their top edge and are 56 units high. A step of 64 leaves a gap of 8: the
  // first three rows sit at -10, -74 and -138.
  void LayOut() {
    GameObject* list = content.Get();
    // The content object may have been destroyed since the request was sent.
    if (!list) return;
    int i = 0;
    for (engine::Transform* row : list->transform().children()) {
      RectTransform::Of(row->gameObject()).SetAnchoredPosition({0, -10.0f - 64.0f * i++});
    }
  }
};

}  // namespace

void SocialContent::BuildFriendsScene(Scene& scene) {
  GameObject& root = Root(scene, "FriendsPage");
  auto& screen = root.AddComponent<FacebookRequestFriendsHandler>();
  // A Graph token for calls on the player's behalf comes from the environment, never from
  // the command line (which other users of the machine can read).
  if (const char* token = std::getenv("DEADLANE_FACEBOOK_ACCESS_TOKEN")) screen.AccessToken = token;
  auto& loader = root.AddComponent<FriendsLoader>();
  loader.screen = &screen;
  // The controls in a column beside the list, which a portrait window has under them.
  auto& shape = root.AddComponent<ShapeLayout>();
  GameObject& title = AnchoredChild(root, "FriendsTitle", {0.5f, 0.5f}, {0, 300}, {900, 70});
  LocalizedText::Bind(PageTitle(StretchedText(title, "Label", 48, TextAnchor::MiddleCenter, Color::white())),
                      "Friends");
  shape.Tall(title, {{0, 570}, {680, 70}});

  auto& login = ButtonAt(root, "FriendsLogin", "Log in with Facebook", {-375, 200}, {340, 60},
                         Color(0.09f, 0.47f, 0.95f, 1), [&screen] { screen.LoginButton(); });
  shape.Tall(login.gameObject(), {{0, 470}, {420, 64}});
  screen.m_FacebookLoginButton = &login.gameObject();
  auto& request = ButtonAt(root, "FriendsLoad", "Load friends", {-375, 200}, {340, 60}, Color(0.2f, 0.55f, 0.35f, 1),
                           [&loader] { loader.Load(); });
  shape.Tall(request.gameObject(), {{0, 470}, {420, 64}});
  ButtonIcon(request.gameObject(), engine::UIIcon::Shape::Friends, 32);
  request.gameObject().SetActive(false);
  screen.m_FacebookRequestButton = &request.gameObject();
  auto& all = CheckBox(root, "FriendsSelectAll", {-520, 120});
  shape.Tall(all.gameObject(), {{-150, 385}, {40, 40}});
  all.SetInteractable(false);
  GameObject& allLabel = AnchoredChild(root, "FriendsSelectAllLabel", {0.5f, 0.5f}, {-375, 120}, {220, 40});
  LocalizedText::Bind(StretchedText(allLabel, "Label", 24, TextAnchor::MiddleCenter, Color::white()), "Select all");
  shape.Tall(allLabel, {{30, 385}, {280, 40}});
  screen.SelectAll = &all;
  auto& ask = ButtonAt(root, "FriendsAsk", "Ask selected", {-375, 40}, {340, 60}, Color(0.5f, 0.35f, 0.6f, 1),
                       [&screen] { screen.AskSelected(); });
  shape.Tall(ask.gameObject(), {{0, 300}, {420, 64}});
  ask.SetInteractable(false);
  screen.AskSelectedButton = &ask;
  auto& back = ButtonAt(root, "FriendsBack", "Back", {-375, -280}, {340, 60}, Color(0.35f, 0.35f, 0.4f, 1), [] {
    if (PluginManager::Instance) engine::SceneManager::LoadScene(PluginManager::Instance->NextScene);
  });
  ButtonIcon(back.gameObject(), engine::UIIcon::Shape::Back, 30);
  shape.Tall(back.gameObject(), {{0, -560}, {420, 64}});

  GameObject& listObject = AnchoredChild(root, "FriendsList", {0.5f, 0.5f}, {180, -20}, {700, 560});
  shape.Tall(listObject, {{0, -140}, {700, 760}});
  listObject.AddComponent<engine::UIImage>().color = Color(0.14f, 0.16f, 0.18f, 1);
  auto& list = listObject.AddComponent<FacebookFriendsHandler>();
  auto& scroll = listObject.AddComponent<engine::ScrollRect>();
  scroll.horizontal = false;
  GameObject& content = AnchoredChild(listObject, "Content", {0.5f, 1}, {0, 0}, {700, 560});
  scroll.content = &RectTransform::Of(content);
  scroll.viewport = &RectTransform::Of(listObject);
  list.ScrollView = &scroll;
  list.Content = &content;
  loader.content = &content;
  list.ItemTemplate = engine::Prefab("UserItem", [](GameObject& row) {
    auto& rt = RectTransform::Of(row);
    rt.SetAnchors({0.5f, 1}, {0.5f, 1});
    rt.SetPivot({0.5f, 1});
    rt.SetSizeDelta({680, 56});
    row.AddComponent<engine::UIImage>().color = Color(0.22f, 0.25f, 0.3f, 1);
    auto& item = row.AddComponent<UserItem>();
    auto part = [&row](const std::string& name, float x, Vector2 size) -> GameObject& {
      GameObject& g = engine::Prefab::CreateChild(row, name);
      auto& r = RectTransform::Of(g);
      r.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      r.SetAnchoredPosition({x, 0});
      r.SetSizeDelta(size);
      return g;
    };
    GameObject& box = part("CheckBox", -300, {40, 40});
    box.AddComponent<engine::UIImage>().color = Color(0.92f, 0.92f, 0.9f, 1);
    GameObject& tick = engine::Prefab::CreateChild(box, "Checkmark");
    RectTransform::Of(tick).SetSizeDelta({26, 26});
    auto& mark = tick.AddComponent<engine::UIImage>();
    mark.color = Color(0.2f, 0.65f, 0.25f, 1);
    auto& toggle = box.AddComponent<engine::Toggle>();
    toggle.graphic = &mark;
    item.checkBox = &toggle;
    GameObject& name = part("Name", -50, {300, 50});
    auto& text = name.AddComponent<UIText>();
    text.fontSize = 24;
    text.alignment = TextAnchor::MiddleLeft;
    item.Name = &text;
    auto& picture = part("Picture", -245, {44, 44}).AddComponent<engine::RawImage>();
    picture.color = Color(0.55f, 0.58f, 0.62f, 1);  // until a picture is shown
    item.ProfilePicture = &picture;
    for (const auto& [label, x, isSend] : {std::tuple{"Send", 170.0f, true}, std::tuple{"Receive", 270.0f, false}}) {
      GameObject& b = part(label, x, {90, 44});
      b.AddComponent<engine::UIImage>().color = Color(0.3f, 0.45f, 0.65f, 1);
      GameObject& l = engine::Prefab::CreateChild(b, "Label");
      RectTransform::Of(l).Stretch();
      auto& lt = l.AddComponent<UIText>();
      lt.fontSize = 20;
      lt.alignment = TextAnchor::MiddleCenter;
      LocalizedText::Bind(lt, label);
      auto& button = b.AddComponent<engine::Button>();
      button.SetInteractable(false);
      if (isSend) {
        item.SendButton = &button;
        button.onClick.ConnectForever([&item] { item.Send(); });
      } else {
        item.ReceiveButton = &button;
        button.onClick.ConnectForever([&item] { item.Receive(); });
      }
    }
  });
}

void SocialContent::BuildSampleMenu(Scene& scene) {
  GameObject& root = Root(scene, "SampleMenu");
  auto& menu = root.AddComponent<Dummy_MenuPageHandler>();
  LocalizedText::Bind(PageTitle(StretchedText(AnchoredChild(root, "SampleMenuTitle", {0.5f, 0.5f}, {0, 290}, {900, 70}),
                                              "Label", 50, TextAnchor::MiddleCenter, Color::white())),
                      "Sample menu");
  struct Entry {
    const char* name;
    const char* text;
    std::function<void()> call;
  };
  const Entry entries[] = {
      {"SamplePlay", "Play", [&menu] { menu.Play(); }},
      {"SampleMoreGames", "More games", [&menu] { menu.MoreGames(); }},
      {"SampleShare", "Share", [&menu] { menu.Share(); }},
      {"SampleSharePopup", "Share popup", [&menu] { menu.SharePopup(1); }},
      {"SampleRatePopup", "Rate popup", [&menu] { menu.RatePopup(1); }},
      {"SampleFacebookLogin", "Facebook login", [&menu] { menu.FacebookLogin(); }},
      {"SampleFacebookScore", "Facebook score", [&menu] { menu.FacebookScore(); }},
      // The Play Games screens, reached through the hub as a game's buttons would.
      {"SampleLeaderboard", "Leaderboard",
       [] {
         if (PluginManager::Instance) PluginManager::Instance->ShowLeaderboard();
       }},
      {"SampleAchievements", "Achievements",
       [] {
         if (PluginManager::Instance) PluginManager::Instance->ShowAcheivments();
       }},
  };
  float y = 200;
  // The entries a word alone says weakly.
  const std::pair<std::string_view, engine::UIIcon::Shape> icons[] = {
      {"SampleShare", engine::UIIcon::Shape::Share},     {"SampleSharePopup", engine::UIIcon::Shape::Share},
      {"SampleRatePopup", engine::UIIcon::Shape::Rate},  {"SampleFacebookLogin", engine::UIIcon::Shape::Login},
      {"SampleMoreGames", engine::UIIcon::Shape::Store},
  };
  for (const auto& e : entries) {
    auto& button = ButtonAt(root, e.name, e.text, {0, y}, {360, 52}, Color(0.25f, 0.4f, 0.6f, 1), e.call);
    for (const auto& [name, shape] : icons) {
      if (name == e.name) ButtonIcon(button.gameObject(), shape, 30);
    }
    y -= 60;
  }
  // The native column is beside the other one, or under it in a portrait window.
  auto& shape = root.AddComponent<ShapeLayout>();
  const float under = y - 40;
  // The native plug-in's promo-code dialog and its spinner, in a column of their own.
  auto& spinner = root.AddComponent<SampleSpinner>();
  const Entry native[] = {
      {"SamplePromoCode", "Promo code",
       [] {
         if (PluginManager::Instance) PluginManager::Instance->ShowPromoPage("Enter PromoCode", "Apply", "Cancel");
       }},
      {"SampleLoading", "Loading", [&spinner] { spinner.Show(); }},
  };
  y = 200;
  for (const auto& e : native) {
    auto& button = ButtonAt(root, e.name, e.text, {390, y}, {300, 52}, Color(0.3f, 0.45f, 0.4f, 1), e.call);
    shape.Tall(button.gameObject(), {{0, under + y - 200}, {360, 52}});
    y -= 60;
  }
}

void SocialContent::BuildSampleGame(Scene& scene) {
  GameObject& root = Root(scene, "SampleGame");
  auto& game = root.AddComponent<Dummy_GameManagerHandler>();
  // The timer shows C#'s default text of a float, seven significant digits: ten characters in
  // its first tenth of a second ("0.01666667"), about 240 units at this size, eight later.
  game.text = &StretchedText(AnchoredChild(root, "SampleTime", {0.5f, 1}, {0, -20}, {320, 60}), "Label", 40,
                             TextAnchor::MiddleCenter, Color::white());
  // Below the timer's row, so that a long coins text ("Coins Not added..") never meets the
  // timer on a narrow window.
  game.coins_text = &StretchedText(AnchoredChild(root, "SampleCoins", {1, 1}, {-20, -90}, {300, 60}), "Label", 32,
                                   TextAnchor::MiddleCenter, Color(1, 0.85f, 0.2f, 1));
  // Below the sample menu's mini banner, which stays up in the upper left.
  // Wide enough for the longest of their labels in every language.
  // In a portrait window they are a column above the pages, tall enough for a finger.
  auto& shape = root.AddComponent<ShapeLayout>();
  shape.Tall(ButtonAt(root, "SamplePause", "Pause", {-420, 240}, {240, 56}, Color(0.4f, 0.4f, 0.45f, 1),
                      [&game] { game.Pause(); })
                 .gameObject(),
             {{0, 420}, {320, 64}});
  shape.Tall(ButtonAt(root, "SampleFail", "Fail", {-420, 170}, {240, 56}, Color(0.7f, 0.2f, 0.2f, 1),
                      [&game] { game.GameFailed(); })
                 .gameObject(),
             {{0, 344}, {320, 64}});
  shape.Tall(ButtonAt(root, "SampleReward", "Watch video", {-420, 100}, {240, 56}, Color(0.2f, 0.5f, 0.3f, 1),
                      [&game] { game.ShowRewardVideo(); })
                 .gameObject(),
             {{0, 268}, {320, 64}});
  const std::pair<const char*, const char*> pages[] = {
      {"GameCompleted_UI", "Level completed"}, {"GameFailed_UI", "Level failed"}, {"pausePage_UI", "Paused"}};
  for (const auto& [name, title] : pages) {
    GameObject& page = AnchoredChild(root, name, {0.5f, 0.5f}, {0, 0}, {620, 360});
    page.AddComponent<engine::UIImage>().color = Color(0.15f, 0.17f, 0.2f, 0.95f);
    LocalizedText::Bind(StretchedText(AnchoredChild(page, "PageTitle", {0.5f, 1}, {0, -20}, {560, 60}), "Label", 36,
                                      TextAnchor::MiddleCenter, Color::white()),
                        title);
    ButtonAt(page, "PageHome", "Home", {-150, -100}, {250, 60}, Color(0.3f, 0.35f, 0.45f, 1), [&game] { game.Home(); });
    ButtonAt(page, "PageAgain", "Play again", {150, -100}, {250, 60}, Color(0.2f, 0.6f, 0.3f, 1),
             [&game] { game.playAgain(); });
    page.SetActive(false);
    game.UI.emplace_back(page);
  }
}
