/*
 * Joins a text field and a spin button into one numeric control. A new number passes through
 * SetValue, which gives it to the button, takes back whatever value the button then reports and
 * rewrites the text from that. Steps and committed text arrive as messages in MessageReceived,
 * once AttachedToWindow has made this control the children's target, and these two paths also
 * invoke the control's own message. The button keeps the limits, while the scale affects just how
 * the value is shown and how typed text is read.
 */
#include "widgets/SpinControl.h"

#include "widgets/SpinButton.h"

#include <Message.h>
#include <TextControl.h>
#include <TextView.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const uint32 SPIN_BUTTON_CHANGED = 'spBt';
const uint32 SPIN_TEXT_COMMITTED = 'spTx';

constexpr int32 kMaxFieldBytes = 10;

// A typed number times the scale, truncated towards zero. Products such as 0.29 × 100, which
// come out a hair below the whole number they stand for, count as that number.
int32 TruncatedValue(double number) {
    // 0.29 × 100 gives 28.999999999999996, which is within the tolerance of 29 and becomes 29.
    // 1234.5 is half a unit from its neighbour, so it is cut to 1234, and -1234.5 to -1234.
    double nearest = std::round(number);
    double whole = std::fabs(number - nearest) < 1e-9 * std::max(1.0, std::fabs(number))
                       ? nearest
                       : std::trunc(number);
    // Converting a double outside the range of int32 is undefined, so the limit comes before the
    // cast: a typed 9999999999 becomes 2147483647.
    return int32(std::clamp(whole, double(INT32_MIN), double(INT32_MAX)));
}

} // namespace

SpinControl::SpinControl(BRect frame, const char* name, const char* label, BMessage* message,
                         int32 min, int32 max, int32 value, int32 step, uint32 resizing_mode,
                         uint32 flags)
    // The children take the focus; the control itself lays them out again whenever it is
    // resized.
    : BControl(frame, name, label, message, resizing_mode,
               (flags & ~B_NAVIGABLE) | B_FRAME_EVENTS) {
    BRect bounds = Bounds();
    text_control =
        new BTextControl(bounds, "TextControl", label, "", new BMessage(SPIN_TEXT_COMMITTED),
                         B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
    BTextView* field = text_control->TextView();
    field->SetMaxBytes(kMaxFieldBytes);
    // Bar every byte first, then let the signs and digits back in; the other order would bar them
    // again. The decimal point stays barred until SetScale sets a scale other than 1.
    for (uint32 character = 0; character < 256; character++)
        field->DisallowChar(character);
    for (const char* allowed = "+-0123456789"; *allowed != '\0'; allowed++)
        field->AllowChar(uint8(*allowed));
    spin_button = new SpinButton(bounds, "SpinButton", new BMessage(SPIN_BUTTON_CHANGED), min, max,
                                 value, step, B_FOLLOW_RIGHT | B_FOLLOW_TOP,
                                 B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_NAVIGABLE);
    AddChild(text_control);
    AddChild(spin_button);
    // Both children must exist by now, because SetValue uses the button and, through ShowValue,
    // the field.
    SetValue(spin_button->Value());
    if (frame.IsValid())
        FrameResized(frame.Width(), frame.Height());
}

void SpinControl::SetValue(int32 value) {
    spin_button->SetValue(value);
    BControl::SetValue(spin_button->Value());
    ShowValue();
}

void SpinControl::ShowValue() {
    char text[32];
    if (scale == 1)
        snprintf(text, sizeof(text), "%d", int(Value()));
    else
        snprintf(text, sizeof(text), "%.2f", double(Value()) / scale);
    text_control->SetText(text);
}

void SpinControl::SetLabel(const char* label) {
    text_control->SetLabel(label);
    BControl::SetLabel(label);
}

void SpinControl::SetEnabled(bool enabled) {
    text_control->SetEnabled(enabled);
    spin_button->SetEnabled(enabled);
    BControl::SetEnabled(enabled);
}

// A scale of zero or one that is not a number would show nothing sensible and is refused.
void SpinControl::SetScale(float new_scale) {
    if (new_scale == 0 || !std::isfinite(new_scale))
        return;
    scale = new_scale;
    BTextView* field = text_control->TextView();
    if (scale == 1)
        field->DisallowChar('.');
    else
        field->AllowChar('.');
    // The stored value is untouched and just its text changes: at a scale of 100, 125 goes from
    // "125" to "1.25".
    ShowValue();
}

void SpinControl::GetLimitValues(int32* min, int32* max) const {
    spin_button->GetLimitValues(min, max);
}

void SpinControl::SetLimitValues(int32 min, int32 max) {
    spin_button->SetLimitValues(min, max);
}

float SpinControl::Divider() const {
    return text_control->Divider();
}

void SpinControl::SetDivider(float divider) {
    text_control->SetDivider(divider);
}

void SpinControl::MessageReceived(BMessage* message) {
    switch (message->what) {
    case SPIN_BUTTON_CHANGED:
        // Copy the button's value into the control and the field before invoking, so that the
        // message goes out with the new value in place.
        SetValue(spin_button->Value());
        Invoke();
        break;
    case SPIN_TEXT_COMMITTED:
        TakeTypedValue();
        break;
    case B_MOUSE_WHEEL_CHANGED:
        spin_button->MessageReceived(message);
        break;
    default:
        BControl::MessageReceived(message);
        break;
    }
}

// Text that holds no number, such as a lone sign, is replaced by the value there was.
void SpinControl::TakeTypedValue() {
    const char* text = text_control->Text();
    char* end = nullptr;
    // strtod stops at the first character that does not fit, so "12-3" counts as 12. If it read
    // nothing, end still equals text.
    double number = strtod(text, &end);
    if (end == text) {
        ShowValue();
        return;
    }
    if (scale != 1)
        number *= scale;
    SetValue(TruncatedValue(number));
    Invoke();
}

void SpinControl::AttachedToWindow() {
    BControl::AttachedToWindow();
    SetValue(Value());
    // A BControl with no target of its own sends to its window, but these messages have to come
    // here to be turned into a value.
    text_control->SetTarget(this);
    spin_button->SetTarget(this);
}

void SpinControl::FrameResized(float width, float height) {
    float button_width = 0;
    spin_button->GetPreferredSize(&button_width, nullptr);
    text_control->MoveTo(0, 0);
    // A width is one less than the number of pixels covered. With a width of 99 and a button 15
    // wide, the field covers 0 to 83 and the button 84 to 99.
    text_control->ResizeTo(width - button_width - 1, height);
    spin_button->MoveTo(width - button_width, 0);
    spin_button->ResizeTo(button_width, height - 1);
}

void SpinControl::GetPreferredSize(float* width, float* height) {
    float text_width = 0;
    float text_height = 0;
    float button_width = 0;
    float button_height = 0;
    text_control->GetPreferredSize(&text_width, &text_height);
    spin_button->GetPreferredSize(&button_width, &button_height);
    if (width != nullptr)
        *width = text_width + button_width;
    if (height != nullptr)
        *height = std::max(text_height, button_height);
}
