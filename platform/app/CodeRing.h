#pragma once

#include <SupportDefs.h>

#include <atomic>
#include <memory>

// A fixed-size queue of bare message codes that any number of threads fill and one thread
// empties, without locks and without allocating: a thread that posts never waits, so the sound
// player's real-time thread may post. Codes put in by one thread come out in that order.
class CodeRing {
public:
    explicit CodeRing(int32 capacity);
    CodeRing(const CodeRing&) = delete;
    CodeRing& operator=(const CodeRing&) = delete;

    // False, and the code is dropped, when the ring is full.
    bool Push(uint32 code) noexcept;

    // Only the one thread that empties the ring may call these.
    bool Pop(uint32* code) noexcept;
    bool IsEmpty() const noexcept;

    int32 Capacity() const { return int32(capacity); }

private:
    // A slot's sequence says whose turn it is: equal to a writing position, the slot is free for
    // the thread that claimed that position; one more, it holds that position's code.
    struct Slot {
        std::atomic<uint64> sequence{0};
        uint32 code = 0;
    };
    static_assert(std::atomic<uint64>::is_always_lock_free);

    const uint64 capacity;
    std::unique_ptr<Slot[]> slots;
    std::atomic<uint64> write_position{0};
    uint64 read_position = 0;
};
