#pragma once
// How the player chose to play: as a guest, or signed in with Facebook or Twitter.

enum class LoginType : int { GUEST = 0, FACEBOOK = 1, TWITTER = 2 };
