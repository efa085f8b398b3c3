#pragma once

#include <OS.h>
#include <Slider.h>

#include <atomic>

class BWindow;
class SpinControl;

// A horizontal slider with a spin control at its right; both show the same value. Pressing and
// dragging on the bar sends the value's message on every change; while the thumb is held, a
// thread of its own also sends any value the slider has not sent yet.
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
    void DetachedFromWindow() override;
    void MessageReceived(BMessage* message) override;
    BRect BarFrame() const override;
    void DrawBar() override;
    // Remembers the value sent, for the drag thread.
    status_t Invoke(BMessage* message = nullptr) override;

private:
    bool OnBar(BPoint where) const;
    // The value under the point becomes the value, and the user's change is sent.
    void SetValueFor(BPoint where);
    // Ends a drag: the drag thread stops and the thumb no longer follows the pointer.
    void StopTracking();

    // The drag thread only reads the value and invokes with the window locked.
    static int32 InvokerThread(void* slider);
    void InvokeWhileDragging();
    // False when the thread was told to stop, or the window is gone, before it got the lock.
    bool InvokeLocked();
    void StartInvokerThread();
    // Returns once the drag thread has ended.
    void StopInvokerThread();

    thread_id invoker_thread = -1;
    std::atomic<bool> invoker_running{false};
    std::atomic<int32> sent_value{0};
    // What the drag thread uses, set before it starts.
    BWindow* invoker_window = nullptr;
    bigtime_t invoker_snooze = 0;
    SpinControl* spin_control = nullptr;
    void (*fill_func)(BView* view, BRect bar) = nullptr;
    float divider = 0;
    bool tracking = false;
};
