#include "bitmaps/PanelImages.h"

#include "bitmaps/Colours.h"
#include "bitmaps/SegmentFont.h"

using namespace colours;

namespace {

// Pixel art keeps one row of pixels to a line.
// clang-format off
// 8 × 13 cells for the pointer read-outs, 20 × 30 for the big time display.
const SegmentFont kSmallFont({8, 13, 1, 1, 6, 11, 1, 2, 1, 3, 8, 10});
const SegmentFont kBigFont({20, 30, 3, 2, 16, 27, 3, 3, 2, 8, 19, 25});

// Above each read-out column: where a range starts, where it ends, and how long it is.
const Art kStartMark = {
    "K..........",
    "K.......K..",
    "K.......KK.",
    "KKKKKKKKKKK",
    "K.......KK.",
    "K.......K..",
    "K..........",
};
const Art kEndMark = {
    "..........K",
    ".......K..K",
    ".......KK.K",
    "KKKKKKKKKKK",
    ".......KK.K",
    ".......K..K",
    "..........K",
};
const Art kLengthMark = {
    "K.........K",
    "K..K...K..K",
    "K.KK...KK.K",
    "KKKKKKKKKKK",
    "K.KK...KK.K",
    "K..K...K..K",
    "K.........K",
};
// Beside each row: the upper row shows the visible range, the lower one the selection.
const Art kVisibleMark = {
    "...DDDDD...",
    ".DD.....DD.",
    "D...KKK...D",
    "D..KKKKK..D",
    "D...KKK...D",
    ".DD.....DD.",
    "...DDDDD...",
};
const Art kSelectionMark = {
    "..KKKKKKK..",
    "..KCCCCCK..",
    "..KCCBCCK..",
    "..KBCBCBK..",
    "..KCBCBCK..",
    "..KCCCCCK..",
    "..KKKKKKK..",
};

// The read-out wells: the columns' left edges and the rows' top edges, 72 × 19 pixels each.
constexpr int kWellLefts[3] = {31, 106, 181};
constexpr int kWellTops[2] = {14, 37};
constexpr int kWellWidth = 72;
constexpr int kWellHeight = 19;

// Top of the level meter's LED column in its face.
constexpr int kLedTop = 8;

// clang-format on

} // namespace

bool PanelImages::Add(ImageList* images) {
    images->push_back({"Transport.png", Transport()});
    images->push_back({"VU.png", Meter()});
    images->push_back({"LedsActive.png", LitLeds()});
    Canvas pointers = PanelStrip(260, kPanelHeight, true, true);
    const bool well_formed = PointerPanel(&pointers);
    images->push_back({"PointerView.png", pointers});
    images->push_back({"Box.png", PanelStrip(16, kPanelHeight, false, false)});
    images->push_back({"BoxLeft.png", PanelStrip(2, kPanelHeight, true, false)});
    images->push_back({"BoxRight.png", PanelStrip(3, kPanelHeight, false, true)});
    images->push_back({"BigDisplay.png", BigDisplay()});
    images->push_back({"SmallDigits.png", DigitStrip(kSmallFont, 8, 13, 92, 100, 104)});
    images->push_back({"BigDigits.png", DigitStrip(kBigFont, 20, 30, 228, 244, 252)});
    return well_formed;
}

Canvas PanelImages::PanelStrip(int width, int height, bool left_edge, bool right_edge) {
    Canvas strip(width, height, kPanel);
    const int right = width - 1;
    const int bottom = height - 1;
    strip.Fill(0, 0, right, 0, kWhite);
    if (left_edge)
        strip.Fill(0, 0, 0, bottom, kWhite);
    strip.Fill(0, bottom, right, bottom, kShadow);
    if (right_edge)
        strip.Fill(right, 0, right, bottom, kShadow);
    return strip;
}

void PanelImages::Well(Canvas* canvas, int left, int top, int right, int bottom) {
    canvas->Frame(left, top, right, bottom, kShadow, kWhite);
}

// The buttons cover rows 9 to 53: the tape-recorder block in columns 9 to 133, the zoom block in
// columns 144 to 218, each set into a groove.
Canvas PanelImages::Transport() {
    Canvas panel = PanelStrip(229, kPanelHeight, true, true);
    Well(&panel, 8, 8, 134, 54);
    Well(&panel, 143, 8, 219, 54);
    return panel;
}

