#pragma once

#include <SupportDefs.h>

#include <Rect.h>

class BView;
class SpinSlider;

// The parameter view of a filter window, `width` × `height`: panel grey, following the window.
BView* NewParameterView(float width, float height);
// A slider with a triangle thumb at (8, top, 192), as high as it needs, whose changes reach the
// filter window as VALUES_CHANGED, added to `parent`. It shows `preference` × `scale`, truncated
// toward zero (in double precision, so that 0.036 × 1000 shows as 35).
SpinSlider* AddParameterSlider(BView* parent, float top, const char* label_key, int32 min,
                               int32 max, float preference, float scale = 1);
// The preference a slider stands for: its value ÷ `scale`.
float SliderPreference(const SpinSlider* slider, float scale = 1);
// The floats of a ring holding `frames` frames (truncated) of `channels` channels, or 0 when
// the rate or the channel count is not one of a sound.
int32 RingLength(float frames, long channels);
