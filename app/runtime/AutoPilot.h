#pragma once
// The pilot of unattended runs: in the menu it starts the level; on the road it picks the lane
// that is clear of traffic and civilians, preferring pick-ups (or, to crash on purpose, the
// lane of the nearest traffic car). After each level result it works the result page as a
// player would, by tapping its buttons: next level on the complete page; on the failed page,
// once per run, the rewarded video, otherwise retry once the plain choice shows. Ads that
// cover the screen are closed (a rewarded video once it has paid), the publisher's own menu
// picture too, with its close control, after a look at it. With a wanted number of
// results it ends the program after the last one instead. Steering only, it leaves the menu,
// the result pages and the ads to the person at the keyboard or mouse.

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

class CarController;

class AutoPilot : public engine::Component {
 public:
  bool crash = false;
  bool steerOnly = false;  // drive, and press nothing: pages and ads are the player's
  int levels = 1;
  float menuDelay = 0.5f;    // seconds in the menu before starting the level
  float resultDelay = 2.0f;  // seconds after a result before going on
  float lookAhead = 80.0f;
  float adLookSeconds = 1.0f;       // real seconds an interstitial stays before the pilot closes it
  float pageGiveUpSeconds = 40.0f;  // a result page that never answers: reload the level

  void Awake() override;
  void Start() override;
  void Update() override;

  // The lane (index into the game scene's lanes) the pilot wants now.
  int ChooseLane(const CarController& car) const;

  // Taps the middle of the named interface element, as a finger would; false when it is not
  // showing or the tap reached nothing (something covers it).
  static bool Tap(const std::string& name);

 private:
  void OnResult();
  // Works an ad on screen; true while one covers the screen.
  bool HandleAd();
  // Closes the publisher's menu picture after a look; true while it shows.
  bool HandleHouseAd();
  void WorkResultPage();
  static constexpr int kVideoPresses = 3;  // in a run, until one video has played
  static constexpr float kVideoPressGap = 1.5f;
  bool pressedVideo_ = false;  // this page's video offer was pressed
  bool videoRun_ = false;      // a rewarded video came on screen in this scene
  float adShownFor_ = 0;
  float houseAdShownFor_ = 0;
  float sinceResult_ = 0;
  float sinceTap_ = 0;
  bool finishing_ = false;
  int targetLane_ = 1;
  engine::Connection died_, completed_;
  bool resultSeen_ = false;
  mutable bool brakeNow_ = false;
  mutable bool handbrakeNow_ = false;
};
