/*
 * Passes float samples between two threads using running totals, not wrapped indexes. Write
 * advances only `written`, Read only `taken`, and each loads the other's total to find its room or
 * data.
 */
#include <AudioRing.h>

#include <algorithm>

AudioRing::AudioRing(size_t capacity) : capacity(capacity), samples(new float[capacity]) {}

size_t AudioRing::Write(const float* from, size_t count) noexcept {
    size_t end = written.load(std::memory_order_relaxed);
    size_t room = capacity - (end - taken.load(std::memory_order_acquire));
    count = std::min(count, room);
    size_t start = end % capacity;
    // Splits the copy at the wrap: with capacity 8, end 14 and count 5, two samples go to index 6
    // and three to the front.
    size_t first_part = std::min(count, capacity - start);
    std::copy(from, from + first_part, samples.get() + start);
    std::copy(from + first_part, from + count, samples.get());
    // Stored after the copy, so Read never sees a total whose samples are not there yet.
    written.store(end + count, std::memory_order_release);
    return count;
}

size_t AudioRing::Read(float* to, size_t count) noexcept {
    size_t begin = taken.load(std::memory_order_relaxed);
    size_t held = written.load(std::memory_order_acquire) - begin;
    count = std::min(count, held);
    size_t start = begin % capacity;
    size_t first_part = std::min(count, capacity - start);
    std::copy(samples.get() + start, samples.get() + start + first_part, to);
    std::copy(samples.get(), samples.get() + (count - first_part), to + first_part);
    // Stored last, because Write may reuse the space from then on.
    taken.store(begin + count, std::memory_order_release);
    return count;
}

void AudioRing::Clear() noexcept {
    written.store(0, std::memory_order_relaxed);
    taken.store(0, std::memory_order_relaxed);
}
