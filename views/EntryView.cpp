#include "views/EntryView.h"

#include "app/CommonPool.h"
#include "views/PointersView.h"

#include <Window.h>

#include <cstdlib>
#include <string>

namespace {

constexpr float kFontSize = 14;

constexpr char kEscape = 27;
constexpr char kEnter = 10;
constexpr char kTab = 9;

// Reads a leading decimal integer, moving the text past it.
int64 ReadInteger(const char** text) {
    char* end = nullptr;
    const long long number = strtoll(*text, &end, 10);
    *text = end;
    return number;
}

int64 InMinuteRange(int64 number) {
    return number < 0 || number > 59 ? 0 : number;
}

// "minutes:seconds.fraction": minutes or seconds outside 0 … 59 count as 0, the characters
// after the point are the digits of a fraction.
int64 TimeToFrames(const char* text) {
    // "1:08.5" at 44100 Hz gives (68 + 0.5) * 44100 = 3020850. A text without a colon is minutes
    // alone, and "75:10" counts as ten seconds.
    const int64 minutes = InMinuteRange(ReadInteger(&text));
    int64 seconds = 0;
    double fraction = 0;
    if (*text == ':') {
        text++;
        seconds = InMinuteRange(ReadInteger(&text));
        // The digits are read behind "0." so that leading zeros count: "05" is 0.05, not 0.5.
        if (*text == '.')
            fraction = strtod((std::string("0.") + (text + 1)).c_str(), nullptr);
    }
    // A negative fraction, or one that an exponent made whole, counts as none.
    if (!(fraction >= 0 && fraction < 1))
        fraction = 0;
    return int64((double(seconds + 60 * minutes) + fraction) * double(Pool.frequency));
}

} // namespace

EntryView::EntryView(BRect frame, BRect text_rect, PointersView* owner)
    : BTextView(frame, "pointer", text_rect, B_FOLLOW_ALL, B_WILL_DRAW | B_NAVIGABLE),
      owner(owner) {
    SetFontSize(kFontSize);
    SetWordWrap(false);
}

void EntryView::Draw(BRect update_rect) {
    StrokeRect(Bounds());
    BTextView::Draw(update_rect);
}

void EntryView::MakeFocus(bool focus) {
    BTextView::MakeFocus(focus);
    if (focus)
        SelectAll();
    else if (!IsHidden())
        Hide();
}

void EntryView::Open(BPoint place) {
    MoveTo(place);
    if (IsHidden())
        Show();
    MakeFocus(true);
}

bool EntryView::IsEditingKey(char key) {
    switch (key) {
    case B_HOME:
    case B_END:
    case B_BACKSPACE:
    case B_LEFT_ARROW:
    case B_RIGHT_ARROW:
    case B_UP_ARROW:
    case B_DOWN_ARROW:
    case '.':
    case B_DELETE:
        return true;
    default:
        // ':' follows '9' in ASCII, so this range takes the digits and the colon; a minus sign is
        // refused.
        return key >= '0' && key <= ':';
    }
}

bool EntryView::IsBindingKey() const {
    int32 modifiers = 0;
    if (const BMessage* message = Window()->CurrentMessage())
        message->FindInt32("modifiers", &modifiers);
    return (modifiers & (B_COMMAND_KEY | B_CONTROL_KEY)) != 0;
}

void EntryView::KeyDown(const char* bytes, int32 count) {
    if (count > 1) {
        BTextView::KeyDown(bytes, count);
        return;
    }
    const char key = bytes[0];
    if (IsBindingKey()) {
        BView::KeyDown(bytes, count);
    } else if (key == kEscape) {
        MakeFocus(false);
    } else if (key == kEnter || key == kTab) {
        ConvertToPointer();
        MakeFocus(false);
        owner->SetDigits(value);
    } else if (IsEditingKey(key)) {
        BTextView::KeyDown(bytes, count);
    }
}

void EntryView::ConvertToPointer() {
    if (PointersView::ShowsTime())
        value = TimeToFrames(Text());
    else
        value = strtoll(Text(), nullptr, 10);
    // The text is written back from the number, so it shows what was understood rather than what
    // was typed.
    char text[64];
    PointersView::FormatValue(value, text, sizeof(text));
    SetText(text);
}
