#pragma once

#include <Control.h>

#include <memory>
#include <string>

enum thumb_style {
    B_BLOCK_THUMB,
    B_TRIANGLE_THUMB,
};

enum hash_mark_location {
    B_HASH_MARKS_NONE = 0,
    B_HASH_MARKS_TOP = 1,
    B_HASH_MARKS_LEFT = 1,
    B_HASH_MARKS_BOTTOM = 2,
    B_HASH_MARKS_RIGHT = 2,
    B_HASH_MARKS_BOTH = 3,
};

// A horizontal bar with a thumb that picks an int32 value between two limits. The label is drawn
// above the bar and the limit labels below it. Dragging sends the modification message on every
// change of the value and the release sends the control's message; Left and Right step by the
// key increment. Only the horizontal orientation exists.
class BSlider : public BControl {
public:
    BSlider(BRect frame, const char* name, const char* label, BMessage* message, int32 min,
            int32 max, thumb_style thumb = B_BLOCK_THUMB,
            uint32 resizing_mode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
            uint32 flags = B_NAVIGABLE | B_WILL_DRAW | B_FRAME_EVENTS);
    ~BSlider() override;

    // Clamped to the limits; sends nothing.
    void SetValue(int32 value) override;
    void SetEnabled(bool enabled) override;
    void SetLimits(int32 min, int32 max);
    void GetLimits(int32* min, int32* max) const;

    // The slider owns the message.
    void SetModificationMessage(BMessage* message);
    BMessage* ModificationMessage() const { return modification_message.get(); }
    // Microseconds a dragging loop waits between looks at the value.
    void SetSnoozeAmount(int32 microseconds) { snooze_amount = microseconds; }
    int32 SnoozeAmount() const { return snooze_amount; }
    void SetKeyIncrementValue(int32 increment) { key_increment = increment; }
    int32 KeyIncrementValue() const { return key_increment; }

    void SetHashMarks(hash_mark_location where);
    hash_mark_location HashMarks() const { return hash_marks; }
    void SetHashMarkCount(int32 count);
    int32 HashMarkCount() const { return hash_mark_count; }
    void SetStyle(thumb_style style);
    thumb_style Style() const { return style; }
    void SetBarColor(rgb_color color);
    rgb_color BarColor() const { return bar_color; }
    // A null colour keeps the fill colour there is.
    void UseFillColor(bool use, const rgb_color* color = nullptr);
    // Whether the bar is filled left of the thumb; the colour is given either way.
    bool FillColor(rgb_color* color) const;
    void SetBarThickness(float thickness);
    float BarThickness() const { return bar_thickness; }
    void SetLimitLabels(const char* min_label, const char* max_label);
    // Null when there is none.
    const char* MinLimitLabel() const;
    const char* MaxLimitLabel() const;

    // Where the value lies between the limits, from 0 to 1.
    void SetPosition(float position);
    float Position() const;
    // The value under a horizontal position of the bar, clamped to the limits.
    virtual int32 ValueForPoint(BPoint point) const;

    // The geometry that drawing and the pointer share; a subclass that moves the bar moves
    // everything with it.
    virtual BRect BarFrame() const;
    virtual BRect HashMarksFrame() const;
    virtual BRect ThumbFrame() const;
    // The view drawn into. This kit draws straight into the window's back buffer, so it is the
    // slider itself.
    BView* OffscreenView() { return this; }

    void Draw(BRect update_rect) override;
    // The bar and, when used, its fill up to the thumb.
    virtual void DrawBar();
    virtual void DrawHashMarks();
    virtual void DrawThumb();
    // The label and the limit labels.
    virtual void DrawText();

    void DetachedFromWindow() override;
    void MouseDown(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* drag_message) override;
    void MouseUp(BPoint where) override;
    void KeyDown(const char* bytes, int32 count) override;
    void GetPreferredSize(float* width, float* height) override;

private:
    float ThumbCentre() const;
    float BarTop() const;
    rgb_color Shown(rgb_color color) const;
    void DrawBlockThumb(BRect frame);
    void DrawTriangleThumb(BRect frame);
    void DrawLimitLabels();
    // A change made by the pointer: sends the modification message when the value moved.
    void DragTo(BPoint where);

    std::unique_ptr<BMessage> modification_message;
    int32 min_value = 0;
    int32 max_value = 100;
    int32 snooze_amount = 20000;
    int32 key_increment = 1;
    hash_mark_location hash_marks = B_HASH_MARKS_NONE;
    int32 hash_mark_count = 0;
    thumb_style style = B_BLOCK_THUMB;
    rgb_color bar_color = tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_4_TINT);
    rgb_color fill_color = ui_color(B_CONTROL_HIGHLIGHT_COLOR);
    bool use_fill_color = false;
    float bar_thickness = 6;
    std::string min_limit_label;
    std::string max_limit_label;
    bool tracking = false;
};
