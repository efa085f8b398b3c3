/*
 * Pairs a drawn label with a child text view that holds the text, takes the focus and does the
 * editing. The divider, label and enabled state settle the child's frame, colours and flags. In
 * the other direction the child reports through TextEdited, Commit and CommitIfEdited, which share
 * the edited flag to decide when a message goes out.
 */
#include <TextControl.h>

#include <TextControlInput.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

namespace {

// Between the label's end and the field.
constexpr float kLabelGap = 6;
// The field's two bevel lines and the ring of background inside them.
constexpr float kFieldInset = 3;
// The frame and the room around the line, above and below it.
constexpr float kVerticalPadding = 8;
// The preferred field holds about this many digits.
constexpr int32 kPreferredCharacters = 10;

} // namespace

// B_NAVIGABLE is kept back from the base class and remembered for the field, so that Tab stops
// once, at the field.
BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* text,
                           BMessage* message, uint32 resizing_mode, uint32 flags)
    : BControl(frame, name, label, message, resizing_mode, flags & ~B_NAVIGABLE),
      navigable((flags & B_NAVIGABLE) != 0) {
    divider = LabelDivider();
    // FieldFrame reads the divider, so the divider has to be set before the field is made.
    field =
        new TextControlInput(FieldFrame().InsetByCopy(kFieldInset, kFieldInset), this, B_WILL_DRAW);
    field->SetText(text);
    ApplyEnabledLook();
    AddChild(field);
}

BTextControl::~BTextControl() = default;

void BTextControl::SetText(const char* text) {
    field->SetText(text);
    // The new text counts as committed, so a later loss of focus sends no message for it.
    edited = false;
}

const char* BTextControl::Text() const {
    return field->Text();
}

BTextView* BTextControl::TextView() const {
    return field;
}

void BTextControl::SetModificationMessage(BMessage* message) {
    modification_message.reset(message);
}

void BTextControl::SetAlignment(alignment label, alignment text) {
    label_alignment = label;
    field->SetAlignment(text);
    Invalidate();
}

void BTextControl::GetAlignment(alignment* label, alignment* text) const {
    if (label != nullptr)
        *label = label_alignment;
    if (text != nullptr)
        *text = field->Alignment();
}

void BTextControl::SetDivider(float position) {
    divider = position;
    divider_set = true;
    LayOutField();
}

void BTextControl::SetLabel(const char* label) {
    BControl::SetLabel(label);
    if (!divider_set) {
        divider = LabelDivider();
        LayOutField();
    }
}

void BTextControl::SetEnabled(bool enable) {
    // Dropping the focus first commits a pending edit while the control is still enabled.
    if (!enable && field->IsFocus())
        field->MakeFocus(false);
    BControl::SetEnabled(enable);
    ApplyEnabledLook();
}

void BTextControl::MakeFocus(bool focus) {
    field->MakeFocus(focus);
}

void BTextControl::MouseDown(BPoint) {
    if (IsEnabled())
        field->MakeFocus(true);
}

void BTextControl::GetPreferredSize(float* width, float* height) {
    if (width != nullptr) {
        float characters = std::ceil(field->StringWidth("0") * kPreferredCharacters);
        *width = divider + 2 * kFieldInset + characters;
    }
    if (height != nullptr)
        *height = LabelHeight() + kVerticalPadding;
}

void BTextControl::TextEdited() {
    // The edit is remembered even when no modification message is set, for the commit on losing
    // the focus.
    edited = true;
    if (modification_message != nullptr)
        Invoke(modification_message.get());
}

void BTextControl::Commit() {
    // Cleared before sending, so that Return followed by Tab sends the message once.
    edited = false;
    Invoke();
}

void BTextControl::CommitIfEdited() {
    if (edited)
        Commit();
}

float BTextControl::LabelDivider() const {
    // A label 41.3 wide gives 42 + 6 = 48; an empty one gives 0, which puts the field at the left
    // edge.
    return Label()[0] != '\0' ? std::ceil(StringWidth(Label())) + kLabelGap : 0;
}

BRect BTextControl::FieldFrame() const {
    BRect bounds = Bounds();
    return BRect(std::clamp(divider, bounds.left, bounds.right), bounds.top, bounds.right,
                 bounds.bottom);
}

void BTextControl::LayOutField() {
    BRect frame = FieldFrame().InsetByCopy(kFieldInset, kFieldInset);
    field->MoveTo(frame.LeftTop());
    // A divider at the right edge leaves a frame of width 0, which the insets turn into −6; sizes
    // stop at 0.
    field->ResizeTo(std::max(frame.Width(), 0.0f), std::max(frame.Height(), 0.0f));
    Invalidate();
}

rgb_color BTextControl::FieldBackground() const {
    return IsEnabled() ? ui_color(B_DOCUMENT_BACKGROUND_COLOR)
                       : tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_LIGHTEN_1_TINT);
}

// Reads IsEnabled, so it has to run after BControl::SetEnabled.
void BTextControl::ApplyEnabledLook() {
    rgb_color text_color = LabelColor();
    field->SetViewColor(FieldBackground());
    field->SetFontAndColor(nullptr, 0xffffffff, &text_color);
    field->MakeEditable(IsEnabled());
    field->MakeSelectable(IsEnabled());
    uint32 flags = field->Flags() & ~B_NAVIGABLE;
    field->SetFlags(IsEnabled() && navigable ? flags | B_NAVIGABLE : flags);
}

// The label, then the field's frame: a sunken bevel, and inside it a line on the top and left
// that shows the focus all round.
void BTextControl::Draw(BRect) {
    BRect bounds = Bounds();
    // BRect edges are inclusive: with the divider at 48 the label's right edge is 41, which leaves
    // it 42 pixels.
    DrawLabel(BRect(bounds.left, bounds.top, divider - kLabelGap - 1, bounds.bottom),
              label_alignment);
    BRect frame = FieldFrame();
    DrawBevel(frame, FieldBackground(), true);
    frame.InsetBy(1, 1);
    if (field->IsFocus()) {
        SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
        StrokeRect(frame);
        return;
    }
    SetHighColor(tint_color(ViewColor(), IsEnabled() ? B_DARKEN_4_TINT : B_DARKEN_2_TINT));
    StrokeLine(frame.LeftBottom(), frame.LeftTop());
    // Starts where the line before it ended, at the top left, so the two calls depend on their
    // order.
    StrokeLine(frame.RightTop());
}
