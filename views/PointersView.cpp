/*
 * Draws six numbers from the shared Pool as glyphs cut from one digit strip, and writes typed
 * values back to it. Drawing, editing and applying all go by the same field number: Draw and
 * StartEditing read FieldValue, and SetDigits changes what that field stands for. A click opens
 * the entry and records the field, so StartEditing has to come before SetDigits. Range ends are
 * inclusive, so a length is last minus first plus one.
 */
#include "views/PointersView.h"

#include "app/CommonPool.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "views/EntryView.h"
#include "views/RunTimeImage.h"

#include <Bitmap.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <Window.h>

#include <cstdio>
#include <string>

namespace {

constexpr int32 kSamplesMode = 0;
constexpr int32 kTimeMode = 1;
constexpr uint32 kSetTimeDisplay = 'setT';

// Glyphs of the digit strip: glyph 0 is blank, glyph d + 1 the digit d.
constexpr int32 kGlyphWidth = 8;
constexpr int32 kGlyphHeight = 13;
constexpr int32 kColonLeft = 92;
constexpr int32 kPointLeft = 100;
constexpr int32 kMarkWidth = 4;
constexpr int32 kSampleDigits = 8;

const BRect kEntryFrame(31, 14, 102, 32);
const BRect kEntryTextRect(5, 2, 68, 16);

struct Field {
    BPoint digits;
    BRect click_area;
    BPoint entry_place;
};

// Fields 1 to 6: the visible range's start, end and length, the selection's start, end and
// length.
const Field kFields[] = {
    {{34, 18}, {34, 18, 100, 34}, {31, 14}},    {{109, 18}, {106, 14, 177, 32}, {106, 14}},
    {{184, 18}, {181, 14, 252, 32}, {181, 14}}, {{34, 41}, {31, 37, 102, 55}, {31, 37}},
    {{109, 41}, {106, 37, 177, 55}, {106, 37}}, {{184, 41}, {181, 37, 252, 55}, {181, 37}},
};
constexpr int32 kFieldCount = int32(sizeof(kFields) / sizeof(kFields[0]));

// A time split for display: whole minutes, seconds of the minute, milliseconds truncated.
struct TimeParts {
    int64 minutes;
    int32 seconds;
    int32 milliseconds;
};

// With a frequency of 44100, 2877525 frames are 65.25 s: 1 minute, 5 seconds, 250 milliseconds. A
// frequency of zero or less gives zeros instead of a division by zero.
TimeParts SplitTime(int64 frames) {
    const double frequency = Pool.frequency;
    const double t = frequency > 0 ? double(frames) / frequency : 0;
    const int64 s = int64(t);
    return {s / 60, int32(s % 60), int32((t - double(s)) * 1000)};
}

bool HasSelection() {
    return Pool.selection != NONE;
}

// The number a field shows.
int64 FieldValue(int32 field) {
    switch (field) {
    case 1:
        return Pool.l_pointer;
    case 2:
        return Pool.r_pointer;
    case 3:
        return Pool.r_pointer - Pool.l_pointer + 1;
    case 4:
        return Pool.pointer;
    case 5:
        return Pool.r_sel_pointer;
    case 6:
        // Without a selection r_sel_pointer may be 0, and the formula would give a negative
        // length, -499 for a cursor at 500.
        return HasSelection() ? Pool.r_sel_pointer - Pool.pointer + 1 : 0;
    default:
        return 0;
    }
}

// The visible length or the selection length set from a field: the range keeps its start and
// is moved back when it would pass the document's end.
bool SetLength(int64 length, int64 start, int64* first, int64* last) {
    if (length <= 0)
        return false;
    *first = start;
    *last = start + length - 1;
    // With size 1000, start 900 and length 200 the end would be 1099, so the range becomes 801 to
    // 1000 and keeps its length. SetDigits caps the length at the size, so the start stays above
    // 0.
    if (*last > Pool.size) {
        *last = Pool.size;
        *first = Pool.size - length + 1;
    }
    return true;
}

void SelectBothIfNone() {
    if (Pool.selection == NONE)
        Pool.selection = BOTH;
}

void SetSelectionLength(int64 length) {
    int64 first = Pool.pointer;
    int64 last = Pool.r_sel_pointer;
    if (!SetLength(length, Pool.pointer, &first, &last))
        return;
    Pool.pointer = first;
    Pool.r_sel_pointer = last;
    SelectBothIfNone();
}

} // namespace

