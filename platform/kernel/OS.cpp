/*
 * Threads are built on pthreads and counting semaphores on a mutex with a condition variable; both
 * are looked up by integer id in process-wide tables that hand out shared pointers. spawn_thread
 * starts a detached pthread, which publishes its kernel id and parks until resume_thread,
 * kill_thread or wait_for_thread sets its resumed flag. When the thread ends, its exit value goes
 * into its record, where wait_for_thread collects it and then drops the record. Where a table lock
 * and a record lock are held together, the table lock is taken first, and that order must be kept
 * to avoid deadlock.
 */
#include <OS.h>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

struct ThreadRecord {
    thread_func function = nullptr;
    void* data = nullptr;
    std::string name;
    pthread_t handle{};
    thread_id id = -1;

    std::mutex mutex;
    // Shared by three kinds of waiter: spawn_thread waits for started, the new thread for resumed
    // and wait_for_thread for finished. Each waits with its own predicate, so a change must notify
    // all of them.
    std::condition_variable changed;
    bool started = false; // the thread knows its id
    bool resumed = false;
    bool finished = false;
    status_t exit_value = B_OK;
};

struct ThreadTable {
    std::mutex mutex;
    std::map<thread_id, std::shared_ptr<ThreadRecord>> records;
};

ThreadTable& Threads() {
    static ThreadTable* table = new ThreadTable; // outlives static destruction
    return *table;
}

// The returned pointer keeps the record alive after the table lock is released, even if another
// thread erases the entry meanwhile.
std::shared_ptr<ThreadRecord> FindRecord(thread_id id) {
    ThreadTable& table = Threads();
    std::lock_guard lock(table.mutex);
    auto found = table.records.find(id);
    return found == table.records.end() ? nullptr : found->second;
}

// Stays null on threads that spawn_thread did not create, such as the main thread. It lets a
// thread recognise its own record when it waits for or kills itself.
thread_local ThreadRecord* current_record = nullptr;

// Threads nobody waits for (a looper that quits itself) keep their result for a while, so that
// a late wait_for_thread still finds it; beyond this many the oldest are forgotten.
constexpr size_t kKeptFinishedThreads = 128;

// The caller must hold the table lock. One pass counts the finished records, then a second erases
// from the lowest id upwards until the limit is met: with 130 finished, two go. Running threads
// are skipped.
void ForgetFinishedThreads(ThreadTable& table) {
    size_t finished = 0;
    for (auto& [id, record] : table.records) {
        std::lock_guard record_lock(record->mutex);
        finished += record->finished;
    }
    for (auto entry = table.records.begin();
         entry != table.records.end() && finished > kKeptFinishedThreads;) {
        // Copied out so that the record's lock is released before erase, which may destroy the
        // record and the mutex in it.
        bool is_finished;
        {
            std::lock_guard record_lock(entry->second->mutex);
            is_finished = entry->second->finished;
        }
        if (is_finished) {
            entry = table.records.erase(entry);
            finished--;
        } else {
            ++entry;
        }
    }
}

// The first result wins. exit_thread stores its value here before unwinding reaches the guard,
// whose later call would otherwise replace it with B_INTERRUPTED.
void FinishRecord(ThreadRecord* record, status_t exit_value) {
    std::lock_guard lock(record->mutex);
    if (record->finished)
        return;
    record->exit_value = exit_value;
    record->finished = true;
    record->changed.notify_all();
}

// Marks the record finished however the thread ends: by returning, exit_thread or kill_thread.
struct FinishGuard {
    ThreadRecord* record;
    status_t exit_value = B_INTERRUPTED;
    ~FinishGuard() { FinishRecord(record, exit_value); }
};

