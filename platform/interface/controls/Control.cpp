/*
 * Holds a control's label, value and enabled state, turns mouse and key input into clicks, and
 * gives derived controls their shared drawing. A press starts in MouseDown, MouseMoved follows
 * whether the pointer is still over the control, and MouseUp ends the press before it calls
 * Clicked; Space and Return reach Clicked directly, without a press. Clicked does nothing here, so
 * what a click changes or sends is up to the class that overrides it. State changes only
 * invalidate the view, and the colours for drawing derive from the view colour taken from the
 * parent on attachment.
 */
#include <Control.h>

#include <Button.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMarkSize = 12;
constexpr float kMarkGap = 6;
constexpr float kUnderlineOffset = 2;

void CollectViews(BView* view, std::vector<BView*>* views) {
    views->push_back(view);
    for (int32 index = 0; index < view->CountChildren(); index++)
        CollectViews(view->ChildAt(index), views);
}

// Disabled controls and hidden views are passed over.
bool TakesNavigation(BView* view) {
    if (!(view->Flags() & B_NAVIGABLE) || view->IsHidden())
        return false;
    // A navigable view that is not a control has no enabled state to test, so its flag and
    // visibility decide alone.
    auto* control = dynamic_cast<BControl*>(view);
    return control == nullptr || control->IsEnabled();
}

// The modifiers that came with the key being handled, else those held now.
uint32 KeyModifiers(BWindow* window) {
    int32 key_modifiers = 0;
    BMessage* message = window != nullptr ? window->CurrentMessage() : nullptr;
    if (message != nullptr && message->FindInt32("modifiers", &key_modifiers) == B_OK)
        return uint32(key_modifiers);
    return modifiers();
}

} // namespace

// A null label is kept as an empty string, because std::string cannot be built from a null
// pointer. The target stays unset until AttachedToWindow.
BControl::BControl(BRect frame, const char* name, const char* new_label, BMessage* message,
                   uint32 resizing_mode, uint32 flags)
    : BView(frame, name, resizing_mode, flags), BInvoker(message, nullptr),
      label(new_label != nullptr ? new_label : "") {
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    SetLowColor(ViewColor());
}

BControl::~BControl() = default;

void BControl::SetLabel(const char* new_label) {
    label = new_label != nullptr ? new_label : "";
    Invalidate();
}

void BControl::SetValue(int32 new_value) {
    if (new_value == Value())
        return;
    // Relaxed order protects the number alone. A thread that reads a new value must not conclude
    // from it that other fields are up to date.
    value.store(new_value, std::memory_order_relaxed);
    Invalidate();
}

void BControl::SetEnabled(bool enable) {
    if (enable == enabled)
        return;
    enabled = enable;
    // Ends a press under way, so that the release that follows finds no tracking and does not
    // click a disabled control.
    if (!enabled)
        StopTracking();
    Invalidate();
}

status_t BControl::Invoke(BMessage* message) {
    BMessage* original = message != nullptr ? message : Message();
    if (original == nullptr)
        return B_BAD_VALUE;
    // The value goes into a copy: added to the stored message, "be:value" would gain one more
    // entry with each invocation.
    BMessage copy(*original);
    copy.AddInt32("be:value", Value());
    return BInvoker::Invoke(&copy);
}

void BControl::AttachedToWindow() {
    rgb_color background =
        Parent() != nullptr ? Parent()->ViewColor() : ui_color(B_PANEL_BACKGROUND_COLOR);
    SetViewColor(background);
    SetLowColor(background);
    // A target set before the control was attached is kept.
    if (!Messenger().IsValid())
        SetTarget(Window());
}

void BControl::DetachedFromWindow() {
    // Clearing this flag is enough, since IsPressed needs both and the next MouseDown sets
    // pointer_inside anew.
    tracking = false;
}

void BControl::MakeFocus(bool focus) {
    if (focus == IsFocus() || Window() == nullptr)
        return;
    BView::MakeFocus(focus);
    Invalidate();
}

void BControl::MouseDown(BPoint where) {
    if (!enabled)
        return;
    tracking = true;
    pointer_inside = Bounds().Contains(where);
    // Asks for pointer events until the button is released, even outside the view; otherwise a
    // release elsewhere would go unseen and leave tracking set.
    SetMouseEventMask(B_POINTER_EVENTS);
    Invalidate();
}

void BControl::MouseMoved(BPoint where, uint32, const BMessage*) {
    if (!tracking || Bounds().Contains(where) == pointer_inside)
        return;
    pointer_inside = !pointer_inside;
    Invalidate();
}

// A release away from the control cancels the click.
void BControl::MouseUp(BPoint where) {
    if (!tracking)
        return;
    // Tracking ends first, so Clicked runs with the control no longer pressed. This also resets
    // pointer_inside, hence the fresh test of the release point.
    StopTracking();
    if (Bounds().Contains(where))
        Clicked();
}

void BControl::StopTracking() {
    if (!tracking)
        return;
    tracking = false;
    pointer_inside = false;
    Invalidate();
}

