#pragma once

#include <Rect.h>
#include <SupportDefs.h>

class BFont;
class BView;

// One line of a BListView. The item knows its size and its state; the list view lays the items
// out one below the other and asks each to draw itself. In an outline list, the outline level
// places the item under the nearest item above it with a lower level, and an item that is not
// expanded hides the items under it.
class BListItem {
public:
    explicit BListItem(uint32 outline_level = 0, bool expanded = true);
    virtual ~BListItem();

    // Draws the item into its owner; complete asks for the background too when not selected.
    virtual void DrawItem(BView* owner, BRect frame, bool complete = false) = 0;
    // Called when the item joins a list and when the list's font changes: the height follows the
    // font, the width the owner's.
    virtual void Update(BView* owner, const BFont* font);

    float Height() const { return height; }
    void SetHeight(float new_height) { height = new_height; }
    float Width() const { return width; }
    void SetWidth(float new_width) { width = new_width; }

    void Select() { selected = true; }
    void Deselect() { selected = false; }
    bool IsSelected() const { return selected; }
    void SetEnabled(bool on) { enabled = on; }
    bool IsEnabled() const { return enabled; }

    uint32 OutlineLevel() const { return outline_level; }
    void SetExpanded(bool expand) { expanded = expand; }
    bool IsExpanded() const { return expanded; }

private:
    // An outline list sets the level of an item it adds under another.
    friend class BOutlineListView;
    void SetOutlineLevel(uint32 level) { outline_level = level; }

    float height = 0;
    float width = 0;
    uint32 outline_level;
    bool expanded;
    bool selected = false;
    bool enabled = true;
};
