/*
 * Puts threads, semaphores, the clock and the debugger call through their basic promises. A thread
 * test spawns one of the small entry functions, usually resumes it, and learns from
 * wait_for_thread how it ended. Data reaches a thread as a pointer to a local of the test, so the
 * test waits for the thread before that local goes out of scope. Short snoozes give the other
 * thread time to reach the wanted state.
 */
#include <OS.h>

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

namespace {

// Raised on a spawned thread and read on the test's own, hence atomic. It outlives a single test,
// so a test that checks it sets it to 0 first.
std::atomic<int> calls{0};

status_t CountCall(void* data) {
    calls++;
    return *static_cast<int*>(data);
}

status_t SnoozeForever(void*) {
    for (;;)
        snooze(1000);
}

// Passes the status of acquire_sem on as the exit value, which lets a test see why the wait ended.
status_t WaitOnSemaphore(void* data) {
    return acquire_sem(*static_cast<sem_id*>(data));
}

// ThreadSanitizer does not follow a thread that is cancelled while it waits: it reports the
// locked bookkeeping that ends such a thread as a race.
#if defined(__SANITIZE_THREAD__)
#define SKIP_KILL_UNDER_THREAD_SANITIZER() GTEST_SKIP() << "cancellation is not modelled"
#else
#define SKIP_KILL_UNDER_THREAD_SANITIZER()
#endif

} // namespace

TEST(Threads, StartOnlyWhenResumedAndReturnTheirExitValue) {
    calls = 0;
    int result = 42;
    thread_id thread = spawn_thread(CountCall, "counter", B_NORMAL_PRIORITY, &result);
    ASSERT_GT(thread, 0);
    // 20 ms leave a wrongly started thread time to raise the counter before the check.
    snooze(20000);
    EXPECT_EQ(calls.load(), 0) << "a spawned thread must wait for resume_thread";
    EXPECT_EQ(find_thread("counter"), thread);
    ASSERT_EQ(resume_thread(thread), B_OK);
    EXPECT_EQ(resume_thread(thread), B_BAD_THREAD_STATE);
    status_t exit_value = 0;
    ASSERT_EQ(wait_for_thread(thread, &exit_value), B_OK);
    EXPECT_EQ(exit_value, 42);
    EXPECT_EQ(calls.load(), 1);
    // The first wait used up the thread, so its id is no longer known.
    EXPECT_EQ(wait_for_thread(thread, &exit_value), B_BAD_THREAD_ID);
}

TEST(Threads, TheMainThreadIdIsTheProcessId) {
    EXPECT_EQ(find_thread(nullptr), getpid());
    EXPECT_EQ(find_thread("no such thread"), B_NAME_NOT_FOUND);
}

TEST(Threads, KillStopsASleepingOrWaitingThread) {
    SKIP_KILL_UNDER_THREAD_SANITIZER();
    thread_id sleeper = spawn_thread(SnoozeForever, "sleeper", B_NORMAL_PRIORITY, nullptr);
    sem_id never_released = create_sem(0, "never released");
    thread_id waiter = spawn_thread(WaitOnSemaphore, "waiter", B_NORMAL_PRIORITY, &never_released);
    resume_thread(sleeper);
    resume_thread(waiter);
    // Lets both threads settle in their blocking calls; a kill that comes earlier is the case of
    // the next test.
    snooze(10000);
    EXPECT_EQ(kill_thread(sleeper), B_OK);
    EXPECT_EQ(kill_thread(waiter), B_OK);
    status_t exit_value = B_OK;
    EXPECT_EQ(wait_for_thread(sleeper, &exit_value), B_OK);
    EXPECT_EQ(exit_value, B_INTERRUPTED);
    EXPECT_EQ(wait_for_thread(waiter, &exit_value), B_OK);
    // Deleted after the waiter has ended, so that the kill and not the deletion is what ended its
    // wait.
    delete_sem(never_released);
}

