/*
 * Keeps UTF-8 text in a buffer and lets the user edit, select and scroll it. Keys, the clipboard
 * and code change the text through InsertText and DeleteText, which also shift the anchor and
 * caret and mark the layout as out of date. Layout() rebuilds it when next asked, and geometry,
 * scrolling and drawing read their positions from it. Disallowed characters are filtered by Type
 * and Paste, before the text reaches InsertText.
 */
#include <TextView.h>

#include <Control.h>
#include <DisplayServer.h>
#include <Window.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// An int32 field of the message being handled, else the fallback.
int32 CurrentField(const BWindow* window, const char* name, int32 fallback) {
    int32 value = fallback;
    BMessage* message = window != nullptr ? window->CurrentMessage() : nullptr;
    if (message != nullptr)
        message->FindInt32(name, &value);
    return value;
}

uint32 HeldModifiers(const BWindow* window) {
    // The modifiers in the message belong to the moment of the event; the live state may have
    // changed since and serves only when there is no such field.
    return uint32(CurrentField(window, "modifiers", int32(modifiers())));
}

bool IsPrintable(char byte) {
    // The cast keeps bytes from 0x80 up, negative where char is signed, from failing the test
    // against B_SPACE.
    return uint8(byte) >= B_SPACE && byte != B_DELETE;
}

int32 TextLengthOf(const char* text) {
    return text != nullptr ? int32(strlen(text)) : 0;
}

} // namespace

BTextView::BTextView(BRect frame, const char* name, BRect new_text_rect, uint32 resizing_mode,
                     uint32 flags)
    : BView(frame, name, resizing_mode, flags), text_rect(new_text_rect) {}

BTextView::BTextView(BRect frame, const char* name, BRect new_text_rect, const BFont* font,
                     const rgb_color* color, uint32 resizing_mode, uint32 flags)
    : BTextView(frame, name, new_text_rect, resizing_mode, flags) {
    SetFontAndColor(font, 0xffffffff, color);
}

BTextView::~BTextView() = default;

// The layout follows the view's font, which SetFont and SetFontSize change without telling
// the text view.
const TextLayout& BTextView::Layout() const {
    BFont font;
    GetFont(&font);
    // The text view's own setters clear layout_valid, but a font change shows only by comparing,
    // so both are checked here.
    if (!layout_valid || layout.Font() != font) {
        layout.Build(&buffer, font, text_rect, wrap, text_alignment);
        layout_valid = true;
    }
    return layout;
}

void BTextView::Relayout() {
    layout_valid = false;
    Invalidate();
}

// Text.

void BTextView::SetText(const char* text) {
    SetText(text, TextLengthOf(text));
}

void BTextView::SetText(const char* text, int32 length) {
    DeleteText(0, TextLength());
    InsertText(text, length, 0);
    // Inserting at 0 has pushed the anchor and caret to the end of the new text; this brings them
    // back to the start.
    SetSelection(0, 0);
    if (Bounds().LeftTop() != B_ORIGIN)
        ScrollTo(B_ORIGIN);
}

void BTextView::Insert(const char* text) {
    Insert(text, TextLengthOf(text));
}

void BTextView::Insert(const char* text, int32 length) {
    Insert(SelectionStart(), text, length);
}

void BTextView::Insert(int32 offset, const char* text, int32 length) {
    InsertText(text, length, offset);
}

void BTextView::Delete() {
    Delete(SelectionStart(), SelectionEnd());
}

void BTextView::Delete(int32 start, int32 end) {
    DeleteText(start, end);
}

void BTextView::InsertText(const char* text, int32 length, int32 offset) {
    // Only what the limit leaves room for goes in, cut at a whole character: with a limit of 10
    // and 8 bytes held, a three-byte character is left out entirely.
    length = TextBuffer::WholeCharacters(text, length, max_bytes - TextLength());
    if (length <= 0)
        return;
    offset = buffer.Snap(offset);
    buffer.Insert(offset, text, length);
    // An insertion at an end of the selection pushes that end along: inserting 3 bytes at 2 turns
    // the selection 2 to 5 into 5 to 8, and inserting them at 4 turns it into 2 to 8.
    if (anchor >= offset)
        anchor += length;
    if (caret >= offset)
        caret += length;
    Relayout();
}

