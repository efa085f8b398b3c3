#pragma once

#include <PainterState.h>
#include <Rect.h>

#include <functional>
#include <vector>

class Painter;

// Drawing recorded by a view between BeginPicture and EndPicture, to be drawn again with
// DrawPicture at any point of any view.
class BPicture {
public:
    BPicture() = default;
    BPicture(const BPicture& other) = default;
    BPicture& operator=(const BPicture& other) = default;

    bool IsEmpty() const { return steps.empty(); }

private:
    friend class BView;

    struct Step {
        PainterState state;
        BRect extent; // in the recording view's coordinates
        std::function<void(Painter&)> paint;
    };

    std::vector<Step> steps;
};
