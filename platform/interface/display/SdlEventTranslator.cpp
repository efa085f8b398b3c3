/*
 * Turns SDL events into platform messages and posts each to the SdlWindow found by the event's
 * window id; when none is found, the message is dropped. Translate is the way in: it first flushes
 * a key that is still waiting for its text, then hands the event to the function for its kind. A
 * typed character takes two events, a key-down that is parked in pending_key and a text event that
 * completes it, and Idle sends the key alone when no text comes in time. Mouse messages are built
 * by MouseMessage, which also records the position and buttons that GetMouse hands to other
 * threads under pointer_lock.
 */
#include <SdlEventTranslator.h>

#include <DisplayServer.h>
#include <InterfaceDefs.h>
#include <SdlWindow.h>

#include <AppDefs.h>
#include <EntryRef.h>

#include <SDL_keyboard.h>
#include <SDL_mouse.h>

#include <algorithm>

namespace {

struct ButtonBit {
    uint8 sdl;
    uint32 platform;
};

// The platform has names for three buttons; the side buttons take the next bits.
constexpr ButtonBit kButtons[] = {
    {SDL_BUTTON_LEFT, B_PRIMARY_MOUSE_BUTTON},
    {SDL_BUTTON_RIGHT, B_SECONDARY_MOUSE_BUTTON},
    {SDL_BUTTON_MIDDLE, B_TERTIARY_MOUSE_BUTTON},
    {SDL_BUTTON_X1, 0x08},
    {SDL_BUTTON_X2, 0x10},
};

// A runaway wheel value is not worth thousands of messages.
constexpr float kMostNotches = 64;

// A button missing from the table gives 0, which changes nothing when TranslateButton sets or
// clears it in held_buttons.
uint32 ButtonFor(uint8 sdl_button) {
    for (const ButtonBit& button : kButtons) {
        if (button.sdl == sdl_button)
            return button.platform;
    }
    return 0;
}

// SDL's state has one bit per button, numbered by SDL_BUTTON, and its order differs from the
// platform's, so the bits are mapped one by one. With left and right held the result is
// B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON.
uint32 ButtonsFor(uint32 sdl_state) {
    uint32 buttons = 0;
    for (const ButtonBit& button : kButtons) {
        if ((sdl_state & SDL_BUTTON(button.sdl)) != 0)
            buttons |= button.platform;
    }
    return buttons;
}

// Tells which events must not overtake a held-back key. Text input is left out on purpose:
// flushing for it would send the key without the very text it waits for.
bool TakesPartInOrder(uint32 type) {
    switch (type) {
    case SDL_WINDOWEVENT:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPCOMPLETE:
        return true;
    default:
        return false;
    }
}

} // namespace

void SdlEventTranslator::Translate(const SDL_Event& event) {
    // A held-back key goes out before anything that happened after it, except its own text.
    if (TakesPartInOrder(event.type)) {
        SendPendingKey(nullptr);
        // The text to be dropped follows its key directly, so once another ordered event has come,
        // later text belongs to something else and must get through.
        drop_next_text = false;
    }
    switch (event.type) {
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
        TranslateKeyDown(event.key);
        break;
    case SDL_KEYUP:
        TranslateKeyUp(event.key);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text);
        break;
    case SDL_MOUSEMOTION:
        TranslateMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(event.wheel);
        break;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
        TranslateDrop(event.drop);
        // The name is freed only after TranslateDrop has read it, and for dropped text too,
        // although that posts nothing. Events without a name carry null, which SDL_free accepts.
        SDL_free(event.drop.file);
        break;
    default:
        break;
    }
}

// Must be called regularly while a key is held back, since without a further event nothing else
// sends it.
void SdlEventTranslator::Idle() {
    if (pending_key && system_time() >= pending_key->deadline)
        SendPendingKey(nullptr);
}

