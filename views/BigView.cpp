#include "views/BigView.h"

#include "app/CommonPool.h"
#include "settings/Preferences.h"
#include "views/RunTimeImage.h"

#include <Bitmap.h>

#include <cmath>

namespace {

constexpr int32 kSamplesMode = 0;
constexpr int32 kTimeMode = 1;

// The digit strip: glyph 0 is blank, glyph d + 1 the digit d; the colon and the point are
// narrower and stand at the strip's end.
constexpr int32 kGlyphWidth = 20;
constexpr int32 kMarkWidth = 8;
constexpr int32 kColonLeft = 228;
constexpr int32 kPointLeft = 244;
constexpr int32 kBlank = 0;

// The panel is centred; a view narrower than this shows only its background.
constexpr int32 kPanelWidth = 174;
constexpr int32 kNarrowest = 181;
constexpr float kPanelTop = 8;
constexpr float kDigitsTop = 18;
constexpr float kDigitsHeight = 30;
// Eight digits of 20 columns after this margin end at 167, which leaves 7 of the panel's 174 on
// the right.
constexpr float kFirstDigit = 7;
constexpr int32 kSampleDigits = 8;

int64 ShownPosition() {
    if (Pool.channels == 0)
        return 0;
    return Pool.IsPlaying() ? int64(Pool.play_pointer) : int64(Pool.pointer);
}

} // namespace

BigView::BigView(BRect frame, const char* image_folder)
    : BView(frame, "Big view", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM,
            B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_PULSE_NEEDED),
      display_bitmap(LoadRunTimeImage("BigDisplay.png", image_folder)),
      digits_bitmap(LoadRunTimeImage("BigDigits.png", image_folder)),
      box_left_bitmap(LoadRunTimeImage("BoxLeft.png", image_folder)),
      box_right_bitmap(LoadRunTimeImage("BoxRight.png", image_folder)),
      box_bitmap(LoadRunTimeImage("Box.png", image_folder)) {
    // The system paints no background, so DrawFrame() has to cover the whole view.
    SetViewColor(B_TRANSPARENT_COLOR);
}

BigView::~BigView() = default;

void BigView::AttachedToWindow() {}

void BigView::Pulse() {
    const int64 position = ShownPosition();
    if (position == last_position)
        return;
    last_position = position;
    full_draw = false;
    Draw(Bounds());
    full_draw = true;
}

void BigView::Draw(BRect) {
    const BRect bounds = Bounds();
    if (full_draw)
        DrawFrame(bounds);
    const int32 width = int32(std::ceil(bounds.right - bounds.left));
    if (width < kNarrowest)
        return;
    const float x0 = float((width - kPanelWidth) / 2) + bounds.left;
    if (full_draw)
        DrawBitmap(display_bitmap.get(), BPoint(x0, bounds.top + kPanelTop));
    if (Pool.channels == 0)
        return;
    const float top = bounds.top + kDigitsTop;
    if (Prefs.display_time == kSamplesMode)
        DrawSamples(x0, top);
    else if (Prefs.display_time == kTimeMode)
        DrawTime(x0, top);
}

void BigView::DrawFrame(BRect bounds) {
    if (box_bitmap != nullptr) {
        const float step = box_bitmap->Bounds().Width() + 1;
        for (float x = 0; x <= bounds.Width(); x += step)
            DrawBitmap(box_bitmap.get(), BPoint(x, 0));
    }
    DrawBitmap(box_left_bitmap.get(), bounds.LeftTop());
    DrawBitmap(box_right_bitmap.get(),
               BRect(bounds.right - 2, bounds.top, bounds.right, bounds.bottom));
}

void BigView::DrawSamples(float x0, float top) {
    const uint32 value = uint32(last_position);
    uint32 divisor = 10000000;
    for (int32 i = 0; i < kSampleDigits; i++, divisor /= 10) {
        const float x = x0 + kFirstDigit + float(kGlyphWidth * i);
        // Leading zeros are blank, but the last place is drawn even for 0: 1234 gives four blanks
        // and then 1 2 3 4. Blanks are drawn too, because a pulse leaves the panel alone and old
        // digits would stay. Beyond eight digits the top ones drop out: 123456789 shows 23456789.
        if (value >= divisor || divisor == 1)
            DrawDigit(int32(value / divisor % 10), x, top);
        else
            DrawGlyph(kBlank, kGlyphWidth, x, top);
    }
}

// At 44100 Hz frame 3000000 is t = 68.027, so s = 68, which shows as 1:08.027 with a blank in
// front. The milliseconds are cut, not rounded, so they stay below 1000 and need no carry. Minutes
// keep their last two digits: 123 shows as 23.
void BigView::DrawTime(float x0, float top) {
    const double frequency = Pool.player_frequency;
    const double t = frequency > 0 ? double(last_position) / frequency : 0;
    const int64 s = int64(std::floor(t));
    const int64 minutes = s / 60;
    const int64 seconds = s - 60 * minutes;
    const int32 ms = int32((t - double(s)) * 1000);
    if (minutes < 10)
        DrawGlyph(kBlank, kGlyphWidth, x0 + 7, top);
    else
        DrawDigit(int32(minutes / 10 % 10), x0 + 7, top);
    DrawDigit(int32(minutes % 10), x0 + 27, top);
    DrawGlyph(kColonLeft, kMarkWidth, x0 + 48, top);
    DrawDigit(int32(seconds / 10), x0 + 57, top);
    DrawDigit(int32(seconds % 10), x0 + 77, top);
    DrawGlyph(kPointLeft, kMarkWidth, x0 + 98, top);
    DrawDigit(ms / 100, x0 + 107, top);
    DrawDigit(ms / 10 % 10, x0 + 127, top);
    DrawDigit(ms % 10, x0 + 147, top);
}

void BigView::DrawDigit(int32 digit, float x, float top) {
    // Digit 3 starts at column 80, after the blank and the digits 0 to 2.
    DrawGlyph(kGlyphWidth * (digit + 1), kGlyphWidth, x, top);
}

void BigView::DrawGlyph(int32 source_left, int32 width, float x, float top) {
    const BRect source(float(source_left), 0, float(source_left + width - 1), kDigitsHeight - 1);
    DrawBitmap(digits_bitmap.get(), source,
               BRect(x, top, x + float(width - 1), top + kDigitsHeight - 1));
}
