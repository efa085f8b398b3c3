#pragma once

#include <MessageRunner.h>
#include <View.h>

#include <memory>

#ifndef VEXO_ORIENTATION_DEFINED
#define VEXO_ORIENTATION_DEFINED
enum orientation {
    B_HORIZONTAL,
    B_VERTICAL,
};
#endif

// The thickness of the classic scroll bars.
inline constexpr float B_V_SCROLL_BAR_WIDTH = 14;
inline constexpr float B_H_SCROLL_BAR_HEIGHT = 14;

// A bar with an arrow at each end and a thumb between them that shows and sets which part of
// its target can be seen; its value is the target's scroll offset on the bar's axis.
class BScrollBar : public BView {
public:
    BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
               orientation direction);

    void SetTarget(BView* new_target);
    BView* Target() const { return target; }
    void SetValue(float new_value);
    float Value() const { return value; }
    // Scrolls the target; called whenever the value changes.
    virtual void ValueChanged(float new_value);
    void SetProportion(float new_proportion);
    float Proportion() const { return proportion; }
    void SetRange(float new_min, float new_max);
    void GetRange(float* min, float* max) const;
    void SetSteps(float small_step, float large_step);
    void GetSteps(float* small_step, float* large_step) const;
    orientation Orientation() const { return direction; }

    void Draw(BRect update_rect) override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* drag_message) override;
    void MessageReceived(BMessage* message) override;

    // Scrolls by three small steps for each notch of the wheel.
    void ScrollByWheel(const BMessage* message);

private:
    enum class Part { None, DecrementArrow, IncrementArrow, TrackBefore, TrackAfter, Thumb };

    float Along(BPoint point) const;
    float Thickness() const;
    float TrackStart() const;
    float TrackEnd() const;
    float ThumbLength() const;
    float ThumbStart() const;
    BRect SpanRect(float start, float end) const;
    Part PartAt(BPoint where) const;
    void DrawBevel(BRect rect);
    void DrawArrow(BRect rect, bool decrement);
    void Step(Part part);
    // Holding the button on an arrow or the track repeats its step, after a short delay, while
    // the pointer stays on that part.
    void StartRepeating(Part part);
    void StopRepeating();
    void Repeat();

    BView* target;
    float min;
    float max;
    orientation direction;
    float value = 0;
    float proportion = 0;
    float small_step = 1;
    float large_step = 10;
    // While the thumb is dragged: where in the thumb it was grabbed.
    bool dragging = false;
    float grab_offset = 0;
    Part repeating = Part::None;
    int32 repeat_ticks = 0;
    BPoint last_pointer;
    std::unique_ptr<BMessageRunner> repeat_runner;
};
