/*
 * Replaces the global operator new and delete with malloc and free, and counts a thread's
 * allocations while that thread has counting switched on.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
thread_local int count = 0;

void* Allocate(size_t size) {
    if (counting)
        count++;
    // malloc(0) may return null, which operator new would report as bad_alloc, so zero becomes
    // one.
    return malloc(size != 0 ? size : 1);
}

} // namespace

void AllocationCounter::Start() {
    count = 0;
    counting = true;
}

int AllocationCounter::Stop() {
    counting = false;
    return count;
}

void* operator new(size_t size) {
    if (void* memory = Allocate(size))
        return memory;
    throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* memory) noexcept {
    free(memory);
}
void operator delete(void* memory, size_t) noexcept {
    free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    free(memory);
}
