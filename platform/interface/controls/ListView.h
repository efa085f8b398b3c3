#pragma once

#include <Invoker.h>
#include <ListItem.h>
#include <View.h>

#include <memory>
#include <vector>

enum list_view_type {
    B_SINGLE_SELECTION_LIST,
    B_MULTIPLE_SELECTION_LIST,
};

// A column of items, one below the other, that the user selects by clicking or with the arrow
// keys. Only the user's actions send messages: a selection the user makes sends the selection
// message, a double click or Return sends the invocation message, each with the selected indices
// as int32 "index". Changes made from code call SelectionChanged and send nothing. The list does
// not own its items; an item taken out of the list is no longer selected.
//
// Everything about selection, drawing and input works on the items the list shows. A derived list
// that shows only some of its items (an outline list) keeps the others itself and changes what is
// shown through AddVisibleItem and RemoveVisibleItem.
class BListView : public BView, public BInvoker {
public:
    BListView(BRect frame, const char* name, list_view_type type = B_SINGLE_SELECTION_LIST,
              uint32 resizing_mode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
              uint32 flags = B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS);
    ~BListView() override;

    void AttachedToWindow() override;
    void Draw(BRect update_rect) override;
    void MouseDown(BPoint where) override;
    void KeyDown(const char* bytes, int32 count) override;
    void FrameResized(float new_width, float new_height) override;
    // As wide as the widest item and as high as all items together.
    void GetPreferredSize(float* width, float* height) override;

    virtual bool AddItem(BListItem* item);
    virtual bool AddItem(BListItem* item, int32 index);
    virtual BListItem* RemoveItem(int32 index);
    virtual bool RemoveItem(BListItem* item);
    virtual void MakeEmpty();
    BListItem* ItemAt(int32 index) const;
    int32 CountItems() const { return int32(items.size()); }
    bool IsEmpty() const { return items.empty(); }
    int32 IndexOf(const BListItem* item) const;
    // The item under a point of the view, or −1.
    int32 IndexOf(BPoint point) const;
    bool HasItem(const BListItem* item) const { return IndexOf(item) >= 0; }
    BRect ItemFrame(int32 index) const;

    list_view_type ListType() const { return type; }
    void SetListType(list_view_type new_type);

    // In a single-selection list, extend is ignored and a range selects its first index.
    void Select(int32 index, bool extend = false);
    void Select(int32 from, int32 to, bool extend = false);
    void Deselect(int32 index);
    void DeselectAll();
    bool IsItemSelected(int32 index) const;
    // The index of the n-th selected item, counted from the top, or −1.
    int32 CurrentSelection(int32 n = 0) const;
    void ScrollToSelection();

    // The list owns both messages.
    virtual void SetSelectionMessage(BMessage* message);
    BMessage* SelectionMessage() const { return selection_message.get(); }
    uint32 SelectionCommand() const;
    virtual void SetInvocationMessage(BMessage* message);
    BMessage* InvocationMessage() const { return Message(); }
    uint32 InvocationCommand() const { return Command(); }

    // Sends the message, or the invocation message when it is null, with "index" added.
    status_t Invoke(BMessage* message = nullptr) override;

    // Called whenever the selection changes, by the user or from code.
    virtual void SelectionChanged();
    // How far right of the list's left edge the item's own drawing starts.
    virtual float ItemIndent(const BListItem* item) const;

protected:
    // Draws the item in its frame, right of its indent.
    virtual void DrawItem(BListItem* item, BRect item_rect, bool complete = false);

    // The shown items, for lists that show only some of theirs.
    bool AddVisibleItem(BListItem* item, int32 index);
    BListItem* RemoveVisibleItem(int32 index);

    // A selection the user makes: the selection message goes out when it changed anything.
    void SelectByUser(int32 index);
    void SendSelectionMessage();

private:
    std::vector<int32> SelectedIndices() const;
    bool ValidIndex(int32 index) const { return index >= 0 && index < CountItems(); }
    // Both return whether an item changed, and redraw the items that did.
    bool SetItemSelected(int32 index, bool selected);
    bool DeselectOutside(int32 from, int32 to);
    void UpdateItems();
    void InvalidateFrom(int32 index);
    void SelectByClick(int32 index, uint32 modifier_keys);
    void MoveSelection(int32 step);

    std::vector<BListItem*> items;
    list_view_type type;
    std::unique_ptr<BMessage> selection_message;
    // The item the last selection started from, which Shift-clicks and arrow keys go on from.
    int32 anchor = -1;
};