void BTextView::DeleteText(int32 from, int32 to) {
    from = buffer.Snap(from);
    to = buffer.Snap(to);
    if (from >= to)
        return;
    buffer.Remove(from, to);
    auto follow = [from, to](int32 offset) {
        // Removing 3 to 7 moves offset 9 to 5, pulls 5 back to 3 and leaves 2 alone.
        return offset >= to ? offset - (to - from) : std::min(offset, from);
    };
    anchor = follow(anchor);
    caret = follow(caret);
    Relayout();
}

// Selection.

void BTextView::Select(int32 start, int32 end) {
    start = buffer.Snap(start);
    end = buffer.Snap(end);
    SetSelection(std::min(start, end), std::max(start, end));
}

void BTextView::SelectAll() {
    Select(0, TextLength());
}

void BTextView::GetSelection(int32* start, int32* end) const {
    if (start != nullptr)
        *start = SelectionStart();
    if (end != nullptr)
        *end = SelectionEnd();
}

// Takes the ends as given: the anchor may lie after the caret, as when dragging backwards. Equal
// ends mean a bare caret.
void BTextView::SetSelection(int32 new_anchor, int32 new_caret) {
    if (new_anchor == anchor && new_caret == caret)
        return;
    anchor = new_anchor;
    caret = new_caret;
    Invalidate();
}

void BTextView::FindWord(int32 offset, int32* from, int32* to) {
    buffer.FindWord(offset, from, to);
}

// The clipboard.

void BTextView::Cut() {
    if (!editable)
        return;
    Copy();
    Delete();
    ScrollToSelection();
}

void BTextView::Copy() {
    if (!HasSelection())
        return;
    std::string selected(Text() + SelectionStart(), size_t(SelectionEnd() - SelectionStart()));
    DisplayServer::Get()->SetClipboardText(selected.c_str());
}

void BTextView::Paste() {
    if (!editable)
        return;
    // Filtering comes first, so that disallowed characters take up no room.
    std::string pasted = AllowedPart(DisplayServer::Get()->ClipboardText());
    // The selection is about to go, so its bytes count as free: limit 10, 8 bytes held and 3
    // selected leave room for 5. If nothing fits, the selection stays.
    int32 room = max_bytes - TextLength() + (SelectionEnd() - SelectionStart());
    int32 fitting = TextBuffer::WholeCharacters(pasted.c_str(), int32(pasted.size()), room);
    if (fitting > 0)
        ReplaceSelection(pasted.c_str(), fitting);
}

void BTextView::Clear() {
    Delete();
}

bool BTextView::AcceptsPaste() {
    return editable && !DisplayServer::Get()->ClipboardText().empty();
}

// Settings.

void BTextView::MakeEditable(bool make_editable) {
    editable = make_editable;
    Invalidate();
}

void BTextView::MakeSelectable(bool make_selectable) {
    selectable = make_selectable;
    Invalidate();
}

void BTextView::SetTextRect(BRect rect) {
    text_rect = rect;
    Relayout();
}

void BTextView::SetAlignment(alignment align) {
    text_alignment = align;
    Relayout();
}

void BTextView::SetWordWrap(bool do_wrap) {
    wrap = do_wrap;
    Relayout();
}

void BTextView::SetMaxBytes(int32 max) {
    max_bytes = std::max(max, int32(0));
    // The cut lands on the start of a character, so up to three more bytes may go than the limit
    // asks.
    if (TextLength() > max_bytes)
        DeleteText(TextBuffer::WholeCharacters(Text(), TextLength(), max_bytes), TextLength());
}

void BTextView::DisallowChar(uint32 character) {
    disallowed.insert(character);
}

void BTextView::AllowChar(uint32 character) {
    disallowed.erase(character);
}

void BTextView::SetFontAndColor(const BFont* font, uint32 mode, const rgb_color* color) {
    if (font != nullptr)
        SetFont(font, mode);
    if (color != nullptr)
        text_color = *color;
    Relayout();
}

// Geometry.

float BTextView::LineHeight(int32) const {
    return Layout().LineHeight();
}