// Shortens the wait so that the thread wakes when the held-back key is due; with no such key the
// caller's limit stands.
int32 SdlEventTranslator::WaitLimit(int32 longest) const {
    if (!pending_key)
        return longest;
    // Microseconds are rounded up to milliseconds: 49,500 left gives 50, and 1 left gives 1.
    // Rounding down would give 0 just before the deadline, and the thread would spin until Idle
    // finds the key due. An overdue key gives a negative value, which the clamp turns into 0.
    const bigtime_t left = (pending_key->deadline - system_time() + 999) / 1000;
    return int32(std::clamp<bigtime_t>(left, 0, longest));
}

// Both values are copied under one lock, so they come from the same mouse message. Either pointer
// may be null when the caller does not want that value.
void SdlEventTranslator::GetMouse(BPoint* screen_where, uint32* buttons) const {
    std::lock_guard guard(pointer_lock);
    if (screen_where != nullptr)
        *screen_where = pointer;
    if (buttons != nullptr)
        *buttons = pointer_buttons;
}

void SdlEventTranslator::TranslateWindowEvent(const SDL_WindowEvent& event) {
    SdlWindow* window = SdlWindow::FromSdlId(event.windowID);
    if (window == nullptr)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // A window without a close box cannot be closed; SDL cannot take the box away.
        if (window->IsClosable()) {
            BMessage message(B_QUIT_REQUESTED);
            window->Post(&message);
        }
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        // SDL has made the window a new, empty surface.
        window->ShowStaged(true);
        BMessage message(B_WINDOW_RESIZED);
        message.AddInt64("when", system_time());
        // The platform's widths and heights are one less than the pixel count, so a window 640
        // pixels wide reports 639.
        message.AddFloat("width", float(event.data1 - 1));
        message.AddFloat("height", float(event.data2 - 1));
        window->Post(&message);
        break;
    }
    case SDL_WINDOWEVENT_MOVED: {
        BMessage message(B_WINDOW_MOVED);
        message.AddInt64("when", system_time());
        message.AddPoint("where", BPoint(float(event.data1), float(event.data2)));
        window->Post(&message);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        // Modifier keys pressed or released while another program had the focus sent no events
        // here, so the state is read afresh. This updates only the stored modifiers; no
        // B_MODIFIERS_CHANGED is posted.
        if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            SetModifiers(uint16(SDL_GetModState()));
        BMessage message(B_WINDOW_ACTIVATED);
        message.AddBool("active", event.event == SDL_WINDOWEVENT_FOCUS_GAINED);
        window->Post(&message);
        break;
    }
    case SDL_WINDOWEVENT_SHOWN:
        window->TakeWantedFocus();
        break;
    case SDL_WINDOWEVENT_EXPOSED: {
        window->TakeWantedFocus();
        // The staging image holds everything presented so far, so the window is whole again
        // before its looper has even seen the message.
        window->ShowStaged(true);
        BMessage message(NATIVE_WINDOW_EXPOSED);
        window->Post(&message);
        break;
    }
    case SDL_WINDOWEVENT_ENTER:
        // SDL has one cursor for all windows; each window's own is put up as the pointer enters.
        window->ApplyCursor();
        break;
    case SDL_WINDOWEVENT_LEAVE: {
        // A leave event has no coordinates, so the last position seen in this window is reported
        // again, marked as an exit by the extra field.
        BMessage message = MouseMessage(B_MOUSE_MOVED, *window, window->LastPointer());
        message.AddInt32("be:window_exited", 1);
        window->Post(&message);
        break;
    }
    default:
        break;
    }
}

