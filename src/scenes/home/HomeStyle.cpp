/*
 * Shared building blocks for the menus: buttons with icons, a counter pill, a dimmed layer and an
 * invisible grouping area. Each helper creates its element under the given parent and sizes it,
 * and the first three return it with the button or text as its part. Buttons and pills still have
 * to be placed by the caller, while layers and areas already fill their parent.
 */
#include "scenes/home/HomeStyle.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTheme.h"

using engine::GameObject;
using engine::UiFactory;
using engine::Vec2;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

namespace HomeStyle {

engine::UiElement<engine::Button> roundButton(GameObject& parent, std::string name, const std::string& icon,
                                              float size, const char* face) {
    auto made = UiFactory::image(parent, std::move(name), face);
    made.rect.setSizeDelta({size, size});
    made.part.setRaycastTarget(true);
    auto& button = made.object.addComponent<engine::Button>();
    // For a size of 120 the inset is 28.8 and the shift 3.6: 32.4 below and 25.2 above, so the
    // icon stays 62.4 square and moves up.
    const float inset = size * 0.24f;
    // The art's face sits above its lip, and the icon with it.
    UiFactory::image(made.object, "Icon", icon)
        .rect.stretch({inset, inset + size * 0.03f}, {inset, inset - size * 0.03f});
    return {made.object, made.rect, button};
}

engine::UiElement<engine::Button> iconButton(GameObject& parent, std::string name, const std::string& caption,
                                             const std::string& icon, engine::ButtonStyle style, Vec2 size) {
    auto made = UiFactory::button(parent, std::move(name), caption, style);
    made.rect.setSizeDelta(size);
    // Everything scales with the height. At 110 the icon is 57.2 across and starts at 39.6, so the
    // caption begins at 39.6 + 57.2 + 10 = 106.8 and cannot run under it.
    const float iconSize = size.y * 0.52f;
    UiFactory::image(made.object, "Icon", icon)
        .rect.place(Anchor::kLeft, {size.y * 0.36f, size.y * 0.04f}, {iconSize, iconSize});
    // A button without a label keeps its icon and skips the caption's layout.
    if (engine::Text* label = made.part.label()) {
        if (auto* rect = label->gameObject().getComponent<engine::RectTransform>())
            rect->stretch({size.y * 0.36f + iconSize + 10.0f, 14.0f}, {size.y * 0.3f, 2.0f});
        label->setWrap(false);
    }
    return made;
}

engine::UiElement<engine::Text> counterPill(GameObject& parent, std::string name, std::string textName,
                                            const std::string& icon, Vec2 size) {
    auto pill = UiFactory::image(parent, std::move(name), "ui/hud_pill");
    // Lets the pill art stretch to whatever width and height the caller asks for.
    pill.part.setPreserveAspect(false);
    pill.rect.setSizeDelta(size);
    // The icon hangs 22 units out on the left, so 74 of its 96 lie over the pill; the value starts
    // at 84, 10 units clear of it.
    UiFactory::image(pill.object, "Icon", icon).rect.place(Anchor::kLeft, {-22.0f, 2.0f}, {96.0f, 96.0f});
    auto value = UiFactory::text(pill.object, std::move(textName), "0", Theme::kBodySize + 4.0f);
    value.rect.stretch({84.0f, 6.0f}, {28.0f, 6.0f});
    value.part.setBold(true);
    value.part.setWrap(false);
    // A balance of eight or more digits shows in exponent form, wider than the pill was made for.
    value.part.setShrinkToFit(true);
    return {pill.object, pill.rect, value.part};
}

engine::UiElement<engine::Image> modalLayer(GameObject& parent, std::string name) {
    auto layer = UiFactory::panel(parent, std::move(name), Theme::kBackdrop, 0.0f);
    layer.rect.stretch();
    // The layer runs to the screen's edges, where an outline or shadow would only show as a frame.
    layer.part.style().outlineWidth = 0.0f;
    layer.part.style().shadowSize = 0.0f;
    return layer;
}

GameObject& area(GameObject& parent, std::string name) {
    auto made = UiFactory::group(parent, std::move(name));
    made.rect.stretch();
    return made.object;
}

}  // namespace HomeStyle
