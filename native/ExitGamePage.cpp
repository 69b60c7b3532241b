#include "native/ExitGamePage.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Sprite.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "native/StackManager.h"
#include "native/VantorLibHandler_Vantor.h"

void ExitGamePage::Start() {
  PluginManager* hub = PluginManager::Instance;
  engine::UIImage* image = exitTexture.Get();
  if (!image) return;
  if (!hub || !hub->gameExitTexture) {
    engine::Log::Warning("exit page: the promoted game's picture is not there yet");
    return;
  }
  ShowPicture(*image, hub->gameExitTexture);
}

// The picture in its own colours: the grey of the empty box is not laid over it.
void ExitGamePage::ShowPicture(engine::UIImage& image, const std::shared_ptr<engine::Texture>& texture) {
  image.SetSprite(engine::Sprite::Create(texture, engine::Vector2{0, 0}));
  image.color = engine::Color::white();
}

void ExitGamePage::OnEnable() {
  // A picture that arrived after the page first showed is shown from the next opening on.
  PluginManager* hub = PluginManager::Instance;
  engine::UIImage* image = exitTexture.Get();
  if (hub && hub->gameExitTexture && image &&
      (!image->sprite() || image->sprite()->texture() != hub->gameExitTexture)) {
    ShowPicture(*image, hub->gameExitTexture);
  }
  if (StackManager* stack = StackManager::OfBridge()) {
    stack->PushOnce(callMethod, [this] { return CallMethod::ForPage(*this, &ExitGamePage::cancleQuit); });
  }
}

void ExitGamePage::onExitPage() { engine::Application::Quit(); }

void ExitGamePage::cancleQuit() {
  if (VantorLibHandler_Vantor::Instance) {
    if (StackManager* stack = StackManager::OfBridge()) stack->PopTop();
  }
  gameObject().SetActive(false);
}

void ExitGamePage::openExitgameURL() {
  std::string package = ServerDataHandler::Instance ? ServerDataHandler::Instance->BaseData.ExitGame.gamePackage : "";
  engine::Application::OpenURL(VantorLibHandler_Vantor::StoreDetailsAddress(package));
}