// Modifier keys only report the changed state, and unknown keys post nothing. Character keys
// pressed without a command modifier wait in pending_key; the others are sent at once.
void SdlEventTranslator::TranslateKeyDown(const SDL_KeyboardEvent& event) {
    const uint32 old_modifiers = SetModifiers(event.keysym.mod);
    const SdlKeyboard::Key key = SdlKeyboard::Describe(event.keysym);
    if (key.kind == SdlKeyboard::KeyKind::Modifier) {
        SendModifiersChanged(event.windowID, old_modifiers);
        return;
    }
    if (key.kind == SdlKeyboard::KeyKind::Unknown)
        return;
    if (key.kind == SdlKeyboard::KeyKind::Character && !SdlKeyboard::IsCommand(event.keysym.mod)) {
        const bigtime_t now = system_time();
        // Translate has already flushed an earlier key, so this never overwrites one that is still
        // waiting. The window, the keysym and the time are kept because the message may be built
        // after they have changed.
        pending_key = PendingKey{event.windowID, event.keysym, key, now, now + kTextPatience};
        return;
    }
    // The bytes are stored by scancode for the key-up to find. The reference into the map stays
    // valid, as SendKey does not touch typed.
    const std::string& bytes = typed[event.keysym.scancode] = SdlKeyboard::Utf8(key.raw_char);
    SendKey(B_KEY_DOWN, event.windowID, key, Modifiers(), bytes, system_time());
    drop_next_text = true;
}

void SdlEventTranslator::TranslateKeyUp(const SDL_KeyboardEvent& event) {
    const uint32 old_modifiers = SetModifiers(event.keysym.mod);
    const SdlKeyboard::Key key = SdlKeyboard::Describe(event.keysym);
    if (key.kind == SdlKeyboard::KeyKind::Modifier) {
        SendModifiersChanged(event.windowID, old_modifiers);
        return;
    }
    if (key.kind == SdlKeyboard::KeyKind::Unknown)
        return;
    std::string bytes = SdlKeyboard::Utf8(key.raw_char);
    // The bytes of the key-down win over those worked out now. If Shift+1 typed "!" and Shift is
    // let go first, the key-up of 1 still carries "!". Without a recorded press, for instance one
    // made in another program, the unmodified character is used.
    if (const auto found = typed.find(event.keysym.scancode); found != typed.end()) {
        bytes = found->second;
        typed.erase(found);
    }
    SendKey(B_KEY_UP, event.windowID, key, Modifiers(), bytes, system_time());
}

// Text goes to the waiting key if there is one; otherwise it becomes a key-down of its own with
// key number 0, unless it belongs to a key that was already sent.
void SdlEventTranslator::TranslateText(const SDL_TextInputEvent& event) {
    const std::string text = event.text;
    if (pending_key) {
        SendPendingKey(&text);
    } else if (!drop_next_text && !text.empty()) {
        // Text without a key of its own, such as an input method's composed characters.
        const SdlKeyboard::Key key{0, SdlKeyboard::FirstCodePoint(event.text),
                                   SdlKeyboard::KeyKind::Character};
        SendKey(B_KEY_DOWN, event.windowID, key, Modifiers(), text, system_time());
    }
    // Cleared after a single text event, so one key sent at once swallows at most one text.
    drop_next_text = false;
}

// Sends the waiting key, if any, with the given text as its bytes. Null means that no text came,
// and then the unmodified character stands in: Shift+1 without text gives "1".
void SdlEventTranslator::SendPendingKey(const std::string* text) {
    if (!pending_key)
        return;
    const PendingKey key = *pending_key;
    // Emptied first, so that the key cannot go out twice.
    pending_key.reset();
    const std::string bytes = text != nullptr ? *text : SdlKeyboard::Utf8(key.key.raw_char);
    // The modifiers and the time are those of the press, not of this moment: the event that forces
    // the key out may be the release of Shift.
    SendKey(B_KEY_DOWN, key.sdl_window, key.key, SdlKeyboard::Modifiers(key.keysym.mod), bytes,
            key.when);
    typed[key.keysym.scancode] = bytes;
}

