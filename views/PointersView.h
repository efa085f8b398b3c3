#pragma once

#include <View.h>

#include <memory>

class BBitmap;
class EntryView;

// The panel of six read-outs: the visible range's first and last frame and length above, the
// selection's start, end and length below, as frame counts or times after the display mode.
// Clicking a read-out opens an entry field over it; the secondary button switches the mode.
class PointersView : public BView {
public:
    explicit PointersView(BRect frame);
    ~PointersView() override;
    PointersView(const PointersView&) = delete;
    PointersView& operator=(const PointersView&) = delete;

    void AttachedToWindow() override;
    void Draw(BRect update_rect) override;
    void MouseDown(BPoint where) override;

    // Draws a value with the digit glyphs, its top left at (x, y).
    void DrawDigits(unsigned long x, unsigned long y, unsigned long value);
    // Applies a value typed into the field being edited to the visible range or the selection.
    void SetDigits(long long v);
    // While an entry field is open it keeps the keyboard; a click outside it (a point of the
    // window) cancels it.
    bool IsEditing() const;
    void CancelEditingUnlessAt(BPoint window_where);

    // Whether the numbers show times rather than frame counts.
    static bool ShowsTime();
    // The text of a value in the current display mode: "1234" or "1:5.250".
    static void FormatValue(int64 value, char* text, size_t size);

private:
    void ShowModeMenu(BPoint where);
    void StartEditing(int32 field);
    void DrawFrameCount(uint32 value, BPoint at);
    void DrawTime(uint32 value, BPoint at);
    void DrawDigit(uint32 digit, bool blank, float x, float y);
    void DrawGlyph(int32 left, int32 width, float x, float y);

    std::unique_ptr<BBitmap> digits_bitmap;
    std::unique_ptr<BBitmap> background_bitmap;
    EntryView* entry = nullptr;
    int32 edit_field = 0;
};
