#include "widgets/SpinSlider.h"

#include "widgets/SpinControl.h"

#include <Message.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

namespace {

const uint32 SPIN_CONTROL_CHANGED = 'spCh';

constexpr const char* kInvokerThreadName = "...the whites in their eyes...";
// How long the drag thread waits for the window at a time before it looks whether it should
// stop: the window's thread may hold the lock while it waits for the drag thread to end.
constexpr bigtime_t kLockAttempt = 10000;
// The spin control's top lies this far above the middle of the bar.
constexpr float kControlRise = 8;
// The bar ends this far left of the divider.
constexpr float kBarGap = 5;

const rgb_color kBarColor = make_color(192, 192, 0);
const rgb_color kFillColor = make_color(0, 0, 216);

} // namespace

SpinSlider::SpinSlider(BRect frame, const char* name, const char* label, BMessage* message,
                       int32 min, int32 max, thumb_style thumb, uint32 resizing_mode,
                       uint32 flags)
    : BSlider(frame, name, label, message, min, max, thumb, resizing_mode, flags),
      divider(std::floor(frame.Width() - frame.Width() / 3)) {
    SetBarColor(kBarColor);
    UseFillColor(true, &kFillColor);
    spin_control = new SpinControl(Bounds(), "SpinControl", nullptr,
                                   new BMessage(SPIN_CONTROL_CHANGED), min, max, Value(), 1,
                                   B_FOLLOW_LEFT | B_FOLLOW_TOP);
    AddChild(spin_control);
}

SpinSlider::~SpinSlider() {
    StopInvokerThread();
}

void SpinSlider::SetValue(int32 value) {
    if (spin_control != nullptr && spin_control->Value() != value)
        spin_control->SetValue(value);
    BSlider::SetValue(value);
}

void SpinSlider::SetEnabled(bool enabled) {
    if (!enabled)
        StopTracking();
    spin_control->SetEnabled(enabled);
    BSlider::SetEnabled(enabled);
}

void SpinSlider::SetScale(float scale) {
    spin_control->SetScale(scale);
}

float SpinSlider::Scale() const {
    return spin_control->Scale();
}

void SpinSlider::SetFillFunc(void (*fill)(BView* view, BRect bar)) {
    fill_func = fill;
    Invalidate();
}

void SpinSlider::SetDivider(float x) {
    divider = x;
    if (Window() == nullptr || !LockLooper())
        return;
    BRect bar = BarFrame();
    BRect bounds = Bounds();
    float top = std::floor((bar.top + bar.bottom) / 2) - kControlRise;
    spin_control->MoveTo(x + 1, top);
    spin_control->ResizeTo(bounds.right - (x + 1), bounds.bottom - top);
    Invalidate();
    UnlockLooper();
}

BRect SpinSlider::BarFrame() const {
    BRect bar = BSlider::BarFrame();
    bar.right = divider - kBarGap;
    return bar;
}

void SpinSlider::DrawBar() {
    if (fill_func != nullptr)
        fill_func(OffscreenView(), BarFrame());
    else
        BSlider::DrawBar();
}

void SpinSlider::AttachedToWindow() {
    BSlider::AttachedToWindow();
    SetDivider(divider);
    spin_control->SetEnabled(IsEnabled());
    spin_control->SetTarget(this);
}

void SpinSlider::DetachedFromWindow() {
    StopTracking();
    BSlider::DetachedFromWindow();
}

void SpinSlider::MessageReceived(BMessage* message) {
    if (message->what != SPIN_CONTROL_CHANGED) {
        BSlider::MessageReceived(message);
        return;
    }
    SetValue(spin_control->Value());
    Invoke();
}

bool SpinSlider::OnBar(BPoint where) const {
    BRect bar = BarFrame();
    return where.x >= bar.left && where.x <= bar.right;
}

void SpinSlider::SetValueFor(BPoint where) {
    SetValue(ValueForPoint(where));
    Invoke();
}

// Only a press on the bar moves the thumb; the label and limit labels beside it take none.
void SpinSlider::MouseDown(BPoint where) {
    if (!IsEnabled())
        return;
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
    if (!OnBar(where))
        return;
    SetValueFor(where);
    tracking = true;
}

void SpinSlider::MouseMoved(BPoint where, uint32, const BMessage*) {
    if (!IsEnabled() || !tracking)
        return;
    StartInvokerThread();
    BRect bar = BarFrame();
    where.x = std::clamp(where.x, bar.left, std::max(bar.left, bar.right));
    if (ValueForPoint(where) != Value())
        SetValueFor(where);
}

void SpinSlider::MouseUp(BPoint where) {
    if (!IsEnabled() || !tracking)
        return;
    StopTracking();
    if (OnBar(where))
        SetValueFor(where);
}

void SpinSlider::StopTracking() {
    StopInvokerThread();
    tracking = false;
}

void SpinSlider::StartInvokerThread() {
    if (invoker_thread >= 0 || Window() == nullptr)
        return;
    invoker_window = Window();
    invoker_snooze = SnoozeAmount();
    invoker_running = true;
    invoker_thread = spawn_thread(InvokerThread, kInvokerThreadName, B_NORMAL_PRIORITY, this);
    if (invoker_thread < 0 || resume_thread(invoker_thread) != B_OK) {
        invoker_running = false;
        invoker_thread = -1;
    }
}

// Called in the window's thread, mostly with the window locked: the drag thread never waits
// for the lock for long without looking at the flag, so joining it cannot deadlock.
void SpinSlider::StopInvokerThread() {
    if (invoker_thread < 0)
        return;
    invoker_running = false;
    status_t result = B_OK;
    wait_for_thread(invoker_thread, &result);
    invoker_thread = -1;
}

status_t SpinSlider::Invoke(BMessage* message) {
    sent_value = Value();
    return BSlider::Invoke(message);
}

int32 SpinSlider::InvokerThread(void* slider) {
    static_cast<SpinSlider*>(slider)->InvokeWhileDragging();
    return 0;
}

// The moves send what they change themselves; the thread sends a value that reached the slider
// some other way while the thumb was held, so that the target always ends up with the value
// shown.
void SpinSlider::InvokeWhileDragging() {
    while (invoker_running) {
        if (Value() != sent_value && !InvokeLocked())
            return;
        snooze(invoker_snooze);
    }
}

bool SpinSlider::InvokeLocked() {
    while (invoker_running) {
        status_t status = invoker_window->LockWithTimeout(kLockAttempt);
        if (status == B_TIMED_OUT)
            continue;
        if (status != B_OK)
            return false;
        // The window may have sent the value while this thread waited.
        if (invoker_running && Value() != sent_value)
            Invoke();
        invoker_window->Unlock();
        return true;
    }
    return false;
}
