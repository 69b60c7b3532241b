#pragma once
// Layers and tags the driving layer gives its own objects.

struct DrivingLayers {
  static constexpr int Player = 8;   // the player car; its own rays and the gun's ray skip it
  static constexpr int Traffic = 9;  // what the crash rule counts as a crash
  static constexpr const char* PlayerTag = "player";
  static constexpr const char* TrafficTag = "traffic";
};
