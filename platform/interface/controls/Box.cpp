/*
 * Draws a border around grouped views, with an optional label set into its top edge. The setters
 * store their value and ask for a redraw, and Draw works out the geometry from the current font
 * each time. The background is taken from the parent on attaching, because the label is drawn on a
 * patch of that colour which hides the border line.
 */
#include <Box.h>

#include <cmath>

namespace {

constexpr float kLabelIndent = 10;

} // namespace

BBox::BBox(BRect frame, const char* name, uint32 resizing_mode, uint32 flags, border_style border)
    : BView(frame, name, resizing_mode, flags), border(border) {}

void BBox::SetLabel(const char* new_label) {
    label = new_label != nullptr ? new_label : "";
    Invalidate();
}

void BBox::SetBorder(border_style new_border) {
    border = new_border;
    Invalidate();
}

void BBox::AttachedToWindow() {
    rgb_color background =
        Parent() != nullptr ? Parent()->ViewColor() : ui_color(B_PANEL_BACKGROUND_COLOR);
    SetViewColor(background);
    SetLowColor(background);
}

float BBox::LabelHeight() const {
    font_height height;
    GetFontHeight(&height);
    return std::ceil(height.ascent + height.descent);
}

// The frame line runs through the middle of the label, which interrupts it.
void BBox::Draw(BRect) {
    BRect frame = Bounds();
    // With a label height of 13 the top line moves down by 6, while the label itself starts at the
    // view's top.
    if (!label.empty())
        frame.top += std::floor(LabelHeight() / 2);
    DrawFrame(frame);
    if (label.empty())
        return;
    font_height height;
    GetFontHeight(&height);
    float width = StringWidth(label.c_str());
    SetHighColor(ViewColor());
    // Has to come after DrawFrame: the patch cuts the gap in the line, starting 2 before the text.
    FillRect(BRect(kLabelIndent - 2, 0, kLabelIndent + width + 1, LabelHeight()));
    SetHighColor(ui_color(B_PANEL_TEXT_COLOR));
    DrawString(label.c_str(), BPoint(kLabelIndent, height.ascent - 1));
}

// A fancy border is etched: a dark line with a light one inside it; a plain border is one line.
void BBox::DrawFrame(BRect frame) {
    rgb_color base = ViewColor();
    if (border == B_FANCY_BORDER) {
        SetHighColor(tint_color(base, B_DARKEN_2_TINT));
        // The two outlines are offset by one pixel and both stay inside the frame: for 0 to 99 the
        // dark one spans 0 to 98 and the light one 1 to 99.
        StrokeRect(BRect(frame.left, frame.top, frame.right - 1, frame.bottom - 1));
        SetHighColor(tint_color(base, B_LIGHTEN_MAX_TINT));
        StrokeRect(BRect(frame.left + 1, frame.top + 1, frame.right, frame.bottom));
    } else if (border == B_PLAIN_BORDER) {
        // A border of neither kind draws no line, though a label still appears.
        SetHighColor(tint_color(base, B_DARKEN_2_TINT));
        StrokeRect(frame);
    }
}
