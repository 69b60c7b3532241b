#pragma once
// The keys the system looks up in the language texts, so that callers name them by constant
// and a test can hold the shipped resource to them. A key is the English phrase itself.

#include <array>
#include <string_view>

namespace LocalizationKeys {

// Start-up: the update dialog.
inline constexpr std::string_view kPleaseUpdateTheGame = "Please Update The Game To Latest Version";
inline constexpr std::string_view kUpdate = "Update";
inline constexpr std::string_view kCancel = "Cancel";
// Ads.
inline constexpr std::string_view kNetworkNotAvailable = "Network Not Available";
inline constexpr std::string_view kPleaseWaitAdLoading = "Please Wait Ad Loading";
// Purchases and price labels.
inline constexpr std::string_view kAlreadyPurchased = "Already Purchased";
inline constexpr std::string_view kBuy = "Buy";
// Entitlement toasts (the first five are also recognised inside composed toast messages).
inline constexpr std::string_view kCoinsAddedSuccessfully = "Coins Added Successfully";
inline constexpr std::string_view kKeysAddedSuccessfully = "Keys Added Successfully";
inline constexpr std::string_view kHoverboardsAddedSuccessfully = "Hoverboards Added Successfully";
inline constexpr std::string_view kWingsAddedSuccessfully = "Wings Added Successfully";
inline constexpr std::string_view kScoreboosterAddedSuccessfully = "Scorebooster Added Successfully";
inline constexpr std::string_view kSubscriptionBenefitsGivenSuccessfully = "Subscription Benefits Given Successfully";
inline constexpr std::string_view kBenefitsAddedSuccessfully = "Benefits Added Successfully";
// Native bridge: exit dialog, sharing, promo codes.
inline constexpr std::string_view kDoYouWantToExit = "Do you want to exit";
inline constexpr std::string_view kYes = "Yes";
inline constexpr std::string_view kNo = "No";
inline constexpr std::string_view kInternetNotAvailable = "Internet Not Available";
inline constexpr std::string_view kInvalidPromoCode = "Invalid PromoCode";
inline constexpr std::string_view kPromoCodeValidForOneTime = "Promo Code is valid for one time";
inline constexpr std::string_view kPromoCodeAppliedSuccessfully = "Promo Code Applied Successfully";
inline constexpr std::string_view kFacebookAppNotInstalled = "Facebook App Not Installed";
inline constexpr std::string_view kWhatsAppNotInstalled = "WhatsApp Not Installed";
inline constexpr std::string_view kTwitterAppNotInstalled = "Twitter App Not Installed";
inline constexpr std::string_view kInstagramAppNotInstalled = "Instagram App Not Installed";
// Social and sign-in.
inline constexpr std::string_view kPleaseSelectAtLeastOneFriend = "Please Select At Least One Friend";
inline constexpr std::string_view kAuthenticationFailed = "Authentication Failed";
inline constexpr std::string_view kPleaseAgreePrivacyPolicy = "Please Agree Privacy Policy";
inline constexpr std::string_view kPleaseAgreeUserAgreement = "Please Agree User Agreement";
// Popups.
inline constexpr std::string_view kThankYouForYourFeedback = "Thank You for Your Feedback";
// What the player is told where nothing else says what came of their action.
inline constexpr std::string_view kAdsRemoved = "Ads removed. Thank you!";
inline constexpr std::string_view kVipActivated = "VIP activated. Thank you!";
inline constexpr std::string_view kLinkNotOpened = "The link could not be opened";
inline constexpr std::string_view kSignedInAs = "Signed in as";

// Every key that code passes through LanguageHandler::GetCurrentLanguageText.
inline constexpr std::array kLookedUp = {
    kPleaseUpdateTheGame,
    kUpdate,
    kCancel,
    kNetworkNotAvailable,
    kPleaseWaitAdLoading,
    kAlreadyPurchased,
    kBuy,
    kCoinsAddedSuccessfully,
    kKeysAddedSuccessfully,
    kHoverboardsAddedSuccessfully,
    kWingsAddedSuccessfully,
    kScoreboosterAddedSuccessfully,
    kSubscriptionBenefitsGivenSuccessfully,
    kBenefitsAddedSuccessfully,
    kDoYouWantToExit,
    kYes,
    kNo,
    kInternetNotAvailable,
    kInvalidPromoCode,
    kPromoCodeValidForOneTime,
    kPromoCodeAppliedSuccessfully,
    kFacebookAppNotInstalled,
    kWhatsAppNotInstalled,
    kTwitterAppNotInstalled,
    kInstagramAppNotInstalled,
    kPleaseSelectAtLeastOneFriend,
    kAuthenticationFailed,
    kPleaseAgreePrivacyPolicy,
    kPleaseAgreeUserAgreement,
    kThankYouForYourFeedback,
    kAdsRemoved,
    kVipActivated,
    kLinkNotOpened,
    kSignedInAs,
};

// Dialog and spinner texts that their callers send as written, in English. The texts carry
// them too, so that scene labels observing these keys read in every language.
inline constexpr std::array kShownAsWritten = {
    std::string_view("Please Rate this game"),
    std::string_view("Rate US"),
    std::string_view("Share"),
    std::string_view("Enter PromoCode"),
    std::string_view("Apply"),
    std::string_view("Loading"),
    std::string_view("Wait"),
};

}  // namespace LocalizationKeys
