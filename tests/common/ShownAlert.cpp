#include "ShownAlert.h"

#include "WindowDriver.h"

#include <LooperRegistry.h>

// Long enough for an alert to come up on a loaded machine (sanitizer builds running many
// tests at once on two cores); a test that gets no alert fails anyway.
constexpr int kAttempts = 3000;

BAlert* ShownAlert() {
    for (int attempt = 0; attempt < kAttempts; attempt++) {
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