void BControl::KeyDown(const char* bytes, int32 count) {
    if (count == 1 && bytes[0] == B_TAB) {
        BView* next = NextNavigable(Window(), this, !(KeyModifiers(Window()) & B_SHIFT_KEY));
        if (next != nullptr)
            next->MakeFocus(true);
        return;
    }
    if (count == 1 && (bytes[0] == B_SPACE || bytes[0] == B_RETURN)) {
        BControl* pressed = bytes[0] == B_RETURN ? ControlForReturn() : this;
        // When the control to press is disabled the key is still used up, and does not go on to
        // BView.
        if (pressed->IsEnabled())
            pressed->Clicked();
        return;
    }
    BView::KeyDown(bytes, count);
}

// Return presses the window's default button unless the focus is on a button itself.
BControl* BControl::ControlForReturn() {
    BButton* default_button = BButton::DefaultButton(Window());
    if (default_button == nullptr || dynamic_cast<BButton*>(this) != nullptr)
        return this;
    return default_button;
}

void BControl::Clicked() {}

std::vector<BView*> BControl::ViewsOf(BWindow* window) {
    std::vector<BView*> views;
    if (window != nullptr) {
        for (int32 index = 0; index < window->CountChildren(); index++)
            CollectViews(window->ChildAt(index), &views);
    }
    return views;
}

BView* BControl::NextNavigable(BWindow* window, BView* from, bool forward) {
    std::vector<BView*> views = ViewsOf(window);
    // Going backward is the same search over the reversed list.
    if (!forward)
        std::reverse(views.begin(), views.end());
    auto start = std::find(views.begin(), views.end(), from);
    // Search after `from` to the end, then from the start round to `from` itself.
    size_t first = start == views.end() ? 0 : size_t(start - views.begin()) + 1;
    // With four views and `from` at index 1, the steps visit 2, 3, 0 and 1. With `from` at index
    // 3, first is 4 and the remainder wraps it to 0.
    for (size_t step = 0; step < views.size(); step++) {
        BView* candidate = views[(first + step) % views.size()];
        if (TakesNavigation(candidate))
            return candidate;
    }
    return nullptr;
}

rgb_color BControl::LabelColor() const {
    return enabled ? ui_color(B_PANEL_TEXT_COLOR) : tint_color(ViewColor(), B_DISABLED_LABEL_TINT);
}

float BControl::LabelHeight() const {
    font_height height;
    GetFontHeight(&height);
    return std::ceil(height.ascent + height.descent + height.leading);
}

void BControl::DrawBevel(BRect rect, rgb_color face, bool sunken) {
    rgb_color base = ViewColor();
    rgb_color light = tint_color(base, B_LIGHTEN_MAX_TINT);
    rgb_color shade = tint_color(base, B_DARKEN_2_TINT);
    SetHighColor(face);
    FillRect(rect);
    SetHighColor(sunken ? shade : light);
    StrokeLine(rect.LeftBottom(), rect.LeftTop());
    StrokeLine(rect.RightTop());
    SetHighColor(sunken ? light : shade);
    // Starts one pixel in and ends one pixel short of the top, so the bottom left and top right
    // corners keep the colour of the first two lines.
    StrokeLine(BPoint(rect.left + 1, rect.bottom), rect.RightBottom());
    StrokeLine(BPoint(rect.right, rect.top + 1));
}

void BControl::DrawLabel(BRect area, alignment align) {
    font_height height;
    GetFontHeight(&height);
    float width = StringWidth(label.c_str());
    float x = area.left;
    // Width() is one less than the number of pixels, hence the + 1. In an area from 0 to 99, a
    // text 40 wide starts at 30 when centred and at 60 when aligned right.
    if (align == B_ALIGN_CENTER)
        x = area.left + std::floor((area.Width() + 1 - width) / 2);
    else if (align == B_ALIGN_RIGHT)
        x = area.right - width + 1;
    // For an area from 0 to 19 with ascent 10 and descent 3, the text starts at floor(7 / 2) = 3
    // and the baseline falls on 3 + 10 - 1 = 12.
    float baseline = area.top +
                     std::floor((area.Height() + 1 - height.ascent - height.descent) / 2) +
                     height.ascent - 1;
    SetHighColor(LabelColor());
    DrawString(label.c_str(), BPoint(x, baseline));
    if (IsFocus() && enabled && !label.empty()) {
        float underline = baseline + kUnderlineOffset;
        SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
        StrokeLine(BPoint(x, underline), BPoint(x + std::ceil(width) - 1, underline));
    }
}

BRect BControl::MarkFrame() const {
    BRect bounds = Bounds();
    float top = bounds.top + std::floor((bounds.Height() - kMarkSize) / 2);
    return BRect(bounds.left + 1, top, bounds.left + 1 + kMarkSize, top + kMarkSize);
}

void BControl::DrawLabelRightOfMark() {
    BRect area = Bounds();
    area.left = MarkFrame().right + kMarkGap;
    DrawLabel(area, B_ALIGN_LEFT);
}

void BControl::GetMarkedPreferredSize(float* width, float* height) {
    // Adds up the same margin, mark and gap that MarkFrame and DrawLabelRightOfMark use, so these
    // must change together.
    if (width != nullptr)
        *width = 1 + kMarkSize + kMarkGap + std::ceil(StringWidth(label.c_str())) + 1;
    if (height != nullptr)
        *height = std::max(LabelHeight() + kUnderlineOffset + 1, kMarkSize + 2);
}
