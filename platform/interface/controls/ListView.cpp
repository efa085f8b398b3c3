/*
 * Keeps a column of items, their selection and the input that changes it. Positions are not
 * stored: frames and hits are worked out by adding up item heights from the top, so a changed
 * height moves everything below. The selected state lives in the items themselves, and the list
 * collects the selected indices from them when needed. Clicks and keys go through Select or
 * Deselect, which redraw the changed items and call SelectionChanged; the input code then compares
 * the selection before and after, and sends the selection message only if it differs.
 */
#include <ListView.h>

#include <Window.h>

#include <algorithm>

BListView::BListView(BRect frame, const char* name, list_view_type type, uint32 resizing_mode,
                     uint32 flags)
    : BView(frame, name, resizing_mode, flags), type(type) {
    SetViewColor(ui_color(B_DOCUMENT_BACKGROUND_COLOR));
    SetLowColor(ui_color(B_DOCUMENT_BACKGROUND_COLOR));
}

BListView::~BListView() = default;

// Without a target of its own the list reports to its window, as controls do.
void BListView::AttachedToWindow() {
    if (!Messenger().IsValid())
        SetTarget(Window());
    // Items may have been added before the list had a window, so they are measured again here.
    UpdateItems();
}

void BListView::FrameResized(float, float) {
    UpdateItems();
}

void BListView::UpdateItems() {
    BFont font;
    GetFont(&font);
    for (BListItem* item : items)
        item->Update(this, &font);
}

bool BListView::AddItem(BListItem* item) {
    // Goes through the virtual overload with an index, so a derived list that overrides that one
    // handles appended items too.
    return AddItem(item, CountItems());
}

bool BListView::AddItem(BListItem* item, int32 index) {
    return AddVisibleItem(item, index);
}

bool BListView::AddVisibleItem(BListItem* item, int32 index) {
    if (item == nullptr || index < 0 || index > CountItems())
        return false;
    items.insert(items.begin() + index, item);
    // Keeps the anchor on the same item: an anchor of 3 becomes 4 after an insertion at 1 and
    // stays 3 after one at 5. An unset anchor of -1 is below any valid index and stays unset.
    if (anchor >= index)
        anchor++;
    BFont font;
    GetFont(&font);
    item->Update(this, &font);
    InvalidateFrom(index);
    return true;
}

BListItem* BListView::RemoveItem(int32 index) {
    return RemoveVisibleItem(index);
}

BListItem* BListView::RemoveVisibleItem(int32 index) {
    if (!ValidIndex(index))
        return nullptr;
    // Must come before the erase, while the index is still valid even for the last item. The area
    // reaches down to the bottom of the view because the items below move up.
    InvalidateFrom(index);
    BListItem* item = items[size_t(index)];
    items.erase(items.begin() + index);
    if (anchor == index)
        anchor = -1;
    else if (anchor > index)
        anchor--;
    // The flag is part of the item, so it would go with it into another list. SelectionChanged
    // runs after the erase and so sees the list without the item.
    if (item->IsSelected()) {
        item->Deselect();
        SelectionChanged();
    }
    return item;
}

bool BListView::RemoveItem(BListItem* item) {
    return RemoveItem(IndexOf(item)) != nullptr;
}

void BListView::MakeEmpty() {
    // Asked before the loop clears the flags it depends on.
    bool had_selection = CurrentSelection() >= 0;
    for (BListItem* item : items)
        item->Deselect();
    items.clear();
    anchor = -1;
    Invalidate();
    if (had_selection)
        SelectionChanged();
}

BListItem* BListView::ItemAt(int32 index) const {
    return ValidIndex(index) ? items[size_t(index)] : nullptr;
}

int32 BListView::IndexOf(const BListItem* item) const {
    auto found = std::find(items.begin(), items.end(), item);
    return found != items.end() ? int32(found - items.begin()) : -1;
}

int32 BListView::IndexOf(BPoint point) const {
    float top = 0;
    for (int32 index = 0; index < CountItems(); index++) {
        // An item covers the rows from its top to top + height - 1. With two items 15 high, the
        // rows are 0 to 14 and 15 to 29, so y = 15 hits index 1. The x coordinate plays no part.
        float bottom = top + items[size_t(index)]->Height() - 1;
        if (point.y >= top && point.y <= bottom)
            return index;
        top = bottom + 1;
    }
    return -1;
}

BRect BListView::ItemFrame(int32 index) const {
    if (!ValidIndex(index))
        return BRect();
    float top = 0;
    for (int32 above = 0; above < index; above++)
        top += items[size_t(above)]->Height();
    BRect bounds = Bounds();
    return BRect(bounds.left, top, bounds.right, top + items[size_t(index)]->Height() - 1);
}