void* ThreadEntry(void* argument) {
    auto* record = static_cast<ThreadRecord*>(argument);
    current_record = record;
    FinishGuard guard{record};
    // A kill that comes while the thread waits to be resumed takes effect once its function
    // runs, so the thread always passes through the guard that marks it finished.
    int cancel_state;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancel_state);
    {
        std::unique_lock lock(record->mutex);
        // The kernel id can only be read from inside the thread, which is why spawn_thread has to
        // wait for started before it can return an id.
        record->id = thread_id(syscall(SYS_gettid));
        record->started = true;
        record->changed.notify_all();
        record->changed.wait(lock, [record] { return record->resumed; });
    }
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &cancel_state);
    // The guard's value is replaced only when the function returns, so a cancelled thread still
    // reports B_INTERRUPTED.
    guard.exit_value = record->function(record->data);
    return nullptr;
}

} // namespace

thread_id spawn_thread(thread_func function, const char* name, int32 /*priority*/, void* data) {
    if (function == nullptr)
        return B_BAD_VALUE;
    auto record = std::make_shared<ThreadRecord>();
    record->function = function;
    record->data = data;
    record->name = name != nullptr ? name : "";

    // The table holds a reference until the thread has been waited for, so the record outlives
    // the thread itself.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    int error = pthread_create(&record->handle, &attributes, ThreadEntry, record.get());
    pthread_attr_destroy(&attributes);
    if (error != 0)
        return B_NO_MORE_THREADS;

    {
        std::unique_lock lock(record->mutex);
        record->changed.wait(lock, [&record] { return record->started; });
    }
    // Linux accepts at most 15 characters plus the terminator and rejects longer names, so the
    // system gets a shortened one while the record keeps the full name for find_thread. The thread
    // is still parked here, so its handle is valid.
    pthread_setname_np(record->handle, record->name.substr(0, 15).c_str());
    ThreadTable& table = Threads();
    std::lock_guard lock(table.mutex);
    ForgetFinishedThreads(table);
    // The kernel can reuse the id of an ended thread; assignment then replaces the old record,
    // where an insert would keep it.
    table.records[record->id] = record;
    return record->id;
}

status_t resume_thread(thread_id thread) {
    std::shared_ptr<ThreadRecord> record = FindRecord(thread);
    if (record == nullptr)
        return B_BAD_THREAD_ID;
    std::lock_guard lock(record->mutex);
    // Resuming works once; a second call, or one after a wait has already started the thread, gets
    // B_BAD_THREAD_STATE.
    if (record->resumed)
        return B_BAD_THREAD_STATE;
    record->resumed = true;
    record->changed.notify_all();
    return B_OK;
}

status_t kill_thread(thread_id thread) {
    std::shared_ptr<ThreadRecord> record = FindRecord(thread);
    if (record == nullptr)
        return B_BAD_THREAD_ID;
    std::unique_lock lock(record->mutex);
    if (record->finished)
        return B_OK;
    if (!record->resumed) {
        // A thread that never ran: let it start and stop before it calls its function.
        record->function = [](void*) -> status_t { return B_INTERRUPTED; };
        record->resumed = true;
        record->changed.notify_all();
        return B_OK;
    }
    if (record.get() == current_record) {
        // exit_thread locks the same mutex, which is not recursive, so keeping it here would
        // deadlock.
        lock.unlock();
        exit_thread(B_INTERRUPTED);
    }
    // Holding the record's lock keeps the thread from finishing, so its handle is still valid.
    pthread_cancel(record->handle);
    return B_OK;
}

// A thread that was never resumed is started first, since waiting for it would otherwise not end.
// Waiting for oneself is refused for the same reason. Once a wait has removed the record, a later
// wait on that id gets B_BAD_THREAD_ID.
status_t wait_for_thread(thread_id thread, status_t* exit_value) {
    std::shared_ptr<ThreadRecord> record = FindRecord(thread);
    if (record == nullptr)
        return B_BAD_THREAD_ID;
    if (record.get() == current_record)
        return B_BAD_THREAD_ID;
    {
        std::unique_lock lock(record->mutex);
        if (!record->resumed) {
            record->resumed = true;
            record->changed.notify_all();
        }
        record->changed.wait(lock, [&record] { return record->finished; });
        if (exit_value != nullptr)
            *exit_value = record->exit_value;
    }
    ThreadTable& table = Threads();
    std::lock_guard lock(table.mutex);
    table.records.erase(thread);
    return B_OK;
}

