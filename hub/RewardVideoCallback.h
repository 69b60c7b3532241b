#pragma once
// What a screen hands over with a rewarded video: called once with true when the reward was
// earned, or with false when the video was closed first. The caller owns what it captures.

#include <functional>

using RewardVideoCallback = std::function<void(bool isRewarded)>;
