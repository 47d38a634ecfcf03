#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/ui/UiFrame.h"

namespace engine {

class RectTransform;
class Ui;
class UiPainter;

/// A part of an interface element (graphic, control, scroll area). When it wakes it joins the
/// RectTransform of its object, adding one if the object has none; the canvas then draws it in the
/// order it woke. Subclasses that override `awake` or `onDestroy` call these versions first.
class UiBehaviour : public Component {
  public:
    /// The object's rect; an interface part's object always has one once the part has woken.
    RectTransform& rectTransform() const;

    /// What the automation tree calls the element ("button", "text", …).
    virtual std::string_view kind() const = 0;
    /// Of several parts on one object, the highest rank names the element.
    virtual int kindRank() const = 0;
    /// Drawn before the children.
    virtual void draw(UiPainter& /*painter*/, const UiFrame& /*frame*/) {}
    /// Drawn after the children.
    virtual void drawOverlay(UiPainter& /*painter*/, const UiFrame& /*frame*/) {}
    /// Children are cut to this element's rect (drawing and pointer).
    virtual bool clipsChildren() const { return false; }
    /// The pointer stops at this element's rect.
    virtual bool catchesPointer() const { return false; }

    void awake() override;
    void onDestroy() override;

  protected:
    Ui& ui() const;

  private:
    RectTransform* rect_ = nullptr;
};

}  // namespace engine
