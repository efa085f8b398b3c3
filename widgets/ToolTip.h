#pragma once

#include <List.h>
#include <Messenger.h>
#include <OS.h>
#include <Point.h>

#include <atomic>
#include <mutex>
#include <string>

class BView;
class BWindow;
class ToolTipWindow;

// The tool-tip service: views are registered with a text, and a watcher thread shows the text
// beside the pointer when it rests over a registered view (or a view inside one) and hides it as
// soon as the pointer moves or a button is pressed. The watcher runs while the application does,
// and ends when it quits or when the service is destroyed.
class ToolTip {
public:
    ToolTip();
    ~ToolTip();
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;

    // With a text, registers a copy of it for the view (the first record of a view counts); with
    // none, removes the view's first record. B_ERROR for a null view or nothing to remove.
    status_t AddTip(BView* view, const char* text);
    const char* GetTip(BView* view);
    // The view of an application window under a point of the screen, the tip window aside;
    // null when there is none or the view is covered there.
    BView* FindView(BPoint screen_point);

    ToolTipWindow* Window() const { return window; }

private:
    struct Record {
        BView* view;
        std::string text;
    };

    static status_t Watch(void* tool_tip);
    void WatchPointer();
    void Poll(BPoint* previous, int32* resting);
    void ShowTipAt(BPoint screen_point);
    // Calls `visit` with the view under the point while its window is locked.
    template <typename Visit> void VisitViewAt(BPoint screen_point, Visit visit);
    Record* FirstRecordOf(const BView* view) const;
    // The text of the first view from `view` up through its parents that has one.
    std::string InheritedTip(const BView* view);
    // Waits, or returns early once the service is being destroyed; false then.
    bool Sleep(bigtime_t delay);

    thread_id thread = -1;
    ToolTipWindow* window = nullptr;
    // The application quits every window when it quits, the tip window too: the watcher and the
    // destructor lock it through its messenger, which knows when it is gone.
    BMessenger window_messenger;
    BList* tips = nullptr;
    // The watcher reads the records while windows of other threads register theirs.
    std::mutex tips_lock;
    std::atomic<bool> quitting{false};
    sem_id wake = -1;
};
