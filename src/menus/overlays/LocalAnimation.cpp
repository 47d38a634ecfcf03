/*
 * Starts an endless turn when the element is enabled, provided roundAnim is set by then, and
 * cancels the object's tweens when it is disabled.
 */
#include "menus/overlays/LocalAnimation.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/TweenSystem.h"

void LocalAnimation::onEnable() {
    if (!roundAnim) return;
    engine::TweenOptions options;
    options.repeats = -1;
    options.loop = engine::TweenLoop::Restart;
    engine().tweens().rotateBy(gameObject(), -360.0f, 2.0f, options);
}

void LocalAnimation::onDisable() { engine().tweens().cancel(gameObject()); }
