/*
 * Keeps a tree as two flat lists: full_list holds every item in order, with its depth as its
 * outline level, and the base BListView holds the part that is shown. Adding, expanding and
 * collapsing change the full list or an item's flag and then let UpdateVisibleItems bring the base
 * list into line, while removing and emptying edit both lists directly. Superitems and subtrees
 * are found by scanning outline levels, so there are no parent links to maintain. Full-list
 * indexes and shown indexes differ once something is hidden, and the code converts between them
 * through the item pointer.
 */
#include <OutlineListView.h>

#include <algorithm>
#include <cmath>

namespace {

// Each outline level moves an item right by the width of one triangle's column.
constexpr float kLatchWidth = 14;
// Half the length of the triangle's base.
constexpr float kLatchHalfSize = 4;

} // namespace

BOutlineListView::BOutlineListView(BRect frame, const char* name, list_view_type type,
                                   uint32 resizing_mode, uint32 flags)
    : BListView(frame, name, type, resizing_mode, flags) {}

bool BOutlineListView::AddItem(BListItem* item) {
    return AddItem(item, FullListCountItems());
}

bool BOutlineListView::AddItem(BListItem* item, int32 full_list_index) {
    // The index may equal the count, which appends. Null is refused here, so the pointers in
    // full_list can be dereferenced without a check.
    if (item == nullptr || full_list_index < 0 || full_list_index > FullListCountItems() ||
        FullListIndexOf(item) >= 0)
        return false;
    full_list.insert(full_list.begin() + full_list_index, item);
    UpdateVisibleItems();
    // A first subitem gives its superitem a triangle, which redrawing the new row alone would not
    // show.
    InvalidateItem(Superitem(item));
    return true;
}

bool BOutlineListView::AddUnder(BListItem* item, BListItem* superitem) {
    int32 super_index = FullListIndexOf(superitem);
    // An item already listed is refused before its level is touched, since a new level would
    // change its place in the tree.
    if (item == nullptr || super_index < 0 || FullListIndexOf(item) >= 0)
        return false;
    item->SetOutlineLevel(superitem->OutlineLevel() + 1);
    // The end of the subtree lies after the deepest descendants too: with levels 0, 1, 2, 0,
    // adding under the first item inserts at index 3.
    return AddItem(item, EndOfSubtree(super_index));
}

// The subitems of a shown item are shown right after it, or not at all, so removing the item
// and its subitems changes nothing else that is shown.
BListItem* BOutlineListView::RemoveItem(int32 full_list_index) {
    BListItem* item = FullListItemAt(full_list_index);
    if (item == nullptr)
        return nullptr;
    int32 shown = IndexOf(item);
    if (shown >= 0) {
        RemoveVisibleItem(shown);
        // After each removal the next row moves up to the same index, so shown stays put until a
        // row at the item's own level or a lower one arrives.
        while (ItemAt(shown) != nullptr && ItemAt(shown)->OutlineLevel() > item->OutlineLevel())
            RemoveVisibleItem(shown);
    }
    // Found before the erase, because Superitem needs the item's place in full_list.
    BListItem* superitem = Superitem(item);
    full_list.erase(full_list.begin() + full_list_index,
                    full_list.begin() + EndOfSubtree(full_list_index));
    InvalidateItem(superitem);
    return item;
}

bool BOutlineListView::RemoveItem(BListItem* item) {
    return RemoveItem(FullListIndexOf(item)) != nullptr;
}

void BOutlineListView::MakeEmpty() {
    full_list.clear();
    BListView::MakeEmpty();
}

BListItem* BOutlineListView::FullListItemAt(int32 full_list_index) const {
    if (full_list_index < 0 || full_list_index >= FullListCountItems())
        return nullptr;
    return full_list[size_t(full_list_index)];
}

int32 BOutlineListView::FullListIndexOf(const BListItem* item) const {
    auto found = std::find(full_list.begin(), full_list.end(), item);
    return found != full_list.end() ? int32(found - full_list.begin()) : -1;
}

// Hidden items are never selected, so the shown selection is the whole of it.
int32 BOutlineListView::FullListCurrentSelection(int32 n) const {
    int32 index = CurrentSelection(n);
    return index >= 0 ? FullListIndexOf(ItemAt(index)) : -1;
}

void BOutlineListView::Expand(BListItem* item) {
    SetExpanded(item, true, Actor::kCode);
}

void BOutlineListView::Collapse(BListItem* item) {
    SetExpanded(item, false, Actor::kCode);
}

bool BOutlineListView::IsExpanded(int32 full_list_index) const {
    BListItem* item = FullListItemAt(full_list_index);
    return item != nullptr && item->IsExpanded();
}

BListItem* BOutlineListView::Superitem(const BListItem* item) const {
    int32 index = FullListIndexOf(item);
    if (index < 0)
        return nullptr;
    // The nearest lower level counts even when levels are skipped: an item at level 2 right after
    // one at level 0 lies under it.
    for (int32 above = index - 1; above >= 0; above--) {
        if (full_list[size_t(above)]->OutlineLevel() < item->OutlineLevel())
            return full_list[size_t(above)];
    }
    return nullptr;
}

int32 BOutlineListView::CountItemsUnder(const BListItem* item, bool one_level_only) const {
    int32 index = FullListIndexOf(item);
    if (index < 0)
        return 0;
    int32 count = 0;
    for (int32 under = index + 1; under < EndOfSubtree(index); under++) {
        if (!one_level_only || full_list[size_t(under)]->OutlineLevel() == item->OutlineLevel() + 1)
            count++;
    }
    return count;
}

