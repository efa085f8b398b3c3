/*
 * Shows the entries held by a directory model as rows under a pinned header, and turns mouse and
 * key events into selection changes, sorting and messages to the window. Geometry comes from a few
 * sizes fixed in the constructor plus a name width that follows the view's width; drawing, hit
 * testing and scrolling all derive from them. The selection and its anchor are kept as entry
 * names, so they outlast sorting and rereading, while row numbers do not. User actions go through
 * methods that compare the selection before and after and post only a real change.
 */
#include <PoseView.h>

#include <PanelBevel.h>
#include <PoseIcon.h>
#include <PoseText.h>

#include <Control.h>
#include <ScrollBar.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kCellPadding = 6;
constexpr float kIconLeft = 4;
constexpr float kIconGap = 4;
constexpr float kMinNameWidth = 150;
constexpr float kSortMarkWidth = 12;

// The two arrays run in parallel: a label belongs to the column at the same index, so they must
// change together.
const PoseColumn kColumns[] = {PoseColumn::Name, PoseColumn::Size, PoseColumn::Modified};
const char* const kColumnLabels[] = {"Name", "Size", "Modified"};

void UpdateBar(BScrollBar* bar, float content, float visible, float step) {
    if (bar == nullptr)
        return;
    // The range is the distance the view can travel, not the content's size: 500 pixels of content
    // in a view of 200 give a range of 0 to 300 and a proportion of 0.4.
    bar->SetRange(0, std::max(0.0f, content - visible));
    bar->SetProportion(content > 0 ? std::min(1.0f, visible / content) : 1.0f);
    // A page step leaves one small step of overlap: with 200 visible and a step of 18 it moves
    // 182.
    bar->SetSteps(step, std::max(step, visible - step));
}

} // namespace

PoseView::PoseView(BRect frame, bool multiple_selection)
    : BView(frame, "PoseView", B_FOLLOW_ALL,
            B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS | B_FULL_UPDATE_ON_RESIZE),
      multiple_selection(multiple_selection) {
    SetViewColor(ui_color(B_DOCUMENT_BACKGROUND_COLOR));
    SetLowColor(ViewColor());
    font_height metrics;
    GetFontHeight(&metrics);
    float text_height = std::ceil(metrics.ascent + metrics.descent);
    // A row must hold the icon as well as the text, so with a small font the icon sets the height.
    row_height = std::max(text_height + 4, PoseIcon::kSize + 2);
    header_height = row_height + 2;
    baseline_offset =
        std::floor((row_height - metrics.ascent - metrics.descent) / 2) + metrics.ascent - 1;
    // Both fixed columns are measured from sample texts in the view's font, so the font has to be
    // settled before this point.
    size_width = std::ceil(StringWidth("1023 bytes")) + 2 * kCellPadding;
    date_width = std::ceil(StringWidth("0000-00-00 00:00")) + 2 * kCellPadding;
    // Comes last, because the name's width is what remains after the two widths above.
    LayOutColumns();
}

status_t PoseView::ShowFolder(const char* path, BRefFilter* filter) {
    status_t status = model.Read(path, filter);
    // Names that the new reading does not list are dropped here; after a failed reading the list
    // is empty, so the whole selection goes.
    std::erase_if(selected, [&](const std::string& name) { return model.IndexOf(name) < 0; });
    if (model.IndexOf(anchor) < 0)
        anchor.clear();
    type_ahead.Reset();
    // Needed after each reading, since the content's height depends on the number of entries.
    UpdateScrollBars();
    Invalidate();
    return status;
}

void PoseView::Clear() {
    model.Clear();
    selected.clear();
    anchor.clear();
    ScrollVertically(0);
    UpdateScrollBars();
    Invalidate();
}

void PoseView::SetScrollBars(BScrollBar* horizontal, BScrollBar* vertical) {
    horizontal_bar = horizontal;
    vertical_bar = vertical;
    UpdateScrollBars();
}

// The selection needs no update: it holds names, so the same entries stay selected in their new
// rows.
void PoseView::SortBy(PoseColumn column, bool reverse) {
    model.SortBy(column, reverse);
    Invalidate();
}

