/*
 * Builds the leaderboard's fixed parts and gives the screen component what it needs to fill them:
 * the two best-time texts, the parents for tabs and rows, and the templates that create those. No
 * row or tab is made here; the templates are stored and run when the component calls them. Header
 * and rows go through the same cell helper and column table, which keeps headings over their
 * values. The component lives on an object of its own, outside the area, so hiding the screen does
 * not switch it off.
 */
#include "scenes/home/LeaderboardScreen.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "menus/home/HomeUIManager.h"
#include "menus/leaderboard/LBLevelBtn.h"
#include "menus/leaderboard/LeaderboardData.h"
#include "menus/leaderboard/LeaderboardScreen.h"
#include "scenes/home/HomeStyle.h"

using engine::GameObject;
using engine::UiFactory;
using engine::Vec2;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

namespace {

// Less the 20 units kept free on each side, this leaves 1140, which is exactly where the last
// column ends (990 + 150). Widening a column means widening the board too.
constexpr float kBoardWidth = 1180.0f;
constexpr float kRowHeight = 54.0f;
constexpr float kRowTextSize = 30.0f;
constexpr engine::Color kRowDark{28, 37, 58, 255};
constexpr engine::Color kRowLight{40, 51, 77, 255};

/// Left edge and width of each column of a row, rank first, then the name and the four time parts.
struct Column {
    // Serves as the header cell's text and also as its object name.
    const char* heading;
    float left;
    float width;
    engine::TextAlign align;
};
// The order here is the order of the two arrays in rowTemplate, and the loop there runs to this
// table's length. A new column therefore needs an entry in both arrays, or the loop would read
// past their ends.
constexpr Column kColumns[] = {
    {"#", 16.0f, 90.0f, engine::TextAlign::Center},   {"Player", 120.0f, 440.0f, engine::TextAlign::Left},
    {"H", 570.0f, 130.0f, engine::TextAlign::Center}, {"M", 710.0f, 130.0f, engine::TextAlign::Center},
    {"S", 850.0f, 130.0f, engine::TextAlign::Center}, {"MS", 990.0f, 150.0f, engine::TextAlign::Center},
};

engine::Text& cell(GameObject& row, const char* name, const Column& column, const std::string& content,
                   engine::Color color) {
    auto text = UiFactory::text(row, name, content, kRowTextSize, color, column.align);
    // Anchored to the row's left edge over its full height, with the pivot on the text's own left
    // side, so the column's numbers apply directly: Player starts at 120 and ends at 560, 10 units
    // before the hours. The zero height in the size means as high as the row, so the same cell
    // fits the 50-high header and the 54-high rows.
    text.rect.setAnchorMin({0.0f, 0.0f});
    text.rect.setAnchorMax({0.0f, 1.0f});
    text.rect.setPivot({0.0f, 0.5f});
    text.rect.setAnchoredPosition({column.left, 0.0f});
    text.rect.setSizeDelta({column.width, 0.0f});
    text.part.setWrap(false);
    // A long name (up to 30 characters) or a large count stays in its own column.
    text.part.setShrinkToFit(true);
    return text.part;
}

/// A row template: a full-width band holding the six texts.
LeaderboardScreen::RowTemplate rowTemplate(engine::Color fill) {
    // The colour is captured by value because the template is called after this function's
    // parameter is gone.
    return [fill](GameObject& parent, std::string name) -> LeaderboardData& {
        auto band = UiFactory::panel(parent, std::move(name), fill, 14.0f);
        band.rect.setAnchorMin(Anchor::kTopLeft);
        band.rect.setAnchorMax(Anchor::kTopRight);
        band.rect.setPivot(Anchor::kTop);
        // The width is relative to the parent: 12 less than it, which leaves 6 units free on
        // either side. Only the height is absolute. The vertical position is not set here, so
        // whoever calls the template has to place the row.
        band.rect.setSizeDelta({-12.0f, kRowHeight});
        band.part.style().shadowSize = 0.0f;
        // The band takes no pointer input, so it does not get in the way of the scroll area it
        // lies in.
        band.part.setRaycastTarget(false);
        auto& data = band.object.addComponent<LeaderboardData>();
        const char* names[] = {"RankTxt",    "NameTxt",    "HoursTxt",
                               "MinutesTxt", "SecondsTxt", "MilliSecondsTxt"};
        // Holds the addresses of the component's pointer fields, so the assignment in the loop
        // fills the component itself. Entry i must name the same value as names[i] and column i.
        engine::Text** texts[] = {&data.RankTxt,    &data.NameTxt,    &data.HoursTxt,
                                  &data.MinutesTxt, &data.SecondsTxt, &data.MilliSecondsTxt};
        for (std::size_t i = 0; i < std::size(kColumns); ++i)
            *texts[i] =
                &cell(band.object, names[i], kColumns[i], "", i == 0 ? Theme::kAccent : Theme::kTextPrimary);
        // Must follow the loop, which is what sets this pointer.
        data.RankTxt->setBold(true);
        return data;
    };
}

LeaderboardScreen::TabTemplate tabTemplate() {
    return [](GameObject& parent, std::string name) -> LBLevelBtn& {
        auto tab = UiFactory::image(parent, std::move(name), "ui/tab");
        tab.rect.setAnchor(Anchor::kLeft);
        // Sized from the screen's own constants, so changing the tab width or strip height there
        // resizes the tabs as well. The picture's aspect is released below so that it fills this
        // size.
        tab.rect.setSizeDelta(
            {LeaderboardScreen::kTabWidth - 6.0f, LeaderboardScreen::kTabStripHeight + 14.0f});
        tab.part.setPreserveAspect(false);
        tab.part.setRaycastTarget(true);
        auto& level = tab.object.addComponent<LBLevelBtn>();
        // The listener refers to the component on the same object as the button, so each tab opens
        // its own level and the two go away together.
        tab.object.addComponent<engine::Button>().addListener([&level] { level.OpenLevelLeaderboard(); });
        auto label = UiFactory::text(tab.object, "ButtonLevelName", "", 24.0f, Theme::kInk);
        label.rect.stretch({6.0f, 4.0f}, {6.0f, 4.0f});
        label.part.setBold(true);
        label.part.setWrap(false);
        level.ButtonLevelName = &label.part;
        return level;
    };
}

/// A card with a caption and the text of one best time.
engine::Text& bestTimeCard(GameObject& parent, const char* name, const char* caption, const char* icon,
                           float y) {
    // The card's object gets a suffix because the plain name belongs to the value text inside it.
    auto card = UiFactory::panel(parent, std::string(name) + "Card", Theme::kPanelRaised, 26.0f);
    // With 70 on the left and a width of 540 the card ends at 610. The board, 1180 wide and 70
    // from the right of the 1920 layout, begins at 670, so 60 units separate them.
    card.rect.place(Anchor::kTopLeft, {70.0f, y}, {540.0f, 250.0f});
    UiFactory::image(card.object, "Icon", icon).rect.place(Anchor::kTopLeft, {36.0f, -30.0f}, {80.0f, 80.0f});
    auto title = UiFactory::text(card.object, "Caption", caption, Theme::kSmallSize, Theme::kTextSecondary,
                                 engine::TextAlign::Left);
    title.rect.place(Anchor::kTopLeft, {136.0f, -38.0f}, {370.0f, 64.0f});
    auto value = UiFactory::text(card.object, name, "", 40.0f, Theme::kAccent);
    value.rect.place(Anchor::kBottom, {0.0f, 40.0f}, {500.0f, 90.0f});
    value.part.setBold(true);
    value.part.setWrap(false);
    return value.part;
}

}  // namespace