void BListView::InvalidateFrom(int32 index) {
    BRect bounds = Bounds();
    bounds.top = std::max(bounds.top, ItemFrame(index).top);
    Invalidate(bounds);
}

void BListView::SetListType(list_view_type new_type) {
    type = new_type;
    int32 first = CurrentSelection();
    // Switching to single selection keeps the topmost selected item and deselects the others.
    if (type == B_SINGLE_SELECTION_LIST && first >= 0 && DeselectOutside(first, first))
        SelectionChanged();
}

void BListView::Select(int32 index, bool extend) {
    Select(index, index, extend);
}

void BListView::Select(int32 from, int32 to, bool extend) {
    if (from > to)
        std::swap(from, to);
    // If either end is out of range nothing changes; the range is not cut down to fit.
    if (!ValidIndex(from) || !ValidIndex(to))
        return;
    if (type == B_SINGLE_SELECTION_LIST) {
        to = from;
        extend = false;
    }
    bool changed = !extend && DeselectOutside(from, to);
    // The |= calls SetItemSelected for every index, where a short-circuiting || would stop
    // selecting after the first change.
    for (int32 index = from; index <= to; index++)
        changed |= SetItemSelected(index, true);
    // This is the lower end, whichever way round the caller gave the range.
    anchor = from;
    if (changed)
        SelectionChanged();
}

void BListView::Deselect(int32 index) {
    if (SetItemSelected(index, false))
        SelectionChanged();
}

void BListView::DeselectAll() {
    if (DeselectOutside(0, -1))
        SelectionChanged();
}

bool BListView::SetItemSelected(int32 index, bool selected) {
    BListItem* item = ItemAt(index);
    if (item == nullptr || item->IsSelected() == selected)
        return false;
    if (selected)
        item->Select();
    else
        item->Deselect();
    Invalidate(ItemFrame(index));
    return true;
}

// An empty range (to below from) deselects every item.
bool BListView::DeselectOutside(int32 from, int32 to) {
    bool changed = false;
    for (int32 index = 0; index < CountItems(); index++) {
        if (index < from || index > to)
            changed |= SetItemSelected(index, false);
    }
    return changed;
}

bool BListView::IsItemSelected(int32 index) const {
    BListItem* item = ItemAt(index);
    return item != nullptr && item->IsSelected();
}

int32 BListView::CurrentSelection(int32 n) const {
    std::vector<int32> selected = SelectedIndices();
    return n >= 0 && n < int32(selected.size()) ? selected[size_t(n)] : -1;
}

std::vector<int32> BListView::SelectedIndices() const {
    std::vector<int32> selected;
    for (int32 index = 0; index < CountItems(); index++) {
        if (items[size_t(index)]->IsSelected())
            selected.push_back(index);
    }
    return selected;
}

void BListView::ScrollToSelection() {
    int32 index = CurrentSelection();
    if (index < 0)
        return;
    BRect frame = ItemFrame(index);
    BRect bounds = Bounds();
    // Scrolls no further than needed. If rows 0 to 99 are visible and the item ends at 149, the
    // view scrolls to 50 and shows 50 to 149.
    if (frame.top < bounds.top)
        ScrollTo(BPoint(bounds.left, frame.top));
    else if (frame.bottom > bounds.bottom)
        ScrollTo(BPoint(bounds.left, frame.bottom - bounds.Height()));
}

void BListView::SetSelectionMessage(BMessage* message) {
    selection_message.reset(message);
}

uint32 BListView::SelectionCommand() const {
    return selection_message != nullptr ? selection_message->what : 0;
}

void BListView::SetInvocationMessage(BMessage* message) {
    SetMessage(message);
}

status_t BListView::Invoke(BMessage* message) {
    BMessage* original = message != nullptr ? message : Message();
    if (original == nullptr)
        return B_BAD_VALUE;
    // Works on a copy, so the indices of one invocation do not pile up in the stored message for
    // the next.
    BMessage copy(*original);
    for (int32 index : SelectedIndices())
        copy.AddInt32("index", index);
    return BInvoker::Invoke(&copy);
}

void BListView::SelectionChanged() {}

void BListView::Draw(BRect update_rect) {
    for (int32 index = 0; index < CountItems(); index++) {
        BRect frame = ItemFrame(index);
        // Frames only go further down from here, so no later item can need drawing.
        if (frame.top > update_rect.bottom)
            break;
        if (frame.Intersects(update_rect))
            DrawItem(items[size_t(index)], frame, true);
    }
}

