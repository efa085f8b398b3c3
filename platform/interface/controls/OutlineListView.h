#pragma once

#include <ListView.h>

#include <vector>

// A list whose items form a tree by their outline levels: an item lies under the nearest item
// above it with a lower level. The full list holds every item in order; the list shows only the
// items whose superitems are all expanded, and everything BListView offers (counting, items at
// an index, selection, drawing, messages) works on what is shown. The full-list calls reach
// every item.
//
// An item with subitems has a triangle left of it, pointing right when collapsed and down when
// expanded; clicking the triangle toggles it, and so do the Left and Right keys for the selected
// item (Left on an item that cannot collapse selects its superitem). A selected item that a
// collapse hides passes its selection to the collapsed item. A double click or Return sends the
// invocation message, as in any list.
class BOutlineListView : public BListView {
public:
    BOutlineListView(BRect frame, const char* name, list_view_type type = B_SINGLE_SELECTION_LIST,
                     uint32 resizing_mode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
                     uint32 flags = B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS);

    void MouseDown(BPoint where) override;
    void KeyDown(const char* bytes, int32 count) override;

    // Adding keeps the item's own outline level; the index is one of the full list. An item
    // already in the list is refused.
    bool AddItem(BListItem* item) override;
    bool AddItem(BListItem* item, int32 full_list_index) override;
    // Adds the item as the last subitem of the superitem, one level below it.
    bool AddUnder(BListItem* item, BListItem* superitem);
    // Removing an item removes its subitems with it; the list deletes none of them.
    BListItem* RemoveItem(int32 full_list_index) override;
    bool RemoveItem(BListItem* item) override;
    void MakeEmpty() override;

    int32 FullListCountItems() const { return int32(full_list.size()); }
    BListItem* FullListItemAt(int32 full_list_index) const;
    int32 FullListIndexOf(const BListItem* item) const;
    // The full-list index of the n-th selected item, or −1.
    int32 FullListCurrentSelection(int32 n = 0) const;

    // Collapsing or expanding from code sends nothing.
    void Expand(BListItem* item);
    void Collapse(BListItem* item);
    bool IsExpanded(int32 full_list_index) const;

    // The item that the item lies under, or null for an item at the top level.
    BListItem* Superitem(const BListItem* item) const;
    // The items under the item, all of them or only those one level below it.
    int32 CountItemsUnder(const BListItem* item, bool one_level_only) const;

    float ItemIndent(const BListItem* item) const override;

protected:
    void DrawItem(BListItem* item, BRect item_rect, bool complete = false) override;

private:
    enum class Actor { kCode, kUser };

    bool HasSubitems(const BListItem* item) const;
    // The full-list index just after the last of the item's subitems.
    int32 EndOfSubtree(int32 full_list_index) const;
    BRect LatchFrame(int32 index) const;
    void SetExpanded(BListItem* item, bool expand, Actor actor);
    void InvalidateItem(const BListItem* item);
    // Brings what the list shows in line with the full list and the expanded states.
    void UpdateVisibleItems();

    std::vector<BListItem*> full_list;
};
