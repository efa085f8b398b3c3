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
    SdlWindow(SDL_Window* native, BMessenger events, uint32 flags,
              std::shared_ptr<SdlStagingImage> staging);

    // The window an SDL event names, or null when it is none of ours (or gone).
    static SdlWindow* FromSdlId(uint32 sdl_id);

    SDL_Window* Native() const { return native.get(); }
    void Post(BMessage* message) const;
    bool IsClosable() const;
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

    std::unique_ptr<SDL_Window, NativeDeleter> native;
    BMessenger events;
    uint32 flags = 0;
    std::shared_ptr<SdlStagingImage> staging;
    BPoint last_pointer;
    SDL_Cursor* cursor = nullptr;
};
