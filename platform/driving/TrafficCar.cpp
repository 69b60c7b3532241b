/*
 * Scales speed by frame time, so progress does not depend on frame rate.
 */
#include "platform/driving/TrafficCar.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

void TrafficCar::Update() { transform().Translate({0, 0, speed * engine::Time::deltaTime()}); }
