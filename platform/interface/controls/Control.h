#pragma once

#include <Invoker.h>
#include <View.h>

#include <atomic>
#include <string>
#include <vector>

enum : int32 {
    B_CONTROL_OFF = 0,
    B_CONTROL_ON = 1,
};

// A view the user acts on: it has a label, an int32 value and an enabled state, and sends its
// message to its target (the window, unless another was set) when the user changes it. Setting
// the value from code sends nothing.
//
// A click is a press and a release over the control; Space or Return on the focused control is a
// click too, except that Return on a check box or radio button presses the window's default
// button when it has one. Tab and Shift+Tab move the focus to the next or previous navigable
// view.
class BControl : public BView, public BInvoker {
public:
    BControl(BRect frame, const char* name, const char* label, BMessage* message,
             uint32 resizing_mode, uint32 flags);
    ~BControl() override;

    virtual void SetLabel(const char* label);
    const char* Label() const { return label.c_str(); }
    virtual void SetValue(int32 value);
    // Safe to read from any thread, as the sound player's hooks and drag threads do.
    int32 Value() const { return value.load(std::memory_order_relaxed); }
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled; }

    // Adds the value as "be:value" to what BInvoker sends.
    status_t Invoke(BMessage* message = nullptr) override;

    void AttachedToWindow() override;
    void DetachedFromWindow() override;
    void MakeFocus(bool focus = true) override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* drag_message) override;
    void KeyDown(const char* bytes, int32 count) override;

    // The navigable view after (or before) `from` in the window's tree, wrapping around; `from`
    // itself when it is the only one, null when there is none.
    static BView* NextNavigable(BWindow* window, BView* from, bool forward);

protected:
    // What a click or its key does; nothing for a bare control.
    virtual void Clicked();
    // Whether a press is under way with the pointer over the control.
    bool IsPressed() const { return tracking && pointer_inside; }

    // Every view of the window, parents before their children, in the order Tab visits them.
    static std::vector<BView*> ViewsOf(BWindow* window);

    // Shared drawing of the classic look.
    rgb_color LabelColor() const;
    float LabelHeight() const;
    // Fills `rect` with `face`, lit on the top and left edges and shaded on the bottom and
    // right ones; a sunken bevel swaps the two.
    void DrawBevel(BRect rect, rgb_color face, bool sunken);
    // The label, vertically centred in `area` and placed by `align`, underlined in the keyboard
    // navigation colour while the control has the focus.
    void DrawLabel(BRect area, alignment align);
    // Check boxes and radio buttons: a square mark at the left, vertically centred, with the
    // label right of it.
    BRect MarkFrame() const;
    void DrawLabelRightOfMark();
    void GetMarkedPreferredSize(float* width, float* height);

private:
    void StopTracking();
    BControl* ControlForReturn();

    std::string label;
    std::atomic<int32> value{B_CONTROL_OFF};
    bool enabled = true;
    bool tracking = false;
    bool pointer_inside = false;
};
