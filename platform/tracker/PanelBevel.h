#pragma once

#include <GraphicsDefs.h>
#include <Rect.h>

class BView;

// The one-pixel bevel of the classic look around a rectangle: lit on the top and left edges and
// shaded on the bottom and right ones, or the other way round for a sunken one.
class PanelBevel {
public:
    static void Stroke(BView* view, BRect rect, rgb_color base, bool sunken);
};
