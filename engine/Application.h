#pragma once
// Facts about the running application and the device, its open-address path, and the
// pause, resume and quit notifications.

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct ApplicationSettings {
  std::string persistentDataPath = "./data";
  std::string dataPath = ".";  // the folder that holds assets/
  std::string version = "1.0";
  std::string identifier = "com.example.app";
  std::string productName = "App";
  std::string systemLanguage = "English";
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  // Hands an allowed address to the system (the desktop passes it to the opener program as
  // one argument, never through a shell).
  std::function<void(const std::string&)> opener;
};

class Application {
 public:
  static ApplicationSettings& Settings();
  static const std::string& persistentDataPath() { return Settings().persistentDataPath; }
  static const std::string& dataPath() { return Settings().dataPath; }
  static const std::string& version() { return Settings().version; }
  static const std::string& identifier() { return Settings().identifier; }
  static const std::string& productName() { return Settings().productName; }
  static const std::string& systemLanguage() { return Settings().systemLanguage; }
  static NetworkReachability internetReachability() { return Settings().reachability; }

  // Every address goes to one opener: it is recorded, logged and handed to the system as one
  // argument. Only market:, http: and https: addresses are opened; others are refused with a
  // log line (false).
  static bool OpenURL(const std::string& url);
  static const std::vector<std::string>& OpenedURLs();

  // Asks the program to end after this frame.
  static void Quit();
  static bool quitRequested();
  // Paused while the app is in the background or covered by another screen of the device (see
  // SetCoveredBy). While paused, game time stands still: frames still run, with a scaled delta
  // of 0, so real-time work (the covering screen itself) goes on.
  static bool isPaused();
  // The platform reports the app going to the background (true) or coming back (false).
  static void SetPaused(bool paused);
  static bool isInBackground();
  // A full-screen screen of another layer (an ad, the store's purchase confirmation) covers the
  // app while the app stays in the foreground, as another activity does on a phone: the app
  // loses focus and gets its pause notification when the first cover appears, and its resume
  // and focus notifications when the last one is lifted. Each owner covers at most once;
  // repeating a call changes nothing.
  static void SetCoveredBy(const void* owner, bool covered);
  static bool isCovered();

 private:
  friend class Engine;
  static void Reset();
};

}  // namespace engine
