/*
 * Paints the ruler afresh from the pool on each update, with no cached state to invalidate. Draw
 * fills the strip, adds the top border when the pool has a size, and goes on to the marks only
 * when there are channels. DrawMarks turns pixel columns into seconds and hands each label's time
 * to DrawLabel, which gets its text from FormatTime.
 */
#include "views/TimeBarView.h"

#include "app/CommonPool.h"
#include "settings/Preferences.h"

#include <cmath>
#include <cstdio>

namespace {

const rgb_color kBorderColor = {64, 64, 64, 255};

} // namespace

TimeBarView::TimeBarView(BRect frame)
    : BView(frame, "TimeBar view", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM,
            B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW) {
    // Draw fills the whole bounds itself, so the system need not erase the view first, which would
    // flicker.
    SetViewColor(B_TRANSPARENT_COLOR);
}

void TimeBarView::AttachedToWindow() {}

// Fractions of a millisecond are cut off, not rounded: 125.5 gives 125 whole seconds and so
// "2:05.500".
void TimeBarView::FormatTime(float seconds, char* text, size_t size) {
    const int32 whole = int32(seconds);
    snprintf(text, size, "%d:%.2d.%.3d", whole / 60, int32(fmod(seconds, 60)),
             int32((seconds - float(whole)) * 1000));
}

void TimeBarView::Draw(BRect) {
    const BRect bounds = Bounds();
    SetLowColor(Prefs.time_back_color);
    FillRect(bounds, B_SOLID_LOW);
    if (Pool.size == 0)
        return;
    SetHighColor(kBorderColor);
    StrokeLine(bounds.LeftTop(), bounds.RightTop());
    if (Pool.channels == 0)
        return;
    DrawMarks(bounds);
}

// Walks the pixel columns, advancing the time by the seconds each column covers. A view span of
// 0 or a rate of 0 gives no time per column, and so no marks.
void TimeBarView::DrawMarks(BRect bounds) {
    const int32 columns = int32(ceil(bounds.right - bounds.left));
    if (columns < 1 || Pool.frequency <= 0)
        return;
    const float frequency = Pool.frequency;
    float time = float(Pool.l_pointer) / frequency;
    const float per_column = float(Pool.r_pointer - Pool.l_pointer) / (float(columns) * frequency);
    // A reversed range stops here too, as its times would run backwards.
    if (!(per_column > 0))
        return;
    // Spacing is in seconds, taken from a sample label's pixel width: 60 pixels at 0.01 seconds a
    // column put labels 0.6 seconds apart and small marks 0.12.
    const float label_spacing = StringWidth(" 00:00.000 ") * per_column;
    const float small_spacing = label_spacing / 5;
    // The first label waits one full spacing, so that its centred text is not cut off at the left
    // edge.
    float next_label = time + label_spacing;
    float next_small = time + small_spacing;
    const float top = bounds.top;
    for (int32 x = int32(bounds.left); x < int32(bounds.left) + columns; x++) {
        time += per_column;
        if (time >= next_label) {
            next_label += label_spacing;
            DrawLabel(time, float(x), bounds.bottom);
            SetHighColor(Prefs.time_marks_color);
            StrokeLine(BPoint(x, top + 1), BPoint(x, top + 5));
        } else if (time >= next_small) {
            next_small += small_spacing;
            SetHighColor(Prefs.time_small_marks_color);
            StrokeLine(BPoint(x, top + 1), BPoint(x, top + 1));
        }
    }
}

void TimeBarView::DrawLabel(float time, float x, float baseline) {
    char label[32];
    FormatTime(time, label, sizeof(label));
    SetHighColor(Prefs.time_text_color);
    DrawString(label, BPoint(x - StringWidth(label) * 0.5f, baseline));
}