void SdlEventTranslator::SendKey(uint32 what, uint32 sdl_window, const SdlKeyboard::Key& key,
                                 uint32 key_modifiers, const std::string& bytes, bigtime_t when) {
    SdlWindow* window = SdlWindow::FromSdlId(sdl_window);
    if (window == nullptr)
        return;
    BMessage message(what);
    message.AddInt64("when", when);
    message.AddInt32("key", key.number);
    message.AddInt32("modifiers", int32(key_modifiers));
    message.AddInt32("raw_char", key.raw_char);
    message.AddString("bytes", bytes.c_str());
    window->Post(&message);
}

// Posts only when the platform's modifiers really differ, so the repeats of a held Shift key stay
// silent. The caller must have stored the new state with SetModifiers already.
void SdlEventTranslator::SendModifiersChanged(uint32 sdl_window, uint32 old_modifiers) {
    SdlWindow* window = SdlWindow::FromSdlId(sdl_window);
    if (window == nullptr || old_modifiers == Modifiers())
        return;
    BMessage message(B_MODIFIERS_CHANGED);
    message.AddInt64("when", system_time());
    message.AddInt32("modifiers", int32(Modifiers()));
    message.AddInt32("be:old_modifiers", int32(old_modifiers));
    window->Post(&message);
}

// Swaps old for new in one atomic step. Relaxed order is enough, because no other data is
// published along with the value.
uint32 SdlEventTranslator::SetModifiers(uint16 sdl_modifiers) {
    return modifiers.exchange(SdlKeyboard::Modifiers(sdl_modifiers), std::memory_order_relaxed);
}

void SdlEventTranslator::TranslateMotion(const SDL_MouseMotionEvent& event) {
    // Taken before the early returns, so that a skipped move still brings the buttons up to date.
    held_buttons = ButtonsFor(event.state);
    // Only the last of a burst of moves matters to a window that redraws on every one.
    if (IsFollowedByLikeMotion(event))
        return;
    SdlWindow* window = SdlWindow::FromSdlId(event.windowID);
    if (window == nullptr)
        return;
    BMessage message = MouseMessage(B_MOUSE_MOVED, *window, BPoint(float(event.x), float(event.y)));
    window->Post(&message);
}

// Looks at the next queued event of whatever type and leaves it in the queue. A click between two
// moves is therefore seen, and the move before it is kept. An empty queue or an SDL error counts
// as no.
bool SdlEventTranslator::IsFollowedByLikeMotion(const SDL_MouseMotionEvent& event) {
    SDL_Event next;
    return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
           next.type == SDL_MOUSEMOTION && next.motion.windowID == event.windowID &&
           next.motion.state == event.state;
}

void SdlEventTranslator::TranslateButton(const SDL_MouseButtonEvent& event) {
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    const uint32 before = held_buttons;
    const uint32 button = ButtonFor(event.button);
    // Updated before MouseMessage reads it, so a button-down message includes the new button and a
    // button-up message no longer has the released one.
    held_buttons = down ? held_buttons | button : held_buttons & ~button;
    // While a button is held the pointer's events keep coming when it leaves the window.
    if ((before == 0) != (held_buttons == 0))
        SDL_CaptureMouse(held_buttons != 0 ? SDL_TRUE : SDL_FALSE);
    SdlWindow* window = SdlWindow::FromSdlId(event.windowID);
    if (window == nullptr)
        return;
    BMessage message = MouseMessage(down ? B_MOUSE_DOWN : B_MOUSE_UP, *window,
                                    BPoint(float(event.x), float(event.y)));
    message.AddInt32("clicks", event.clicks);
    window->Post(&message);
}

void SdlEventTranslator::TranslateWheel(const SDL_MouseWheelEvent& event) {
    SdlWindow* window = SdlWindow::FromSdlId(event.windowID);
    if (window == nullptr)
        return;
    // SDL counts away from the user and to the right as positive; the platform counts towards
    // the user and to the right. A flipped wheel ("natural" scrolling) reports both the other
    // way round.
    const float flip = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    // The precise value is preferred because it has fractions of a notch; when it is zero the
    // whole number is used.
    const float away = event.preciseY != 0 ? event.preciseY : float(event.y);
    const float right = event.preciseX != 0 ? event.preciseX : float(event.x);
    // One notch away from the user, 1.0 and not flipped, becomes -1.0 here; a flipped 1.0 becomes
    // +1.0.
    SendNotches(*window, WheelAxis::Vertical, -flip * away);
    SendNotches(*window, WheelAxis::Horizontal, flip * right);
}

