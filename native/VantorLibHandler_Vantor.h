#pragma once
// The one gateway to the publisher's native plug-in ("com.vantor.nativefunctionalities.
// MainActivity"): toasts, the loading spinner, dialogs, the exit web view, share intents and
// the launcher icon. It sits on the object named "PluginManager", which the plug-in answers
// by name, and it owns the device back key: each frame the key went down it runs the top
// back-stack entry, or the configured exit behaviour when the stack is empty.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "engine/java/JavaObject.h"
#include "native/NativeDialogType.h"
#include "native/NativeShare.h"

class StackManager;

class VantorLibHandler_Vantor : public engine::Component {
 public:
  static VantorLibHandler_Vantor* Instance;

  static constexpr const char* kNativeClass = "com.vantor.nativefunctionalities.MainActivity";
  // The object the plug-in sends its answers to.
  static constexpr const char* kReceiver = "PluginManager";

  engine::JavaObject nativeFunctionalities;
  bool isWebViewShown = false;
  static constexpr const char* BACKBUTONCODE = "BTN_BACK";
  engine::Weak<::StackManager> StackManager;
  ::NativeDialogType nativeDialogType = ::NativeDialogType::NONE;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // ---- calls into the plug-in (after the bridge has started)
  bool IsGameAlreadyInstalled(const std::string& packageName);
  void ShowToast(const std::string& msg);
  void ShowLoading();
  void DismissLoading();
  void NativeSharing(::NativeShare nativeShare);
  void LoadWebView();
  void ShowWebView();
  void HideWebView();
  void ShowAlertDialog(const std::string& msg, const std::string& YesNameButton, const std::string& NoNameButton,
                       ::NativeDialogType type);
  void ShowAlertPromoCode(::NativeDialogType type);
  void ShowAlertPromoCode(const std::string& msg, const std::string& YesNameButton, const std::string& NoNameButton,
                          ::NativeDialogType type);
  void HideIcon(int HideDelayTime, int UnHideDelaytime);
  void UnHideIcon();
  // The first three letters of "os.arch", upper case ("ARM", "X86", "AAR"); nothing when the
  // property cannot be read.
  std::optional<std::string> GetArchitecture();

  // Part of the interface; nothing native is behind them in this game.
  void SetLocalNotification(int id, std::int64_t timeInMilliSeconds, const std::string& message);
  void CancelNotification(int id);
  void CreateNotificationChannel(const std::string& channel_name, const std::string& channel_description,
                                 const std::string& channel_id);

  // ---- what the plug-in calls back (as messages to "PluginManager")
  void AlertCallback(const std::string& eventName);
  void PromoCallback(const std::string& promocode);
  void WebViewCallback(const std::string& action);
  void OnShareAppNotFound(const std::string& pkg);

  // The back key's work for one press.
  void OnBackKey();

  // The store page of an app's details: "market://details?id=" + package.
  static std::string StoreDetailsAddress(const std::string& packageName);
  // The Google Play web address of an app's details page, for sharing.
  static std::string PlayDetailsWebAddress(const std::string& packageName);

 private:
  template <class... Args>
  void Native(const char* method, Args&&... args);
  void SaveGameDataLocally();
};
