/*
 * Hands drawing to the painter and, on destruction, has the Ui's rasterizer forget this text
 * before the base class's clean-up.
 */
#include "engine/ui/Text.h"

#include "engine/Engine.h"
#include "engine/ui/TextRasterizer.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiPainter.h"

namespace engine {

void Text::draw(UiPainter& painter, const UiFrame& frame) { painter.drawText(*this, frame); }

void Text::onDestroy() {
    ui().textRasterizer().forget(*this);
    Graphic::onDestroy();
}

}  // namespace engine
