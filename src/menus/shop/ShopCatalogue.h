#pragma once

#include <array>
#include <span>
#include <string>

/// The shop's items as the pages show them: which item sits at which selection and buy button, what it
/// is called and which picture shows it.
namespace ShopCatalogue {

enum class Page { Players, Balls, Backgrounds, Boosters };

struct Slot {
    int item;       ///< the item number
    int selection;  ///< index of its selection button, -1 for none
    int buy;        ///< index of its buy button, -1 for none (always owned)
    const char* name;
    const char* picture;  ///< the art's logical sprite name
};

inline constexpr std::array<Slot, 5> kPlayers{{
    {5, 0, -1, "Footballer 1", "footballer1/idle/1"},
    {6, 1, 0, "Footballer 2", "footballer2/idle/1"},
    {7, 2, 1, "Footballer 3", "footballer3/idle/1"},
    {8, 3, 2, "Footballer 4", "footballer4/idle/1"},
    {9, 4, 3, "Footballer 5", "footballer5/idle/1"},
}};
inline constexpr std::array<Slot, 4> kBalls{{
    {10, 0, -1, "Classic Ball", "ball/classic"},
    {11, 1, 0, "Wooden Ball", "ball/wooden"},
    {12, 2, 1, "Kelo Ball", "ball/kelo"},
    {13, 3, 2, "Coconut Ball", "ball/coconut"},
}};
inline constexpr std::array<Slot, 5> kBackgrounds{{
    {1, 0, 0, "Sunset Park", "background/1"},
    {2, 1, 1, "Beach", "background/2"},
    {3, 2, 2, "Street", "background/3"},
    {4, 3, 3, "Day Stadium", "background/4"},
    {17, 4, 4, "Night Stadium", "background/5"},
}};
inline constexpr std::array<Slot, 3> kBoosters{{
    {14, -1, 0, "2x Score", "ui/booster_2x"},
    {15, -1, 1, "3x Score", "ui/booster_3x"},
    {16, -1, 2, "Revive", "ui/revive"},
}};

std::span<const Slot> slots(Page page);
/// The slot of an item number, or nullptr for a number that is no shop item.
const Slot* find(int item, Page* page = nullptr);

}  // namespace ShopCatalogue
