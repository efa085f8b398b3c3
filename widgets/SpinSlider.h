#pragma once

#include <OS.h>
#include <Slider.h>

#include <atomic>

class SpinControl;

// A horizontal slider with a spin control at its right; both show the same value. While the thumb
// is dragged a thread of its own sends the value's message whenever the value has changed.
class SpinSlider : public BSlider {
public:
    SpinSlider(BRect frame, const char* name, const char* label, BMessage* message, int32 min,
               int32 max, thumb_style thumb = B_BLOCK_THUMB,
               uint32 resizing_mode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
               uint32 flags = B_NAVIGABLE | B_WILL_DRAW | B_FRAME_EVENTS);
    ~SpinSlider() override;

    void SetValue(int32 value) override;
    void SetEnabled(bool enabled) override;
    void SetScale(float scale);
    float Scale() const;
    float ScaledValue() const { return Value() / Scale(); }

    // Paints the bar in place of the slider's own bar; null restores it.
    virtual void SetFillFunc(void (*fill)(BView* view, BRect bar));
    // The x at which the bar ends and the spin control begins.
    virtual void SetDivider(float x);
    virtual float Divider() const { return divider; }

    SpinControl* Control() const { return spin_control; }

    void MouseDown(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* drag_message) override;
    void MouseUp(BPoint where) override;
    void AttachedToWindow() override;
    void MessageReceived(BMessage* message) override;
    BRect BarFrame() const override;
    void DrawBar() override;

private:
    static int32 InvokerThread(void* slider);
    void StartInvokerThread();
    void StopInvokerThread();

    thread_id invoker_thread = -1;
    std::atomic<bool> invoker_running{false};
    SpinControl* spin_control = nullptr;
    void (*fill_func)(BView* view, BRect bar) = nullptr;
    float min_value = 0;
    float max_value = 0;
    float divider = 0;
    bool tracking = false;
};
