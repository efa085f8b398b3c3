#include "analysis/AnalyzeWindow.h"

#include "app/CommonPool.h"

#include <Screen.h>

#include <algorithm>
#include <limits>

namespace {

constexpr int32 kFirstAnalyzerSlot = 32;
constexpr bigtime_t kPulseRate = 50000;
// Room between the main window and the analyzers, and between the two analyzers, for the
// borders and the title bar the window manager adds.
constexpr float kSideGap = 8;
constexpr float kStackGap = 32;
// Both analyzers are of this size.
const BRect kSize(0, 0, 220, 100);

// The frame moved by as little as puts it wholly on the screen; one larger than the screen
// keeps its left top corner on it.
BRect OnScreen(BRect frame, BRect screen) {
    float left = std::max(std::min(frame.left, screen.right - frame.Width()), screen.left);
    float top = std::max(std::min(frame.top, screen.bottom - frame.Height()), screen.top);
    return frame.OffsetToCopy(left, top);
}

float LeftBeside(BRect main_frame, BRect screen, float width) {
    float right_of_main = main_frame.right + 1 + kSideGap;
    if (right_of_main + width <= screen.right)
        return right_of_main;
    float left_of_main = main_frame.left - kSideGap - 1 - width;
    if (left_of_main >= screen.left)
        return left_of_main;
    return screen.right - width;
}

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
              B_AVOID_FOCUS | B_NOT_RESIZABLE | B_NOT_ZOOMABLE) {
    SetPulseRate(kPulseRate);
}

BRect AnalyzeWindow::FrameBeside(BRect main_frame, BRect screen, Place place) {
    // The pair is placed as one, so that the two never cover each other where the screen is tall
    // enough for both.
    BRect pair(0, 0, kSize.Width(), 2 * kSize.Height() + 1 + kStackGap);
    pair.OffsetTo(LeftBeside(main_frame, screen, kSize.Width()), main_frame.top);
    pair = OnScreen(pair, screen);
    BRect frame = kSize.OffsetToCopy(pair.left, pair.top);
    if (place == Place::kLower)
        frame.OffsetBy(0, kSize.Height() + 1 + kStackGap);
    return OnScreen(frame, screen);
}

BRect AnalyzeWindow::FrameBesideMainWindow(Place place) {
    BRect screen = BScreen().Frame();
    BRect main_frame(screen.left - 1, screen.top, screen.left - 1, screen.top);
    BWindow* main_window = Pool.main_window;
    if (main_window != nullptr && main_window->Lock()) {
        main_frame = main_window->Frame();
        main_window->Unlock();
    }
    return FrameBeside(main_frame, screen, place);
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