thread_id find_thread(const char* name) {
    if (name == nullptr)
        return thread_id(syscall(SYS_gettid));
    ThreadTable& table = Threads();
    std::lock_guard lock(table.mutex);
    // The map is ordered by id, so if several unfinished threads share the name, the lowest id is
    // returned.
    for (auto& [id, record] : table.records) {
        std::lock_guard record_lock(record->mutex);
        if (!record->finished && record->name == name)
            return id;
    }
    return B_NAME_NOT_FOUND;
}

status_t rename_thread(thread_id thread, const char* name) {
    std::shared_ptr<ThreadRecord> record = FindRecord(thread);
    if (record == nullptr || name == nullptr)
        return record == nullptr ? B_BAD_THREAD_ID : B_BAD_VALUE;
    std::lock_guard lock(record->mutex);
    record->name = name;
    // The thread is detached, so its handle may no longer be used once it has finished; only the
    // stored name changes then.
    if (!record->finished)
        pthread_setname_np(record->handle, record->name.substr(0, 15).c_str());
    return B_OK;
}

void exit_thread(status_t exit_value) {
    if (current_record != nullptr)
        FinishRecord(current_record, exit_value);
    pthread_exit(nullptr);
}

bigtime_t system_time() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Nanoseconds are cut to whole microseconds: 2 s and 345678901 ns give 2345678. The monotonic
    // clock is not moved by changes to the wall clock.
    return bigtime_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

status_t snooze(bigtime_t microseconds) {
    if (microseconds <= 0)
        return B_OK;
    timespec remaining{time_t(microseconds / 1000000), long(microseconds % 1000000) * 1000};
    // nanosleep writes back the unslept time, so after a signal the loop sleeps only the rest
    // instead of starting over.
    while (nanosleep(&remaining, &remaining) != 0) {
        if (errno != EINTR)
            return B_ERROR;
    }
    return B_OK;
}

namespace {

struct Semaphore {
    std::mutex mutex;
    std::condition_variable changed;
    int32 count = 0;
    bool deleted = false;
    std::string name;
};

struct SemaphoreTable {
    std::mutex mutex;
    std::map<sem_id, std::shared_ptr<Semaphore>> semaphores;
    // Ids count up from 1 and are not reused, so a stale id cannot reach a newer semaphore.
    sem_id next_id = 1;
};

SemaphoreTable& Semaphores() {
    static SemaphoreTable* table = new SemaphoreTable; // semaphores are deleted during exit too
    return *table;
}

std::shared_ptr<Semaphore> FindSemaphore(sem_id id) {
    SemaphoreTable& table = Semaphores();
    std::lock_guard lock(table.mutex);
    auto found = table.semaphores.find(id);
    return found == table.semaphores.end() ? nullptr : found->second;
}

} // namespace

sem_id create_sem(int32 count, const char* name) {
    if (count < 0)
        return B_BAD_VALUE;
    auto semaphore = std::make_shared<Semaphore>();
    semaphore->count = count;
    semaphore->name = name != nullptr ? name : "";
    SemaphoreTable& table = Semaphores();
    std::lock_guard lock(table.mutex);
    if (table.next_id == INT32_MAX)
        return B_NO_MORE_SEMS;
    sem_id id = table.next_id++;
    table.semaphores[id] = std::move(semaphore);
    return id;
}

