/*
 * Builds the two pieces a filter's parameter panel is made of: a grey background view and labelled
 * sliders placed on it. A slider's changes go out as VALUES_CHANGED.
 */
#include "filters/FilterControls.h"

#include "filters/RealtimeFilter.h"
#include "lang/ZuLanguageClass.h"
#include "widgets/SpinSlider.h"

#include <InterfaceDefs.h>
#include <Message.h>
#include <View.h>

BView* NewParameterView(float width, float height)
{
    // BRect edges are inclusive, so a width of 180 gives a right edge of 179 and covers exactly
    // 180 pixels.
    BView* view = new BView(BRect(0, 0, width - 1, height - 1), nullptr, B_FOLLOW_ALL,
                            B_WILL_DRAW);
    view->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    return view;
}

SpinSlider* AddParameterSlider(BView* parent, BRect frame, const char* label_key, int32 min,
                               int32 max, int32 value)
{
    SpinSlider* slider = new SpinSlider(frame, nullptr, Language.get(label_key),
                                        new BMessage(VALUES_CHANGED), min, max, B_TRIANGLE_THUMB,
                                        B_FOLLOW_LEFT | B_FOLLOW_TOP,
                                        B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
    slider->SetValue(value);
    parent->AddChild(slider);
    return slider;
}
