#pragma once

#include "bitmaps/NamedImage.h"

class SegmentFont;

// The faces of the panels along the bottom of the main window: the transport panel, the level
// meter and its lit LEDs, the pointer read-outs, the big time display with its edges, and the
// two digit strips the displays draw numbers with.
class PanelImages {
public:
    static constexpr int kPanelHeight = 63;
    static constexpr int kLedRows = 49;
    static constexpr int kLedWidth = 7;

    PanelImages() = delete;

    // False when some pixel art is malformed.
    static bool Add(ImageList* images);

    // Raised panel: white along the top (and the left edge when asked), shadow along the bottom
    // (and the right edge when asked).
    static Canvas PanelStrip(int width, int height, bool left_edge, bool right_edge);

private:
    static Canvas Transport();
    static Canvas Meter();
    static Canvas LitLeds();
    static bool PointerPanel(Canvas* panel);
    static Canvas BigDisplay();
    // Glyph k of a strip shows the digit k − 1, glyph 0 is blank; then the colon and the point.
    static Canvas DigitStrip(const SegmentFont& font, int cell_width, int cell_height,
                             int colon_left, int point_left, int width);
    // A sunken frame: shadow above and to the left, white below and to the right.
    static void Well(Canvas* canvas, int left, int top, int right, int bottom);
    static Rgb LedColour(int row, bool lit);
};
