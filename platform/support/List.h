/*
 * Keeps pointers in one contiguous array with capacity slots, of which the first count are in use.
 * Failures are reported as false, nullptr or -1.
 */
#pragma once

#include <SupportDefs.h>

// An ordered list of untyped pointers that grows in blocks. The list never owns its items.
class BList {
public:
    explicit BList(int32 block_size = 20);
    BList(const BList& other);
    ~BList();
    BList& operator=(const BList& other);

    bool AddItem(void* item);
    bool AddItem(void* item, int32 index);
    bool AddList(const BList* list);
    bool RemoveItem(void* item);
    // An int32 argument removes by place and returns the item, while a pointer removes the first
    // match and returns whether there was one.
    void* RemoveItem(int32 index);
    bool RemoveItems(int32 index, int32 count);
    bool ReplaceItem(int32 index, void* item);
    void MakeEmpty();

    void* ItemAt(int32 index) const;
    void* FirstItem() const;
    void* LastItem() const;
    // Adding items can move the array, so this pointer must not be kept across additions.
    void* Items() const { return items; }
    bool HasItem(const void* item) const { return IndexOf(item) >= 0; }
    int32 IndexOf(const void* item) const;
    int32 CountItems() const { return count; }
    bool IsEmpty() const { return count == 0; }

    bool SwapItems(int32 index_a, int32 index_b);
    bool MoveItem(int32 from_index, int32 to_index);
    void SortItems(int (*compare)(const void*, const void*));

private:
    bool Reserve(int32 wanted);

    // Stays null until room is first reserved.
    void** items = nullptr;
    int32 count = 0;
    int32 capacity = 0;
    int32 block_size;
};