PointersView::PointersView(BRect frame)
    : BView(frame, "Pointers view", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, B_WILL_DRAW),
      digits_bitmap(LoadRunTimeImage("SmallDigits.png")) {
    SetViewColor(B_TRANSPARENT_COLOR);
    entry = new EntryView(kEntryFrame, kEntryTextRect, this);
    AddChild(entry);
    entry->Hide();
}

// Defined here because deleting the unique_ptr members needs the complete BBitmap type, which the
// header only forward-declares.
PointersView::~PointersView() = default;

void PointersView::AttachedToWindow() {
    if (background_bitmap == nullptr)
        background_bitmap = LoadRunTimeImage("PointerView.png");
    if (background_bitmap != nullptr)
        SetViewBitmap(background_bitmap.get());
}

void PointersView::Draw(BRect) {
    if (Pool.channels == 0)
        return;
    for (int32 field = 1; field <= kFieldCount; field++) {
        // The selection's end is left blank without a selection, while its start still shows the
        // cursor and its length 0.
        if (field == 5 && !HasSelection())
            continue;
        const BPoint place = kFields[field - 1].digits;
        DrawDigits(place.x, place.y, (unsigned long)uint32(FieldValue(field)));
    }
}

void PointersView::DrawGlyph(int32 left, int32 width, float x, float y) {
    // BRect sides are inclusive, hence the -1: a glyph 8 wide covers x to x + 7. Source and target
    // have equal sizes, so nothing is scaled.
    DrawBitmap(digits_bitmap.get(), BRect(left, 0, left + width - 1, kGlyphHeight - 1),
               BRect(x, y, x + width - 1, y + kGlyphHeight - 1));
}

// A digit, or the blank glyph in its place.
void PointersView::DrawDigit(uint32 digit, bool blank, float x, float y) {
    // Taking the last digit here lets callers pass a whole number: 37 seconds divided by 10 gives
    // the 3, and 37 itself the 7. Digit 7 is cut from column 64.
    DrawGlyph(blank ? 0 : kGlyphWidth * int32(digit % 10 + 1), kGlyphWidth, x, y);
}

void PointersView::DrawDigits(unsigned long x, unsigned long y, unsigned long value) {
    if (digits_bitmap == nullptr)
        return;
    const BPoint at(float(x), float(y) + Bounds().top);
    if (Prefs.display_time == kSamplesMode)
        DrawFrameCount(uint32(value), at);
    else if (Prefs.display_time == kTimeMode)
        DrawTime(uint32(value), at);
}

// Eight places from the tens of millions down, leading zeros blank, the units always shown.
void PointersView::DrawFrameCount(uint32 value, BPoint at) {
    uint32 divisor = 10000000;
    bool leading = true;
    for (int32 place = 0; place < kSampleDigits; place++, divisor /= 10) {
        const uint32 digit = value / divisor % 10;
        // Once a place is non-zero, leading stays false. The test divisor > 1 keeps the units:
        // 1234 shows four blanks and 1234, and 0 shows seven blanks and a 0.
        leading = leading && digit == 0 && divisor > 1;
        DrawDigit(digit, leading, at.x + float(kGlyphWidth * place), at.y);
    }
}

// Minutes (the tens blank when 0), colon, seconds, point, milliseconds.
void PointersView::DrawTime(uint32 value, BPoint at) {
    const TimeParts time = SplitTime(value);
    const uint32 tens_of_minutes = uint32(time.minutes / 10 % 10);
    // Digits take 8 pixels and marks 4, so the whole time is 64 wide, as wide as the eight places
    // of a frame count.
    DrawDigit(tens_of_minutes, tens_of_minutes == 0, at.x, at.y);
    DrawDigit(uint32(time.minutes % 10), false, at.x + 8, at.y);
    DrawGlyph(kColonLeft, kMarkWidth, at.x + 16, at.y);
    DrawDigit(uint32(time.seconds / 10), false, at.x + 20, at.y);
    DrawDigit(uint32(time.seconds), false, at.x + 28, at.y);
    DrawGlyph(kPointLeft, kMarkWidth, at.x + 36, at.y);
    DrawDigit(uint32(time.milliseconds / 100), false, at.x + 40, at.y);
    DrawDigit(uint32(time.milliseconds / 10), false, at.x + 48, at.y);
    DrawDigit(uint32(time.milliseconds), false, at.x + 56, at.y);
}

