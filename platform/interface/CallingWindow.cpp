/*
 * Lets a blocked window thread go on painting: it finds the window by comparing thread ids, then
 * waits in short slices and redraws between them.
 */
#include <CallingWindow.h>

#include <LooperRegistry.h>
#include <Window.h>

namespace {

constexpr bigtime_t kCallerUpdateInterval = 50000;

} // namespace

BWindow* CallingWindow::Find() {
    thread_id self = find_thread(nullptr);
    const LooperRegistry& registry = LooperRegistry::Default();
    for (int32 index = 0; BLooper* looper = registry.LooperAt(index); index++) {
        if (looper->Thread() == self)
            return dynamic_cast<BWindow*>(looper);
    }
    return nullptr;
}

void CallingWindow::WaitKeepingDrawn(sem_id semaphore, BWindow* caller) {
    for (;;) {
        status_t status = acquire_sem_etc(semaphore, 1, B_RELATIVE_TIMEOUT, kCallerUpdateInterval);
        // A timeout means keep waiting; any other result, including the error for a deleted
        // semaphore, ends the wait.
        if (status != B_TIMED_OUT && status != B_WOULD_BLOCK)
            return;
        if (caller != nullptr)
            caller->UpdateIfNeeded();
    }
}
