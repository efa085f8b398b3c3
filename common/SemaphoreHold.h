#pragma once

#include <OS.h>

// Holds a semaphore used as a lock for the life of the object.
class SemaphoreHold {
public:
    explicit SemaphoreHold(sem_id semaphore) : semaphore(semaphore) { acquire_sem(semaphore); }
    ~SemaphoreHold() { release_sem(semaphore); }
    SemaphoreHold(const SemaphoreHold&) = delete;
    SemaphoreHold& operator=(const SemaphoreHold&) = delete;

private:
    sem_id semaphore;
};