bool PointersView::ShowsTime() {
    return Prefs.display_time == kTimeMode;
}

void PointersView::FormatValue(int64 value, char* text, size_t size) {
    if (ShowsTime()) {
        const TimeParts time = SplitTime(value);
        snprintf(text, size, "%lld:%d.%03d", (long long)time.minutes, time.seconds,
                 time.milliseconds);
    } else {
        snprintf(text, size, "%lld", (long long)value);
    }
}

void PointersView::MouseDown(BPoint where) {
    if (Pool.size == 0)
        return;
    int32 buttons = B_PRIMARY_MOUSE_BUTTON;
    // The current message tells which button was pressed; without one the press counts as primary.
    if (BMessage* message = Window()->CurrentMessage())
        message->FindInt32("buttons", &buttons);
    if (buttons & B_SECONDARY_MOUSE_BUTTON) {
        ShowModeMenu(where);
        return;
    }
    for (int32 field = 1; field <= kFieldCount; field++) {
        if (kFields[field - 1].click_area.Contains(where)) {
            StartEditing(field);
            return;
        }
    }
    entry->MakeFocus(false);
}

void PointersView::ShowModeMenu(BPoint where) {
    BPopUpMenu menu("", true, false, B_ITEMS_IN_COLUMN);
    // Indexed by mode, so the order must match kSamplesMode and kTimeMode.
    const char* keys[] = {"SAMPLES", "TIME"};
    for (int32 mode = kSamplesMode; mode <= kTimeMode; mode++) {
        auto* message = new BMessage(kSetTimeDisplay);
        message->AddInt32("time", mode);
        auto* item = new BMenuItem(Language.get(keys[mode]), message);
        item->SetMarked(Prefs.display_time == mode);
        menu.AddItem(item);
    }
    BMenuItem* chosen = menu.Go(ConvertToScreen(where));
    // The chosen item belongs to the menu on this stack, so its message is posted before the menu
    // goes.
    if (chosen != nullptr)
        Window()->PostMessage(chosen->Message());
}

void PointersView::StartEditing(int32 field) {
    // SetDigits later goes by this number to know what the typed value means.
    edit_field = field;
    entry->value = FieldValue(field);
    char text[64];
    FormatValue(entry->value, text, sizeof(text));
    entry->SetText(text);
    entry->Open(kFields[field - 1].entry_place);
}

bool PointersView::IsEditing() const {
    return entry->IsFocus();
}

void PointersView::CancelEditingUnlessAt(BPoint window_where) {
    if (IsEditing() && !entry->Bounds().Contains(entry->ConvertFromWindow(window_where)))
        entry->MakeFocus(false);
}

void PointersView::SetDigits(long long v) {
    const int64 size = Pool.size;
    // Typed values are held between 0 and the size. A start not below the end, or an end not above
    // the start, is then ignored.
    const int64 value = v < 0 ? 0 : (v > size ? size : v);
    switch (edit_field) {
    case 1:
        if (value < Pool.r_pointer)
            Pool.l_pointer = value;
        break;
    case 2:
        if (value > Pool.l_pointer)
            Pool.r_pointer = value;
        break;
    case 3:
        SetLength(value, Pool.l_pointer, &Pool.l_pointer, &Pool.r_pointer);
        break;
    case 4:
        Pool.pointer = value;
        // A start past the selection's end leaves only a cursor.
        if (value > Pool.r_sel_pointer) {
            Pool.selection = NONE;
            Pool.r_sel_pointer = 0;
        }
        break;
    case 5:
        Pool.r_sel_pointer = value;
        // An end typed before the start swaps the two: with the start at 500, typing 200 selects
        // 200 to 500.
        if (value < Pool.pointer) {
            Pool.r_sel_pointer = int64(Pool.pointer);
            Pool.pointer = value;
        }
        SelectBothIfNone();
        break;
    case 6:
        SetSelectionLength(value);
        break;
    default:
        return;
    }
    Pool.SelectionChanged(Window());
}
