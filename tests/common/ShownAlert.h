#pragma once

#include <Alert.h>

// The first alert of the process that is shown, waiting up to five seconds for one; null when
// none shows up.
BAlert* ShownAlert();
