/*
 * Resolves anchors, pivot, position and size delta into a rect around the pivot and a transform to
 * the screen, computed afresh from the parent's frame on each call.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Ui.h"

namespace engine {

namespace {

constexpr Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

void RectTransform::place(Vec2 anchor, Vec2 position, Vec2 size) {
    setAnchor(anchor);
    pivot_ = anchor;
    anchoredPosition_ = position;
    sizeDelta_ = size;
}

void RectTransform::stretch(Vec2 insetMin, Vec2 insetMax) {
    anchorMin_ = {0.0f, 0.0f};
    anchorMax_ = {1.0f, 1.0f};
    sizeDelta_ = -(insetMin + insetMax);
    // Makes up for the pivot: in a parent 200 wide with insets 10 and 30 and pivot 0.5, the size
    // is 160 and the position -10, so the element spans 10 to 170.
    anchoredPosition_ = mul(insetMin, Vec2{1.0f, 1.0f} - pivot_) - mul(insetMax, pivot_);
}

UiRect RectTransform::rectFor(Vec2 parentSize) const {
    const Vec2 span = mul(parentSize, anchorMax_ - anchorMin_);
    const Vec2 size{std::max(0.0f, span.x + sizeDelta_.x), std::max(0.0f, span.y + sizeDelta_.y)};
    return {-mul(pivot_, size), size};
}

UiFrame RectTransform::frameIn(const UiFrame& parent) const {
    const Vec2 anchorLow = parent.rect.min + mul(parent.rect.size, anchorMin_);
    const Vec2 anchorHigh = parent.rect.min + mul(parent.rect.size, anchorMax_);
    const Vec2 pivotAt = anchorLow + mul(anchorHigh - anchorLow, pivot_) + anchoredPosition_;
    const Transform& local = gameObject().local();
    // Scales, then rotates, then moves; as the rect's origin is the pivot, both turn and scale
    // leave the pivot in place.
    const Affine2 placement =
        Affine2::translation(pivotAt) * Affine2::rotation(local.rotation) * Affine2::scaling(local.scale);
    return {rectFor(parent.rect.size), parent.toScreen * placement};
}

void RectTransform::awake() { engine().ui().registerRect(*this); }

void RectTransform::onDestroy() { engine().ui().unregisterRect(*this); }

}  // namespace engine