bool BOutlineListView::HasSubitems(const BListItem* item) const {
    int32 index = FullListIndexOf(item);
    return index >= 0 && EndOfSubtree(index) > index + 1;
}

int32 BOutlineListView::EndOfSubtree(int32 full_list_index) const {
    uint32 level = full_list[size_t(full_list_index)]->OutlineLevel();
    int32 end = full_list_index + 1;
    while (end < FullListCountItems() && full_list[size_t(end)]->OutlineLevel() > level)
        end++;
    return end;
}

void BOutlineListView::SetExpanded(BListItem* item, bool expand, Actor actor) {
    int32 index = FullListIndexOf(item);
    if (index < 0 || item->IsExpanded() == expand)
        return;
    // Has to be read before UpdateVisibleItems hides the rows, since a hidden item does not stay
    // selected.
    bool hides_selection =
        !expand &&
        std::any_of(full_list.begin() + index + 1, full_list.begin() + EndOfSubtree(index),
                    [](const BListItem* under) { return under->IsSelected(); });
    item->SetExpanded(expand);
    UpdateVisibleItems();
    InvalidateItem(item);
    if (hides_selection) {
        // A selected subitem was shown, so the item it lies under is shown too and IndexOf finds
        // its row.
        Select(IndexOf(item), true);
        if (actor == Actor::kUser)
            SendSelectionMessage();
    }
}

// Redraws a shown item, whose triangle may have come, gone or turned.
void BOutlineListView::InvalidateItem(const BListItem* item) {
    int32 shown = IndexOf(item);
    if (shown >= 0)
        Invalidate(ItemFrame(shown));
}

// What is shown is always in full-list order, so one walk down the full list finds every item
// to show that is missing and every item shown that should be hidden.
void BOutlineListView::UpdateVisibleItems() {
    // Below a collapsed item, everything deeper than its level is hidden.
    int64 collapsed_level = -1;
    int32 shown = 0;
    for (BListItem* item : full_list) {
        int64 level = item->OutlineLevel();
        // A level no deeper than the collapsed one ends the hidden stretch: after a collapsed item
        // at level 0, items at levels 1, 2, 0 are hidden, hidden and shown.
        if (collapsed_level >= 0 && level <= collapsed_level)
            collapsed_level = -1;
        bool visible = collapsed_level < 0;
        if (visible && !item->IsExpanded())
            collapsed_level = level;
        // Rows before shown are already right, so the item is either at this row or not listed.
        // Removing a row leaves shown unchanged because the next one moves up into it.
        bool listed = ItemAt(shown) == item;
        if (visible && !listed)
            AddVisibleItem(item, shown);
        else if (!visible && listed)
            RemoveVisibleItem(shown);
        if (visible)
            shown++;
    }
}

float BOutlineListView::ItemIndent(const BListItem* item) const {
    return (float(item->OutlineLevel()) + 1) * kLatchWidth;
}

BRect BOutlineListView::LatchFrame(int32 index) const {
    BRect frame = ItemFrame(index);
    // At level 2 the indent is 42, so the triangle's column starts 28 from the row's left edge and
    // covers 14 pixels, its right edge being inclusive.
    frame.left += ItemIndent(ItemAt(index)) - kLatchWidth;
    frame.right = frame.left + kLatchWidth - 1;
    return frame;
}

void BOutlineListView::DrawItem(BListItem* item, BRect item_rect, bool complete) {
    BListView::DrawItem(item, item_rect, complete);
    if (!HasSubitems(item))
        return;
    BRect latch = LatchFrame(IndexOf(item));
    BPoint middle(std::floor((latch.left + latch.right) / 2),
                  std::floor((latch.top + latch.bottom) / 2));
    rgb_color high = HighColor();
    SetHighColor(ui_color(B_DOCUMENT_TEXT_COLOR));
    if (item->IsExpanded())
        FillTriangle(middle + BPoint(-kLatchHalfSize, -kLatchHalfSize / 2),
                     middle + BPoint(kLatchHalfSize, -kLatchHalfSize / 2),
                     middle + BPoint(0, kLatchHalfSize / 2));
    else
        FillTriangle(middle + BPoint(-kLatchHalfSize / 2, -kLatchHalfSize),
                     middle + BPoint(-kLatchHalfSize / 2, kLatchHalfSize),
                     middle + BPoint(kLatchHalfSize / 2, 0));
    SetHighColor(high);
}

// A click on a triangle toggles its item and selects nothing.
void BOutlineListView::MouseDown(BPoint where) {
    int32 index = IndexOf(where);
    BListItem* item = ItemAt(index);
    if (item == nullptr || !HasSubitems(item) || !LatchFrame(index).Contains(where)) {
        BListView::MouseDown(where);
        return;
    }
    // The base MouseDown is not called for a triangle, so the focus is taken here.
    if (!IsFocus())
        MakeFocus();
    SetExpanded(item, !item->IsExpanded(), Actor::kUser);
}

void BOutlineListView::KeyDown(const char* bytes, int32 count) {
    BListItem* item = ItemAt(CurrentSelection());
    bool arrow = count == 1 && (bytes[0] == B_LEFT_ARROW || bytes[0] == B_RIGHT_ARROW);
    if (item == nullptr || !arrow) {
        BListView::KeyDown(bytes, count);
        return;
    }
    bool expand = bytes[0] == B_RIGHT_ARROW;
    // Right on an expanded item or one without subitems matches neither branch and does nothing.
    // The superitem of a shown item is shown as well, so its index is valid.
    if (HasSubitems(item) && item->IsExpanded() != expand)
        SetExpanded(item, expand, Actor::kUser);
    else if (!expand && Superitem(item) != nullptr)
        SelectByUser(IndexOf(Superitem(item)));
}