TEST(Threads, AKillRightAfterResumeStillEndsTheThread) {
    SKIP_KILL_UNDER_THREAD_SANITIZER();
    // The kill may reach the thread before it has left its start; waiting must not hang.
    for (int round = 0; round < 50; round++) {
        // Whether the kill overtakes the thread's start depends on timing, so the race is run 50
        // times.
        thread_id thread = spawn_thread(SnoozeForever, "short lived", B_NORMAL_PRIORITY, nullptr);
        resume_thread(thread);
        kill_thread(thread);
        EXPECT_EQ(wait_for_thread(thread, nullptr), B_OK);
    }
}

TEST(Threads, AThreadKilledBeforeItRanNeverRuns) {
    calls = 0;
    int result = 0;
    thread_id thread = spawn_thread(CountCall, "never run", B_NORMAL_PRIORITY, &result);
    EXPECT_EQ(kill_thread(thread), B_OK);
    EXPECT_EQ(wait_for_thread(thread, nullptr), B_OK);
    EXPECT_EQ(calls.load(), 0);
}

TEST(Semaphores, CountAcrossThreads) {
    sem_id semaphore = create_sem(0, "handoff");
    ASSERT_GT(semaphore, 0);
    thread_id waiter = spawn_thread(WaitOnSemaphore, "waiter", B_NORMAL_PRIORITY, &semaphore);
    resume_thread(waiter);
    // Holds whether or not the waiter is blocked yet: one release and one acquire leave the count
    // at 0.
    ASSERT_EQ(release_sem(semaphore), B_OK);
    status_t exit_value = B_ERROR;
    wait_for_thread(waiter, &exit_value);
    EXPECT_EQ(exit_value, B_OK);
    int32 count = -1;
    EXPECT_EQ(get_sem_count(semaphore, &count), B_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(delete_sem(semaphore), B_OK);
}

TEST(Semaphores, TimeoutsAndDeletion) {
    sem_id semaphore = create_sem(1, "timed");
    EXPECT_EQ(acquire_sem_etc(semaphore, 1, B_RELATIVE_TIMEOUT, 0), B_OK);
    // The single unit is taken. A zero timeout reports that as B_WOULD_BLOCK, while a wait that
    // runs out gives B_TIMED_OUT.
    EXPECT_EQ(acquire_sem_etc(semaphore, 1, B_RELATIVE_TIMEOUT, 0), B_WOULD_BLOCK);
    bigtime_t start = system_time();
    EXPECT_EQ(acquire_sem_etc(semaphore, 1, B_RELATIVE_TIMEOUT, 30000), B_TIMED_OUT);
    EXPECT_GE(system_time() - start, 30000);

    // A waiter blocked on a semaphore that is deleted wakes with an error.
    thread_id waiter = spawn_thread(WaitOnSemaphore, "waiter", B_NORMAL_PRIORITY, &semaphore);
    resume_thread(waiter);
    snooze(10000);
    EXPECT_EQ(delete_sem(semaphore), B_OK);
    status_t exit_value = B_OK;
    wait_for_thread(waiter, &exit_value);
    EXPECT_EQ(exit_value, B_BAD_SEM_ID);
    EXPECT_EQ(release_sem(semaphore), B_BAD_SEM_ID);
    EXPECT_EQ(delete_sem(semaphore), B_BAD_SEM_ID);
    EXPECT_EQ(create_sem(-1, "negative"), B_BAD_VALUE);
}

TEST(Time, SnoozeWaitsAtLeastItsTime) {
    bigtime_t start = system_time();
    snooze(20000);
    EXPECT_GE(system_time() - start, 20000);
}

TEST(Debugger, PrintsItsTextAndStops) {
    // EXPECT_DEATH runs the call in a child process and matches the text against its error output,
    // so the test program survives.
    EXPECT_DEATH(debugger("Create Common Sem failed"), "Create Common Sem failed");
}
