#pragma once

#include <GraphicsDefs.h>
#include <Point.h>

// What a view sets before it draws, copied whole by PushState and PopState.
struct PainterState {
    // Added to view coordinates to reach target coordinates; rounded to whole pixels, so that
    // a shape's pixels never depend on where its view lies.
    BPoint origin;
    rgb_color high_color = {0, 0, 0, 255};
    rgb_color low_color = {255, 255, 255, 255};
    drawing_mode mode = B_OP_COPY;
    source_alpha blend_source = B_PIXEL_ALPHA;
    alpha_function blend_function = B_ALPHA_OVERLAY;
    // Strokes are always one pixel wide; the size is kept for views that read it back.
    float pen_size = 1;
};