std::vector<const FolderEntry*> PoseView::Selection() const {
    std::vector<const FolderEntry*> entries;
    for (int32 index = 0; index < model.CountEntries(); index++) {
        if (IsSelected(index))
            entries.push_back(model.EntryAt(index));
    }
    return entries;
}

bool PoseView::IsSelected(int32 index) const {
    const FolderEntry* entry = model.EntryAt(index);
    return entry != nullptr && IsSelected(*entry);
}

bool PoseView::IsSelected(const FolderEntry& entry) const {
    return selected.count(entry.name) != 0;
}

// Replaces the whole selection and moves the anchor, without scrolling or posting. An index that
// has no entry leaves everything as it was.
void PoseView::Select(int32 index) {
    const FolderEntry* entry = model.EntryAt(index);
    if (entry == nullptr)
        return;
    selected = {entry->name};
    anchor = entry->name;
    Invalidate();
}

// The anchor is kept, so a later Shift click can still extend from it.
void PoseView::DeselectAll() {
    selected.clear();
    Invalidate();
}

// Columns are laid out from the left edge of the list: the name takes whatever the other two
// leave of the view, but never less than its minimum, past which the list scrolls sideways.
void PoseView::LayOutColumns() {
    // The added 1 turns the distance between edges into a count of pixels. With 80 and 120 for the
    // other columns, a view of 400 gives the name 200; a view of 300 would leave 100, so the
    // minimum of 150 applies and the content is 350 wide.
    name_width = std::max(kMinNameWidth, Bounds().Width() + 1 - size_width - date_width);
}

// Both ends are inclusive, hence the 1 taken from each right edge: the next column starts on the
// following pixel.
PoseView::ColumnSpan PoseView::Span(PoseColumn column) const {
    switch (column) {
    case PoseColumn::Name:
        return {0, name_width - 1};
    case PoseColumn::Size:
        return {name_width, name_width + size_width - 1};
    case PoseColumn::Modified:
        break;
    }
    return {name_width + size_width, ContentWidth() - 1};
}

float PoseView::ContentWidth() const {
    return name_width + size_width + date_width;
}

float PoseView::ContentHeight() const {
    return header_height + float(model.CountEntries()) * row_height;
}

BRect PoseView::RowFrame(int32 index) const {
    // An empty BRect is not valid, which is how ScrollToRow recognizes a row that does not exist.
    if (model.EntryAt(index) == nullptr)
        return BRect();
    float top = header_height + float(index) * row_height;
    BRect bounds = Bounds();
    // Widened to the visible area, so the highlight reaches both edges of the view even where the
    // columns end earlier.
    return BRect(std::min(bounds.left, 0.0f), top, std::max(bounds.right, ContentWidth() - 1),
                 top + row_height - 1);
}

BRect PoseView::HeaderFrame(PoseColumn column) const {
    ColumnSpan span = Span(column);
    // Follows the scroll position, which keeps the header in place while rows move.
    float top = Bounds().top;
    return BRect(span.left, top, span.right, top + header_height - 1);
}

int32 PoseView::IndexAt(BPoint where) const {
    // The first test rejects points on the pinned header even when a row lies beneath it; the
    // second keeps the index from going negative.
    if (where.y < Bounds().top + header_height || where.y < header_height)
        return -1;
    // With a header of 20 and rows of 18, y = 60 gives 40 / 18, rounded down to row 2.
    int32 index = int32(std::floor((where.y - header_height) / row_height));
    return index < model.CountEntries() ? index : -1;
}

void PoseView::UpdateScrollBars() {
    BRect bounds = Bounds();
    UpdateBar(vertical_bar, ContentHeight(), bounds.Height() + 1, row_height);
    UpdateBar(horizontal_bar, ContentWidth(), bounds.Width() + 1, row_height);
}

void PoseView::ScrollToRow(int32 index) {
    BRect frame = RowFrame(index);
    BRect bounds = Bounds();
    if (!frame.IsValid())
        return;
    // A row hidden by the header counts as out of view. With a header of 20 and rows of 18, row 5
    // has its top at 110, so scrolling to 90 puts it right below the header.
    if (frame.top < bounds.top + header_height)
        ScrollVertically(frame.top - header_height);
    else if (frame.bottom > bounds.bottom)
        ScrollVertically(frame.bottom - bounds.Height());
}

