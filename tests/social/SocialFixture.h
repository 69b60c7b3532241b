#pragma once
// The game's start-up scene with the social services under the hub: the Facebook handler on
// a desktop SDK, the Play Games handler on a desktop platform whose cloud folder lies in the
// test's data folder, and the login handler. The hub moves on to "MainMenu", filled by each
// test; a login leads from there to "BaseScene".

#include <functional>
#include <memory>
#include <string>

#include "app/scenes/ServiceWiring.h"
#include "engine/Hook.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "platform/facebook/DesktopFacebookSdk.h"
#include "platform/playgames/DesktopPlayGames.h"
#include "social/FacebookHandler_Vantor.h"
#include "social/GooglePlayGamesHandler.h"
#include "social/LoginHandler.h"
#include "tests/native/NativeFixture.h"

class SocialTest : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    FacebookHandler_Vantor::ResetEvents();
    LoginHandler::ResetEvents();
    cloudDir_ = (dataDir_ / "cloud").string();
  }
  void TearDown() override {
    engine::Hooks::DisconnectAll();
    NativeTest::TearDown();
  }

  void BootSocial(std::function<void(engine::Scene&)> menu = nullptr) {
    fb_ = std::make_shared<facebook::DesktopFacebookSdk>(fbSettings_);
    playgames::DesktopPlayGames::Settings pg;
    pg.cloudDir = cloudDir_;
    pg.signInStatus = signInStatus_;
    pg_ = std::make_shared<playgames::DesktopPlayGames>(pg);
    Boot(std::move(menu), [this](engine::Scene& s, engine::GameObject& hub) {
      auto child = [&](const char* name) -> engine::GameObject& {
        auto& g = s.CreateObject(name);
        g.transform().SetParent(&hub.transform());
        return g;
      };
      auto& facebook = child("FacebookHandler_Vantor").AddComponent<FacebookHandler_Vantor>();
      facebook.sdk = fb_;
      facebook.isInitialized = facebookGate_;
      child("GooglePlayGamesHandler").AddComponent<GooglePlayGamesHandler>().platform = pg_;
      child("LoginHandler").AddComponent<LoginHandler>();
    });
    Hub().NextScene = "BaseScene";
  }

  void Frames(int n = 2) { engine::Engine::RunFrames(n, kFrame); }
  std::string Scene() const { return engine::SceneManager::GetActiveScene().name(); }

  FacebookHandler_Vantor& Facebook() const { return *FacebookHandler_Vantor::Instance; }
  GooglePlayGamesHandler& PlayGames() const { return *GooglePlayGamesHandler::Instance; }
  LoginHandler& Login() const { return *LoginHandler::Instance; }

  facebook::DesktopFacebookSdk::Settings fbSettings_;
  bool facebookGate_ = true;
  playgames::SignInStatus signInStatus_ = playgames::SignInStatus::Success;
  std::string cloudDir_;
  std::shared_ptr<facebook::DesktopFacebookSdk> fb_;
  std::shared_ptr<playgames::DesktopPlayGames> pg_;
};
