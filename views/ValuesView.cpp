#include "views/ValuesView.h"

#include "app/CommonPool.h"
#include "settings/Preferences.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const rgb_color kBorderColor = {64, 64, 64, 255};

// The rows beside the overview strip and the waveform's marker band, and the time ruler's rows.
constexpr float kScaleTopOffset = 32;
constexpr float kScaleBottomOffset = 16;
constexpr float kPercentBaseline = 26;
// Columns right of the labels for the marks and the border, and left of them to the edge.
constexpr float kLabelGap = 8;
constexpr float kLabelMargin = 2;
// The widest label the scale shows.
constexpr const char* kWidestLabel = "-100";
constexpr int32 kSmallMarks = 4;

// Division counts by half the number of labels that fit, the same steps as the waveform's grid.
constexpr int32 kDivisionTable[] = {0, 2, 4, 8, 8, 10, 10, 10, 20, 20, 20};

float FontSize(const BView* view) {
    BFont font;
    view->GetFont(&font);
    return font.Size();
}

} // namespace

ValuesView::ValuesView(BRect frame)
    : BView(frame, "Values view", B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM,
            B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW) {
    // Nothing clears the view before Draw, which avoids flicker but obliges Draw to fill the whole
    // bounds itself.
    SetViewColor(B_TRANSPARENT_COLOR);
}

void ValuesView::AttachedToWindow() {}

void ValuesView::GetPreferredSize(float* width, float* height) {
    if (width != nullptr)
        *width = kLabelMargin + std::ceil(StringWidth(kWidestLabel)) + kLabelGap;
    if (height != nullptr)
        *height = Bounds().Height();
}

float ValuesView::LabelSize() const {
    BFont font;
    GetFont(&font);
    const float room = Bounds().Width() + 1 - kLabelMargin - kLabelGap;
    const float widest = font.StringWidth(kWidestLabel);
    if (widest <= room || !(widest > 0))
        return font.Size();
    // Text widths follow the size closely but not exactly: step down until the label fits.
    float size = std::floor(font.Size() * std::max(room, 0.0f) / widest);
    for (font.SetSize(size); size > 1 && font.StringWidth(kWidestLabel) > room; font.SetSize(size))
        size--;
    return std::max(size, 1.0f);
}

int32 ValuesView::Divisions(float height, float font_size) {
    // Written as negations so that a NaN also ends here.
    if (!(height > 0) || !(font_size > 0))
        return 0;
    // Each label gets two font heights. Height 200 with font size 12 gives 8.33, raised to 9, made
    // even as 8, and entry 4 of the table is 8. The cap of 20 keeps the index within the last
    // entry, 10.
    const float fitting = ceil(height / (2 * font_size));
    int32 count = fitting < 20 ? int32(fitting) : 20;
    count &= ~1;
    return kDivisionTable[count / 2];
}

int32 ValuesView::Percent(float offset, float height) {
    // Percent counted down from the top: offset 20 in a lane of 160 gives 25, so the label is 75.
    // The height must not be zero; DrawLane ensures this by leaving early when Divisions returned
    // 0.
    const float v = offset * 200 / height;
    const int32 whole = int32(v);
    return v - float(whole) >= 0.5f ? 99 - whole : 100 - whole;
}

void ValuesView::Draw(BRect) {
    const BRect bounds = Bounds();
    SetLowColor(Prefs.time_back_color);
    FillRect(bounds, B_SOLID_LOW);
    SetHighColor(kBorderColor);
    StrokeLine(bounds.RightTop(), BPoint(bounds.right, bounds.bottom - kScaleBottomOffset));
    if (Pool.channels == 0)
        return;
    const float top = bounds.top + kScaleTopOffset;
    const float bottom = bounds.bottom - kScaleBottomOffset;
    // The divisions follow the view's font; the labels may need a smaller one to fit.
    const float font_size = FontSize(this);
    SetFontSize(LabelSize());
    SetHighColor(Prefs.time_text_color);
    DrawString("%", BPoint(bounds.right - kLabelGap + 1 - StringWidth("%"), kPercentBaseline));
    if (Pool.channels == 1) {
        DrawLane(top, bottom - top, Divisions(bottom - top, font_size), DRAW_LAST_LABEL);
    } else {
        // The lower lane's 100 stands where the upper lane's last label would.
        const float lane_height = (bottom - top) * 0.5f;
        const int32 divisions = Divisions(lane_height, font_size);
        DrawLane(top, lane_height, divisions, SKIP_LAST_LABEL);
        DrawLane(top + lane_height, lane_height, divisions, DRAW_LAST_LABEL);
    }
    SetFontSize(font_size);
}

// A lane without divisions (taller fonts than the lane allows) shows no marks.
void ValuesView::DrawLane(float top, float height, int32 divisions, LastLabel last_label) {
    if (divisions == 0)
        return;
    const float right = Bounds().right;
    // One mark more than there are divisions, since the last one closes the lane at its bottom.
    for (int32 k = 0; k <= divisions; k++) {
        const float y = top + height * float(k) / float(divisions);
        if (k < divisions) {
            SetHighColor(Prefs.time_small_marks_color);
            for (int32 j = 1; j <= kSmallMarks; j++) {
                // Four marks cut a division into five parts: with height 100 and 10 divisions they
                // lie 2, 4, 6 and 8 rows below y.
                const BPoint mark(right - 2, y + height * float(j) / float(5 * divisions));
                StrokeLine(mark, mark);
            }
        }
        SetHighColor(Prefs.time_marks_color);
        StrokeLine(BPoint(right - 5, y), BPoint(right - 2, y));
        if (k < divisions || last_label == DRAW_LAST_LABEL)
            DrawLabel(y, top, height);
    }
}

void ValuesView::DrawLabel(float y, float top, float height) {
    char label[16];
    snprintf(label, sizeof(label), "%d", Percent(y - top, height));
    SetHighColor(Prefs.time_text_color);
    DrawString(label, BPoint(Bounds().right - kLabelGap + 1 - StringWidth(label),
                             y + FontSize(this) * 0.5f));
}
