#pragma once

#include <TextBuffer.h>
#include <TextLayout.h>
#include <View.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

// Text the user reads, selects and edits, in the view's font and one colour. The text is UTF-8;
// offsets count bytes, and a character of several bytes is one step for the caret, for deleting
// and for the byte limit. Lines wrap at the text rectangle's width unless word wrap is off; a
// view that does not wrap scrolls sideways to keep the caret in sight.
//
// The user types, deletes and moves the caret with the keyboard (Shift extends the selection,
// Command A, C, X and V select all, copy, cut and paste through the desktop clipboard), places
// the caret with a click, selects by dragging, selects a word with a double click and extends
// the selection with Shift and a click. Return types a newline and Tab a tab, unless the view
// disallows those characters: then Return goes up the handler chain and Tab moves the focus to
// the next navigable view (Shift+Tab to the previous one). Keys the view does not use go up the
// handler chain too, Command shortcuts among them.
//
// Disallowed characters and the byte limit hold for what the user types and pastes: a typed
// character that is disallowed or does not fit changes nothing, and a paste leaves out the
// disallowed characters and what does not fit. A character of several bytes is also refused
// when its first byte is disallowed, so that disallowing every value from 0 to 255 and then
// allowing a few keeps out all other characters. Changes made from code pass the byte limit
// only. Every change, the user's and the code's, goes through InsertText and DeleteText.
class BTextView : public BView {
public:
    BTextView(BRect frame, const char* name, BRect text_rect, uint32 resizing_mode, uint32 flags);
    // A null font keeps the plain font, a null colour black.
    BTextView(BRect frame, const char* name, BRect text_rect, const BFont* font,
              const rgb_color* color, uint32 resizing_mode, uint32 flags);
    ~BTextView() override;

    void Draw(BRect update_rect) override;
    void MouseDown(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* drag_message) override;
    void MouseUp(BPoint where) override;
    void KeyDown(const char* bytes, int32 count) override;
    void MakeFocus(bool focus = true) override;
    // B_CUT, B_COPY, B_PASTE and B_SELECT_ALL, as their keys do.
    void MessageReceived(BMessage* message) override;

    // Replaces the text, puts the caret at its start and scrolls back to it.
    void SetText(const char* text);
    void SetText(const char* text, int32 length);
    const char* Text() const { return buffer.Text(); }
    int32 TextLength() const { return buffer.Length(); }
    // Inserts at the start of the selection; the selection moves with the text after it.
    void Insert(const char* text);
    void Insert(const char* text, int32 length);
    void Insert(int32 offset, const char* text, int32 length);
    // Deletes the selection, or the given range.
    void Delete();
    void Delete(int32 start, int32 end);

    // Offsets are put in order and moved to the start of the character they fall in.
    virtual void Select(int32 start, int32 end);
    void SelectAll();
    void GetSelection(int32* start, int32* end) const;
    virtual void FindWord(int32 offset, int32* from, int32* to);

    // Cut and paste do nothing in a view that is not editable.
    virtual void Cut();
    virtual void Copy();
    virtual void Paste();
    // Deletes the selection without touching the clipboard.
    void Clear();
    // Whether the view is editable and the clipboard holds text.
    virtual bool AcceptsPaste();

    void MakeEditable(bool editable = true);
    bool IsEditable() const { return editable; }
    void MakeSelectable(bool selectable = true);
    bool IsSelectable() const { return selectable; }

    // In view coordinates. The lines start at its top; its width is where lines wrap.
    void SetTextRect(BRect rect);
    BRect TextRect() const { return text_rect; }
    void SetAlignment(alignment align);
    alignment Alignment() const { return text_alignment; }
    void SetWordWrap(bool wrap);
    bool DoesWordWrap() const { return wrap; }
    // A text longer than the new limit loses its end.
    void SetMaxBytes(int32 max);
    int32 MaxBytes() const { return max_bytes; }
    void DisallowChar(uint32 character);
    void AllowChar(uint32 character);

    // The font becomes the view's font (the whole font: there are no styled runs); a null
    // font or colour leaves that part as it is.
    void SetFontAndColor(const BFont* font, uint32 mode = 0xffffffff,
                         const rgb_color* color = nullptr);

    float LineHeight(int32 line = 0) const;
    int32 CountLines() const;
    int32 LineAt(int32 offset) const;
    // The top left of the character at offset (the caret's top), and the line's height.
    BPoint PointAt(int32 offset, float* height = nullptr) const;
    int32 OffsetAt(BPoint point) const;
    void ScrollToOffset(int32 offset);
    void ScrollToSelection();

protected:
    // Every insertion and deletion ends here. Subclasses may change or refuse what comes in
    // and pass the rest on; the text view's own versions change the text, move the selection
    // along and redraw. InsertText keeps to the byte limit.
    virtual void InsertText(const char* text, int32 length, int32 offset);
    virtual void DeleteText(int32 from, int32 to);

private:
    // The layout for the current text, settings and font, built again when one has changed.
    const TextLayout& Layout() const;
    // Builds the layout again before its next use, and redraws.
    void Relayout();
    // The anchor stays where a selection began; the caret is the end that moves.
    void SetSelection(int32 new_anchor, int32 new_caret);
    int32 SelectionStart() const { return std::min(anchor, caret); }
    int32 SelectionEnd() const { return std::max(anchor, caret); }
    bool HasSelection() const { return anchor != caret; }

    // What the user types and pastes. The key handlers return whether they used the key.
    bool IsAllowed(uint32 character, char first_byte) const;
    bool TakesCharacter(char character) const;
    std::string AllowedPart(const std::string& text) const;
    bool Type(const char* bytes, int32 count);
    void ReplaceSelection(const char* text, int32 length);
    bool DeleteCharacter(bool forward);
    bool MoveCaret(char key, bool extend);
    int32 CaretTarget(char key, bool extend) const;
    bool HandleCommandKey(char key);
    bool MoveFocus(bool forward);

    void DrawSelection(const TextLayout& layout);
    void DrawLines(const TextLayout& layout, BRect update_rect);
    void DrawCaret(const TextLayout& layout);

    TextBuffer buffer;
    BRect text_rect;
    rgb_color text_color = make_color(0, 0, 0);
    alignment text_alignment = B_ALIGN_LEFT;
    bool wrap = true;
    bool editable = true;
    bool selectable = true;
    int32 max_bytes = INT32_MAX;
    std::set<uint32> disallowed;
    int32 anchor = 0;
    int32 caret = 0;
    bool selecting = false;

    mutable TextLayout layout;
    mutable bool layout_valid = false;
};
