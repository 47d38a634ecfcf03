#pragma once

#include <cstddef>

namespace engine {
class GameObject;
}
class AdDetails;

/// One ad card, `AdCard[index]`, under `parent`: picture, name, business, dates, price markers, delivery
/// marker, rating stars, and the product link and call buttons, wired to its `AdDetails`.
AdDetails& buildAdCard(engine::GameObject& parent, std::size_t index);
