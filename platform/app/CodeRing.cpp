/*
 * Passes codes from many writers to one reader by means of a sequence number in each slot. With
 * capacity 4, slot 1 starts at 1; writing position 1 sets it to 2, and reading sets it to 5, the
 * next position that falls on this slot.
 */
#include <CodeRing.h>

CodeRing::CodeRing(int32 capacity)
    : capacity(uint64(capacity > 0 ? capacity : 1)), slots(new Slot[this->capacity]) {
    for (uint64 index = 0; index < this->capacity; index++)
        slots[index].sequence.store(index, std::memory_order_relaxed);
}

bool CodeRing::Push(uint32 code) noexcept {
    uint64 position = write_position.load(std::memory_order_relaxed);
    for (;;) {
        Slot& slot = slots[position % capacity];
        const uint64 sequence = slot.sequence.load(std::memory_order_acquire);
        const int64 turn = int64(sequence - position);
        // A failed exchange reloads `position`, and the loop tries again with the new slot.
        if (turn == 0) {
            if (write_position.compare_exchange_weak(position, position + 1,
                                                     std::memory_order_relaxed)) {
                slot.code = code;
                // The release store comes after the code is written, so a reader that sees the new
                // sequence also sees the code.
                slot.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        } else if (turn < 0) {
            // The slot still holds the code written one lap ago.
            return false;
        } else {
            position = write_position.load(std::memory_order_relaxed);
        }
    }
}

bool CodeRing::Pop(uint32* code) noexcept {
    Slot& slot = slots[read_position % capacity];
    if (slot.sequence.load(std::memory_order_acquire) != read_position + 1)
        return false;
    *code = slot.code;
    slot.sequence.store(read_position + capacity, std::memory_order_release);
    read_position++;
    return true;
}

bool CodeRing::IsEmpty() const noexcept {
    const Slot& slot = slots[read_position % capacity];
    return slot.sequence.load(std::memory_order_acquire) != read_position + 1;
}
