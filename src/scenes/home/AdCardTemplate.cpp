/*
 * Builds one ad card: a frame with picture, text lines, rating stars, price row, badges and two
 * buttons. Pointers to the changeable parts go into the card's AdDetails component, which is
 * returned to the caller and receives the button clicks. The paid, free and negotiable variants
 * are all built on the same row, and none is hidden here, so whoever fills the card has to choose
 * between them. Positions are measured from the card's centre, with x from -240 to 240 and y from
 * -320 to 320.
 */
#include "scenes/home/AdCardTemplate.h"

#include <string>

#include "ads/AdDetails.h"
#include "engine/GameObject.h"
#include "engine/ListMember.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"

using engine::GameObject;
using engine::UiFactory;
using engine::Vec2;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

namespace {

constexpr Vec2 kCardSize{480.0f, 640.0f};
// The card is 480 wide, so this leaves a margin of 26 at each side; contents run from x -214 to
// 214.
constexpr float kInnerWidth = 428.0f;
constexpr int kStars = 5;
constexpr float kStarSize = 36.0f;
/// Unlit stars: the gold star greyed and faint.
constexpr engine::Color kUnlitStar{150, 160, 180, 110};
constexpr engine::Color kPriceInk{20, 122, 64, 255};

// Wrapping is off, so a long name stays on its one row and does not run into the line below.
engine::UiElement<engine::Text> line(GameObject& card, const char* name, float y, float height, float size,
                                     engine::Color color, bool bold) {
    auto text = UiFactory::text(card, name, "", size, color, engine::TextAlign::Left);
    text.rect.place(Anchor::kCenter, {0.0f, y}, {kInnerWidth, height});
    text.part.setBold(bold);
    text.part.setWrap(false);
    return text;
}

/// A small coloured pill with a bold caption, e.g. "FREE" or the discount.
engine::UiElement<engine::Image> pill(GameObject& parent, const char* name, engine::Color color,
                                      Vec2 position, Vec2 size) {
    auto made = UiFactory::panel(parent, name, color, size.y * 0.5f);
    made.rect.place(Anchor::kCenter, position, size);
    made.part.style().shadowSize = 0.0f;
    // The pill is decoration and must not catch clicks meant for what lies beneath it.
    made.part.setRaycastTarget(false);
    return made;
}

// Stretches over the whole pill, so the caption follows the pill's size. The text is returned for
// captions that change later, such as the discount.
engine::Text& pillCaption(GameObject& pillObject, const char* name, const char* caption, float size,
                          engine::Color color) {
    auto text = UiFactory::text(pillObject, name, caption, size, color);
    text.rect.stretch();
    text.part.setBold(true);
    text.part.setWrap(false);
    return text.part;
}

/// Ten half stars, two to a star: the left half, then the right half (the left half mirrored).
void ratingStars(GameObject& card, AdDetails& details, float y) {
    // Centre of the first star: -214 + 18 = -196, which puts its left edge on the inner margin.
    // Later stars follow at steps of 42.
    const float left = -kInnerWidth * 0.5f + kStarSize * 0.5f;
    for (int index = 0; index < 2 * kStars; ++index) {
        auto image = UiFactory::image(card, listMember("ratingImg", index), "ui/star_full");
        // Integer division pairs the halves: indices 6 and 7 both give star 3, centred at -196 + 3
        // * 42 = -70.
        const int star = index / 2;
        image.rect.place(Anchor::kCenter, {left + static_cast<float>(star) * (kStarSize + 6.0f), y},
                         {kStarSize, kStarSize});
        image.part.setColor(kUnlitStar);
        image.part.setRaycastTarget(false);
        image.part.setFill(engine::FillMethod::Horizontal, 0.5f);
        // Both halves fill the left part of the same rectangle; flipping the odd one about its
        // centre moves its fill to the right part.
        if (index % 2 == 1) image.object.local().scale = {-1.0f, 1.0f};
        // The order matters to users of the list: entry 2k is the left half of star k and entry 2k
        // + 1 its right half.
        details.ratingImg.push_back(&image.part);
    }
}

/// The card's buttons are much lower than a menu button, so their captions are set smaller to stay on the
/// button's face, and they sit clear of the price row and the card's rim.
void placeCardButton(engine::UiElement<engine::Button>& button, float x) {
    // Spans y -306 to -242, just under the price row's lowest edge at -241 and 14 above the card's
    // rim. At x -108 and 108 the two buttons are 12 apart.
    button.rect.place(Anchor::kCenter, {x, -274.0f}, {204.0f, 64.0f});
    // A button may have no label, in which case only its place is set.
    if (engine::Text* label = button.part.label()) label->setFontSize(34.0f);
}

}  // namespace

