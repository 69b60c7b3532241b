#pragma once
// The publisher's native plug-in on the desktop, registered with the Java bridge under the
// class name "com.vantor.nativefunctionalities.MainActivity". It logs every call, keeps what
// the real plug-in puts on screen (toasts, spinner, dialog, web view, launcher icon) as state
// for the window renderer to draw, and answers through messages to the receiver object it was
// initialised with ("AlertCallback", "PromoCallback", "WebViewCallback", "OnShareAppNotFound").
// Tests and the headless runner script the player's side: answer the dialog, act in the web
// view, say which apps are installed.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/java/JavaNative.h"

class DesktopNativePlugin : public engine::JavaNative {
 public:
  static constexpr const char* kClassName = "com.vantor.nativefunctionalities.MainActivity";
  // How long a toast stays on screen (a short toast), in real seconds.
  static constexpr double kToastSeconds = 2.0;

  // Settings shared by every instance; an engine reset restores the defaults.
  struct Settings {
    // Package identifiers isAppInstalled reports as installed; a share to any other app is
    // reported missing.
    std::set<std::string> installedApps;
    // When set ("yes" or "no"), every dialog is answered so after autoAnswerSeconds of real
    // time: a text-field dialog is confirmed with an empty text on "yes", dismissed on "no".
    std::optional<std::string> autoAnswer;
    double autoAnswerSeconds = 1.0;
  };
  static Settings& Config();

  struct Toast {
    std::string text;
    double shownAt = 0;  // real seconds since start
  };
  struct Dialog {
    std::string title;
    std::string message;
    std::string positive;
    std::string negative;
    bool input = false;
    double shownAt = 0;
  };
  struct Share {
    std::string package;  // empty for the system share sheet
    std::string text;
  };

  // Makes the class known to the bridge (again after a change of factory; idempotent).
  static void Register();
  // The most recently made plug-in object that is still alive, or nullptr.
  static DesktopNativePlugin* Active();

  DesktopNativePlugin();
  ~DesktopNativePlugin() override;

  std::optional<engine::JavaValue> Call(const std::string& method, const std::vector<engine::JavaValue>& args) override;

  // ---- what is on screen
  const std::string& receiver() const { return receiver_; }
  std::vector<Toast> VisibleToasts() const;
  const std::vector<Toast>& toastHistory() const { return toasts_; }
  bool loadingShown() const { return loadingShown_; }
  const std::string& loadingTitle() const { return loadingTitle_; }
  const std::string& loadingMessage() const { return loadingMessage_; }
  const std::optional<Dialog>& dialog() const { return dialog_; }
  const std::vector<Dialog>& dialogHistory() const { return dialogs_; }
  bool webViewShown() const { return webViewShown_; }
  const std::string& webViewUrl() const { return webViewUrl_; }
  bool iconHidden() const { return iconHidden_; }
  const std::vector<Share>& shares() const { return shares_; }
  // Every call as "method(arg, ...)", in order.
  const std::vector<std::string>& calls() const { return calls_; }

  // ---- the player's side
  // A button of the open dialog: "yes" or "no" on a plain dialog; on a text-field dialog
  // "no" dismisses it and anything else is the text typed before confirming. False when no
  // dialog is open or the answer does not fit it.
  bool AnswerDialog(const std::string& answer);
  // The player acts in the open web view ("close", "no", "rateit" or a package identifier).
  bool WebViewAction(const std::string& action);

 private:
  void Send(const std::string& method, const std::string& argument) const;
  void Tick();
  void Record(const std::string& method, const std::vector<engine::JavaValue>& args);

  std::string receiver_;
  std::vector<Toast> toasts_;
  bool loadingShown_ = false;
  std::string loadingTitle_;
  std::string loadingMessage_;
  std::optional<Dialog> dialog_;
  std::vector<Dialog> dialogs_;
  bool webViewShown_ = false;
  std::string webViewUrl_;
  bool iconHidden_ = false;
  std::vector<Share> shares_;
  std::vector<std::string> calls_;
  engine::Connection tick_;
};
