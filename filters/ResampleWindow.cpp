/*
 * Lets the user choose rate, channel count and resolution for converting the whole document, and
 * starts that conversion. The controls open with the document's own values from Pool, and each
 * change is passed to a Choose method that keeps a list and its spin control in step. Nothing
 * reaches the preferences until Apply, which stores the choices, posts DO_RESAMPLE to the main
 * window and quits. DoResample then builds its target from the preferences alone, so it needs
 * nothing from the closed window.
 */
#include "filters/ResampleWindow.h"

#include "app/CommonPool.h"
#include "filters/NumberList.h"
#include "filters/RateWindowParts.h"
#include "filters/Resampler.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "widgets/SpinControl.h"

#include <Box.h>
#include <Button.h>
#include <Font.h>
#include <RadioButton.h>
#include <ScrollView.h>

#include <algorithm>
#include <cmath>

namespace {

// All of these come back to the window's own MessageReceived, except DO_RESAMPLE, which goes to
// the main window.
const uint32 RATE_CHANGED = 'setT';
const uint32 RATE_SELECTED = 'slct';
const uint32 BITS_CHANGED = 'setB';
const uint32 BITS_SELECTED = 'selB';
const uint32 CHANNELS_CHANGED = 'chgC';
const uint32 APPLY_RESAMPLE = 'setF';
const uint32 DO_RESAMPLE = 'rspD';

constexpr float kWidth = 350;
constexpr float kHeight = 200;
constexpr int32 kMinRate = 4000;
constexpr int32 kMaxRate = 48000;
constexpr int32 kRateStep = 500;

BBox* AddBox(BView* parent, BRect frame, const char* label_key) {
    auto* box = new BBox(frame, nullptr, B_FOLLOW_LEFT | B_FOLLOW_TOP,
                         B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, B_FANCY_BORDER);
    box->SetLabel(Language.get(label_key));
    parent->AddChild(box);
    return box;
}

// A mix level in percent. It has no message, as its value is read only in Apply, and it starts
// disabled because the window opens with the document's own channel count, which needs no mix.
SpinControl* NewLevelControl(BRect frame, const char* label_key, int32 level) {
    auto* control = new SpinControl(frame, label_key, Language.get(label_key), nullptr, 0,
                                    Resampler::kMaxLevel, level, 1);
    control->SetEnabled(false);
    return control;
}

} // namespace

ResampleWindow::ResampleWindow(BPoint centre)
    : BWindow(FrameCentredAt(centre, kWidth, kHeight), Language.get("RESAMPLE_WINDOW"),
              B_FLOATING_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL, B_NOT_ZOOMABLE | B_NOT_RESIZABLE),
      bits(Pool.sample_bits), rate(Pool.frequency) {
    base_view = AddPanelView(this);
    AddRateBox();
    AddChannelsBox();
    AddResolutionBox();
    base_view->AddChild(NewTranslatedButton(BRect(270, 168, 342, 192), "APPLY", APPLY_RESAMPLE));
    // CANCEL takes the same way out as the close box; no preference has been written by then.
    base_view->AddChild(NewTranslatedButton(BRect(270, 138, 342, 162), "CANCEL", B_QUIT_REQUESTED));
    // Both calls need the lists and spin controls made above, and run before the message loop
    // starts.
    SetList(true);
    SetList(false);
    Run();
    Show();
}

// The spin control starts at the document's rate, as far as its range allows, also when the
// list has no item for it.
void ResampleWindow::AddRateBox() {
    BBox* box = AddBox(base_view, BRect(8, 8, 110, 192), "RATE");
    // Only the control is held to its range: `rate` keeps the document's value, so an untouched
    // 96000 is stored as 96000.
    rate_control =
        new SpinControl(BRect(4, 18, 94, 38), "rate", nullptr, new BMessage(RATE_CHANGED), kMinRate,
                        kMaxRate, int32(std::lround(rate)), kRateStep);
    box->AddChild(rate_control);
    rate_list = new NumberList(
        BRect(8, 44, 80, 176), "Freq list",
        {"48000", "44100", "32000", "22050", "16000", "12500", "11025", "8000"}, RATE_SELECTED);
    box->AddChild(rate_list->NewScrollView());
}

