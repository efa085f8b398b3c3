#pragma once

#include <SupportDefs.h>

typedef int32 thread_id;
typedef int32 sem_id;
typedef int32 team_id;
typedef int32 port_id;

typedef status_t (*thread_func)(void* data);

enum {
    B_LOW_PRIORITY = 5,
    B_NORMAL_PRIORITY = 10,
    B_DISPLAY_PRIORITY = 15,
    B_URGENT_DISPLAY_PRIORITY = 20,
    B_REAL_TIME_DISPLAY_PRIORITY = 100,
    B_URGENT_PRIORITY = 110,
    B_REAL_TIME_PRIORITY = 120,
};

enum { B_OS_NAME_LENGTH = 32 };

constexpr bigtime_t B_INFINITE_TIMEOUT = INT64_MAX;

// Flags of acquire_sem_etc.
enum {
    B_RELATIVE_TIMEOUT = 0x8,
    B_ABSOLUTE_TIMEOUT = 0x10,
};

// Threads. A thread is created suspended and starts at resume_thread; its id is the Linux
// thread id, so the main thread's id is the process id and differs between running instances.
thread_id spawn_thread(thread_func function, const char* name, int32 priority, void* data);
status_t resume_thread(thread_id thread);
// Cancels the thread at its next blocking call (a snooze or semaphore wait, for example);
// the thread's stack unwinds, so the locks it holds through guards are released.
status_t kill_thread(thread_id thread);
status_t wait_for_thread(thread_id thread, status_t* exit_value);
// With a null name, the calling thread's id; otherwise the first spawned thread of that name.
thread_id find_thread(const char* name);
status_t rename_thread(thread_id thread, const char* name);
void exit_thread(status_t exit_value);

status_t snooze(bigtime_t microseconds);
bigtime_t system_time();

// Counting semaphores. Deleting one wakes its waiters with B_BAD_SEM_ID.
sem_id create_sem(int32 count, const char* name);
status_t delete_sem(sem_id semaphore);
status_t acquire_sem(sem_id semaphore);
status_t acquire_sem_etc(sem_id semaphore, int32 count, uint32 flags, bigtime_t timeout);
status_t release_sem(sem_id semaphore);
status_t release_sem_etc(sem_id semaphore, int32 count, uint32 flags);
status_t get_sem_count(sem_id semaphore, int32* count);

// Prints the text and stops the program.
[[noreturn]] void debugger(const char* message);
