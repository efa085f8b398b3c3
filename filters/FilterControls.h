#pragma once

#include <SupportDefs.h>

#include <Rect.h>

class BView;
class SpinSlider;

// The parameter view of a filter window: panel grey, following the window.
BView* NewParameterView(float width, float height);
// A slider with a triangle thumb whose changes reach the filter window as VALUES_CHANGED, added
// to `parent` and showing `value`.
SpinSlider* AddParameterSlider(BView* parent, BRect frame, const char* label_key, int32 min,
                               int32 max, int32 value);
