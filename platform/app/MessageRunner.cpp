/*
 * Sends messages at set intervals for many runners from one thread. A BMessageRunner keeps just an
 * id and a status; the schedule behind the id lives in the process-wide RunnerTimer, in a map
 * guarded by one mutex. Calls on a runner change that map and, where a due time may come sooner,
 * wake the loop, which sends what is due and works out the next time. A schedule leaves the map
 * when its count runs out or its runner is deleted.
 */
#include <MessageRunner.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

// The one thread that sends for every runner. Messages are sent with the timer's mutex held,
// so that removing a runner also waits for a send in progress.
class RunnerTimer {
public:
    // Never destroyed: runners held by global objects are deleted while the program exits.
    static RunnerTimer& Default() {
        // The language runs this initialiser once, even when two threads arrive together.
        static RunnerTimer* timer = new RunnerTimer;
        return *timer;
    }

    int32 Add(const BMessenger& target, const BMessage& message, bigtime_t interval, int32 count) {
        std::lock_guard guard(mutex);
        // Also true after a failed spawn, since the error code stays in thread; the next Add then
        // tries again.
        if (thread < 0) {
            thread = spawn_thread(ThreadEntry, "message runner", B_NORMAL_PRIORITY, this);
            if (thread < 0)
                return thread;
            // A spawned thread starts suspended. Once resumed it waits for the mutex, so its first
            // look already finds the schedule added below.
            resume_thread(thread);
        }
        const int32 id = next_id++;
        schedules.emplace(id, Schedule{target, message, interval, count, system_time() + interval});
        changed.notify_one();
        return id;
    }

    // Erasing an id that is already gone does nothing, which covers runners whose count ran out.
    void Remove(int32 id) {
        std::lock_guard guard(mutex);
        schedules.erase(id);
    }

    status_t SetInterval(int32 id, bigtime_t interval) {
        std::lock_guard guard(mutex);
        auto found = schedules.find(id);
        if (found == schedules.end() || interval <= 0)
            return B_BAD_VALUE;
        found->second.interval = interval;
        found->second.next_time = system_time() + interval;
        changed.notify_one();
        return B_OK;
    }

    status_t SetCount(int32 id, int32 count) {
        std::lock_guard guard(mutex);
        auto found = schedules.find(id);
        // Zero is refused because Loop counts down only above zero and would send without end.
        if (found == schedules.end() || count == 0)
            return B_BAD_VALUE;
        found->second.count = count < 0 ? -1 : count;
        return B_OK;
    }

    status_t GetInfo(int32 id, bigtime_t* interval, int32* count) {
        std::lock_guard guard(mutex);
        auto found = schedules.find(id);
        if (found == schedules.end())
            return B_BAD_VALUE;
        if (interval != nullptr)
            *interval = found->second.interval;
        if (count != nullptr)
            *count = found->second.count;
        return B_OK;
    }

private:
    struct Schedule {
        BMessenger target;
        BMessage message;
        bigtime_t interval;
        int32 count; // -1: without end
        bigtime_t next_time;
    };

    static status_t ThreadEntry(void* data) {
        static_cast<RunnerTimer*>(data)->Loop();
        return B_OK;
    }

    void Loop() {
        std::unique_lock guard(mutex);
        for (;;) {
            auto soonest = schedules.end();
            for (auto entry = schedules.begin(); entry != schedules.end(); ++entry) {
                if (soonest == schedules.end() ||
                    entry->second.next_time < soonest->second.next_time)
                    soonest = entry;
            }
            if (soonest == schedules.end()) {
                // The wait releases the mutex, so other calls can get in; a wakeup without cause
                // just leads to another scan.
                changed.wait(guard);
                continue;
            }
            const bigtime_t now = system_time();
            if (soonest->second.next_time > now) {
                // Any change wakes the timer early; it then looks for the soonest runner again.
                constexpr bigtime_t kLongestSlice = 3600LL * 1000000;
                changed.wait_for(guard, std::chrono::microseconds(std::min(
                                            soonest->second.next_time - now, kLongestSlice)));
                // The entry may have been removed during the wait, so soonest must not be used
                // again.
                continue;
            }
            Schedule& schedule = soonest->second;
            schedule.target.SendMessage(&schedule.message);
            if (schedule.count > 0 && --schedule.count == 0) {
                // This leaves schedule dangling, so the loop must start over at once.
                schedules.erase(soonest);
                continue;
            }
            // A late timer skips the ticks it missed instead of sending a burst.
            schedule.next_time += schedule.interval;
            // With an interval of 100 and a tick due at 1000, a send at 1050 keeps the rhythm at
            // 1100, while one at 1370 moves to 1470.
            if (schedule.next_time <= now)
                schedule.next_time = now + schedule.interval;
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::map<int32, Schedule> schedules;
    int32 next_id = 1;
    thread_id thread = -1;
};

} // namespace

BMessageRunner::BMessageRunner(BMessenger target, const BMessage* message, bigtime_t interval,
                               int32 count)
    : BMessageRunner(target, message, interval, count, BMessenger()) {}

BMessageRunner::BMessageRunner(BMessenger target, const BMessage* message, bigtime_t interval,
                               int32 count, BMessenger /*reply_to*/) {
    if (message == nullptr || !target.IsValid() || interval <= 0 || count == 0) {
        status = B_BAD_VALUE;
        return;
    }
    id = RunnerTimer::Default().Add(target, *message, interval, count < 0 ? -1 : count);
    // Ids start at 1, so a negative value is the error from spawn_thread.
    status = id > 0 ? B_OK : id;
}

BMessageRunner::~BMessageRunner() {
    // Not positive when the constructor refused its arguments or the thread could not start.
    if (id > 0)
        RunnerTimer::Default().Remove(id);
}

status_t BMessageRunner::SetInterval(bigtime_t interval) {
    return id > 0 ? RunnerTimer::Default().SetInterval(id, interval) : B_BAD_VALUE;
}

status_t BMessageRunner::SetCount(int32 count) {
    return id > 0 ? RunnerTimer::Default().SetCount(id, count) : B_BAD_VALUE;
}

status_t BMessageRunner::GetInfo(bigtime_t* interval, int32* count) const {
    return id > 0 ? RunnerTimer::Default().GetInfo(id, interval, count) : B_BAD_VALUE;
}
