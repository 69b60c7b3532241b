#pragma once
// One reading of the car's controls.

struct CarInputs {
  float throttle = 0;   // 0..1
  float brake = 0;      // its size brakes (the stop sequence sets -1)
  float steer = 0;      // -1 (left) .. 1 (right)
  float handbrake = 0;  // 0..1
  bool boost = false;
};