void BListView::DrawItem(BListItem* item, BRect item_rect, bool complete) {
    item_rect.left += ItemIndent(item);
    item->DrawItem(this, item_rect, complete);
}

float BListView::ItemIndent(const BListItem*) const {
    return 0;
}

void BListView::GetPreferredSize(float* width, float* height) {
    float widest = 0;
    float total = 0;
    for (const BListItem* item : items) {
        widest = std::max(widest, ItemIndent(item) + item->Width());
        total += item->Height();
    }
    if (width != nullptr)
        *width = widest;
    // A height counts one less than the rows it spans: three items 15 high give 44. The lower
    // limit keeps an empty list at 0 instead of -1.
    if (height != nullptr)
        *height = std::max(total - 1, 0.0f);
}

// A click selects and sends the selection message; a double click also invokes, once the item
// is selected (a Command double click that deselects it does not).
void BListView::MouseDown(BPoint where) {
    if (!IsFocus())
        MakeFocus();
    int32 clicks = 1;
    uint32 modifier_keys = modifiers();
    if (BMessage* message = Window()->CurrentMessage()) {
        message->FindInt32("clicks", &clicks);
        int32 held = 0;
        if (message->FindInt32("modifiers", &held) == B_OK)
            modifier_keys = uint32(held);
    }
    int32 index = IndexOf(where);
    if (index < 0 || !items[size_t(index)]->IsEnabled())
        return;
    bool double_click = clicks >= 2;
    // The second click on a selected item leaves the selection alone, so Invoke sends what the
    // first click left selected.
    if (!double_click || !IsItemSelected(index))
        SelectByClick(index, modifier_keys);
    if (double_click && IsItemSelected(index))
        Invoke();
}

// In a multiple-selection list Shift extends the selection to the item from the anchor and
// Command adds or removes the one item.
void BListView::SelectByClick(int32 index, uint32 modifier_keys) {
    std::vector<int32> before = SelectedIndices();
    bool multiple = type == B_MULTIPLE_SELECTION_LIST;
    if (multiple && (modifier_keys & B_SHIFT_KEY) && anchor >= 0) {
        // Select moves the anchor to the lower end of the range, so it is saved and put back. With
        // the anchor at 5, a Shift-click on 2 selects 2 to 5, and a later one on 8 still extends
        // from 5.
        int32 start = anchor;
        Select(start, index, true);
        anchor = start;
    } else if (multiple && (modifier_keys & B_COMMAND_KEY) && IsItemSelected(index)) {
        Deselect(index);
    } else {
        Select(index, multiple && (modifier_keys & B_COMMAND_KEY));
    }
    if (SelectedIndices() != before)
        SendSelectionMessage();
}

void BListView::KeyDown(const char* bytes, int32 count) {
    if (count != 1) {
        BView::KeyDown(bytes, count);
        return;
    }
    switch (bytes[0]) {
    case B_UP_ARROW:
        MoveSelection(-1);
        break;
    case B_DOWN_ARROW:
        MoveSelection(1);
        break;
    case B_HOME:
        SelectByUser(0);
        break;
    case B_END:
        // In an empty list this passes -1, which SelectByUser ignores.
        SelectByUser(CountItems() - 1);
        break;
    case B_RETURN:
        if (CurrentSelection() >= 0)
            Invoke();
        break;
    default:
        BView::KeyDown(bytes, count);
        break;
    }
}

// From nothing selected, Down starts at the top and Up at the bottom.
void BListView::MoveSelection(int32 step) {
    // Without this check the upper limit of the clamp below would be -1, under its lower limit,
    // which std::clamp does not allow.
    if (IsEmpty())
        return;
    // The anchor may point to an item that has since been deselected, or be -1; then the topmost
    // selected item serves instead.
    int32 current = IsItemSelected(anchor) ? anchor : CurrentSelection();
    int32 target = current < 0 ? (step > 0 ? 0 : CountItems() - 1) : current + step;
    // Down on the last of five items asks for 5 and gets 4 again, so the selection stays the same
    // and no message goes out.
    SelectByUser(std::clamp(target, int32(0), CountItems() - 1));
}

void BListView::SelectByUser(int32 index) {
    if (!ValidIndex(index))
        return;
    std::vector<int32> before = SelectedIndices();
    Select(index);
    ScrollToSelection();
    if (SelectedIndices() != before)
        SendSelectionMessage();
}

void BListView::SendSelectionMessage() {
    // The check matters because Invoke takes a null message as a request to send the invocation
    // message.
    if (selection_message != nullptr)
        Invoke(selection_message.get());
}