// The entry leaves the table first, so new calls no longer find the id. Waiters hold their own
// reference, so they can still wake, see deleted and return B_BAD_SEM_ID.
status_t delete_sem(sem_id id) {
    std::shared_ptr<Semaphore> semaphore;
    {
        SemaphoreTable& table = Semaphores();
        std::lock_guard lock(table.mutex);
        auto found = table.semaphores.find(id);
        if (found == table.semaphores.end())
            return B_BAD_SEM_ID;
        semaphore = std::move(found->second);
        table.semaphores.erase(found);
    }
    std::lock_guard lock(semaphore->mutex);
    semaphore->deleted = true;
    semaphore->changed.notify_all();
    return B_OK;
}

status_t acquire_sem(sem_id id) {
    return acquire_sem_etc(id, 1, 0, B_INFINITE_TIMEOUT);
}

status_t acquire_sem_etc(sem_id id, int32 count, uint32 flags, bigtime_t timeout) {
    if (count <= 0)
        return B_BAD_VALUE;
    std::shared_ptr<Semaphore> semaphore = FindSemaphore(id);
    if (semaphore == nullptr)
        return B_BAD_SEM_ID;

    // With neither flag the timeout is ignored and the wait is endless. A relative timeout is
    // added to the current time, so 250000 at time 5000000 gives 5250000; one too large to add
    // without overflow also waits forever, and a negative one counts as zero.
    bigtime_t deadline = B_INFINITE_TIMEOUT;
    if (flags & B_ABSOLUTE_TIMEOUT)
        deadline = timeout;
    else if ((flags & B_RELATIVE_TIMEOUT) && timeout < B_INFINITE_TIMEOUT - system_time())
        deadline = system_time() + (timeout > 0 ? timeout : 0);

    std::unique_lock lock(semaphore->mutex);
    auto ready = [&] { return semaphore->deleted || semaphore->count >= count; };
    if (deadline == B_INFINITE_TIMEOUT) {
        semaphore->changed.wait(lock, ready);
    } else {
        // The count is tested before the time, so a zero timeout still succeeds when enough is
        // available. Otherwise a relative zero returns B_WOULD_BLOCK and a passed deadline
        // B_TIMED_OUT. The remaining time is recomputed after each wakeup, so early wakeups do not
        // extend the wait.
        while (!ready()) {
            bigtime_t left = deadline - system_time();
            if (left <= 0)
                return (flags & B_RELATIVE_TIMEOUT) && timeout == 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
            semaphore->changed.wait_for(lock, std::chrono::microseconds(left));
        }
    }
    if (semaphore->deleted)
        return B_BAD_SEM_ID;
    // The whole amount is taken at once under the lock; a waiter for 3 takes nothing while only 2
    // are available.
    semaphore->count -= count;
    return B_OK;
}

status_t release_sem(sem_id id) {
    return release_sem_etc(id, 1, 0);
}

status_t release_sem_etc(sem_id id, int32 count, uint32 /*flags*/) {
    if (count <= 0)
        return B_BAD_VALUE;
    std::shared_ptr<Semaphore> semaphore = FindSemaphore(id);
    if (semaphore == nullptr)
        return B_BAD_SEM_ID;
    std::lock_guard lock(semaphore->mutex);
    semaphore->count += count;
    // Waiters may want different amounts. Waking just one could pick a waiter for 3 after a
    // release of 1 and leave a waiter for 1 asleep.
    semaphore->changed.notify_all();
    return B_OK;
}

// The value is a snapshot; other threads can change the count as soon as the lock is released.
status_t get_sem_count(sem_id id, int32* count) {
    std::shared_ptr<Semaphore> semaphore = FindSemaphore(id);
    if (semaphore == nullptr || count == nullptr)
        return semaphore == nullptr ? B_BAD_SEM_ID : B_BAD_VALUE;
    std::lock_guard lock(semaphore->mutex);
    *count = semaphore->count;
    return B_OK;
}

void debugger(const char* message) {
    fprintf(stderr, "%s\n", message != nullptr ? message : "debugger()");
    fflush(stderr);
    // abort runs no exit handlers or static destructors.
    abort();
}
