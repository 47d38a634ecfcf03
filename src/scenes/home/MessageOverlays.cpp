#include "scenes/home/MessageOverlays.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "menus/overlays/LocalAnimation.h"
#include "menus/overlays/MessageManager.h"
#include "scenes/home/HomeStyle.h"

using engine::GameObject;
using engine::UiFactory;
using engine::Vec2;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

namespace {

// Above every scene's own canvases.
constexpr int kOverlaySortOrder = 1000;
constexpr engine::Color kInkOnLight{27, 42, 58, 255};
constexpr float kBannerHeight = 100.0f;

/// A dimmed layer over the whole screen that takes every click, so nothing behind it can be used.
GameObject& modalLayer(GameObject& canvas, const char* name) {
    return HomeStyle::modalLayer(canvas, name).object;
}

/// A round button with the close cross that closes `panel` through the manager.
void closeButton(MessageManager& manager, GameObject& parent, GameObject& panel, const char* panelName,
                 Vec2 anchor, Vec2 position, float size) {
    auto button = UiFactory::image(parent, std::string("closeMenu(") + panelName + ")", "ui/button_round");
    button.rect.place(anchor, position, {size, size});
    button.object.addComponent<engine::Button>().addListener(
        [&manager, &panel] { manager.closeMenu(panel); });
    UiFactory::image(button.object, "Icon", "ui/close")
        .rect.stretch({size * 0.22f, size * 0.22f}, {size * 0.22f, size * 0.22f});
}

/// A banner that leaves everything around it usable: neither it nor its picture and text take clicks.
engine::UiElement<engine::Image> banner(GameObject& canvas, const char* name, engine::Color color,
                                        Vec2 anchor, Vec2 position, const char* icon, const char* text) {
    auto made = UiFactory::panel(canvas, name, color, 40.0f);
    made.rect.place(anchor, position, {980.0f, kBannerHeight});
    made.part.setRaycastTarget(false);
    UiFactory::image(made.object, "Icon", icon).rect.place(Anchor::kLeft, {26.0f, 0.0f}, {74.0f, 74.0f});
    auto caption = UiFactory::text(made.object, std::string(name) + "Txt", text, Theme::kSmallSize + 4.0f,
                                   Theme::kTextPrimary, engine::TextAlign::Left);
    caption.rect.stretch({124.0f, 8.0f}, {110.0f, 8.0f});
    caption.part.setBold(true);
    return made;
}

}  // namespace

void buildMessageOverlays(engine::Scene& scene) {
    GameObject& root = scene.create("MessageManager");
    auto& manager = root.addComponent<MessageManager>();
    manager.clickSound = "click";

    GameObject& canvas = scene.create("MessageCanvas", &root);
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>().setSortOrder(kOverlaySortOrder);

    GameObject& loading = modalLayer(canvas, "loadingBoxPanel");
    auto spinner = UiFactory::image(loading, "LoadingSpinner", "ui/spinner");
    spinner.rect.place(Anchor::kCenter, {0.0f, 40.0f}, {170.0f, 170.0f});
    spinner.object.addComponent<LocalAnimation>().roundAnim = true;
    auto wait =
        UiFactory::text(loading, "LoadingTxt", "Please wait", Theme::kBodySize, Theme::kTextSecondary);
    wait.rect.place(Anchor::kCenter, {0.0f, -100.0f}, {600.0f, 70.0f});
    closeButton(manager, loading, loading, "loadingBoxPanel", Anchor::kTopRight, {-90.0f, -90.0f}, 110.0f);
    manager.loadingBoxPanel = &loading;

    // The banners sit between a menu's top strip or bottom row and what lies between them.
    auto offline = banner(canvas, "internetCheckPanel", Theme::kDanger, Anchor::kTop, {0.0f, -176.0f},
                          "ui/no_internet", "No internet connection");
    closeButton(manager, offline.object, offline.object, "internetCheckPanel", Anchor::kRight, {-24.0f, 0.0f},
                76.0f);
    manager.internetCheckPanel = &offline.object;

    auto sync = banner(canvas, "dataSync", Theme::kSecondary, Anchor::kBottom, {0.0f, 184.0f}, "ui/sync",
                       "Competitive score waiting to sync");
    closeButton(manager, sync.object, sync.object, "dataSync", Anchor::kRight, {-24.0f, 0.0f}, 76.0f);
    manager.dataSync = &sync.object;

    // Last, so that a message stays readable over the loading overlay.
    GameObject& messageLayer = modalLayer(canvas, "msgBoxPanel");
    auto box = UiFactory::image(messageLayer, "MessageBox", "ui/msgbox");
    box.rect.place(Anchor::kCenter, {}, {1000.0f, 560.0f});
    box.part.setPreserveAspect(false);
    // The text keeps clear of the close button on both sides, so that it stays centred, and any message
    // fits: a long one (a refused registration lists every field) is drawn smaller.
    constexpr float kCloseSize = 120.0f, kCloseInset = 10.0f;
    constexpr float kTextSide = kCloseSize + kCloseInset + 10.0f;
    auto info = UiFactory::text(box.object, "infoText", "", Theme::kBodySize + 4.0f, kInkOnLight);
    info.rect.stretch({kTextSide, 60.0f}, {kTextSide, 80.0f});
    info.part.setBold(true);
    info.part.setShrinkToFit(true);
    closeButton(manager, box.object, messageLayer, "msgBoxPanel", Anchor::kTopRight,
                {-kCloseInset, -kCloseInset}, kCloseSize);
    manager.msgBoxPanel = &messageLayer;
    manager.infoText = &info.part;
}
