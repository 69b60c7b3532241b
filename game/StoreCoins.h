#pragma once
// The coin-store buttons' handler. Coin packs are not sold in this game: a press is logged and
// changes nothing.

#include "engine/Component.h"

class StoreCoins : public engine::Component {
 public:
  void Onbuttonclick(int num);
};