// One message of exactly 1.0 per notch, for one axis at a time; smooth wheels and touchpads
// add up to whole notches, each axis on its own.
void SdlEventTranslator::SendNotches(SdlWindow& window, WheelAxis axis, float amount) {
    float& rest = axis == WheelAxis::Vertical ? wheel_rest_y : wheel_rest_x;
    // The clamp also limits one call to 64 messages. Three steps of 0.4 add up to 1.2, which sends
    // one message and keeps about 0.2; turning back first uses up the remainder.
    rest = std::clamp(rest + amount, -kMostNotches, kMostNotches);
    while (rest >= 1 || rest <= -1) {
        const float notch = rest > 0 ? 1.0f : -1.0f;
        rest -= notch;
        BMessage message(B_MOUSE_WHEEL_CHANGED);
        message.AddInt64("when", system_time());
        message.AddFloat("be:wheel_delta_x", axis == WheelAxis::Horizontal ? notch : 0.0f);
        message.AddFloat("be:wheel_delta_y", axis == WheelAxis::Vertical ? notch : 0.0f);
        window.Post(&message);
    }
}

void SdlEventTranslator::TranslateDrop(const SDL_DropEvent& event) {
    switch (event.type) {
    case SDL_DROPBEGIN:
        // Starts the message that collects all files of one drop, replacing any left from a drop
        // that was never completed.
        pending_drop.emplace(B_SIMPLE_DATA);
        break;
    case SDL_DROPFILE: {
        entry_ref ref;
        // A file that cannot be resolved is skipped, and the others of the same drop still arrive.
        if (event.file == nullptr || get_ref_for_path(event.file, &ref) != B_OK)
            break;
        if (pending_drop) {
            pending_drop->AddRef("refs", &ref);
            break;
        }
        // A file that comes without a begin event is sent at once as a drop of its own.
        BMessage drop(B_SIMPLE_DATA);
        drop.AddRef("refs", &ref);
        SendDrop(event.windowID, &drop);
        break;
    }
    case SDL_DROPCOMPLETE:
        // A drop that yielded no file, such as one of text only, posts nothing.
        if (pending_drop && pending_drop->HasData("refs", B_REF_TYPE))
            SendDrop(event.windowID, &*pending_drop);
        pending_drop.reset();
        break;
    default:
        break;
    }
}

void SdlEventTranslator::SendDrop(uint32 sdl_window, BMessage* drop) {
    SdlWindow* window = SdlWindow::FromSdlId(sdl_window);
    if (window == nullptr)
        return;
    // During a drag from another program SDL sees no motion, so the pointer is asked for.
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    drop->MarkDropped(BPoint(float(x), float(y)));
    window->Post(drop);
}

// Builds the message but leaves posting to the caller, which may add fields first. It also has
// lasting effects: the window remembers the position for a later leave event, and GetMouse sees
// the new state.
BMessage SdlEventTranslator::MouseMessage(uint32 what, SdlWindow& window, BPoint where) {
    const BPoint screen_where = window.ScreenOrigin() + where;
    window.SetLastPointer(where);
    {
        // The lock covers just the two values shared with GetMouse; held_buttons belongs to the
        // display's thread and needs none.
        std::lock_guard guard(pointer_lock);
        pointer = screen_where;
        pointer_buttons = held_buttons;
    }
    BMessage message(what);
    message.AddInt64("when", system_time());
    message.AddPoint("where", where);
    message.AddPoint("screen_where", screen_where);
    message.AddInt32("buttons", int32(held_buttons));
    message.AddInt32("modifiers", int32(Modifiers()));
    return message;
}
