// The native plug-in's callbacks: whatever the plug-in (or a page in its exit web view) sends
// to whichever object and method, interleaved with the game opening dialogs, the back key,
// the app going to the background and back and the connection coming and going, never
// crashes, and does only what the answer entitles it to:
// - the app quits only on "yes" to the exit dialog or "close" from the web view;
// - only store pages open: this app's, or "market://details?id=" + the web view's action;
// - the promo code is redeemed once at most, only online, only with the configured code;
// - the game's record stays.

#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "app/scenes/ServiceWiring.h"
#include "data/GameDataHandler.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Hook.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/TextCase.h"
#include "engine/java/JavaRuntime.h"
#include "hub/GameConstants_Vantor.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "l10n/LanguageHandler.h"
#include "l10n/TextReader.h"
#include "native/NativeDialogType.h"
#include "native/StackManager.h"
#include "native/VantorLibHandler_Vantor.h"
#include "platform/native/DesktopNativePlugin.h"
#include "tests/support/CoreHub.h"

namespace {

constexpr float kFrame = 0.02f;
const char* const kIdentifier = "com.deadlane.highway";

void Check(bool ok, const char* what) {
  if (!ok) {
    engine::Log::SetConsole(true);
    engine::Log::Error(std::string("native callback invariant broken: ") + what);
    std::abort();
  }
}

std::string Lower(const std::string& text) { return engine::TextCase::ToLower(text); }

void Boot(const std::string& promoCode) {
  engine::Engine::Reset();
  auto& settings = engine::Application::Settings();
  settings.productName = "Deadlane";
  settings.identifier = kIdentifier;
  settings.dataPath = DEADLANE_SOURCE_DIR;
  // On tmpfs where there is one: the web view's "close" saves the record, and a disk's
  // flushes would cost more than the rest of the run.
  static const std::string data = [] {
    std::filesystem::path root =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    auto dir = root / ("deadlane-fuzz-native-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
  }();
  settings.persistentDataPath = data;
  // Each input starts from a fresh install: no record or preferences left by the one before.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(data, ec)) std::filesystem::remove_all(entry.path(), ec);
  DesktopNativePlugin::Register();
  GameConstants_Vantor::ResetForTests();
  engine::Hooks::DisconnectAll();
  ServiceWiring::Connect();
  engine::SceneManager::SetBuildOrder({
      {"Splash", [](engine::Scene& s) { testsupport::AddCoreHub(s, "MainMenu"); }},
      {"MainMenu", nullptr},
      {"BaseScene", nullptr},
  });
  engine::SceneManager::LoadSceneNow(0);
  engine::Engine::RunFrames(2, kFrame);  // offline start: on to the menu at once
  ServerDataHandler::Instance->BaseData.Promo.PromoCode = promoCode;
  ServerDataHandler::Instance->BaseData.Promo.PromoCoins = 500;
}

const char* const kMethods[] = {"AlertCallback", "PromoCallback", "WebViewCallback", "OnShareAppNotFound"};
const char* const kAnswers[] = {"yes",
                                "no",
                                "close",
                                "rateit",
                                "com.facebook.katana",
                                "com.whatsapp",
                                "com.twitter.android",
                                "com.instagram.android",
                                "YES",
                                ""};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider in(bytes, size);
  const std::string promoCode = in.ConsumeBool() ? "" : in.ConsumeRandomLengthString(16);
  Boot(promoCode);
  auto* bridge = VantorLibHandler_Vantor::Instance;
  auto* hub = PluginManager::Instance;
  Check(bridge && hub && GameDataHandler::Instance && GameDataHandler::Instance->GameData, "start-up scene");

  std::size_t openedBefore = 0;
  bool redeemed = GameDataHandler::Instance->GameData->isPromoCodeApplied;
  for (int step = 0; step < 24 && in.remaining_bytes() > 0; ++step) {
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
      case 0: {  // the game opens a dialog
        const auto type = static_cast<NativeDialogType>(in.ConsumeIntegralInRange<int>(0, 6));
        if (in.ConsumeBool()) {
          bridge->ShowAlertDialog("message", "Yes", "No", type);
        } else {
          bridge->ShowAlertPromoCode("Enter PromoCode", "Apply", "Cancel", type);
        }
        continue;
      }
      case 1:
        engine::Input::PressKey(engine::KeyCode::Escape);
        engine::Engine::Frame(kFrame);
        continue;
      case 2: hub->isInternetAvailable = !hub->isInternetAvailable; continue;
      case 3:
        engine::Application::SetPaused(true);
        engine::Engine::Frame(kFrame);
        engine::Application::SetPaused(false);
        break;
      default: break;
    }

    // A message from the plug-in, delivered in the next frame.
    std::string object = "PluginManager";
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
      case 0: object = "GameDataHandler"; break;
      case 1: object = in.ConsumeRandomLengthString(24); break;
      default: break;
    }
    std::string method =
        in.ConsumeBool() ? in.ConsumeRandomLengthString(24) : kMethods[in.ConsumeIntegralInRange<std::size_t>(0, 3)];
    std::string argument =
        in.ConsumeBool() ? kAnswers[in.ConsumeIntegralInRange<std::size_t>(0, 9)] : in.ConsumeRandomLengthString(256);
    if (in.ConsumeBool() && !promoCode.empty()) argument = in.ConsumeBool() ? promoCode : Lower(promoCode);

    const NativeDialogType type = bridge->nativeDialogType;
    const bool online = hub->isInternetAvailable;
    const bool toBridge = object == "PluginManager";
    engine::JavaRuntime::SendMessage(object, method, argument);
    engine::Engine::Frame(kFrame);

    Check(VantorLibHandler_Vantor::Instance == bridge && PluginManager::Instance == hub, "services survive");
    Check(GameDataHandler::Instance && GameDataHandler::Instance->GameData, "the record stays");

    const bool mayQuit =
        toBridge && ((method == "AlertCallback" && argument == "yes" && type == NativeDialogType::EXITPAGE) ||
                     (method == "WebViewCallback" && argument == "close"));
    if (engine::Application::quitRequested()) {
      Check(mayQuit, "quit only when the player asked for it");
      return 0;
    }

    const auto& opened = engine::Application::OpenedURLs();
    for (std::size_t i = openedBefore; i < opened.size(); ++i) {
      const bool ownPage = opened[i] == VantorLibHandler_Vantor::StoreDetailsAddress(kIdentifier);
      const bool webViewAction = toBridge && method == "WebViewCallback" &&
                                 opened[i] == VantorLibHandler_Vantor::StoreDetailsAddress(argument);
      Check(ownPage || webViewAction, "only store pages open");
    }
    openedBefore = opened.size();

    const bool nowRedeemed = GameDataHandler::Instance->GameData->isPromoCodeApplied;
    if (nowRedeemed != redeemed) {
      Check(!redeemed, "a redeemed code stays redeemed");
      Check(
          toBridge && method == "PromoCallback" && online && !promoCode.empty() && Lower(argument) == Lower(promoCode),
          "redeemed only online with the configured code");
      redeemed = nowRedeemed;
    }
  }
  return 0;
}
