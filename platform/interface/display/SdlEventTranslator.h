#pragma once

#include <SdlKeyboard.h>

#include <Message.h>
#include <OS.h>
#include <Point.h>

#include <SDL_events.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class SdlWindow;

// Turns SDL's events into the platform's messages and posts them to the windows they belong to.
// Translate, Idle and WaitLimit run on the display's thread; GetMouse and Modifiers report the
// last known state to any thread.
//
// A key that types text is held back until SDL's text event for it, which follows it at once,
// so that "bytes" carries the layout's real character (Shift+1 types "!"). Keys that type no
// text of the layout (F-keys, arrows, Return, Space, the keypad) and key presses with Ctrl, the
// left Alt or Super held are sent at once, and a text event that still follows them is dropped.
// For those command keys "bytes" is the key's unmodified character ("z" for Ctrl+Z), not a
// control code, as the Command key behaves on the platform.
class SdlEventTranslator {
public:
    // Frees the file names of drop events, as SDL asks of whoever takes them.
    void Translate(const SDL_Event& event);
    // Sends a held-back key once its text is overdue.
    void Idle();
    // How many milliseconds the display's thread may wait for the next event.
    int32 WaitLimit(int32 longest) const;

    void GetMouse(BPoint* screen_where, uint32* buttons) const;
    uint32 Modifiers() const { return modifiers.load(std::memory_order_relaxed); }

private:
    enum class WheelAxis { Vertical, Horizontal };

    struct PendingKey {
        uint32 sdl_window = 0;
        SDL_Keysym keysym{};
        SdlKeyboard::Key key;
        bigtime_t when = 0;
        bigtime_t deadline = 0;
    };

    void TranslateWindowEvent(const SDL_WindowEvent& event);
    void TranslateKeyDown(const SDL_KeyboardEvent& event);
    void TranslateKeyUp(const SDL_KeyboardEvent& event);
    void TranslateText(const SDL_TextInputEvent& event);
    void TranslateMotion(const SDL_MouseMotionEvent& event);
    void TranslateButton(const SDL_MouseButtonEvent& event);
    void TranslateWheel(const SDL_MouseWheelEvent& event);
    void TranslateDrop(const SDL_DropEvent& event);
    void SendNotches(SdlWindow& window, WheelAxis axis, float amount);

    void SendPendingKey(const std::string* text);
    void SendKey(uint32 what, uint32 sdl_window, const SdlKeyboard::Key& key, uint32 key_modifiers,
                 const std::string& bytes, bigtime_t when);
    void SendModifiersChanged(uint32 sdl_window, uint32 old_modifiers);
    BMessage MouseMessage(uint32 what, SdlWindow& window, BPoint where);
    void SendDrop(uint32 sdl_window, BMessage* drop);
    // Takes the modifiers of an event and returns those before it.
    uint32 SetModifiers(uint16 sdl_modifiers);
    static bool IsFollowedByLikeMotion(const SDL_MouseMotionEvent& event);

    // How long a key waits for its text: the text of an input method may come a little later.
    static constexpr bigtime_t kTextPatience = 50000;

    std::optional<PendingKey> pending_key;
    bool drop_next_text = false;
    // The bytes each pressed key typed, so that its key-up message carries the same.
    std::map<SDL_Scancode, std::string> typed;
    uint32 held_buttons = 0;
    // What each axis has turned short of a whole notch, in the platform's direction.
    float wheel_rest_y = 0;
    float wheel_rest_x = 0;
    std::optional<BMessage> pending_drop;

    mutable std::mutex pointer_lock;
    BPoint pointer;
    uint32 pointer_buttons = 0;
    std::atomic<uint32> modifiers{0};
};
