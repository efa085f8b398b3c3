#pragma once

#include <Point.h>

class BView;

// The small icons of a file panel's list, drawn from lines and fills so that no image file is
// needed. Each fits a square of kSize pixels whose top left corner is given.
class PoseIcon {
public:
    static constexpr float kSize = 16;

    static void DrawFolder(BView* view, BPoint left_top);
    static void DrawFile(BView* view, BPoint left_top);
};