// Through the bar when there is one, so that it shows where the list is.
void PoseView::ScrollVertically(float top) {
    if (vertical_bar != nullptr)
        vertical_bar->SetValue(top);
    else
        ScrollTo(BPoint(Bounds().left, top));
}

void PoseView::AttachedToWindow() {
    UpdateScrollBars();
}

void PoseView::FrameResized(float, float) {
    // Must precede the scroll bars' update, which reads the content's width from the new layout.
    LayOutColumns();
    UpdateScrollBars();
}

// The rows scroll under the header, which stays at the top of what is shown.
void PoseView::Draw(BRect update_rect) {
    // An update that starts within the header gives a negative number, so it is raised to row 0.
    int32 first = std::max(0, int32(std::floor((update_rect.top - header_height) / row_height)));
    for (int32 index = first; index < model.CountEntries(); index++) {
        if (RowFrame(index).top > update_rect.bottom)
            break;
        DrawRow(index);
    }
    // Drawn after the rows so that it covers whatever part of them has scrolled beneath it.
    DrawHeader(update_rect);
}

void PoseView::DrawRow(int32 index) {
    const FolderEntry& entry = *model.EntryAt(index);
    BRect frame = RowFrame(index);
    PushState();
    rgb_color background =
        IsSelected(entry) ? tint_color(ViewColor(), B_HIGHLIGHT_BACKGROUND_TINT) : ViewColor();
    if (IsSelected(entry)) {
        SetHighColor(background);
        FillRect(frame);
    }
    // Text edges are blended against the low colour, so it has to match the row's background.
    SetLowColor(background);
    ColumnSpan name = Span(PoseColumn::Name);
    BPoint icon(name.left + kIconLeft, frame.top + std::floor((row_height - PoseIcon::kSize) / 2));
    if (entry.is_folder)
        PoseIcon::DrawFolder(this, icon);
    else
        PoseIcon::DrawFile(this, icon);
    // Takes off the padding that DrawCellText adds again: 4 + 16 + 4 - 6 = 18, so the text starts
    // at 24, four pixels after the icon.
    name.left += kIconLeft + PoseIcon::kSize + kIconGap - kCellPadding;
    SetHighColor(ui_color(B_DOCUMENT_TEXT_COLOR));
    DrawCellText(entry.name, name, frame.top, B_ALIGN_LEFT);
    if (!entry.is_folder)
        DrawCellText(PoseText::Size(entry.size), Span(PoseColumn::Size), frame.top, B_ALIGN_RIGHT);
    DrawCellText(PoseText::Date(entry.modified), Span(PoseColumn::Modified), frame.top,
                 B_ALIGN_LEFT);
    PopState();
}

void PoseView::DrawCellText(const std::string& text, ColumnSpan span, float top, alignment align) {
    // Padding is kept on both sides: a span from 0 to 99 leaves 88 pixels for text.
    float room = span.right - span.left + 1 - 2 * kCellPadding;
    std::string shown = PoseText::Fitted(this, text, room);
    float x = span.left + kCellPadding;
    if (align == B_ALIGN_RIGHT)
        x = span.right + 1 - kCellPadding - StringWidth(shown.c_str());
    DrawString(shown.c_str(), BPoint(x, top + baseline_offset));
}

void PoseView::DrawHeader(BRect update_rect) {
    BRect bounds = Bounds();
    // Skips the work when the area to redraw lies wholly below the header.
    if (update_rect.top > bounds.top + header_height - 1)
        return;
    PushState();
    rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
    SetHighColor(panel);
    FillRect(BRect(bounds.left, bounds.top, bounds.right, bounds.top + header_height - 1));
    for (size_t column = 0; column < std::size(kColumns); column++)
        DrawHeaderCell(kColumns[column], kColumnLabels[column]);
    PopState();
}

