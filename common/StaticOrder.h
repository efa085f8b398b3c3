#pragma once

// The global objects that use one another while the program exits are constructed in this
// order and therefore destroyed in the reverse one: the preferences store the language's name
// when they are destroyed, so the language table must outlive them; the document pool goes
// first, stopping the sound player before the peak cache, the clipboard and the undo history
// it reads go.
#define VEXO_ORDER_LANGUAGE 1000
#define VEXO_ORDER_COMMON 1010
#define VEXO_ORDER_PREFERENCES 1100
#define VEXO_ORDER_KEY_BINDINGS 1200
#define VEXO_ORDER_PEAK_CACHE 1300
#define VEXO_ORDER_CLIPBOARD 1310
#define VEXO_ORDER_HISTORY 1320
#define VEXO_ORDER_POOL 1400
