#include "views/VUView.h"

#include "app/CommonPool.h"
#include "app/PlayCookie.h"
#include "views/RunTimeImage.h"

#include <Bitmap.h>

#include <algorithm>
#include <cmath>

namespace {

// The LED columns of the face: rows 8 (full scale) to 56 (nothing), the left channel in columns
// 9 to 15, the right one in 17 to 23. The lit column's image has the same rows from 0 to 48.
constexpr float kLedRows = 48;
constexpr float kBottom = 56;
constexpr float kLedWidth = 7;
constexpr float kLeftColumn = 9;
constexpr float kRightColumn = 17;
const BRect kLedArea(9, 8, 23, 56);

// A hold falls by this much of full scale at every pulse.
constexpr float kHoldFall = 0.04f;

// The rows lit for a level; levels outside full scale are drawn at its ends.
float LitRows(float level) {
    return std::round(kLedRows * std::clamp(level, 0.0f, 1.0f));
}

float Fallen(float hold) {
    return std::max(hold - kHoldFall, 0.0f);
}

} // namespace

VUView::VUView(BRect frame, const char* image_folder)
    : BView(frame, "VU view", B_FOLLOW_BOTTOM, B_WILL_DRAW | B_PULSE_NEEDED),
      leds_active(LoadRunTimeImage("LedsActive.png", image_folder)),
      face(LoadRunTimeImage("VU.png", image_folder)) {
    SetViewColor(B_TRANSPARENT_COLOR);
}

VUView::~VUView() = default;

void VUView::AttachedToWindow() {
    if (face != nullptr)
        SetViewBitmap(face.get());
}

void VUView::Pulse() {
    left_hold = Fallen(left_hold);
    right_hold = Fallen(right_hold);
    if (Pool.IsPlaying()) {
        left_hold = std::max(left_hold, float(play_cookie.left_peak));
        right_hold = std::max(right_hold, float(play_cookie.right_peak));
    } else {
        play_cookie.left_peak = 0;
        play_cookie.right_peak = 0;
    }
    Invalidate(kLedArea);
}

void VUView::Draw(BRect) {
    DrawBar(play_cookie.left_peak, kLeftColumn);
    DrawBar(play_cookie.right_peak, kRightColumn);
    DrawHold(left_hold, kLeftColumn);
    DrawHold(right_hold, kRightColumn);
}

void VUView::DrawBar(float level, float left) {
    const float rows = LitRows(level);
    DrawBitmapAsync(leds_active.get(), BRect(0, kLedRows - rows, kLedWidth - 1, kLedRows),
                    BRect(left, kBottom - rows, left + kLedWidth - 1, kBottom));
}

void VUView::DrawHold(float level, float left) {
    const float rows = LitRows(level);
    DrawBitmapAsync(leds_active.get(), BRect(0, kLedRows - rows, kLedWidth - 1, kLedRows - rows),
                    BRect(left, kBottom - rows, left + kLedWidth - 1, kBottom - rows));
}
