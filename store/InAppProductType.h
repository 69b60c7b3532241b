#pragma once
// The kind of every product of a product group; the store service uses the same three kinds.

enum class InAppProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };
