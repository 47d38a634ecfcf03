/*
 * Checks how AdDetails::setValuesofText turns the fields of a card into texts, markers and star
 * colours. Each test changes fields on a card freshly built in SetUp, calls the method and reads
 * the named child objects back. What an earlier call showed stays on the card, so tests that need
 * the template's untouched state run TearDown and SetUp again in the middle, which also replaces
 * `card`.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/AdDetails.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/home/AdCardTemplate.h"
#include "support/GameSceneFixture.h"

namespace {

/// A card made from the template under a hidden holder, filled as the loader fills it.
class AdCardDisplay : public GameSceneFixture {
  public:
    void SetUp() override {
        GameSceneFixture::SetUp();
        start(0);
        engine::GameObject& holder = scene().create("Holder");
        holder.setActive(false);
        card = &buildAdCard(holder, 0);
        card->name = "Boots";
        card->bus_name = "Ade";
        card->price = "2000";
        card->dis_price = "1700";
        card->discount = 15;
    }
    std::string text(const char* name) {
        return card->gameObject().find(name)->getComponent<engine::Text>()->text();
    }
    // Reads the object's own flag: the holder is inactive, so a check through the hierarchy would
    // call every child hidden.
    bool shown(const char* name) { return card->gameObject().find(name)->activeSelf(); }

    AdDetails* card = nullptr;
};

TEST_F(AdCardDisplay, ThePriceStatusChoosesOneMarkerAndOnlyAPaidAdShowsPrices) {
    struct Case {
        const char* status;
        const char* marker;  // nullptr: none
    };
    for (const Case& c :
         {Case{"0", "paidTypeObj"}, Case{"1", "freeTypeObj"}, Case{"2", "negoTypeObj"}, Case{"7", nullptr},
          Case{"-1", nullptr}, Case{"paid", nullptr}, Case{"", nullptr}}) {
        // The cases share one card, so each also proves that the marker of the case before is
        // switched off: after \"0\", status \"1\" must hide paidTypeObj.
        card->price_status = c.status;
        card->setValuesofText();
        for (const char* marker : {"paidTypeObj", "freeTypeObj", "negoTypeObj"})
            EXPECT_EQ(shown(marker), c.marker && std::string(c.marker) == marker)
                << c.status << " " << marker;
    }
    // The loop's \"0\" case has already written prices, so only a new card can show that status
    // \"1\" writes none.
    TearDown();
    SetUp();
    card->price_status = std::string("1");
    card->setValuesofText();
    EXPECT_EQ(text("priceOriText"), "") << "a free ad leaves the template's price texts";
    card->price_status = std::string("0");
    card->setValuesofText();
    EXPECT_EQ(text("priceOriText"), "\xE2\x82\xA6 2000");
    EXPECT_EQ(text("priceDisText"), "\xE2\x82\xA6 1700");
    EXPECT_EQ(text("discText"), "15 % OFF");
}

TEST_F(AdCardDisplay, NamesDatesAndDelivery) {
    card->setValuesofText();
    EXPECT_EQ(text("nameText"), "Boots");
    EXPECT_EQ(text("busNameText"), "Ade");
    // With both dates blank only the separator is left.
    EXPECT_EQ(text("eventTimeText"), " - ");
    EXPECT_FALSE(shown("delivObj"));
    card->start_date = "2026-01-05";
    card->end_date = "2026-02-05";
    card->deliverable = 1;
    card->setValuesofText();
    EXPECT_EQ(text("eventTimeText"), "2026-01-05 - 2026-02-05");
    EXPECT_TRUE(shown("delivObj"));
}

TEST_F(AdCardDisplay, TheRatingLightsItsHalfStarsInOrderAndZeroLeavesThemAlone) {
    // The template's colour is taken before any rating is applied; a lit star is white, so the two
    // must differ for the test to mean anything.
    const engine::Color unlit = card->ratingImg[0]->color();
    ASSERT_NE(unlit, engine::Color::white());
    card->rating = 35;
    card->setValuesofText();
    // 35 over 10 is 3.5, which rounds to the even 4: images 0 to 3 are lit and the other six are
    // not.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(card->ratingImg[i]->color() == engine::Color::white(), i < 4) << i;

    // By the same sum 1000 would ask for 100 stars; just the ten that exist are lit.
    card->rating = 1000;
    card->setValuesofText();
    for (engine::Image* star : card->ratingImg) EXPECT_EQ(star->color(), engine::Color::white());
    // All the stars are white by now, so the zero case needs a new card to show that it changes
    // none.
    TearDown();
    SetUp();
    card->rating = 0;
    card->setValuesofText();
    for (engine::Image* star : card->ratingImg) EXPECT_EQ(star->color(), unlit);
}

}  // namespace
