#include "analysis/AnalyzeWindow.h"

#include "app/CommonPool.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int32 kFirstAnalyzerSlot = 32;
constexpr bigtime_t kPulseRate = 50000;

// Floats of stereo output between two redraw requests, never below one whatever the player's
// rate claims.
int64 RedrawPeriod(int32 frames_per_second) noexcept {
    const float rate = Pool.player_frequency;
    const int64 frames = rate >= 1 && rate <= 1.0e7f ? int64(rate) : 1;
    return std::max(frames * 2 / std::max(frames_per_second, int32(1)), int64(1));
}

} // namespace

AnalyzeWindow::AnalyzeWindow(BRect frame, const char* title)
    : BWindow(frame, title, B_FLOATING_WINDOW_LOOK, B_FLOATING_SUBSET_WINDOW_FEEL,
              B_AVOID_FOCUS | B_NOT_ZOOMABLE) {
    SetPulseRate(kPulseRate);
}

void AnalyzeWindow::Open(BView* display) {
    AddChild(display);
    hook_index = Pool.SetPlayHook(_PlayBuffer, kFirstAnalyzerSlot, this);
    Show();
}

void AnalyzeWindow::PlayBuffer(float*, uint32) noexcept {}

void AnalyzeWindow::MessageReceived(BMessage* message) {
    if (message->what != ANALYZER_REDRAW) {
        BWindow::MessageReceived(message);
        return;
    }
    redraw_requested.store(false, std::memory_order_relaxed);
    if (BView* display = ChildAt(0))
        display->Invalidate();
}

bool AnalyzeWindow::QuitRequested() {
    RemoveHook();
    return true;
}

void AnalyzeWindow::Quit() {
    RemoveHook();
    BWindow::Quit();
}

void AnalyzeWindow::SetFramesPerSecond(long frames) {
    frames_per_second = int32(std::clamp(frames, 1L, long(std::numeric_limits<int32>::max())));
}

void AnalyzeWindow::_PlayBuffer(float* buffer, uint32 count, void* cookie) noexcept {
    auto* window = static_cast<AnalyzeWindow*>(cookie);
    if (buffer != nullptr)
        window->PlayBuffer(buffer, count);
    window->CountDown(count);
}

// Keeps the remainder past each period, so that the requests come every period of output
// however the buffers divide it, at most one per buffer.
void AnalyzeWindow::CountDown(uint32 count) noexcept {
    int64 left = int64(countdown) - int64(count);
    if (left <= 0) {
        const int64 period = RedrawPeriod(frames_per_second);
        left = left % period + period;
        RequestRedraw();
    }
    countdown = int32(left);
}

void AnalyzeWindow::RequestRedraw() noexcept {
    if (redraw_requested.exchange(true, std::memory_order_relaxed))
        return;
    // A full queue drops the request; the next period asks again.
    if (PostMessage(ANALYZER_REDRAW) != B_OK)
        redraw_requested.store(false, std::memory_order_relaxed);
}

// Idempotent: once removed, the slot may hold another window's hook of the same function.
void AnalyzeWindow::RemoveHook() {
    Pool.RemovePlayHook(_PlayBuffer, hook_index);
    hook_index = -1;
}
