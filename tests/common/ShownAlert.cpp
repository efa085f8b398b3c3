#include "ShownAlert.h"

#include "WindowDriver.h"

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
    PostClick(alert, MiddleOf(alert->ButtonFrame(button)));
}
