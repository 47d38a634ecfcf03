/*
 * Builds interface elements as small object trees: a child object gets its rect first, then its
 * graphic and control, then child captions or icons that are wired into the control. Where a
 * matching sprite is in the manifest it is used, otherwise the element is drawn from shapes and
 * theme colours, and text colours follow that choice. The functions keep no state of their own;
 * they return references to what they made, so callers can go on to place and adjust it. The
 * drop-down list is the exception to the default sizes: it is measured from a live drop-down's
 * frame, and its buttons call back into that drop-down.
 */
#include "engine/ui/UiFactory.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/JumpButton.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/ScrollSnapRect.h"
#include "engine/ui/Ui.h"

namespace engine {

namespace {

// The rect is added before any other component because a part looks for it on its object, and
// before waking UiBehaviour::rectTransform dereferences what it finds. With no further part to
// return, the rect fills both the `rect` and `part` places.
UiElement<RectTransform> element(GameObject& parent, std::string name, Vec2 size) {
    GameObject& object = parent.scene().create(std::move(name), &parent);
    RectTransform& rect = object.addComponent<RectTransform>();
    rect.setSizeDelta(size);
    return {object, rect, rect};
}

// `drop` is given as a positive distance and negated, since y grows upward here: a drop of 12 puts
// the shadow at y = -12.
void softShadow(ShapeStyle& style, float size, float drop) {
    style.shadowSize = size;
    style.shadowOffset = {0.0f, -drop};
    style.shadowColor = UiTheme::kShadow;
}

// Makes a child that fills `parent` less the insets: `insetMin` is left and bottom, `insetMax`
// right and top. The empty size passed to element is replaced by the stretch.
Text& caption(GameObject& parent, std::string name, std::string content, float size, Color color,
              TextAlign alignment, Vec2 insetMin, Vec2 insetMax) {
    auto label = element(parent, std::move(name), {});
    label.rect.stretch(insetMin, insetMax);
    Text& text = label.object.addComponent<Text>(std::move(content));
    text.setFontSize(size);
    text.setColor(color);
    text.setAlignment(alignment);
    return text;
}

// The art's controls, with the borders that keep their shape when stretched (the full height at the
// ends, so that a wider control stretches only its middle).
constexpr SliceBorder kButtonSlice{72.0f, 72.0f, 75.0f, 75.0f};
constexpr SliceBorder kInputSlice{34.0f, 34.0f, 60.0f, 60.0f};
// The right border is wider because it holds the arrow box. The last two borders add up to 60 + 60
// = 120, the height kDropdownSliceHeight repeats for the scaling in dropdown().
constexpr SliceBorder kDropdownSlice{34.0f, 112.0f, 60.0f, 60.0f};
constexpr float kDropdownSliceHeight = 120.0f;

/// Whether the art has `sprite`; without a renderer or without the art, elements draw their own shapes.
bool hasSprite(const GameObject& parent, std::string_view sprite) {
    Engine& engine = parent.engine();
    // The renderer is asked for only after hasRenderer has confirmed one, so the order of the
    // conditions matters when running without graphics.
    return engine.hasRenderer() && engine.renderer().textures().manifest().sprite(sprite) != nullptr;
}

struct ButtonLook {
    const char* sprite;
    Color fill;  ///< when drawn without the art
    // Applies without the art too; with a sprite, button() chooses the ink itself.
    Color text;
};

// Primary leaves the switch for the final return, which also serves a value outside the enum.
// Leaving out a default lets compilers warn when a new style is not handled.
ButtonLook lookOf(ButtonStyle style) {
    switch (style) {
        case ButtonStyle::Secondary:
            return {"ui/button_secondary", UiTheme::kSecondary, UiTheme::kTextPrimary};
        case ButtonStyle::Neutral:
            return {"ui/button_disabled", UiTheme::kNeutral, UiTheme::kTextPrimary};
        case ButtonStyle::Danger:
            return {"ui/button_danger", UiTheme::kDanger, UiTheme::kTextPrimary};
        case ButtonStyle::Primary:
            break;
    }
    return {"ui/button_primary", UiTheme::kAccent, UiTheme::kAccentText};
}

/// The background of a field: the art's sprite, or a dark rounded box. True when the art is used.
bool fieldBackground(GameObject& object, const char* sprite, SliceBorder slice) {
    Image& background = object.addComponent<Image>();
    if (hasSprite(object, sprite)) {
        background.setSprite(sprite);
        background.setSlice(slice);
        // Callers use this result to pick text and caret colours that suit the background.
        return true;
    }
    background.setColor(UiTheme::kFieldFill);
    background.style().cornerRadius = UiTheme::kFieldRadius;
    background.style().outlineWidth = 3.0f;
    background.style().outlineColor = UiTheme::kFieldOutline;
    return false;
}

/// The canvas root above `object`, or nullptr.
GameObject* canvasRootOf(GameObject& object) {
    // The search starts at the object itself. An ancestor without a RectTransform ends it, even if
    // a canvas stands higher up, because the chain of rects is broken there.
    for (GameObject* at = &object; at; at = at->parent()) {
        const auto* rect = at->getComponent<RectTransform>();
        if (!rect) return nullptr;
        if (rect->canvasRoot()) return at;
    }
    return nullptr;
}

}  // namespace

// Made without a parent, so it is a root of the scene. No size is given here, unlike the other
// elements.
UiElement<Canvas> UiFactory::canvas(Scene& scene, std::string name, int sortOrder) {
    GameObject& object = scene.create(std::move(name));
    RectTransform& rect = object.addComponent<RectTransform>();
    Canvas& canvas = object.addComponent<Canvas>();
    canvas.setSortOrder(sortOrder);
    return {object, rect, canvas};
}

UiElement<RectTransform> UiFactory::group(GameObject& parent, std::string name) {
    return element(parent, std::move(name), {400.0f, 300.0f});
}

// The outline width and colour set here are the same ones frameChosen restores for a card that is
// no longer chosen; change them together.
UiElement<Image> UiFactory::panel(GameObject& parent, std::string name, Color color, float cornerRadius) {
    auto made = element(parent, std::move(name), {1000.0f, 700.0f});
    Image& image = made.object.addComponent<Image>();
    image.setColor(color);
    image.style().cornerRadius = cornerRadius;
    image.style().outlineWidth = 2.0f;
    image.style().outlineColor = UiTheme::kPanelOutline;
    softShadow(image.style(), 36.0f, 12.0f);
    return {made.object, made.rect, image};
}

UiElement<Image> UiFactory::image(GameObject& parent, std::string name, std::string sprite) {
    auto made = element(parent, std::move(name), {200.0f, 200.0f});
    Image& image = made.object.addComponent<Image>();
    image.setSprite(std::move(sprite));
    image.setPreserveAspect(true);
    // A picture is decoration by default, so it must not stop the pointer on its way to a control
    // beneath. Turn this on again for an image that should catch presses.
    image.setRaycastTarget(false);
    return {made.object, made.rect, image};
}

UiElement<Text> UiFactory::text(GameObject& parent, std::string name, std::string content, float fontSize,
                                Color color, TextAlign alignment) {
    // The box is 1.6 times the font size high, room for one line: a size of 40 gives 64. Longer
    // wrapped text needs a taller rect from the caller.
    auto made = element(parent, std::move(name), {800.0f, fontSize * 1.6f});
    Text& text = made.object.addComponent<Text>(std::move(content));
    text.setFontSize(fontSize);
    text.setColor(color);
    text.setAlignment(alignment);
    return {made.object, made.rect, text};
}

// The look is chosen once from the style, then either the sprite or the plain fill with its own
// shadow is applied. With the art no colour is set, so the sprite is not dyed by the theme.
UiElement<Button> UiFactory::button(GameObject& parent, std::string name, std::string label,
                                    ButtonStyle style) {
    const ButtonLook look = lookOf(style);
    auto made = element(parent, std::move(name), {420.0f, UiTheme::kButtonHeight});
    Image& background = made.object.addComponent<Image>();
    const bool art = hasSprite(parent, look.sprite);
    if (art) {
        background.setSprite(look.sprite);
        background.setSlice(kButtonSlice);
    } else {
        background.setColor(look.fill);
        background.style().cornerRadius = UiTheme::kButtonRadius;
        softShadow(background.style(), 18.0f, 7.0f);
    }
    Button& button = made.object.addComponent<Button>();
    // The art's face stands above its bottom lip, and its caption with it. The neutral art has a light
    // face that wants dark ink without a shadow; the coloured faces take white ink.
    const bool lightFace = art && style == ButtonStyle::Neutral;
    // The same style can need different ink in the two looks: Neutral is dark on the art's light
    // face but kTextPrimary on the plain fill, and Primary goes from kTextPrimary on the art to
    // kAccentText without it.
    const Color ink = !art ? look.text : lightFace ? UiTheme::kInk : UiTheme::kTextPrimary;
    // The insets are unequal with the art: 14 at the bottom and 2 at the top raise the caption's
    // middle by (14 - 2) / 2 = 6 units. Without the art 6 and 6 keep it centred.
    Text& text = caption(made.object, "Label", std::move(label), UiTheme::kButtonTextSize, ink,
                         TextAlign::Center, {20.0f, art ? 14.0f : 6.0f}, {20.0f, art ? 2.0f : 6.0f});
    text.setBold(true);
    text.setShadow(art && !lightFace);
    return {made.object, made.rect, button};
}

// Typed text and placeholder are two separate captions over the same box. They share inset, size
// and alignment so that the text does not jump when one replaces the other.
UiElement<InputField> UiFactory::inputField(GameObject& parent, std::string name, std::string placeholder,
                                            ContentType type) {
    auto made = element(parent, std::move(name), {720.0f, UiTheme::kFieldHeight});
    const bool art = fieldBackground(made.object, "ui/input", kInputSlice);
    InputField& field = made.object.addComponent<InputField>();
    field.setContentType(type);
    field.setCaretColor(art ? UiTheme::kInk : UiTheme::kAccent);
    const Vec2 inset{30.0f, 8.0f};
    Text& shown = caption(made.object, "Text", {}, UiTheme::kBodySize,
                          art ? UiTheme::kInk : UiTheme::kTextPrimary, TextAlign::Left, inset, inset);
    shown.setWrap(false);
    Text& hint =
        caption(made.object, "Placeholder", std::move(placeholder), UiTheme::kBodySize,
                art ? UiTheme::kInkSecondary : UiTheme::kTextSecondary, TextAlign::Left, inset, inset);
    hint.setWrap(false);
    // The field has to be told which child is which; the names "Text" and "Placeholder" do not
    // connect them here.
    field.setTextComponent(&shown);
    field.setPlaceholder(&hint);
    return {made.object, made.rect, field};
}

UiElement<Dropdown> UiFactory::dropdown(GameObject& parent, std::string name,
                                        std::vector<std::string> options) {
    auto made = element(parent, std::move(name), {320.0f, UiTheme::kFieldHeight});
    const bool art = fieldBackground(made.object, "ui/dropdown", kDropdownSlice);
    Dropdown& dropdown = made.object.addComponent<Dropdown>();
    // The art draws its own arrow box at the right end; the caption keeps clear of it.
    if (art) dropdown.setArrowColor({0, 0, 0, 0});
    // The art's arrow border shrinks with the field's height, so its 112 units are scaled by
    // height / 120 before a gap of 12 is added. For a field 90 high that is 112 * 90 / 120 + 12 =
    // 96; the plain look would keep 0.8 * 90 = 72.
    const float arrowRoom = art ? kDropdownSlice.right * UiTheme::kFieldHeight / kDropdownSliceHeight + 12.0f
                                : UiTheme::kFieldHeight * 0.8f;
    Text& label =
        caption(made.object, "Label", {}, UiTheme::kBodySize, art ? UiTheme::kInk : UiTheme::kTextPrimary,
                TextAlign::Left, {28.0f, 6.0f}, {arrowRoom, 6.0f});
    label.setWrap(false);
    dropdown.setCaptionText(&label);
    dropdown.setOptions(std::move(options));
    return {made.object, made.rect, dropdown};
}

// The content is pinned along the viewport's top edge with its pivot there: its width follows the
// viewport and extra height grows downward. It starts with no height, so whoever adds rows must
// also set it, as dropdownList does.
UiElement<ScrollArea> UiFactory::scrollArea(GameObject& parent, std::string name) {
    auto made = element(parent, std::move(name), {900.0f, 600.0f});
    ScrollArea& area = made.object.addComponent<ScrollArea>();
    auto content = element(made.object, "Content", {0.0f, 0.0f});
    content.rect.setAnchorMin(Anchor::kTopLeft);
    content.rect.setAnchorMax(Anchor::kTopRight);
    content.rect.setPivot(Anchor::kTop);
    area.setContent(&content.rect);
    return {made.object, made.rect, area};
}

// The content is pinned along the viewport's left edge, so its height follows the viewport and
// added width grows to the right. Its width starts at 0 and is the caller's to set once pages are
// added.
UiElement<ScrollSnapRect> UiFactory::pagedView(GameObject& parent, std::string name) {
    constexpr float kSide = 120.0f;       // room for a page button on each side
    constexpr float kDotsHeight = 50.0f;  // the dots' strip under the viewport
    auto group = element(parent, std::move(name), {1600.0f, 700.0f});
    auto viewport = element(group.object, "Pages", {});
    // At the default 1600 by 700 this leaves 1600 - 2 * 120 = 1360 by 700 - 50 = 650 for the
    // pages.
    viewport.rect.stretch({kSide, kDotsHeight}, {kSide, 0.0f});
    ScrollSnapRect& pages = viewport.object.addComponent<ScrollSnapRect>();
    auto content = element(viewport.object, "Content", {0.0f, 0.0f});
    content.rect.setAnchorMin(Anchor::kBottomLeft);
    content.rect.setAnchorMax(Anchor::kTopLeft);
    content.rect.setPivot(Anchor::kLeft);
    pages.setContent(&content.rect);

    auto pageButton = [&](const char* buttonName, const char* icon, Vec2 anchor) -> Button& {
        auto made = element(group.object, buttonName, {96.0f, 96.0f});
        // Raised by half the dots' strip so that the button is centred on the pages rather than on
        // the whole group: the viewport spans 50 to 700, whose middle 375 is 350 + 25.
        made.rect.place(anchor, {0.0f, kDotsHeight / 2.0f}, {96.0f, 96.0f});
        Image& face = made.object.addComponent<Image>();
        if (hasSprite(parent, "ui/button_round_blue")) {
            face.setSprite("ui/button_round_blue");
        } else {
            face.style().shape = ImageShape::Ellipse;
            face.setColor(UiTheme::kSecondary);
        }
        Button& button = made.object.addComponent<Button>();
        auto glyph = element(made.object, "Icon", {52.0f, 52.0f});
        Image& picture = glyph.object.addComponent<Image>();
        // The icon lies over the button's face and must let presses through to it.
        picture.setRaycastTarget(false);
        if (hasSprite(parent, icon)) {
            picture.setSprite(icon);
            picture.setPreserveAspect(true);
        } else {
            // Without the icon sprite the picture is made fully transparent, since an untouched
            // Image would show as a box on the button.
            picture.setColor({0, 0, 0, 0});
        }
        return button;
    };
    Button& previous = pageButton("previousScreen", "ui/prev", Anchor::kLeft);
    Button& next = pageButton("nextScreen", "ui/next", Anchor::kRight);
    pages.setPageButtons(&previous, &next);

    // An empty strip along the group's bottom edge, handed to the pages as their indicator; no
    // dots are created here. Its height equals the viewport's bottom inset, so the two do not
    // overlap.
    auto dots = element(group.object, "PageDots", {});
    dots.rect.setAnchorMin(Anchor::kBottomLeft);
    dots.rect.setAnchorMax(Anchor::kBottomRight);
    dots.rect.setPivot(Anchor::kBottom);
    dots.rect.setSizeDelta({0.0f, kDotsHeight});
    pages.setPageIndicator(&dots.object);
    // The object and rect are the group's, but the part sits on the child "Pages". Move or hide
    // the whole view through `object`, not through the part's own object.
    return {group.object, group.rect, pages};
}

// The base takes the pointer for the whole stick, while the knob is a picture on top that ignores
// it. The fallback fill has an alpha of 46 out of 255, so the game stays visible through it.
UiElement<OnScreenJoystick> UiFactory::joystick(GameObject& parent, std::string name) {
    auto made = element(parent, std::move(name), {320.0f, 320.0f});
    Image& base = made.object.addComponent<Image>();
    if (hasSprite(parent, "ui/joystick_base")) {
        base.setSprite("ui/joystick_base");
    } else {
        base.style().shape = ImageShape::Ellipse;
        base.setColor({255, 255, 255, 46});
        base.style().outlineWidth = 5.0f;
        base.style().outlineColor = {255, 255, 255, 120};
    }
    OnScreenJoystick& joystick = made.object.addComponent<OnScreenJoystick>();
    auto knob = element(made.object, "Knob", {150.0f, 150.0f});
    Image& knobImage = knob.object.addComponent<Image>();
    knobImage.setRaycastTarget(false);
    if (hasSprite(parent, "ui/joystick_knob")) {
        knobImage.setSprite("ui/joystick_knob");
    } else {
        knobImage.style().shape = ImageShape::Ellipse;
        knobImage.setColor({244, 246, 251, 215});
        softShadow(knobImage.style(), 20.0f, 6.0f);
    }
    // The joystick receives the knob's rect, not its image, so the knob's look can be changed
    // without touching the control.
    joystick.setKnob(&knob.rect);
    return {made.object, made.rect, joystick};
}

// Both parts are added before the sprite is looked up, so either path returns a complete button. A
// "Label" child exists only in the look drawn without the art, so other code must not count on
// finding one.
UiElement<JumpButton> UiFactory::jumpButton(GameObject& parent, std::string name) {
    auto made = element(parent, std::move(name), {230.0f, 230.0f});
    Image& face = made.object.addComponent<Image>();
    JumpButton& jump = made.object.addComponent<JumpButton>();
    if (hasSprite(parent, "ui/jump_button")) {
        face.setSprite("ui/jump_button");  // the art carries its own arrow
        return {made.object, made.rect, jump};
    }
    face.style().shape = ImageShape::Ellipse;
    face.setColor({255, 193, 7, 210});
    face.style().outlineWidth = 5.0f;
    face.style().outlineColor = {255, 255, 255, 150};
    softShadow(face.style(), 22.0f, 7.0f);
    caption(made.object, "Label", "JUMP", UiTheme::kSmallSize + 4.0f, UiTheme::kAccentText, TextAlign::Center,
            {}, {})
        .setBold(true);
    return {made.object, made.rect, jump};
}

UiElement<Image> UiFactory::spinner(GameObject& parent, std::string name) {
    auto made = element(parent, std::move(name), {130.0f, 130.0f});
    Image& ring = made.object.addComponent<Image>();
    ring.style().shape = ImageShape::Ring;
    ring.style().ringThickness = 14.0f;
    // The ring covers 0.72 of the circle, leaving a gap of 0.28 * 360, about 101 degrees. Without
    // the gap a turning ring would look still.
    ring.setFill(FillMethod::Radial, 0.72f);
    ring.setColor(UiTheme::kAccent);
    ring.setRaycastTarget(false);
    return {made.object, made.rect, ring};
}

// Everything made here hangs below the returned blocker, so removing that one object removes the
// list. The rows are a snapshot: later changes to the options or the value do not reach a list
// already built.
GameObject* UiFactory::dropdownList(Dropdown& dropdown) {
    GameObject& owner = dropdown.gameObject();
    // The list goes under the canvas root instead of the drop-down, because a scroll area around
    // the drop-down would cut it off and the blocker could not cover the canvas.
    GameObject* root = canvasRootOf(owner);
    if (!root) return nullptr;
    Ui& ui = owner.engine().ui();
    const auto ownerFrame = ui.frameOf(owner);
    const auto rootFrame = ui.frameOf(*root);
    if (!ownerFrame || !rootFrame) return nullptr;
    // There is no inverse when the canvas is flattened, for example by a scale of zero, and then
    // no position can be worked out.
    const auto fromScreen = rootFrame->toScreen.inverse();
    if (!fromScreen) return nullptr;

    // The drop-down's edges in the canvas's own units, where the list is placed.
    const Affine2 toCanvas = *fromScreen * ownerFrame->toScreen;
    const Vec2 lowLeft = toCanvas.apply(ownerFrame->rect.min);
    const Vec2 lowRight = toCanvas.apply({ownerFrame->rect.max().x, ownerFrame->rect.min.y});
    const Vec2 high = toCanvas.apply(ownerFrame->rect.max());
    // The absolute value keeps the width positive when the drop-down is mirrored by a negative
    // scale.
    const float width = std::fabs(lowRight.x - lowLeft.x);
    const int count = static_cast<int>(dropdown.options().size());
    const float rowHeight = UiTheme::kListRowHeight;
    const float padding = 10.0f;
    // The list grows with its options up to kVisibleRows, and the rest is reached by scrolling.
    // With rows 80 high, three options give 3 * 80 + 2 * 10 = 260.
    const float height = std::min(count, Dropdown::kVisibleRows) * rowHeight + 2.0f * padding;
    const UiRect& canvasRect = rootFrame->rect;
    float top = lowLeft.y - 8.0f;
    // The list opens 8 units below the drop-down unless it would pass the canvas's bottom. Take a
    // bottom of -540, a drop-down from -400 to -310 and a height of 260: top -408 would end at
    // -668, so top becomes -310 + 8 + 260 = -42 and the list ends at -302, 8 above the drop-down.
    // The cap at the canvas's top wins when there is too little room above, and the list may then
    // overlap the drop-down.
    if (top - height < canvasRect.min.y) top = std::min(high.y + 8.0f + height, canvasRect.max().y);

    // Lasts until the function returns, so the new parts wake only once the list is complete, with
    // its rows, listeners and scroll offset in place.
    Scene::Construction construction(root->scene());
    auto blocker = element(*root, owner.name() + "List", {});
    blocker.rect.stretch();
    Image& dim = blocker.object.addComponent<Image>();
    dim.setColor({0, 0, 0, 50});
    Button& outside = blocker.object.addComponent<Button>();
    // The blocker fills the canvas, so a hover or press tint would make the whole screen flicker.
    outside.setTinted(false);
    // The drop-down is captured by reference, here and in the rows, so it must outlive the list.
    outside.addListener([&dropdown] { dropdown.hide(); });

    auto list = panel(blocker.object, "Options", UiTheme::kPanelRaised, UiTheme::kFieldRadius);
    // Replaces the larger shadow panel() has just set.
    softShadow(list.part.style(), 30.0f, 10.0f);
    list.rect.setAnchor(Anchor::kCenter);
    list.rect.setPivot(Anchor::kTopLeft);
    // The anchor is the canvas's centre while lowLeft and top are canvas coordinates, so the
    // centre is subtracted. On a canvas from 0 to 1920, a left edge at 300 becomes 300 - 960 =
    // -660. The top-left pivot makes the list extend right and down from that point.
    list.rect.setAnchoredPosition(Vec2{lowLeft.x, top} - canvasRect.center());
    list.rect.setSizeDelta({width, height});

    auto area = scrollArea(list.object, "Scroll");
    area.rect.stretch({padding, padding}, {padding, padding});
    RectTransform& content = *area.part.content();
    // Zero width keeps the content as wide as the viewport. The viewport's height, less the
    // padding, is a whole number of rows, so no row is cut when the offset is a multiple of
    // rowHeight.
    content.setSizeDelta({0.0f, count * rowHeight});
    for (int i = 0; i < count; ++i) {
        const bool selected = i == dropdown.value();
        auto row = element(content.gameObject(), "Option(" + std::to_string(i) + ")", {});
        row.rect.setAnchorMin(Anchor::kTopLeft);
        row.rect.setAnchorMax(Anchor::kTopRight);
        row.rect.setPivot(Anchor::kTop);
        row.rect.setAnchoredPosition({0.0f, -rowHeight * static_cast<float>(i)});
        // Rows are spaced by the full row height but drawn 4 units shorter, which leaves a gap
        // between them. With rows 80 high, row 2 starts at -160 and is 76 high.
        row.rect.setSizeDelta({0.0f, rowHeight - 4.0f});
        Image& fill = row.object.addComponent<Image>();
        // An unselected row takes the panel's own colour, so it blends in until it is highlighted.
        fill.setColor(selected ? UiTheme::kNeutral : UiTheme::kPanelRaised);
        fill.style().cornerRadius = 12.0f;
        Button& choose = row.object.addComponent<Button>();
        choose.tints().highlighted = {214, 222, 240, 255};
        // `i` is captured by value because the listener runs long after the loop; a reference
        // would no longer point to this row's index.
        choose.addListener([&dropdown, i] { dropdown.choose(i); });
        const float checkRoom = 70.0f;
        // Room for the check is kept in every row, selected or not, so the labels have the same
        // width throughout the list.
        caption(row.object, "Label", dropdown.options()[static_cast<std::size_t>(i)],
                UiTheme::kBodySize - 2.0f, UiTheme::kTextPrimary, TextAlign::Left, {24.0f, 0.0f},
                {checkRoom, 0.0f})
            .setWrap(false);
        if (selected) {
            caption(row.object, "Check", "\xE2\x9C\x93", UiTheme::kBodySize, UiTheme::kAccent,
                    TextAlign::Right, {0.0f, 0.0f}, {24.0f, 0.0f});
        }
    }
    // The chosen row stands in the middle of the rows shown, as near as whole rows allow.
    const int firstShown = dropdown.openingOption() - Dropdown::kVisibleRows / 2;
    // With five visible rows and opening option 7, the first row shown is 7 - 5 / 2 = 5, so rows 5
    // to 9 appear with 7 in the middle. The integer division keeps the offset on a row boundary.
    area.part.setScrollOffset(rowHeight * static_cast<float>(firstShown));
    return &blocker.object;
}

// Does nothing for a null button, a button without a parent or a parent without an Image. It
// touches one card, so when the choice moves the caller must also call it with false for the
// previous button.
void UiFactory::frameChosen(Button* button, bool chosen) {
    GameObject* card = button ? button->gameObject().parent() : nullptr;
    auto* panel = card ? card->getComponent<Image>() : nullptr;
    if (!panel) return;
    panel->style().outlineWidth = chosen ? 6.0f : 2.0f;
    panel->style().outlineColor = chosen ? UiTheme::kAccent : UiTheme::kPanelOutline;
}

}  // namespace engine
