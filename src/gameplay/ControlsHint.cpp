/*
 * Each frame shows the sprite and caption that suit the input source used last; a missing picture
 * or caption is skipped.
 */
#include "gameplay/ControlsHint.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void ControlsHint::update() {
    const bool touching = engine().input().lastUsed() == engine::Input::Source::Touch;
    const Variant& shown = touching ? touch : keys;
    if (picture) picture->setSprite(shown.sprite);
    if (caption) caption->setText(shown.caption);
}
