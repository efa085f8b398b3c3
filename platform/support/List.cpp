/*
 * Implements an array of pointers that grows in whole blocks through realloc. Adding reserves room
 * first and then shifts the tail up; removing shifts the tail down and keeps the memory for later
 * additions. Only the pointers are moved, so whoever owns the items has to release them.
 */
#include <List.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The block size must be at least 1 because Reserve divides by it.
BList::BList(int32 block_size) : block_size(block_size > 0 ? block_size : 1) {}

BList::BList(const BList& other) : block_size(other.block_size) {
    AddList(&other);
}

BList::~BList() {
    free(items);
}

BList& BList::operator=(const BList& other) {
    // Without this check, assigning a list to itself would empty it before the copy.
    if (this != &other) {
        MakeEmpty();
        AddList(&other);
    }
    return *this;
}

bool BList::Reserve(int32 wanted) {
    if (wanted <= capacity)
        return true;
    // Rounds up to a whole number of blocks: with blocks of 20, a wish for 21 gives (21 + 19) / 20
    // = 2 blocks, or 40 slots.
    int32 new_capacity = ((wanted + block_size - 1) / block_size) * block_size;
    // The result goes to a separate variable because a failed realloc leaves the old array valid,
    // and items must still point to it.
    void** grown = static_cast<void**>(realloc(items, size_t(new_capacity) * sizeof(void*)));
    if (grown == nullptr)
        return false;
    items = grown;
    capacity = new_capacity;
    return true;
}

bool BList::AddItem(void* item) {
    return AddItem(item, count);
}

bool BList::AddItem(void* item, int32 index) {
    // An index equal to count appends. Reserve is tested last, so a bad index allocates nothing.
    if (index < 0 || index > count || !Reserve(count + 1))
        return false;
    memmove(items + index + 1, items + index, size_t(count - index) * sizeof(void*));
    items[index] = item;
    count++;
    return true;
}

bool BList::AddList(const BList* list) {
    if (list == nullptr || !Reserve(count + list->count))
        return false;
    // An empty source may have no array at all. Its items are read after Reserve, so a list
    // appended to itself copies from the array's new place.
    if (list->count > 0)
        memcpy(items + count, list->items, size_t(list->count) * sizeof(void*));
    count += list->count;
    return true;
}

bool BList::RemoveItem(void* item) {
    int32 index = IndexOf(item);
    if (index < 0)
        return false;
    RemoveItem(index);
    return true;
}

void* BList::RemoveItem(int32 index) {
    if (index < 0 || index >= count)
        return nullptr;
    void* item = items[index];
    RemoveItems(index, 1);
    return item;
}

bool BList::RemoveItems(int32 index, int32 remove_count) {
    // Comparing with count - index avoids the overflow that index + remove_count could cause.
    if (index < 0 || remove_count < 0 || index > count || remove_count > count - index)
        return false;
    memmove(items + index, items + index + remove_count,
            size_t(count - index - remove_count) * sizeof(void*));
    count -= remove_count;
    return true;
}

bool BList::ReplaceItem(int32 index, void* item) {
    if (index < 0 || index >= count)
        return false;
    items[index] = item;
    return true;
}

void BList::MakeEmpty() {
    count = 0;
}

void* BList::ItemAt(int32 index) const {
    return index >= 0 && index < count ? items[index] : nullptr;
}

void* BList::FirstItem() const {
    return ItemAt(0);
}

void* BList::LastItem() const {
    // An empty list asks for index -1, which ItemAt answers with nullptr.
    return ItemAt(count - 1);
}

int32 BList::IndexOf(const void* item) const {
    for (int32 index = 0; index < count; index++) {
        if (items[index] == item)
            return index;
    }
    return -1;
}

bool BList::SwapItems(int32 index_a, int32 index_b) {
    if (index_a < 0 || index_a >= count || index_b < 0 || index_b >= count)
        return false;
    std::swap(items[index_a], items[index_b]);
    return true;
}

bool BList::MoveItem(int32 from_index, int32 to_index) {
    if (from_index < 0 || from_index >= count || to_index < 0 || to_index >= count)
        return false;
    // The target index applies to the list after removal: moving 0 to 2 in A B C D gives B C D and
    // then B C A D. The freed slot guarantees that AddItem needs no new memory.
    void* item = items[from_index];
    RemoveItems(from_index, 1);
    return AddItem(item, to_index);
}

// As with any qsort, compare receives the addresses of two slots, not the items themselves, and
// equal items may change their order.
void BList::SortItems(int (*compare)(const void*, const void*)) {
    if (count > 1)
        qsort(items, size_t(count), sizeof(void*), compare);
}
