#include "views/AboutView.h"

#include <Bitmap.h>

#include <utility>
#include <Window.h>

namespace {

// The background of the splash's credit strip, where every line fades from and to.
constexpr rgb_color kFull = {224, 238, 252, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};
constexpr rgb_color kBlack = {0, 0, 0, 255};

constexpr int32 kFadePulses = 20;
constexpr int32 kHoldPulses = 30;
constexpr float kMargin = 5;
// These rows match SplashImage's credit strip, rows 200 to 217; text outside them would not be
// repainted as it fades.
constexpr float kLineTop = 200;
constexpr float kLineBottom = 217;
constexpr float kLineCentre = 208;

// The header starts phase at 0 and countdown at 20, so FADING_IN must stay 0 and that count must
// match kFadePulses.
enum Phase { FADING_IN = 0, FADING_OUT = 1, HOLDING = 2 };

// One component of the colour a fade has reached with `left` pulses to go: fading in darkens
// from the background colour to black, fading out brightens from black back to it.
uint8 Faded(uint8 full, int32 left, bool fading_out) {
    // With red at 224 and 19 pulses left this is 19 * 224 / 20 = 212; fading in shows 212, fading
    // out 224 - 212 = 12.
    const int32 darkened = left * full / kFadePulses;
    return uint8(fading_out ? full - darkened : darkened);
}

} // namespace

const char* const txt[] = {
    "Vexo, a sound-file editor for the desktop",
    "Design and programming: the Vexo developers",
    "Sample view, overview strip and ruler: the view team",
    "Effects, analyzers and resampling: the sound team",
    "Images and mouse cursors: the artwork team",
    "Translations: the language file authors",
    "Testing and bug reports: everyone who sent one",
    "Window system and input: SDL2",
    "Text rendering: FreeType",
    "Font discovery: fontconfig",
    "Reading and writing sound files: libsndfile",
    "Images: libpng and zlib",
    "Built with CMake and tested with GoogleTest",
    "Thanks to the authors of the classic desktop it follows",
    "Thanks to the free software community",
    "Thanks to every user who shared an idea",
    "Released as free software",
    "Thank you for using Vexo!",
    nullptr,
};

const char* const version = "Version 1.0 (21 December 2026)";
const char* const web_address = "https://vexo.example.org";

AboutView::AboutView(std::unique_ptr<BBitmap> splash_image)
    : BView(splash_image->Bounds(), nullptr, B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_PULSE_NEEDED),
      splash(std::move(splash_image)), text_color{kFull.red, kFull.green, kFull.blue} {
    SetViewColor(kFull);
    SetViewBitmap(splash.get());
}

// Defined here, where BBitmap is complete, because the unique_ptr must be able to delete it.
AboutView::~AboutView() = default;

void AboutView::Draw(BRect) {
    const BRect bounds = Bounds();
    const float baseline = bounds.bottom - kMargin;
    SetLowColor(kWhite);
    SetHighColor(kBlack);
    DrawString(version, BPoint(bounds.right - kMargin - StringWidth(version), baseline));
    DrawString(web_address, BPoint(bounds.left + kMargin, baseline));

    BFont font;
    GetFont(&font);
    SetLowColor(kFull);
    SetHighColor(text_color[0], text_color[1], text_color[2], 255);
    const float left = bounds.left + (bounds.Width() - StringWidth(current_line)) / 2;
    DrawString(current_line, BPoint(left, kLineCentre + font.Size() / 2));
}

void AboutView::Pulse() {
    switch (phase) {
    case FADING_IN:
        FadeIn();
        break;
    case HOLDING:
        Hold();
        break;
    case FADING_OUT:
        FadeOut();
        break;
    }
    // The colour stays while holding: nothing to redraw.
    if (phase != HOLDING)
        InvalidateLine();
}

void AboutView::MouseDown(BPoint) {
    // Quit() destroys the window together with this view, so nothing may touch a member after it.
    Window()->Quit();
}

void AboutView::FadeIn() {
    countdown--;
    SetTextColor(countdown, false);
    if (countdown == 0) {
        countdown = kHoldPulses;
        phase = HOLDING;
    }
}

void AboutView::Hold() {
    countdown--;
    if (countdown == 0) {
        countdown = kFadePulses;
        phase = FADING_OUT;
    }
}

void AboutView::FadeOut() {
    countdown--;
    SetTextColor(countdown, true);
    if (countdown == 0) {
        InvalidateLine();
        countdown = kFadePulses;
        phase = FADING_IN;
        // The old line has reached the background colour here, so the text can change unseen.
        NextLine();
    }
}

void AboutView::NextLine() {
    line_index++;
    if (txt[line_index] == nullptr)
        line_index = 0;
    current_line = txt[line_index];
}

void AboutView::InvalidateLine() {
    const BRect bounds = Bounds();
    Invalidate(BRect(bounds.left, kLineTop, bounds.right, kLineBottom));
}

void AboutView::SetTextColor(int32 left, bool fading_out) {
    text_color[0] = Faded(kFull.red, left, fading_out);
    text_color[1] = Faded(kFull.green, left, fading_out);
    text_color[2] = Faded(kFull.blue, left, fading_out);
}