int32 BTextView::CountLines() const {
    return Layout().CountLines();
}

int32 BTextView::LineAt(int32 offset) const {
    return Layout().LineOf(buffer.Snap(offset));
}

BPoint BTextView::PointAt(int32 offset, float* height) const {
    const TextLayout& lines = Layout();
    offset = buffer.Snap(offset);
    if (height != nullptr)
        *height = lines.LineHeight();
    return BPoint(lines.XOf(offset), lines.LineTop(lines.LineOf(offset)));
}

int32 BTextView::OffsetAt(BPoint point) const {
    return Layout().OffsetAt(point);
}

// Sideways the caret stays within the text rectangle's width, and the text never scrolls
// further than its right end needs; up and down the caret's line stays within the bounds.
void BTextView::ScrollToOffset(int32 offset) {
    float line_height = 0;
    BPoint point = PointAt(offset, &line_height);
    BRect bounds = Bounds();
    BPoint scroll = bounds.LeftTop();
    if (point.x < scroll.x + text_rect.left)
        scroll.x = point.x - text_rect.left;
    else if (point.x > scroll.x + text_rect.right)
        scroll.x = point.x - text_rect.right;
    // The upper bound also pulls the view back after text was deleted: with the text ending at 121
    // and the rectangle's right edge at 101, scroll.x is at most 20; a text that fits gives 0.
    scroll.x = std::clamp(scroll.x, 0.0f, std::max(0.0f, Layout().Right() - text_rect.right));
    float line_bottom = point.y + line_height - 1;
    if (point.y < scroll.y + text_rect.top)
        scroll.y = point.y - text_rect.top;
    else if (line_bottom > scroll.y + bounds.Height())
        scroll.y = line_bottom - bounds.Height();
    scroll.y = std::max(scroll.y, 0.0f);
    if (scroll != bounds.LeftTop())
        ScrollTo(scroll);
}

void BTextView::ScrollToSelection() {
    ScrollToOffset(caret);
}

// Focus and input.

void BTextView::MakeFocus(bool focus) {
    if (focus == IsFocus())
        return;
    BView::MakeFocus(focus);
    // A change of focus ends a drag in progress.
    selecting = false;
    Invalidate();
}

void BTextView::MouseDown(BPoint where) {
    if (!editable && !selectable)
        return;
    // The focus comes first because an override of MakeFocus may select the whole text, as
    // TextControlInput's does; the click below then sets its own selection over that.
    if (!IsFocus())
        MakeFocus(true);
    if (!selectable)
        return;
    int32 offset = OffsetAt(where);
    if (HeldModifiers(Window()) & B_SHIFT_KEY) {
        SetSelection(anchor, offset);
    } else if (CurrentField(Window(), "clicks", 1) >= 2) {
        // Both ends start at the offset, so an override of FindWord that sets neither leaves a
        // bare caret there.
        int32 from = offset;
        int32 to = offset;
        FindWord(offset, &from, &to);
        SetSelection(from, to);
    } else {
        SetSelection(offset, offset);
    }
    selecting = true;
    // Asks for pointer events outside the view too, until the button is released, so that MouseUp
    // arrives and ends the drag.
    SetMouseEventMask(B_POINTER_EVENTS);
}

void BTextView::MouseMoved(BPoint where, uint32, const BMessage*) {
    if (!selecting)
        return;
    int32 offset = OffsetAt(where);
    SetSelection(anchor, offset);
    ScrollToOffset(offset);
}

void BTextView::MouseUp(BPoint) {
    selecting = false;
}

