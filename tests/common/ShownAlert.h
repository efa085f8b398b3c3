#pragma once

#include <Alert.h>

// The first alert of the process that is shown, waiting up to 30 seconds for one; null when
// none shows up.
BAlert* ShownAlert();

// Presses and releases the primary button over one of the alert's buttons.
void ClickAlertButton(BAlert* alert, int32 button);