LeaderboardScreen& buildLeaderboardScreen(GameObject& area, HomeUIManager& home) {
    auto& screen = area.scene().create("LeaderboardScreen").addComponent<LeaderboardScreen>();

    auto ui = UiFactory::panel(area, "LeaderboardUI", {10, 15, 30, 255}, 0.0f);
    ui.rect.stretch();
    screen.LeaderboardUI = &ui.object;

    auto back = HomeStyle::roundButton(ui.object, "BackBtn", "ui/back", 120.0f);
    // Repeats the size given above, because place sets position and size together; the icon was
    // already inset for 120, so change both numbers at once.
    back.rect.place(Anchor::kTopLeft, {50.0f, -40.0f}, {120.0f, 120.0f});
    back.part.addListener([&home] { home.BackBtn(); });

    // The content keeps the reference layout, centred on screens wider than it.
    GameObject& body = UiFactory::group(ui.object, "LeaderboardBody").object;
    body.getComponent<engine::RectTransform>()->place(Anchor::kCenter, {}, {1920.0f, 1080.0f});

    UiFactory::image(body, "TitleIcon", "ui/trophy")
        .rect.place(Anchor::kTop, {-330.0f, -50.0f}, {100.0f, 100.0f});
    auto title = UiFactory::text(body, "LeaderboardTitle", "LEADERBOARD", Theme::kTitleSize, Theme::kAccent);
    title.rect.place(Anchor::kTop, {50.0f, -50.0f}, {620.0f, 100.0f});
    title.part.setBold(true);

    screen.PracticeModeHighScoreTxt =
        &bestTimeCard(body, "PracticeModeHighScoreTxt", "Practice best", "ui/play", -210.0f);
    // The first card covers 210 to 460 below the top; starting this one at 490 leaves a gap of 30.
    screen.CompetitiveModeHighScoreTxt =
        &bestTimeCard(body, "CompetitiveModeHighScoreTxt", "Competitive best", "ui/trophy", -490.0f);

    auto board = UiFactory::panel(body, "LeaderboardBoard", Theme::kPanel, 30.0f);
    board.rect.place(Anchor::kTopRight, {-70.0f, -210.0f}, {kBoardWidth, 820.0f});

    auto strip = UiFactory::group(board.object, "LBLevelBtn_Parent");
    strip.rect.setAnchor(Anchor::kTopLeft);
    // With the pivot on the left edge and no width yet, any width given to the strip later extends
    // it to the right from x = 30.
    strip.rect.setPivot({0.0f, 0.5f});
    strip.rect.setAnchoredPosition({30.0f, -55.0f});
    strip.rect.setSizeDelta({0.0f, LeaderboardScreen::kTabStripHeight});
    screen.LBLevelBtn_Parent = &strip.rect;
    screen.LBLevelBtn_Prefab = tabTemplate();

    auto header = UiFactory::group(board.object, "LeaderboardHeader");
    header.rect.setAnchorMin(Anchor::kTopLeft);
    header.rect.setAnchorMax(Anchor::kTopRight);
    header.rect.setPivot(Anchor::kTop);
    header.rect.setAnchoredPosition({0.0f, -110.0f});
    // Forty less than the board and centred gives the header the same 20-unit margins as the
    // scroll area below, so that the column positions of both count from the same edge.
    header.rect.setSizeDelta({-40.0f, 50.0f});
    for (const Column& column : kColumns)
        cell(header.object, column.heading, column, column.heading, Theme::kTextSecondary).setBold(true);

    auto scroll = UiFactory::scrollArea(board.object, "LeaderboardScroll");
    // The 168 at the top clears the header, which ends at 110 + 50 = 160. On the 1180 by 820 board
    // this leaves a list of 1140 by 628.
    scroll.rect.stretch({20.0f, 24.0f}, {20.0f, 168.0f});
    engine::RectTransform& content = *scroll.part.content();
    content.gameObject().setName("LeaderboardContent");
    screen.LeaderboardContent = &content;
    // The two row templates differ only in their fill, so a change to the row's layout reaches
    // both.
    screen.Leaderboard_Data_Dark_Prefab = rowTemplate(kRowDark);
    screen.Leaderboard_Data_Light_Prefab = rowTemplate(kRowLight);

    ui.object.setActive(false);
    return screen;
}