// A bevelled cell with its label; the column the list is sorted by has a triangle at its right
// that points up for the usual order and down for the reverse.
void PoseView::DrawHeaderCell(PoseColumn column, const char* label) {
    rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
    BRect cell = HeaderFrame(column);
    PanelBevel::Stroke(this, cell, panel, false);
    SetLowColor(panel);
    SetHighColor(ui_color(B_PANEL_TEXT_COLOR));
    ColumnSpan text_span = Span(column);
    // Room for the triangle is reserved in every column, so a label is cut the same way whether or
    // not its column is the sorted one.
    text_span.right -= kSortMarkWidth;
    DrawCellText(label, text_span, cell.top + 1, B_ALIGN_LEFT);
    if (column != model.SortColumn())
        return;
    float middle = std::floor((cell.top + cell.bottom) / 2);
    float left = cell.right - kSortMarkWidth + 2;
    // Y grows downwards, so the smaller value, middle - 2, makes the tip point up.
    float tip = model.IsReversed() ? middle + 2 : middle - 2;
    float base = model.IsReversed() ? middle - 1 : middle + 1;
    FillTriangle(BPoint(left, base), BPoint(left + 6, base), BPoint(left + 3, tip));
}

void PoseView::MouseDown(BPoint where) {
    if (!IsFocus())
        MakeFocus(true);
    if (where.y < Bounds().top + header_height) {
        ClickHeader(where.x);
        return;
    }
    int32 index = IndexAt(where);
    if (index < 0) {
        // A click below the last row clears the selection, and posts only if there was one to
        // clear.
        if (!selected.empty()) {
            DeselectAll();
            Notify(kSelectionChanged);
        }
        return;
    }
    bool double_click = CurrentInt32("clicks", 1) >= 2;
    // The second click of a double click leaves a selected row alone. Otherwise it would reduce a
    // selection of several to one, or with Command remove the row that the first click had just
    // added.
    if (!double_click || !IsSelected(index))
        ClickRow(index, uint32(CurrentInt32("modifiers", int32(modifiers()))));
    if (double_click && IsSelected(index))
        Notify(kOpenSelection);
}

void PoseView::ClickHeader(float x) {
    for (PoseColumn column : kColumns) {
        ColumnSpan span = Span(column);
        if (x < span.left || x > span.right)
            continue;
        // Only a click on the column already sorted in its usual order reverses it; another column
        // starts in its usual order, and a third click on the same one returns to it.
        bool reverse = column == model.SortColumn() && !model.IsReversed();
        SortBy(column, reverse);
        return;
    }
}

// Shift selects from the anchor to the row, Command adds or removes the row; both only where
// several may be selected.
void PoseView::ClickRow(int32 index, uint32 modifier_keys) {
    std::set<std::string> before = selected;
    int32 from = model.IndexOf(anchor);
    // Without a listed anchor there is no range to build, so the click is treated by the branches
    // below.
    if (multiple_selection && (modifier_keys & B_SHIFT_KEY) && from >= 0)
        SelectRange(from, index);
    else if (multiple_selection && (modifier_keys & B_COMMAND_KEY))
        Toggle(index);
    else
        Select(index);
    if (selected != before)
        Notify(kSelectionChanged);
}

// The anchor stays put, so successive Shift clicks pivot on it: from anchor 3, a click on 6
// selects 3 to 6, and one on 1 then selects 1 to 3.
void PoseView::SelectRange(int32 from, int32 to) {
    selected.clear();
    for (int32 index = std::min(from, to); index <= std::max(from, to); index++)
        selected.insert(model.EntryAt(index)->name);
    Invalidate();
}

void PoseView::Toggle(int32 index) {
    // Refers to the model's string, not the one in the set, so it remains usable after the erase
    // below.
    const std::string& name = model.EntryAt(index)->name;
    if (selected.erase(name) == 0)
        selected.insert(name);
    anchor = name;
    Invalidate();
}

