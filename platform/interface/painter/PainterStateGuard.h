#pragma once

#include <PainterState.h>
#include <Region.h>

class Painter;

// Saves a painter's state and clipping, and puts both back when it goes out of scope.
class PainterStateGuard {
public:
    explicit PainterStateGuard(Painter& painter);
    ~PainterStateGuard();
    PainterStateGuard(const PainterStateGuard&) = delete;
    PainterStateGuard& operator=(const PainterStateGuard&) = delete;

private:
    Painter& painter;
    PainterState saved_state;
    BRegion saved_clipping;
};
