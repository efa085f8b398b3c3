/*
 * Shows a view's help text once the pointer has rested over it, using a thread that polls the
 * mouse. AddTip and GetTip work on a list of views and texts guarded by tips_lock, and the thread
 * reads the same list when a tip is due. Each poll runs with the tip window locked, and the search
 * for the view under the pointer locks the application's other windows one at a time. The
 * destructor ends the thread before it closes the window and frees the list, since the thread uses
 * both.
 */
#include "widgets/ToolTip.h"

#include "widgets/ToolTipWindow.h"

#include <Application.h>
#include <Region.h>
#include <View.h>
#include <Window.h>

namespace {

constexpr int32 kTipBlock = 20;
constexpr bigtime_t kApplicationWait = 200000;
constexpr bigtime_t kLockRetry = 1000000;
constexpr bigtime_t kPollInterval = 150000;
constexpr bigtime_t kWindowLockTimeout = 1000000;
// Polls with the pointer at rest before the tip shows.
constexpr int32 kRestingPolls = 5;

// The clipping region is the visible part of the view in its own coordinates, so a point where
// another window covers the view fails.
bool ShowsPoint(const BView* view, BPoint screen_point) {
    BRegion clipping;
    view->GetClippingRegion(&clipping);
    return clipping.Contains(view->ConvertFromScreen(screen_point));
}

} // namespace

ToolTip::ToolTip()
    : window(new ToolTipWindow), window_messenger(window), tips(new BList(kTipBlock)) {
    wake = create_sem(0, "ToolTip wake");
    thread = spawn_thread(Watch, "ToolTip", B_NORMAL_PRIORITY, this);
    if (wake < B_OK || thread < B_OK)
        debugger("Tooltip thread failed");
    resume_thread(thread);
}

ToolTip::~ToolTip() {
    // The flag is set before the semaphore is released, so the woken thread finds it and ends.
    // Only after the join may the semaphore go.
    quitting = true;
    release_sem(wake);
    wait_for_thread(thread, nullptr);
    delete_sem(wake);
    if (window_messenger.LockTarget())
        window->Quit();
    for (int32 index = 0; index < tips->CountItems(); index++)
        delete static_cast<Record*>(tips->ItemAt(index));
    delete tips;
}

status_t ToolTip::AddTip(BView* view, const char* text) {
    if (view == nullptr)
        return B_ERROR;
    std::lock_guard lock(tips_lock);
    if (text != nullptr) {
        tips->AddItem(new Record{view, text});
        return B_OK;
    }
    Record* record = FirstRecordOf(view);
    if (record == nullptr)
        return B_ERROR;
    tips->RemoveItem(record);
    delete record;
    return B_OK;
}

const char* ToolTip::GetTip(BView* view) {
    std::lock_guard lock(tips_lock);
    Record* record = FirstRecordOf(view);
    // The pointer leads into the record and is valid until a null text passed to AddTip deletes
    // that record, or the ToolTip is destroyed.
    return record != nullptr ? record->text.c_str() : nullptr;
}

BView* ToolTip::FindView(BPoint screen_point) {
    BView* found = nullptr;
    VisitViewAt(screen_point, [&](BView* view) { found = view; });
    return found;
}

template <typename Visit> void ToolTip::VisitViewAt(BPoint screen_point, Visit visit) {
    BApplication* application = be_app;
    if (application == nullptr)
        return;
    for (int32 index = 0; BWindow* candidate = application->WindowAt(index); index++) {
        if (candidate == window || candidate->LockWithTimeout(kWindowLockTimeout) != B_OK)
            continue;
        BView* view = nullptr;
        if (!candidate->IsHidden() && candidate->Frame().Contains(screen_point))
            view = candidate->FindView(candidate->ConvertFromScreen(screen_point));
        if (view != nullptr && !ShowsPoint(view, screen_point))
            view = nullptr;
        // The visit happens while the window is locked, so its views cannot be removed meanwhile.
        // The search ends at the first window that shows the point.
        if (view != nullptr)
            visit(view);
        candidate->Unlock();
        if (view != nullptr)
            return;
    }
}

ToolTip::Record* ToolTip::FirstRecordOf(const BView* view) const {
    for (int32 index = 0; index < tips->CountItems(); index++) {
        auto* record = static_cast<Record*>(tips->ItemAt(index));
        if (record->view == view)
            return record;
    }
    return nullptr;
}

std::string ToolTip::InheritedTip(const BView* view) {
    std::lock_guard lock(tips_lock);
    // The nearest ancestor with a text wins. The text is returned as a copy, because its record
    // may be deleted once the lock is released.
    for (; view != nullptr; view = view->Parent()) {
        if (const Record* record = FirstRecordOf(view))
            return record->text;
    }
    return std::string();
}

status_t ToolTip::Watch(void* tool_tip) {
    static_cast<ToolTip*>(tool_tip)->WatchPointer();
    return B_OK;
}

void ToolTip::WatchPointer() {
    while (!be_app_messenger.IsValid()) {
        if (!Sleep(kApplicationWait))
            return;
    }
    BPoint previous;
    int32 resting = 0;
    while (be_app_messenger.IsValid()) {
        if (!window_messenger.LockTarget()) {
            if (!Sleep(kLockRetry))
                return;
            continue;
        }
        Poll(&previous, &resting);
        window->Unlock();
        if (!Sleep(kPollInterval))
            return;
    }
}

void ToolTip::Poll(BPoint* previous, int32* resting) {
    BView* view = window->ChildAt(0);
    BPoint where;
    uint32 buttons = 0;
    view->GetMouse(&where, &buttons, true);
    where = view->ConvertToScreen(where);
    // Say one poll sees movement: the next five at rest count up to 5 and the sixth shows the tip,
    // about 0.9 seconds later. If no text is found the window stays hidden, and later polls try
    // again.
    if (where != *previous || buttons != 0) {
        *resting = 0;
        if (!window->IsHidden())
            window->Bye();
    } else if (*resting < kRestingPolls) {
        (*resting)++;
    } else if (window->IsHidden()) {
        ShowTipAt(where);
    }
    *previous = where;
}

void ToolTip::ShowTipAt(BPoint screen_point) {
    std::string text;
    // Locks are taken in the order tip window, searched window, tips_lock. Waiting for a window
    // while holding tips_lock could deadlock with this.
    VisitViewAt(screen_point, [&](BView* view) { text = InheritedTip(view); });
    if (!text.empty())
        window->Tip(screen_point, text.c_str());
}

bool ToolTip::Sleep(bigtime_t delay) {
    // The semaphore serves as a sleep that the destructor can cut short; false tells the thread to
    // end.
    acquire_sem_etc(wake, 1, B_RELATIVE_TIMEOUT, delay);
    return !quitting;
}