AdDetails& buildAdCard(GameObject& parent, std::size_t index) {
    // Needs a name: it lives until the function returns, so the whole card is built and wired
    // within it, whereas an unnamed temporary would end on this line.
    engine::Scene::Construction construction(parent.scene());
    auto frame = UiFactory::image(parent, listMember("AdCard", index), "ui/ad_card");
    // Every card is placed at the parent's centre whatever its index, so spreading several cards
    // out is up to the caller.
    frame.rect.place(Anchor::kCenter, {}, kCardSize);
    // The frame fills the full card size even if its picture has other proportions; the ad's own
    // picture below keeps its shape.
    frame.part.setPreserveAspect(false);
    GameObject& card = frame.object;
    auto& details = card.addComponent<AdDetails>();

    auto picture = UiFactory::image(card, "canvasAd", "");
    picture.rect.place(Anchor::kCenter, {0.0f, 142.0f}, {kInnerWidth, 304.0f});
    picture.part.setPreserveAspect(true);
    picture.part.style().cornerRadius = 16.0f;
    details.canvasAd = &picture.part;

    details.nameText = &line(card, "nameText", -62.0f, 48.0f, 36.0f, Theme::kInk, true).part;
    details.busNameText = &line(card, "busNameText", -102.0f, 38.0f, 30.0f, Theme::kInkSecondary, false).part;
    details.eventTimeText =
        &line(card, "eventTimeText", -137.0f, 32.0f, 28.0f, Theme::kInkSecondary, false).part;
    ratingStars(card, details, -174.0f);

    // Groups both prices and the discount badge, so that one switch on paidTypeObj covers all
    // three.
    auto paid = UiFactory::group(card, "paidTypeObj");
    paid.rect.stretch();
    details.paidTypeObj = &paid.object;
    auto discounted =
        UiFactory::text(paid.object, "priceDisText", "", 40.0f, kPriceInk, engine::TextAlign::Left);
    // The prices split the inner width: the discounted one covers x -214 to 0, the original 0 to
    // 214.
    discounted.rect.place(Anchor::kCenter, {-kInnerWidth * 0.25f, -216.0f}, {kInnerWidth * 0.5f, 50.0f});
    discounted.part.setBold(true);
    discounted.part.setWrap(false);
    details.priceDisText = &discounted.part;
    auto original = UiFactory::text(paid.object, "priceOriText", "", 28.0f, Theme::kInkSecondary,
                                    engine::TextAlign::Left);
    original.rect.place(Anchor::kCenter, {kInnerWidth * 0.25f, -218.0f}, {kInnerWidth * 0.5f, 40.0f});
    original.part.setWrap(false);
    details.priceOriText = &original.part;
    // Lies across the picture's top edge, at y 245 to 295 against the picture's 294, and ends at x
    // -45, clear of the delivery badge that begins at 2.
    auto discount = pill(paid.object, "discBadge", Theme::kDanger, {-130.0f, 270.0f}, {170.0f, 50.0f});
    details.discText = &pillCaption(discount.object, "discText", "", 28.0f, Theme::kTextPrimary);

    // The offset of 80 is half the pill's width, so its left edge meets the inner margin at -214;
    // the wider negotiable pill uses 120 for the same reason.
    auto free =
        pill(card, "freeTypeObj", Theme::kSuccess, {-kInnerWidth * 0.5f + 80.0f, -216.0f}, {160.0f, 50.0f});
    pillCaption(free.object, "freeTxt", "FREE", 30.0f, Theme::kTextPrimary);
    details.freeTypeObj = &free.object;
    auto negotiable = pill(card, "negoTypeObj", Theme::kSecondary, {-kInnerWidth * 0.5f + 120.0f, -216.0f},
                           {240.0f, 50.0f});
    pillCaption(negotiable.object, "negoTxt", "Negotiable", 30.0f, Theme::kTextPrimary);
    details.negoTypeObj = &negotiable.object;

    // A child of the card and not of the paid group, so delivery can be shown with any kind of
    // price.
    auto delivery = pill(card, "delivObj", Theme::kSuccess, {108.0f, 270.0f}, {212.0f, 50.0f});
    UiFactory::image(delivery.object, "Icon", "ui/delivery")
        .rect.place(Anchor::kLeft, {32.0f, 0.0f}, {38.0f, 38.0f});
    auto deliveryText = UiFactory::text(delivery.object, "delivTxt", "Delivery", 26.0f, Theme::kTextPrimary);
    // The insets leave 212 - 62 - 12 = 138 units for the word, with the larger one making room for
    // the icon.
    deliveryText.rect.stretch({62.0f, 0.0f}, {12.0f, 0.0f});
    deliveryText.part.setBold(true);
    deliveryText.part.setWrap(false);
    details.delivObj = &delivery.object;

    auto view = UiFactory::button(card, "clickAd", "View", engine::ButtonStyle::Primary);
    placeCardButton(view, -108.0f);
    // The listeners hold a reference to the component on this same card, so they must not be moved
    // to a button that outlives it.
    view.part.addListener([&details] { details.clickAd(); });
    auto call = UiFactory::button(card, "callAd", "Call", engine::ButtonStyle::Secondary);
    placeCardButton(call, 108.0f);
    call.part.addListener([&details] { details.callAd(); });
    return details;
}
