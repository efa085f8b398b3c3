#include "filters/FilterHelpers.h"

#include "filters/RealtimeFilter.h"
#include "lang/ZuLanguageClass.h"
#include "widgets/SpinSlider.h"

#include <InterfaceDefs.h>
#include <Message.h>
#include <View.h>

BView* NewParameterView(float width, float height) {
    BView* view = new BView(BRect(0, 0, width, height), nullptr, B_FOLLOW_ALL, B_WILL_DRAW);
    view->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    return view;
}

SpinSlider* AddParameterSlider(BView* parent, float top, const char* label_key, int32 min,
                               int32 max, float preference, float scale) {
    SpinSlider* slider =
        new SpinSlider(BRect(8, top, 192, top + 23), nullptr, Language.get(label_key),
                       new BMessage(VALUES_CHANGED), min, max, B_TRIANGLE_THUMB,
                       B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
    // The frames are one line high; the bar below the label needs the slider's own height.
    slider->ResizeToPreferred();
    slider->SetValue(int32(double(preference) * scale));
    parent->AddChild(slider);
    return slider;
}

float SliderPreference(const SpinSlider* slider, float scale) {
    return slider->Value() / scale;
}

int32 RingLength(float frames, long channels) {
    // Ten minutes at a rate far beyond any sound's, still well inside int32.
    if (!(frames >= 1 && frames <= 1e8f) || channels < 1 || channels > 2)
        return 0;
    return int32(frames) * int32(channels);
}