// The order of the tests decides. Command is checked first so that a shortcut is not typed as a
// letter; more than one byte means a character outside ASCII; a refused Return falls through to
// MoveCaret, which does not know it, and so goes up the handler chain.
void BTextView::KeyDown(const char* bytes, int32 count) {
    if (bytes == nullptr || count <= 0) {
        BView::KeyDown(bytes, count);
        return;
    }
    uint32 held = HeldModifiers(Window());
    bool used = false;
    if (held & B_COMMAND_KEY)
        used = count == 1 && HandleCommandKey(bytes[0]);
    else if (count > 1 || IsPrintable(bytes[0]))
        used = editable && Type(bytes, count);
    else if (bytes[0] == B_BACKSPACE || bytes[0] == B_DELETE)
        used = editable && DeleteCharacter(bytes[0] == B_DELETE);
    else if (bytes[0] == B_RETURN && TakesCharacter('\n'))
        used = Type("\n", 1);
    else if (bytes[0] == B_TAB)
        used = TakesCharacter('\t') ? Type("\t", 1) : MoveFocus(!(held & B_SHIFT_KEY));
    else
        used = MoveCaret(bytes[0], (held & B_SHIFT_KEY) != 0);
    if (!used)
        BView::KeyDown(bytes, count);
}

// Copy, cut and paste count as used even when they change nothing, so these keys go no further up
// the chain.
bool BTextView::HandleCommandKey(char key) {
    switch (std::tolower(uint8(key))) {
    case 'a':
        if (!selectable)
            return false;
        SelectAll();
        return true;
    case 'c':
        Copy();
        return true;
    case 'x':
        Cut();
        return true;
    case 'v':
        Paste();
        return true;
    default:
        return false;
    }
}

void BTextView::MessageReceived(BMessage* message) {
    switch (message->what) {
    case B_CUT:
        Cut();
        break;
    case B_COPY:
        Copy();
        break;
    case B_PASTE:
        Paste();
        break;
    case B_SELECT_ALL:
        SelectAll();
        break;
    default:
        BView::MessageReceived(message);
        break;
    }
}

bool BTextView::IsAllowed(uint32 character, char first_byte) const {
    auto refused = [this](uint32 value) { return disallowed.find(value) != disallowed.end(); };
    // Below 0x80 the value and the byte are the same, so one look is enough. For é the value is
    // 0xE9 and the first byte 0xC3; disallowing either refuses it.
    return !refused(character) && (character < 0x80 || !refused(uint8(first_byte)));
}

bool BTextView::TakesCharacter(char character) const {
    return editable && IsAllowed(uint8(character), character);
}

std::string BTextView::AllowedPart(const std::string& text) const {
    std::string allowed;
    for (int32 offset = 0; offset < int32(text.size());) {
        int32 size = 0;
        uint32 character =
            TextBuffer::DecodeCharacter(text.c_str() + offset, int32(text.size()) - offset, &size);
        // The bytes are copied as they came, so Type can compare the result with its input to
        // learn whether anything was dropped.
        if (IsAllowed(character, text[size_t(offset)]))
            allowed.append(text, size_t(offset), size_t(size));
        offset += size;
    }
    return allowed;
}

// A typed key goes in whole or not at all. It is still taken when refused, so that a
// disallowed character never reaches the handlers above.
bool BTextView::Type(const char* bytes, int32 count) {
    std::string typed(bytes, strnlen(bytes, size_t(count)));
    // The selection will be replaced: with a limit of 10, a full text and one byte selected, one
    // typed byte still fits (10 − 1 + 1).
    bool fits =
        TextLength() - (SelectionEnd() - SelectionStart()) + int32(typed.size()) <= max_bytes;
    if (fits && AllowedPart(typed) == typed)
        ReplaceSelection(typed.c_str(), int32(typed.size()));
    return true;
}

void BTextView::ReplaceSelection(const char* text, int32 length) {
    int32 start = SelectionStart();
    DeleteText(start, SelectionEnd());
    int32 before = TextLength();
    InsertText(text, length, start);
    // The caret goes after what really went in, since InsertText may shorten the text or be
    // overridden to refuse it.
    int32 end = start + TextLength() - before;
    SetSelection(end, end);
    ScrollToSelection();
}

bool BTextView::DeleteCharacter(bool forward) {
    if (HasSelection())
        DeleteText(SelectionStart(), SelectionEnd());
    else if (forward)
        DeleteText(caret, buffer.Next(caret));
    else
        DeleteText(buffer.Previous(caret), caret);
    ScrollToSelection();
    return true;
}

