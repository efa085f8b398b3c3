#pragma once

#include "common/Relaxed.h"

#include <Window.h>

#include <atomic>

// Asks an analyzer window to redraw its display; posted by its play hook.
inline constexpr uint32 ANALYZER_REDRAW = 'updt';

// A small floating window that shows what is being played: it installs a play hook after the
// filters' slots, so that it receives every buffer the player produces once the filters' live
// preview has processed it, and redraws its display about `frames_per_second` times a second
// of playback besides its own pulse.
//
// The windows are of a fixed size. Each opens beside the main window, the sample scope above the
// spectrum analyzer, wholly on the screen.
class AnalyzeWindow : public BWindow {
public:
    // Where an analyzer stands in the pair beside the main window.
    enum class Place { kUpper, kLower };

    AnalyzeWindow(BRect frame, const char* title);

    // The frame of an analyzer beside `main_frame`: to its right when there is room on the
    // screen, else to its left, else at the screen's right edge; the upper and the lower one
    // stacked from the main window's top; always wholly on the screen.
    static BRect FrameBeside(BRect main_frame, BRect screen, Place place);
    // The same beside the editor's main window on the main screen; without a main window, at
    // the screen's top left.
    static BRect FrameBesideMainWindow(Place place);

    // Looks at one output buffer of `count` stereo floats. Runs in the sound player's thread:
    // it must not allocate, lock or block.
    virtual void PlayBuffer(float* buffer, uint32 count) noexcept;

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;
    // However the window is quit, its hook goes first: the sound player's thread never reaches
    // a window or a view that is being destroyed.
    void Quit() override;

    int32 FramesPerSecond() const { return frames_per_second; }
    // At least one.
    void SetFramesPerSecond(long frames);

    // The play hook; the cookie is the window.
    static void _PlayBuffer(float* buffer, uint32 count, void* cookie) noexcept;

protected:
    // Adds the display and installs the hook, then shows the window. Called last by the derived
    // constructor, because the hook calls PlayBuffer of the complete window.
    void Open(BView* display);

private:
    void CountDown(uint32 count) noexcept;
    void RequestRedraw() noexcept;
    void RemoveHook();

    Relaxed<int32> frames_per_second = 25;
    // Floats still to receive before the next redraw request; only the hook changes it.
    int32 countdown = 0;
    int32 hook_index = -1;
    // Set by the hook when it posts a request, cleared when the window handles it, so that a
    // slow window never gets more than one request queued.
    std::atomic<bool> redraw_requested{false};
};
