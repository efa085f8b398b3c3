#include "ShownAlert.h"

#include <LooperRegistry.h>

BAlert* ShownAlert() {
    for (int attempt = 0; attempt < 500; attempt++) {
        const LooperRegistry& registry = LooperRegistry::Default();
        for (int32 index = 0; BLooper* looper = registry.LooperAt(index); index++) {
            auto* alert = dynamic_cast<BAlert*>(looper);
            if (alert != nullptr && alert->Lock()) {
                bool shown = !alert->IsHidden();
                alert->Unlock();
                if (shown)
                    return alert;
            }
        }
        snooze(10000);
    }
    return nullptr;
}

void ClickAlertButton(BAlert* alert, int32 button) {
    BRect frame = alert->ButtonFrame(button);
    BPoint middle((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    for (uint32 what : {B_MOUSE_DOWN, B_MOUSE_UP}) {
        BMessage mouse(what);
        mouse.AddPoint("where", middle);
        mouse.AddInt32("buttons", what == B_MOUSE_DOWN ? B_PRIMARY_MOUSE_BUTTON : 0);
        alert->PostMessage(&mouse);
    }
}
