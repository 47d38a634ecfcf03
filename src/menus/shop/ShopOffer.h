#pragma once

struct ShopPages;

/// A buy button of the shop: the confirmation is told the item's name and shown price, then asked to
/// confirm buying item number `item`.
void offerItem(const ShopPages& shop, int item);
