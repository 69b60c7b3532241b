/*
 * Stands in for a Java object whose methods are called by name. Call() logs the request, picks a
 * branch by method name and argument shape, and changes the state that the accessors expose.
 * Answers travel the other way: AnswerDialog(), WebViewAction() and the scripted answer in Tick()
 * go through Send() to the object named in receiver_. That name must first come from "Initilize"
 * or the two-argument "showWebView", or messages are dropped with a warning. Settings and the list
 * of live objects are shared; other state belongs to each object.
 */
#include "platform/native/DesktopNativePlugin.h"

#include <algorithm>
#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SystemHook.h"
#include "engine/Time.h"
#include "engine/java/JavaRuntime.h"

using engine::JavaValue;
using engine::Log;

namespace {

struct PluginWorld {
  DesktopNativePlugin::Settings settings;
  std::vector<DesktopNativePlugin*> live;  // main thread only
  // The hook restores the settings only. The live list is left alone because each plug-in removes
  // itself in its destructor.
  engine::SystemHook hook{nullptr, nullptr, [this] { settings = {}; }};
};

PluginWorld& P() {
  // Never destroyed: plug-in objects still held by scenes are destroyed with the engine's
  // world at exit, which may come after this function's statics would have gone.
  static PluginWorld* world = new PluginWorld;
  return *world;
}

// Null means that the argument is absent or is not a string, so one test covers both.
const std::string* Text(const std::vector<JavaValue>& args, std::size_t i) {
  return i < args.size() ? args[i].Get<std::string>() : nullptr;
}

// The count must match exactly, which is how Call() tells overloads apart, such as "showWebView"
// with two strings and with none.
bool Shape(const std::vector<JavaValue>& args, std::size_t strings) {
  if (args.size() != strings) return false;
  for (std::size_t i = 0; i < strings; ++i) {
    if (!Text(args, i)) return false;
  }
  return true;
}

}  // namespace

DesktopNativePlugin::Settings& DesktopNativePlugin::Config() { return P().settings; }

void DesktopNativePlugin::Register() {
  engine::JavaRuntime::RegisterClass(kClassName,
                                     [](const std::vector<JavaValue>& args) -> std::shared_ptr<engine::JavaNative> {
                                       if (!args.empty())
                                         return nullptr;  // the activity has only its no-argument constructor
                                       return std::make_shared<DesktopNativePlugin>();
                                     });
}

// With A made before B this returns B, and A again once B is destroyed.
DesktopNativePlugin* DesktopNativePlugin::Active() { return P().live.empty() ? nullptr : P().live.back(); }

DesktopNativePlugin::DesktopNativePlugin() {
  P().live.push_back(this);
  tick_ = engine::Engine::OnBeforeUpdate().Connect([this] { Tick(); });
  Log::Info("native: plug-in created");
}

// Without this, Active() could return a pointer to a destroyed object.
DesktopNativePlugin::~DesktopNativePlugin() { std::erase(P().live, this); }

void DesktopNativePlugin::Record(const std::string& method, const std::vector<JavaValue>& args) {
  std::string text = method + "(";
  for (std::size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + args[i].ToString();
  text += ")";
  calls_.push_back(text);
  Log::Info("native: " + text);
}

void DesktopNativePlugin::Send(const std::string& method, const std::string& argument) const {
  if (receiver_.empty()) {
    Log::Warning("native: " + method + " not sent, the plug-in was never initialised");
    return;
  }
  engine::JavaRuntime::SendMessage(receiver_, method, argument);
}

// An empty JavaValue means the call was handled and has nothing to return; std::nullopt means that
// no branch fits this name with these arguments.
std::optional<JavaValue> DesktopNativePlugin::Call(const std::string& method, const std::vector<JavaValue>& args) {
  // Recording comes before matching, so calls() also lists requests that no branch accepts.
  Record(method, args);
  const double now = engine::Time::realtimeSinceStartup();
  // The spelling is the name that callers must use; any other spelling falls through to
  // std::nullopt.
  if (method == "Initilize" && Shape(args, 1)) {
    receiver_ = *Text(args, 0);
    return JavaValue();
  }
  if (method == "isAppInstalled" && Shape(args, 1)) {
    return JavaValue(Config().installedApps.count(*Text(args, 0)) != 0);
  }
  if (method == "showMessage" && Shape(args, 1)) {
    toasts_.push_back({*Text(args, 0), now});
    return JavaValue();
  }
  if (method == "showLoading" && Shape(args, 2)) {
    loadingShown_ = true;
    loadingTitle_ = *Text(args, 0);
    loadingMessage_ = *Text(args, 1);
    return JavaValue();
  }
  if (method == "dismissLoading" && args.empty()) {
    loadingShown_ = false;
    return JavaValue();
  }
  if (method == "nativeShare" && Shape(args, 2)) {
    const std::string& package = *Text(args, 0);
    // A missing app produces a message to the receiver and no entry in shares_.
    if (Config().installedApps.count(package) == 0) {
      Log::Info("native: " + package + " is not installed");
      Send("OnShareAppNotFound", package);
    } else {
      shares_.push_back({package, *Text(args, 1)});
    }
    return JavaValue();
  }
  if (method == "nativeIntentShare" && Shape(args, 1)) {
    shares_.push_back({"", *Text(args, 0)});
    return JavaValue();
  }
  if (method == "showWebView" && Shape(args, 2)) {
    // Loading a page also names the receiver of the web view's answers.
    webViewUrl_ = *Text(args, 0);
    // There is only one receiver, so dialog answers and share messages go to the new object from
    // now on as well.
    receiver_ = *Text(args, 1);
    webViewShown_ = true;
    return JavaValue();
  }
  if (method == "showWebView" && args.empty()) {
    webViewShown_ = true;  // the page loaded before, or a blank exit page
    return JavaValue();
  }
  if (method == "hideWebView" && args.empty()) {
    // The address is kept, so "showWebView" without arguments brings the same page back.
    webViewShown_ = false;
    return JavaValue();
  }
  // Shape() accepts strings only, so the trailing flag is checked separately. Get<bool>() yields a
  // pointer, so this tests the type and a flag of false still matches.
  if (method == "showAlertDialog" && args.size() == 5 && Text(args, 0) && Text(args, 1) && Text(args, 2) &&
      Text(args, 3) && args[4].Get<bool>()) {
    // A new dialog replaces one still open, as a new alert covers the old one.
    dialog_ = Dialog{*Text(args, 0), *Text(args, 1), *Text(args, 2), *Text(args, 3), *args[4].Get<bool>(), now};
    dialogs_.push_back(*dialog_);
    return JavaValue();
  }
  // The two integers only have to be present with the right type; their values are not used.
  if (method == "hideIcon" && args.size() == 2 && args[0].Get<std::int32_t>() && args[1].Get<std::int32_t>()) {
    iconHidden_ = true;
    return JavaValue();
  }
  if (method == "unHideIcon" && args.empty()) {
    iconHidden_ = false;
    return JavaValue();
  }
  return std::nullopt;
}

std::vector<DesktopNativePlugin::Toast> DesktopNativePlugin::VisibleToasts() const {
  std::vector<Toast> visible;
  const double now = engine::Time::realtimeSinceStartup();
  for (const auto& t : toasts_) {
    // A toast shown at 10.0 is visible up to, but not including, 12.0. Old toasts are filtered out
    // here and stay in toasts_ for the history.
    if (now < t.shownAt + kToastSeconds) visible.push_back(t);
  }
  return visible;
}

bool DesktopNativePlugin::AnswerDialog(const std::string& answer) {
  if (!dialog_) return false;
  const Dialog dialog = *dialog_;
  if (!dialog.input) {
    // An answer that does not fit leaves the dialog open, so the caller can try again.
    if (answer != "yes" && answer != "no") return false;
    // Cleared before the message goes out, so a new dialog opened in response to it is not wiped.
    dialog_.reset();
    Log::Info("native: dialog answered " + answer);
    Send("AlertCallback", answer);
    return true;
  }
  dialog_.reset();
  // Dismissing a text dialog sends nothing to the receiver. Any other string counts as typed text,
  // so "yes" is delivered as the word itself.
  if (answer == "no") {
    Log::Info("native: text dialog dismissed");
    return true;
  }
  Log::Info("native: text dialog confirmed with \"" + answer + "\"");
  Send("PromoCallback", answer);
  return true;
}

// The action is passed on unchecked and the view stays shown until "hideWebView" is called.
bool DesktopNativePlugin::WebViewAction(const std::string& action) {
  if (!webViewShown_) return false;
  Log::Info("native: web view action " + action);
  Send("WebViewCallback", action);
  return true;
}

void DesktopNativePlugin::Tick() {
  const auto& answer = Config().autoAnswer;
  if (!dialog_ || !answer) return;
  // The wait runs from the current dialog's own shownAt, so a replacement starts it afresh. With
  // the default delay, a dialog shown at 5.0 is answered by the first tick from 6.0 on; the
  // tolerance absorbs rounding.
  if (engine::Time::realtimeSinceStartup() + 1e-9 < dialog_->shownAt + Config().autoAnswerSeconds) return;
  // A text-field dialog confirmed on "yes" is confirmed with an empty text.
  AnswerDialog(dialog_->input && *answer == "yes" ? std::string() : *answer);
}
