#pragma once

#include <Rect.h>

class BWindow;

struct screen_id {
    int32 id;
};

inline constexpr screen_id B_MAIN_SCREEN_ID = {0};

// The screen the windows are on; this layer knows one.
class BScreen {
public:
    explicit BScreen(screen_id id = B_MAIN_SCREEN_ID);
    explicit BScreen(BWindow* window);

    bool IsValid() const;
    status_t InitCheck() const;
    BRect Frame() const;
};
