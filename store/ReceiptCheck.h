#pragma once
// Whether a subscription receipt carries enough to be evaluated: the unified receipt
// ("Store", "Payload"), and for Google Play the purchase data ("json") with the developer
// payload the store service writes at purchase time ("is_free_trial",
// "has_introductory_price_trial"). Receipts are outside input: whatever the text, the check
// answers; it never throws.

#include <string>
#include <string_view>

class ReceiptCheck {
 public:
  struct Outcome {
    bool available = false;
    // The line to log when the check fails for a reason the player's support can act on;
    // empty otherwise.
    std::string message;
  };
  static Outcome Check(std::string_view receipt);
};
