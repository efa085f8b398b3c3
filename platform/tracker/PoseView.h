#pragma once

#include <DirectoryModel.h>
#include <TypeAhead.h>

#include <View.h>

#include <set>
#include <string>
#include <vector>

class BRefFilter;
class BScrollBar;

// The list of a file panel: one row per entry of a folder under a header of columns (Name, Size,
// Modified), folders first, each with an icon. A click on a column's header sorts by it, a
// second click the other way. The user selects with clicks (Shift for a range and Command for
// one more, when several may be selected), the arrow keys, Home and End, and by typing the start
// of a name. The view tells its window what the user did by posting kSelectionChanged,
// kOpenSelection (a double click or Return) and kOpenParent (Backspace, or Up with Command or
// Alt); changes made from code post nothing.
class PoseView : public BView {
public:
    static constexpr uint32 kSelectionChanged = 'PVsc';
    static constexpr uint32 kOpenSelection = 'PVop';
    static constexpr uint32 kOpenParent = 'PVpa';

    PoseView(BRect frame, bool multiple_selection);

    // Lists the folder; the entries selected before stay selected where they are still listed.
    // The result is the reading's, with an empty list on failure.
    status_t ShowFolder(const char* path, BRefFilter* filter);
    // Empties the list and the selection.
    void Clear();
    // The bars that scroll the view; their ranges follow the list.
    void SetScrollBars(BScrollBar* horizontal, BScrollBar* vertical);

    const DirectoryModel& Model() const { return model; }
    void SortBy(PoseColumn column, bool reverse);

    // The selected entries, in the shown order.
    std::vector<const FolderEntry*> Selection() const;
    bool IsSelected(int32 index) const;
    void Select(int32 index);
    void DeselectAll();

    // Where things are, in the view's coordinates: a row of the list, the header of a column.
    BRect RowFrame(int32 index) const;
    BRect HeaderFrame(PoseColumn column) const;
    // The row under a point, or −1 (the header, or below the last row).
    int32 IndexAt(BPoint where) const;

    void AttachedToWindow() override;
    void Draw(BRect update_rect) override;
    void MouseDown(BPoint where) override;
    void KeyDown(const char* bytes, int32 count) override;
    void FrameResized(float new_width, float new_height) override;
    void MessageReceived(BMessage* message) override;

private:
    struct ColumnSpan {
        float left;
        float right;
    };

    ColumnSpan Span(PoseColumn column) const;
    float ContentWidth() const;
    float ContentHeight() const;
    void LayOutColumns();
    void UpdateScrollBars();
    void ScrollToRow(int32 index);
    void ScrollVertically(float top);

    void DrawHeader(BRect update_rect);
    void DrawHeaderCell(PoseColumn column, const char* label);
    void DrawRow(int32 index);
    void DrawCellText(const std::string& text, ColumnSpan span, float top, alignment align);

    bool IsSelected(const FolderEntry& entry) const;
    void ClickHeader(float x);
    void ClickRow(int32 index, uint32 modifier_keys);
    void SelectRange(int32 from, int32 to);
    void Toggle(int32 index);
    void MoveSelection(int32 step);
    void SelectByUser(int32 index);
    void SelectByTyping(const char* bytes, int32 count);
    void MoveFocus(bool forward);
    void Notify(uint32 code);
    // The field of the message being handled, or the fallback outside one.
    int32 CurrentInt32(const char* name, int32 fallback) const;
    bigtime_t CurrentTime() const;

    DirectoryModel model;
    std::set<std::string> selected;
    // The entry a selection by Shift or the arrow keys goes on from.
    std::string anchor;
    bool multiple_selection;
    TypeAhead type_ahead;
    BScrollBar* horizontal_bar = nullptr;
    BScrollBar* vertical_bar = nullptr;
    float row_height = 0;
    float header_height = 0;
    float baseline_offset = 0;
    float name_width = 0;
    float size_width = 0;
    float date_width = 0;
};