// The LEDs are three rows each, two bright and one dim, counted from the bottom row so that a
// level of 0 lights the bottom row. A dim row still glows, so that a hold mark on it shows.
Rgb PanelImages::LedColour(int row, bool lit) {
    const int level = kLedRows - 1 - row;
    Rgb colour = level >= 40   ? (lit ? kLedRed : kLedRedOff)
                 : level >= 28 ? (lit ? kLedYellow : kLedYellowOff)
                               : (lit ? kLedGreen : kLedGreenOff);
    if (level % 3 == 2) {
        if (!lit)
            return kBlack;
        colour = {uint8_t(colour.red * 3 / 4), uint8_t(colour.green * 3 / 4),
                  uint8_t(colour.blue * 3 / 4)};
    }
    return colour;
}

Canvas PanelImages::LitLeds() {
    Canvas leds(kLedWidth, kLedRows, kBlack);
    for (int row = 0; row < kLedRows; row++)
        leds.Fill(0, row, kLedWidth - 1, row, LedColour(row, true));
    return leds;
}

// Left LEDs in columns 9 to 15, right ones in 17 to 23, rows 8 to 56, on black; ticks at every
// quarter of full scale on both sides.
Canvas PanelImages::Meter() {
    Canvas face = PanelStrip(32, kPanelHeight, true, true);
    const int led_bottom = kLedTop + kLedRows - 1;
    Well(&face, 8, kLedTop - 1, 24, led_bottom + 1);
    face.Fill(9, kLedTop, 23, led_bottom, kBlack);
    for (int row = 0; row < kLedRows; row++) {
        const Rgb colour = LedColour(row, false);
        face.Fill(9, kLedTop + row, 9 + kLedWidth - 1, kLedTop + row, colour);
        face.Fill(17, kLedTop + row, 17 + kLedWidth - 1, kLedTop + row, colour);
    }
    for (int row = kLedTop; row <= led_bottom; row += (kLedRows - 1) / 4) {
        face.Fill(4, row, 6, row, kShadow);
        face.Fill(26, row, 28, row, kShadow);
    }
    return face;
}

bool PanelImages::PointerPanel(Canvas* panel) {
    bool well_formed = true;
    const Art* column_marks[3] = {&kStartMark, &kEndMark, &kLengthMark};
    const Art* row_marks[2] = {&kVisibleMark, &kSelectionMark};
    for (int column = 0; column < 3; column++) {
        const int left = kWellLefts[column];
        const int mark_left = left + (kWellWidth - 11) / 2;
        well_formed = panel->Stamp(mark_left, 4, *column_marks[column], kInks) && well_formed;
        for (int row = 0; row < 2; row++) {
            const int top = kWellTops[row];
            Well(panel, left, top, left + kWellWidth - 1, top + kWellHeight - 1);
            panel->Fill(left + 1, top + 1, left + kWellWidth - 2, top + kWellHeight - 2, kDisplay);
        }
    }
    for (int row = 0; row < 2; row++) {
        const int mark_top = kWellTops[row] + (kWellHeight - 7) / 2;
        well_formed = panel->Stamp(10, mark_top, *row_marks[row], kInks) && well_formed;
    }
    return well_formed;
}

// The digits go into rows 10 to 39 and columns 7 to 166.
Canvas PanelImages::BigDisplay() {
    Canvas display(174, 50, kDisplay);
    Well(&display, 0, 0, 173, 49);
    display.Frame(1, 1, 172, 48, kBlack, kBlack);
    return display;
}

Canvas PanelImages::DigitStrip(const SegmentFont& font, int cell_width, int cell_height,
                               int colon_left, int point_left, int width) {
    Canvas strip(width, cell_height, kDisplay);
    font.DrawBlank(strip, 0, 0, width);
    for (int glyph = 0; glyph <= 10; glyph++)
        font.DrawDigit(strip, glyph * cell_width, 0, glyph - 1);
    font.DrawColon(strip, colon_left, 0);
    font.DrawPoint(strip, point_left, 0);
    return strip;
}