bool BTextView::MoveFocus(bool forward) {
    BView* next = BControl::NextNavigable(Window(), this, forward);
    // With nowhere to go, Tab still counts as used.
    if (next == nullptr || next == this)
        return true;
    // Letting go first gives an override its chance to act on the loss, such as a TextControlInput
    // committing its text, before the next view takes the focus.
    MakeFocus(false);
    next->MakeFocus(true);
    return true;
}

bool BTextView::MoveCaret(char key, bool extend) {
    if (!editable && !selectable)
        return false;
    int32 target = CaretTarget(key, extend);
    if (target < 0)
        return false;
    SetSelection(extend ? anchor : target, target);
    ScrollToSelection();
    return true;
}

// Where a key moves the caret, or −1 for a key that does not move it. Left and Right without
// Shift first collapse a selection to its edge.
int32 BTextView::CaretTarget(char key, bool extend) const {
    const TextLayout& lines = Layout();
    int32 line = lines.LineOf(caret);
    switch (key) {
    case B_LEFT_ARROW:
        return HasSelection() && !extend ? SelectionStart() : buffer.Previous(caret);
    case B_RIGHT_ARROW:
        return HasSelection() && !extend ? SelectionEnd() : buffer.Next(caret);
    case B_UP_ARROW:
        if (line == 0)
            return 0;
        // The caret's x is looked up again for each key; no column is kept from one press to the
        // next.
        return lines.OffsetAt(BPoint(lines.XOf(caret), lines.LineTop(line - 1)));
    case B_DOWN_ARROW:
        if (line == lines.CountLines() - 1)
            return TextLength();
        return lines.OffsetAt(BPoint(lines.XOf(caret), lines.LineTop(line + 1)));
    case B_HOME:
        return lines.LineAt(line).start;
    case B_END:
        return lines.CaretEnd(line);
    default:
        return -1;
    }
}

// Drawing: the view colour is the background; the selection is shown, and the caret drawn,
// only while the view has the focus.

void BTextView::Draw(BRect update_rect) {
    const TextLayout& lines = Layout();
    // The helpers each change the high colour, which PopState restores. The selection is filled
    // before the lines are drawn, so that the text lies on top of it.
    PushState();
    bool focused = IsFocus();
    if (focused && selectable && HasSelection())
        DrawSelection(lines);
    DrawLines(lines, update_rect);
    if (focused && editable && !HasSelection())
        DrawCaret(lines);
    PopState();
}

void BTextView::DrawSelection(const TextLayout& lines) {
    SetHighColor(tint_color(ViewColor(), B_HIGHLIGHT_BACKGROUND_TINT));
    int32 first = lines.LineOf(SelectionStart());
    int32 last = lines.LineOf(SelectionEnd());
    for (int32 line = first; line <= last; line++) {
        float left = line == first ? lines.XOf(SelectionStart()) : lines.LineAt(line).left;
        // A selection that goes on past a line's end takes in the rest of the line.
        float right = line == last ? lines.XOf(SelectionEnd()) - 1
                                   : std::max(text_rect.right, lines.XOf(lines.LineAt(line).end));
        float top = lines.LineTop(line);
        // Where the selection ends at the very start of its last line, the right edge falls one
        // short of the left, and nothing is filled.
        if (right >= left)
            FillRect(BRect(left, top, right, top + lines.LineHeight() - 1));
    }
}

void BTextView::DrawLines(const TextLayout& lines, BRect update_rect) {
    SetHighColor(text_color);
    int32 last = lines.LineAtY(update_rect.bottom);
    // Only the lines the update rectangle touches are drawn; the offsets of a run are bytes into
    // Text(), which DrawString takes with a length.
    for (int32 line = lines.LineAtY(update_rect.top); line <= last; line++) {
        float baseline = lines.Baseline(line);
        lines.ForEachRun(line, [&](int32 from, int32 to, float x) {
            DrawString(Text() + from, to - from, BPoint(x, baseline));
        });
    }
}

void BTextView::DrawCaret(const TextLayout& lines) {
    float x = lines.XOf(caret);
    float top = lines.LineTop(lines.LineOf(caret));
    SetHighColor(text_color);
    // Both end points are drawn, hence the − 1: top 30 and height 15 cover rows 30 to 44.
    StrokeLine(BPoint(x, top), BPoint(x, top + lines.LineHeight() - 1));
}
