// The hub's social operations: logins, Facebook sharing, and the Play Games sign-in,
// leaderboard and achievement calls. Each does nothing when its handler is not there.

#include "hub/PluginManager.h"
#include "social/FacebookHandler_Vantor.h"
#include "social/GooglePlayGamesHandler.h"
#include "social/LoginHandler.h"
#include "social/SocialHooks.h"

using SignInType = GooglePlayGamesHandler::SignInType;

void PluginManager::Login(LoginType loginType) {
  if (LoginHandler::Instance) LoginHandler::Instance->Login(loginType);
}

// Goes straight to the Facebook handler, so LoginHandler's network check with its toast is
// bypassed and its loginType keeps the earlier value.
void PluginManager::FB_LOGIN() {
  if (FacebookHandler_Vantor::Instance) FacebookHandler_Vantor::Instance->LoginFB();
}

void PluginManager::FB_SHARE() {
  if (FacebookHandler_Vantor::Instance) FacebookHandler_Vantor::Instance->FB_Share();
}

// The leaderboard is not opened here; the purpose travels with the sign-in request, and the Play
// Games handler acts on it.
void PluginManager::ShowLeaderboard() {
  if (GooglePlayGamesHandler::Instance) GooglePlayGamesHandler::Instance->SignIn(SignInType::LEADERBOARD);
}

void PluginManager::ShowAcheivments() {
  if (GooglePlayGamesHandler::Instance) GooglePlayGamesHandler::Instance->SignIn(SignInType::ACHEIVMENTS);
}

void PluginManager::UnlockAchievment(const std::string& id) {
  // Progress is a percentage, so 100 unlocks the achievement in a single report.
  if (GooglePlayGamesHandler::Instance) GooglePlayGamesHandler::Instance->ReportProgress(id, 100);
}

void PluginManager::PushScoreToLeaderboard(const std::string& id, std::int64_t score) {
  if (GooglePlayGamesHandler::Instance) GooglePlayGamesHandler::Instance->ReportScore(id, score);
}

// Works as a toggle on the handler's isSignIn flag. The NONE purpose means that no page or cloud
// step is asked for after signing in.
void PluginManager::GoogleSignIn() {
  GooglePlayGamesHandler* handler = GooglePlayGamesHandler::Instance;
  if (!handler) return;
  if (handler->isSignIn) {
    handler->Logout();
  } else {
    handler->SignIn(SignInType::NONE);
  }
}

// Unlike GoogleSignIn this never signs out, so calling it at start while already signed in cannot
// end the session.
void PluginManager::GoogleSignInOnStart() {
  if (GooglePlayGamesHandler::Instance) GooglePlayGamesHandler::Instance->SignIn(SignInType::NONE);
}

void PluginManager::OnSignIn(bool isSignIn) { SocialHooks::OnSignInEvent(isSignIn); }

// Shares one hook with OnSignIn and passes the flag on untouched, so the caller must pass false
// for a sign-out.
void PluginManager::OnSignOut(bool isSignIn) { SocialHooks::OnSignInEvent(isSignIn); }
