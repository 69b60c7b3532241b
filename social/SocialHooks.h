#pragma once
// The social operations' call into the entitlement bridge above them: sign-in changes. The
// program connects it when it assembles its scenes; without the bridge nobody is told.

#include "engine/Hook.h"

struct SocialHooks {
  // Tells the entitlement bridge the Play Games sign-in state.
  static inline engine::Hook<void(bool isSignIn)> OnSignInEvent{"SocialHooks::OnSignInEvent"};
};
