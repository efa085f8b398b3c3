#pragma once

// Counts the allocations through operator new that the calling thread makes between Start and
// Stop. The test program replaces the global operator new for this, in AllocationCounter.cpp,
// where nothing else can inline it.
class AllocationCounter {
public:
    static void Start();
    static int Stop();
};
