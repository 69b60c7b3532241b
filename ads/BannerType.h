#pragma once
// The three banner kinds of the AdMob adapter.

enum class BannerType : int { Banner = 0, MiniBanner = 1, AdaptiveBanner = 2 };