void ResampleWindow::AddChannelsBox() {
    BBox* box = AddBox(base_view, BRect(118, 8, 250, 130), "CHANNELS");
    mono_button = new BRadioButton(BRect(8, 16, 124, 35), "mono", Language.get("MONO"),
                                   new BMessage(CHANNELS_CHANGED));
    stereo_button = new BRadioButton(BRect(8, 36, 124, 55), "stereo", Language.get("STEREO"),
                                     new BMessage(CHANNELS_CHANGED));
    // The buttons exclude each other because they share the box as parent; ChosenChannels relies
    // on this and asks only the mono one.
    const bool mono = Pool.channels == 1;
    (mono ? mono_button : stereo_button)->SetValue(B_CONTROL_ON);
    box->AddChild(mono_button);
    box->AddChild(stereo_button);
    // A mono document can only be spread to stereo (the sl and sr levels), a stereo one only mixed
    // to mono (ml and mr).
    left_level = NewLevelControl(BRect(8, 66, 124, 85), "LEFT_MIX",
                                 mono ? Prefs.f_resample_sl : Prefs.f_resample_ml);
    right_level = NewLevelControl(BRect(8, 90, 124, 109), "RIGHT_MIX",
                                  mono ? Prefs.f_resample_sr : Prefs.f_resample_mr);
    // The wider label sets the divider of both controls, so that their fields line up.
    const float divider = std::max(be_plain_font->StringWidth(left_level->Label()),
                                   be_plain_font->StringWidth(right_level->Label())) +
                          8;
    for (SpinControl* level : {left_level, right_level}) {
        level->SetDivider(divider);
        box->AddChild(level);
    }
}

void ResampleWindow::AddResolutionBox() {
    BBox* box = AddBox(base_view, BRect(258, 8, 342, 130), "RESOLUTION");
    bits_control =
        new SpinControl(BRect(4, 18, 76, 38), "bits", nullptr, new BMessage(BITS_CHANGED),
                        Resampler::kMinBits, Resampler::kMaxBits, bits, 1);
    box->AddChild(bits_control);
    bits_list =
        new NumberList(BRect(8, 44, 62, 114), "Bits list", {"8", "16", "32"}, BITS_SELECTED);
    box->AddChild(bits_list->NewScrollView());
}

// Rates need an exact match: 44500 has no item, and the spin control is then left alone. Bits take
// the next item up: 24 matches "32", while the spin control is given 24.
void ResampleWindow::SetList(bool rates) {
    if (rates) {
        if (rate_list->SelectEqual(rate))
            rate_control->SetValue(int32(std::lround(rate)));
    } else if (bits_list->SelectFirstAtLeast(float(bits))) {
        bits_control->SetValue(bits);
    }
}

void ResampleWindow::MessageReceived(BMessage* message) {
    float number = 0;
    switch (message->what) {
    case RATE_CHANGED:
        ChooseRate(float(rate_control->Value()));
        break;
    case RATE_SELECTED:
        if (rate_list->SelectedNumber(&number))
            ChooseRate(number);
        break;
    case BITS_CHANGED:
        ChooseBits(bits_control->Value());
        break;
    case BITS_SELECTED:
        if (bits_list->SelectedNumber(&number))
            ChooseBits(int32(number));
        break;
    case CHANNELS_CHANGED:
        ChannelsChanged();
        break;
    case APPLY_RESAMPLE:
        Apply();
        break;
    default:
        BWindow::MessageReceived(message);
        break;
    }
}

// `rate` is set first because SetList reads it, and the spin control is set here because SetList
// skips it when no item matches.
void ResampleWindow::ChooseRate(float new_rate) {
    rate = new_rate;
    rate_control->SetValue(int32(std::lround(rate)));
    SetList(true);
    rate_list->Invalidate();
}

void ResampleWindow::ChooseBits(int32 new_bits) {
    bits = new_bits;
    bits_control->SetValue(bits);
    SetList(false);
    bits_list->Invalidate();
}

int32 ResampleWindow::ChosenChannels() const {
    return mono_button->Value() == B_CONTROL_ON ? 1 : 2;
}

// The levels matter only when the channel count changes; they show the mix of that change.
void ResampleWindow::ChannelsChanged() {
    const int32 channels = ChosenChannels();
    const bool mixing = channels != Pool.channels;
    left_level->SetEnabled(mixing);
    right_level->SetEnabled(mixing);
    if (!mixing)
        return;
    // Levels are reloaded from the preferences on every switch to mixing, so values typed before
    // switching away and back are lost.
    left_level->SetValue(channels == 1 ? Prefs.f_resample_ml : Prefs.f_resample_sl);
    right_level->SetValue(channels == 1 ? Prefs.f_resample_mr : Prefs.f_resample_sr);
}

// The document's channel count, not the chosen one, decides which pair of levels is stored,
// matching the pair the controls were filled from. The preferences must be complete before the
// message is posted, and Quit comes last because it destroys the window.
void ResampleWindow::Apply() {
    if (Pool.channels == 1) {
        Prefs.f_resample_sl = left_level->Value();
        Prefs.f_resample_sr = right_level->Value();
    } else {
        Prefs.f_resample_ml = left_level->Value();
        Prefs.f_resample_mr = right_level->Value();
    }
    Prefs.f_resample_mono = ChosenChannels() == 1;
    Prefs.f_resample_freq = rate;
    Prefs.f_resample_bits = bits;
    Pool.PostToMainWindow(DO_RESAMPLE);
    Quit();
}

// The levels are picked by comparing the preferences with the document's channel count at this
// moment.
void DoResample() {
    Resampler(Resampler::Target::FromPreferences()).Run();
}
