#pragma once

#include "widgets/SpinControl.h"

#include <InterfaceDefs.h>
#include <ListView.h>
#include <LooperRegistry.h>
#include <TextControl.h>
#include <TextView.h>
#include <WindowDriver.h>

// Input for the resample and set-frequency windows, posted as the display would post it.

// The middle of a rectangle of a view, given in the view's coordinates, in the window's.
inline BPoint MiddleInWindow(WindowDriver& driver, BView* view, BRect rect) {
    BPoint middle;
    driver.InWindow([&] {
        const BRect in_window = view->ConvertToWindow(rect);
        middle =
            BPoint((in_window.left + in_window.right) / 2, (in_window.top + in_window.bottom) / 2);
    });
    return middle;
}

inline void ClickIn(WindowDriver& driver, BView* view, BRect rect) {
    driver.Click(MiddleInWindow(driver, view, rect));
}

inline void ClickView(WindowDriver& driver, BView* view) {
    BRect bounds;
    driver.InWindow([&] { bounds = view->Bounds(); });
    ClickIn(driver, view, bounds);
}

inline void ClickItem(WindowDriver& driver, BListView* list, int32 index) {
    BRect frame;
    driver.InWindow([&] { frame = list->ItemFrame(index); });
    ClickIn(driver, list, frame);
}

// Clicks a button that closes the window, without waiting for the window, which goes.
inline void ClickToClose(WindowDriver& driver, BView* button) {
    BRect bounds;
    driver.InWindow([&] { bounds = button->Bounds(); });
    const BPoint middle = MiddleInWindow(driver, button, bounds);
    PostClick(driver.window, middle);
}

// Types the text over the whole text of the spin control's field and commits it with Return.
inline void TypeInto(WindowDriver& driver, SpinControl* control, const char* text) {
    ClickView(driver, control->TextControl()->TextView());
    driver.Key('a', B_COMMAND_KEY);
    driver.Type(text);
    driver.Key(B_RETURN);
}

// Waits until a looper that deletes itself is gone, looking it up by its address alone.
inline bool WaitUntilGone(const BLooper* looper) {
    for (int attempt = 0; attempt < 500; attempt++) {
        if (LooperRegistry::Default().PortOf(looper) == nullptr)
            return true;
        snooze(10000);
    }
    return false;
}
