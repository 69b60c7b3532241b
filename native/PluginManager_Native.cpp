// The hub's native operations: toasts, the loading indicator, the update dialog, store links,
// sharing, the exit-page hook and its picture.

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/WebRequest.h"
#include "engine/ui/ImageConversion.h"
#include "engine/ui/Texture.h"
#include "engine/ui/UIText.h"
#include "hub/CreativePictures.h"
#include "hub/PluginManager.h"
#include "hub/RequestGuard.h"
#include "hub/ServerDataHandler.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LocalizationKeys.h"
#include "native/NativeDialogType.h"
#include "native/NativeHooks.h"
#include "native/ToastPopupScript.h"
#include "native/VantorLibHandler_Vantor.h"

void PluginManager::ShowUpdateVersionDailog() {
  if (!VantorLibHandler_Vantor::Instance) return;
  engine::Log::Info("update dialog: configured version \"" + ServerDataHandler::Instance->BaseData.version.armv7 +
                    "\", running " + engine::Application::version());
  VantorLibHandler_Vantor::Instance->ShowAlertDialog(
      LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kPleaseUpdateTheGame),
      LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kUpdate),
      LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kCancel), NativeDialogType::UPDATEPOPUP);
}

void PluginManager::ShowToast(const std::string& msg) {
  engine::Log::Info("toast: " + msg);
  if (engine::GameObject* panel = toastPopUp.Get()) {
    // The entitlement bridge composes the text; without it the panel shows the message as it
    // is (that operation's plain case).
    if (!NativeHooks::ToastContent.Call(false, msg)) {
      if (auto* text = panel->GetComponentInChildren<engine::UIText>(true)) text->SetText(msg);
    }
    if (ToastPopupScript::Instance) ToastPopupScript::Instance->ShowToast();
    return;
  }
  if (VantorLibHandler_Vantor::Instance) VantorLibHandler_Vantor::Instance->ShowToast(msg);
}

engine::Routine PluginManager::ShowDelayToast(float Delaytime, std::string msg) {
  co_await engine::WaitForSeconds(Delaytime);
  if (Instance) Instance->ShowToast(msg);
}

void PluginManager::ShowLoading() {
  if (VantorLibHandler_Vantor::Instance) VantorLibHandler_Vantor::Instance->ShowLoading();
}

void PluginManager::DismissLoading() {
  if (VantorLibHandler_Vantor::Instance) VantorLibHandler_Vantor::Instance->DismissLoading();
}

void PluginManager::RateUS() {
  engine::Application::OpenURL(VantorLibHandler_Vantor::StoreDetailsAddress(engine::Application::identifier()));
}

void PluginManager::MoreGames() {
  if (!ServerDataHandler::Instance) return;
  const std::string& value = ServerDataHandler::Instance->CommonData.MoreGames;
  // A dot means a package identifier; otherwise it is the publisher's name.
  if (value.find('.') != std::string::npos) {
    engine::Application::OpenURL(VantorLibHandler_Vantor::StoreDetailsAddress(value));
  } else {
    engine::Application::OpenURL("market://search?q=pub:" + value);
  }
}

void PluginManager::NativeShare(::NativeShare nativeShare) {
  if (VantorLibHandler_Vantor::Instance) VantorLibHandler_Vantor::Instance->NativeSharing(nativeShare);
}

void PluginManager::ExitPage() {
  // The entitlement bridge's exit-page hook; it shows nothing in this game.
  if (!NativeHooks::ShowExitPage.Call(false)) engine::Log::Info("exit page: nothing to show");
}

std::string PluginManager::ResolveConfigLink(const std::string& documentUrl, const std::string& link) {
  if (link.empty() || link.find("://") != std::string::npos) return link;
  const std::size_t scheme = documentUrl.find("://");
  if (scheme == std::string::npos) return link;
  const std::size_t pathStart = documentUrl.find('/', scheme + 3);
  const std::string origin = documentUrl.substr(0, pathStart);
  if (link.front() == '/') return origin + link;
  std::string path = pathStart == std::string::npos ? "/" : documentUrl.substr(pathStart);
  path = path.substr(0, path.find_first_of("?#"));
  return origin + path.substr(0, path.rfind('/') + 1) + link;
}

engine::Routine PluginManager::DownloadExitGameTexture() {
  const ServerDataHandler* config = ServerDataHandler::Instance;
  if (!config) co_return;
  const std::string url = ResolveConfigLink(BaseDataURL, config->BaseData.ExitGame.gameLink);
  // The link comes from the served document: from the web only, never from the disk.
  auto fetch = engine::WebRequest::Get(url);
  fetch->SetAllowedSchemes(engine::WebRequest::WebSchemes());
  RequestGuard request(std::move(fetch), exitPictureTimeoutSeconds, kMaxExitPictureBytes);
  co_await engine::WaitUntil([&] { return request->isDone(); });
  if (request->result() != engine::WebRequest::Result::Success || request->responseCode() >= 400) {
    engine::Log::Warning(
        "exit page picture not downloaded from " + url + ": " +
        (request->error().empty() ? "status " + std::to_string(request->responseCode()) : request->error()));
    co_return;
  }
  auto texture = std::make_shared<engine::Texture>();
  if (const auto loaded = CreativePictures::Budget().Load(texture, request->text()); !loaded) {
    engine::Log::Warning("exit page picture from " + url + " is not shown: " + loaded.error());
    co_return;
  }
  texture->name = "gameExitTexture";
  gameExitTexture = std::move(texture);
  engine::Log::Info("exit page picture downloaded: " + url);
}