void PoseView::KeyDown(const char* bytes, int32 count) {
    if (count < 1) {
        BView::KeyDown(bytes, count);
        return;
    }
    uint32 modifier_keys = uint32(CurrentInt32("modifiers", int32(modifiers())));
    bool command = modifier_keys & (B_COMMAND_KEY | B_CONTROL_KEY);
    // One row less than fit under the header, and at least 1: a view 200 high with a header of 20
    // and rows of 18 fits 10, so a page moves 9.
    int32 page = std::max(1, int32((Bounds().Height() + 1 - header_height) / row_height) - 1);
    switch (bytes[0]) {
    case B_UP_ARROW:
        if (command)
            Notify(kOpenParent);
        else
            MoveSelection(-1);
        break;
    case B_DOWN_ARROW:
        if (command)
            Notify(kOpenSelection);
        else
            MoveSelection(1);
        break;
    case B_PAGE_UP:
        MoveSelection(-page);
        break;
    case B_PAGE_DOWN:
        MoveSelection(page);
        break;
    case B_HOME:
        SelectByUser(0);
        break;
    case B_END:
        // In an empty list this is -1, which SelectByUser ignores.
        SelectByUser(model.CountEntries() - 1);
        break;
    case B_RETURN:
        Notify(kOpenSelection);
        break;
    case B_BACKSPACE:
        Notify(kOpenParent);
        break;
    case B_TAB:
        MoveFocus(!(modifier_keys & B_SHIFT_KEY));
        break;
    default:
        // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 character would be
        // negative there and fail the comparison with B_SPACE.
        if (uint8(bytes[0]) >= B_SPACE && bytes[0] != B_DELETE && !command)
            SelectByTyping(bytes, count);
        else
            BView::KeyDown(bytes, count);
        break;
    }
}

// From nothing selected, Down starts at the top and Up at the bottom.
void PoseView::MoveSelection(int32 step) {
    // Also protects the clamp below, whose upper bound would be -1 and so less than its lower
    // bound.
    if (model.CountEntries() == 0)
        return;
    // Goes on from the anchor only while it is selected. If a Command click has removed it, the
    // first selected name in the set's order is used instead.
    int32 current = selected.count(anchor) != 0 ? model.IndexOf(anchor) : -1;
    if (current < 0 && !selected.empty())
        current = model.IndexOf(*selected.begin());
    int32 target = current < 0 ? (step > 0 ? 0 : model.CountEntries() - 1) : current + step;
    // Steps past either end stop there: in a list of 5, a page of 9 from row 2 lands on row 4.
    SelectByUser(std::clamp(target, int32(0), model.CountEntries() - 1));
}

// The counterpart of Select for user input: it also brings the row into view, even if it was
// already selected, and posts a change only when the selection differs.
void PoseView::SelectByUser(int32 index) {
    if (model.EntryAt(index) == nullptr)
        return;
    std::set<std::string> before = selected;
    Select(index);
    ScrollToRow(index);
    if (selected != before)
        Notify(kSelectionChanged);
}

void PoseView::SelectByTyping(const char* bytes, int32 count) {
    // Uses the time of the key event rather than of its handling, so a busy window does not
    // stretch the pauses between keys.
    const std::string& typed = type_ahead.Add(bytes, count, CurrentTime());
    SelectByUser(model.FirstStartingWith(typed));
}

void PoseView::MoveFocus(bool forward) {
    BView* next = BControl::NextNavigable(Window(), this, forward);
    if (next != nullptr && next != this)
        next->MakeFocus(true);
}

void PoseView::MessageReceived(BMessage* message) {
    // Wheel movement goes through the bar, which keeps its position and the view in step; without
    // a bar the base class gets the message.
    if (message->what == B_MOUSE_WHEEL_CHANGED && vertical_bar != nullptr) {
        vertical_bar->ScrollByWheel(message);
        return;
    }
    BView::MessageReceived(message);
}

void PoseView::Notify(uint32 code) {
    if (Window() != nullptr)
        Window()->PostMessage(code);
}

int32 PoseView::CurrentInt32(const char* name, int32 fallback) const {
    // The message describes the state when the event happened; the fallback serves calls made
    // outside message handling or fields that are absent.
    BMessage* message = Window() != nullptr ? Window()->CurrentMessage() : nullptr;
    int32 value = 0;
    return message != nullptr && message->FindInt32(name, &value) == B_OK ? value : fallback;
}

bigtime_t PoseView::CurrentTime() const {
    BMessage* message = Window() != nullptr ? Window()->CurrentMessage() : nullptr;
    int64 when = 0;
    return message != nullptr && message->FindInt64("when", &when) == B_OK ? when : system_time();
}
