#pragma once

#include <TextView.h>

class PointersView;

// The one-line field over a read-out of the pointers panel. It takes digits, ":" and "." and
// the editing keys; Enter or Tab hands the typed value to its owner, Escape drops it. Keys with
// Ctrl or Alt go on to the window's key bindings; no other key reaches them while it is open.
class EntryView : public BTextView {
public:
    EntryView(BRect frame, BRect text_rect, PointersView* owner);

    void Draw(BRect update_rect) override;
    void MakeFocus(bool focus = true) override;
    void KeyDown(const char* bytes, int32 count) override;

    // Shows the field with its top left at `place` and gives it the keyboard; losing the
    // keyboard hides it.
    void Open(BPoint place);
    // Reads the text in the current display mode into value and writes it back from value.
    void ConvertToPointer();

    int64 value = 0;

private:
    static bool IsEditingKey(char key);
    bool IsBindingKey() const;

    PointersView* const owner;
};
