/*
 * Takes full copies of a painter's state and clipping up front, so nested guards unwind in reverse
 * order.
 */
#include <PainterStateGuard.h>

#include <Painter.h>

PainterStateGuard::PainterStateGuard(Painter& painter)
    : painter(painter), saved_state(painter.State()), saved_clipping(painter.Clipping()) {}

PainterStateGuard::~PainterStateGuard() {
    painter.State() = saved_state;
    painter.SetClipping(saved_clipping);
}
