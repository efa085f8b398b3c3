/*
 * Tells the user's changes from the code's by counting. InsertText and DeleteText raise a counter
 * when the text's length really changes; AsUser compares it around keys and messages and reports
 * to the control at most once for each. Return and a loss of focus take their own path and commit.
 */
#include <TextControlInput.h>

#include <TextControl.h>

#include <cmath>

namespace {

// Room left and right of the text inside the field, for the caret at either end.
constexpr float kTextInset = 1;

} // namespace

TextControlInput::TextControlInput(BRect frame, BTextControl* control, uint32 flags)
    : BTextView(frame, "_input_", BRect(), B_FOLLOW_ALL, flags | B_FRAME_EVENTS), control(control) {
    SetWordWrap(false);
    DisallowChar('\n');
    DisallowChar('\t');
    FitTextRect();
}

void TextControlInput::FitTextRect() {
    BRect frame = Frame();
    // Height() is one less than the rows covered: height 20 and a line of 15 give (21 − 15) / 2 =
    // 3, so the line fills rows 3 to 17.
    float top = std::floor((frame.Height() + 1 - LineHeight()) / 2);
    SetTextRect(BRect(kTextInset, top, frame.Width() - kTextInset, top + LineHeight() - 1));
}

void TextControlInput::FrameResized(float, float) {
    FitTextRect();
}

template <typename Action> void TextControlInput::AsUser(Action&& action) {
    int32 before = changes;
    action();
    if (changes != before)
        control->TextEdited();
}

void TextControlInput::KeyDown(const char* bytes, int32 count) {
    if (count == 1 && bytes[0] == B_RETURN) {
        if (control->IsEnabled()) {
            control->Commit();
            SelectAll();
        }
        return;
    }
    AsUser([&] { BTextView::KeyDown(bytes, count); });
}

void TextControlInput::MessageReceived(BMessage* message) {
    AsUser([&] { BTextView::MessageReceived(message); });
}

void TextControlInput::MakeFocus(bool focus) {
    bool had_focus = IsFocus();
    BTextView::MakeFocus(focus);
    // A repeated call must not select the text or commit again.
    if (IsFocus() == had_focus)
        return;
    if (focus)
        SelectAll();
    else
        control->CommitIfEdited();
    control->Invalidate();
}

void TextControlInput::InsertText(const char* text, int32 length, int32 offset) {
    int32 before = TextLength();
    BTextView::InsertText(text, length, offset);
    // The base class may cut the insertion to nothing at the byte limit, so the length decides.
    if (TextLength() != before)
        changes++;
}

void TextControlInput::DeleteText(int32 from, int32 to) {
    int32 before = TextLength();
    BTextView::DeleteText(from, to);
    if (TextLength() != before)
        changes++;
}
