#pragma once

#include <DisplayServer.h>
#include <SdlStagingImage.h>

#include <Messenger.h>
#include <Point.h>

#include <memory>

struct SDL_Window;
struct SDL_Cursor;

// A native window as the display's thread keeps it: the SDL window, where its events go, and
// the image its window presents. Only the display's thread touches it; only the staging image
// is shared with the presenting threads.
class SdlWindow {
public:
    // On X11 the window manager also learns what the flags forbid: resizing, maximising and
    // closing (see TellWindowManagerFunctions).
    SdlWindow(SDL_Window* native, BMessenger events, uint32 flags,
              std::shared_ptr<SdlStagingImage> staging);

    // Whether the platform's flags let the user change a window's size.
    static bool IsResizable(uint32 flags);

    // The window an SDL event names, or null when it is none of ours (or gone).
    static SdlWindow* FromSdlId(uint32 sdl_id);

    SDL_Window* Native() const { return native.get(); }
    void Post(BMessage* message) const;
    bool IsClosable() const;

    // Raises the window and gives it the input focus. X11 hands the focus only to a window that
    // is viewable, which a window shown a moment ago may not be yet: then the window takes it
    // as soon as it is shown or exposed (TakeWantedFocus), unless it is hidden first.
    void Activate();
    void TakeWantedFocus();
    void Hide();
    // The top left of the content area on the screen.
    BPoint ScreenOrigin() const;

    BPoint LastPointer() const { return last_pointer; }
    void SetLastPointer(BPoint where) { last_pointer = where; }

    // The cursor shown while the pointer is over the window; null for SDL's default.
    SDL_Cursor* Cursor() const { return cursor; }
    void SetCursor(SDL_Cursor* new_cursor) { cursor = new_cursor; }
    void ApplyCursor() const;

    // Draws what the staging image holds (the waiting rectangles, or all of it) into the
    // window's surface, which SDL makes anew after every resize, and updates the screen.
    void ShowStaged(bool everything) const;

private:
    struct NativeDeleter {
        void operator()(SDL_Window* window) const;
    };

    bool IsX11() const;
    bool CanTakeFocus() const;
    void TellWindowManagerFunctions() const;

    std::unique_ptr<SDL_Window, NativeDeleter> native;
    BMessenger events;
    uint32 flags = 0;
    std::shared_ptr<SdlStagingImage> staging;
    BPoint last_pointer;
    SDL_Cursor* cursor = nullptr;
    bool focus_wanted = false;
};
