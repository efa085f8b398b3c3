#pragma once

#include <OS.h>

class BWindow;

// What a blocking call (an alert's or a pop-up menu's Go) needs of the window whose thread makes
// it: that window, and a wait that keeps it drawn, since its own thread is the one waiting.
class CallingWindow {
public:
    // The window whose thread is the calling one, if any.
    static BWindow* Find();
    // Waits until the semaphore is released or deleted, drawing `caller` (if any) meanwhile.
    static void WaitKeepingDrawn(sem_id semaphore, BWindow* caller);
};
