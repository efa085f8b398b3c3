/*
 * Draws the inside of an alert and turns mouse and key input into a choice. Labels, button frames
 * and shortcuts stay in the BAlert; the view itself keeps only which button is held down. WrapText
 * serves two callers: the alert's layout counts its lines to find the window height, and Draw
 * calls it again to place them. A completed click or a matching key ends in the alert's Choose,
 * which hides and quits the alert.
 */
#include <AlertView.h>

#include <Alert.h>

#include <cmath>

namespace {

constexpr float kStripeWidth = 30;
// Alert.cpp has its own constant of this name and measures the wrapped text with it, so the two
// values have to change together.
constexpr float kTextLeft = 55;
constexpr float kTextTop = 10;

} // namespace

AlertView::AlertView(BRect frame, BAlert* alert)
    : BView(frame, "alert view", B_FOLLOW_ALL, B_WILL_DRAW), alert(alert) {
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    SetLowColor(ViewColor());
}

// Newlines split the text into paragraphs, and each paragraph is then filled word by word. The
// result has at least one line: empty text gives one empty line, and "a\n" gives "a" and an empty
// line.
std::vector<std::string> AlertView::WrapText(const BView* view, const std::string& text,
                                             float width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t line_end = text.find('\n', start);
        std::string paragraph = text.substr(
            start, line_end == std::string::npos ? std::string::npos : line_end - start);
        // Take words while they fit; a single word wider than the line stands alone.
        std::string line;
        size_t position = 0;
        // The end position itself is allowed, so an empty paragraph or a trailing space yields one
        // last empty word instead of reading past the end.
        while (position <= paragraph.size()) {
            size_t space = paragraph.find(' ', position);
            std::string word = paragraph.substr(
                position, space == std::string::npos ? std::string::npos : space - position);
            std::string candidate = line.empty() ? word : line + " " + word;
            // The test for an empty line lets an overwide word start a line; without it an empty
            // line would be pushed before that word.
            if (!line.empty() && view->StringWidth(candidate.c_str()) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (space == std::string::npos)
                break;
            position = space + 1;
        }
        lines.push_back(line);
        if (line_end == std::string::npos)
            break;
        start = line_end + 1;
    }
    return lines;
}

void AlertView::Draw(BRect) {
    BRect bounds = Bounds();
    SetHighColor(tint_color(ViewColor(), B_DARKEN_1_TINT));
    FillRect(BRect(bounds.left, bounds.top, bounds.left + kStripeWidth - 1, bounds.bottom));

    font_height height;
    GetFontHeight(&height);
    // Must stay the formula the alert's layout uses, as that reserved the height. With ascent 10,
    // descent 3 and leading 0.5 a line takes 14 + 2 = 16.
    float line_height = std::ceil(height.ascent + height.descent + height.leading) + 2;
    // DrawString places text by its baseline, so the ascent is added to the top margin.
    float baseline = kTextTop + height.ascent - 1;
    SetHighColor(ui_color(B_PANEL_TEXT_COLOR));
    for (const std::string& line : WrapText(this, alert->Text(), bounds.Width() - kTextLeft - 10)) {
        DrawString(line.c_str(), BPoint(kTextLeft, baseline));
        baseline += line_height;
    }
    for (int32 index = 0; index < alert->CountButtons(); index++)
        DrawButton(index);
}

// A bevelled button; the default one, the last, has a second, darker outline.
void AlertView::DrawButton(int32 index) {
    BRect frame = alert->ButtonFrame(index);
    rgb_color base = ViewColor();
    bool is_default = index == alert->CountButtons() - 1;
    SetHighColor(index == pressed ? tint_color(base, B_DARKEN_2_TINT)
                                  : tint_color(base, B_LIGHTEN_1_TINT));
    FillRect(frame);
    SetHighColor(tint_color(base, B_DARKEN_4_TINT));
    StrokeRect(frame);
    if (is_default)
        StrokeRect(frame.InsetByCopy(1, 1));
    const char* label = alert->ButtonLabel(index);
    font_height height;
    GetFontHeight(&height);
    float x = frame.left + std::floor((frame.Width() + 1 - StringWidth(label)) / 2);
    float y = frame.top + std::floor((frame.Height() + 1 - height.ascent - height.descent) / 2) +
              height.ascent - 1;
    SetHighColor(ui_color(B_PANEL_TEXT_COLOR));
    DrawString(label, BPoint(x, y));
}

// Gives -1 for a point outside the buttons, including the gaps between them.
int32 AlertView::ButtonAt(BPoint where) const {
    for (int32 index = 0; index < alert->CountButtons(); index++) {
        if (alert->ButtonFrame(index).Contains(where))
            return index;
    }
    return -1;
}

void AlertView::MouseDown(BPoint where) {
    pressed = ButtonAt(where);
    if (pressed < 0)
        return;
    // Keeps pointer events coming when the pointer leaves the view, so a release outside still
    // reaches MouseUp and ends the press.
    SetMouseEventMask(B_POINTER_EVENTS);
    Invalidate(alert->ButtonFrame(pressed));
}

// A click counts when the button is released over the button it began on.
void AlertView::MouseUp(BPoint where) {
    int32 released = ButtonAt(where);
    int32 was_pressed = pressed;
    // Cleared before the redraw is requested, so the button is painted released even when the
    // click does not count.
    pressed = -1;
    if (was_pressed < 0)
        return;
    Invalidate(alert->ButtonFrame(was_pressed));
    if (released == was_pressed)
        alert->Choose(released);
}

void AlertView::KeyDown(const char* bytes, int32 count) {
    // Only single-byte input can match a button; a multi-byte character goes to BView like other
    // unmatched keys.
    const int32 button = count == 1 ? alert->ButtonForKey(bytes[0]) : -1;
    if (button >= 0)
        alert->Choose(button);
    else
        BView::KeyDown(bytes, count);
}
