/*
 * Times a painter drawing into an off-screen bitmap of 2048 × 1536 pixels: filling it, copying an
 * equal-sized bitmap over it, and filling it through a clipping region of separate rectangles.
 * Each benchmark makes its bitmaps, painter and clipping before the timed loop, so the drawing
 * call alone is measured. SetPixels then turns the iteration count into a byte rate.
 */
#include <Bitmap.h>
#include <Painter.h>
#include <Region.h>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int32 kWidth = 2048;
constexpr int32 kHeight = 1536;
// BRect edges are inclusive, so the last column is 2047 and the last row 1535.
const BRect kWindow(0, 0, kWidth - 1, kHeight - 1);

void SetPixels(benchmark::State& state) {
    state.SetBytesProcessed(int64(state.iterations()) * kWidth * kHeight * 4);
}

void FillWindow(benchmark::State& state) {
    BBitmap buffer(kWindow, B_RGB32);
    Painter painter{PainterTarget(&buffer)};
    painter.SetClipping(BRegion(kWindow));
    for (auto _ : state) {
        painter.FillRect(kWindow);
        benchmark::ClobberMemory();
    }
    SetPixels(state);
}
BENCHMARK(FillWindow)->Unit(benchmark::kMillisecond);

void CopyBitmapToWindow(benchmark::State& state) {
    BBitmap buffer(kWindow, B_RGB32);
    BBitmap image(kWindow, B_RGB32);
    memset(image.Bits(), 0x5a, size_t(image.BitsLength()));
    Painter painter{PainterTarget(&buffer)};
    painter.SetClipping(BRegion(kWindow));
    for (auto _ : state) {
        painter.DrawBitmap(&image, kWindow, kWindow);
        benchmark::ClobberMemory();
    }
    SetPixels(state);
}
BENCHMARK(CopyBitmapToWindow)->Unit(benchmark::kMillisecond);

// A window whose views leave 32 rectangles to draw: a grid of 8 × 4 cells with a gap between
// them, as an update region of several views would be.
void FillWindowThroughManyRectangles(benchmark::State& state) {
    BBitmap buffer(kWindow, B_RGB32);
    Painter painter{PainterTarget(&buffer)};
    BRegion clipping;
    constexpr int32 kColumns = 8;
    constexpr int32 kRows = 4;
    for (int32 row = 0; row < kRows; row++) {
        for (int32 column = 0; column < kColumns; column++) {
            float left = float(column * kWidth / kColumns);
            float top = float(row * kHeight / kRows);
            // Column 1 covers x = 256 to 509 and column 2 starts at 512, so two pixels stay clear;
            // without them neighbouring cells could join into fewer rectangles.
            clipping.Include(
                BRect(left, top, left + kWidth / kColumns - 3, top + kHeight / kRows - 3));
        }
    }
    painter.SetClipping(clipping);
    if (painter.Clipping().CountRects() != kColumns * kRows)
        state.SkipWithError("the clipping region does not hold 32 rectangles");
    // After SkipWithError this loop runs zero times, so the check above needs no return.
    for (auto _ : state) {
        painter.FillRect(kWindow);
        benchmark::ClobberMemory();
    }
    SetPixels(state);
}
BENCHMARK(FillWindowThroughManyRectangles)->Unit(benchmark::kMillisecond);

} // namespace
