/*
 * Stands in for a windowing system with a map of window records, a few fields for pointer,
 * modifiers and clipboard, and one mutex around them all. Window calls look up the record by id
 * and change it; an id that isn't in the map is silently ignored. Nothing here generates input:
 * SetMouse and SetModifiers store values that GetMouse and Modifiers hand back, and GetWindowState
 * copies out what the window calls have left in a record.
 */
#include <HeadlessDisplay.h>

// The messenger is left unused, so no call here posts a message to the window. Ids count up from 1
// and a destroyed window's id isn't handed out again, so a late call with an old id can't reach a
// newer window.
native_window_id HeadlessDisplay::CreateWindow(const NativeWindowSpec& spec, BMessenger) {
    std::lock_guard guard(lock);
    native_window_id id = next_window++;
    WindowState& state = windows[id];
    state.frame = spec.frame;
    state.title = spec.title != nullptr ? spec.title : "";
    return id;
}

// The caller must already hold the lock, which isn't recursive, so taking it here would deadlock.
// The pointer is good only while the lock is held, as DestroyWindow may erase the record
// afterwards.
HeadlessDisplay::WindowState* HeadlessDisplay::Find(native_window_id window) {
    auto found = windows.find(window);
    return found != windows.end() ? &found->second : nullptr;
}

void HeadlessDisplay::DestroyWindow(native_window_id window) {
    std::lock_guard guard(lock);
    windows.erase(window);
}

void HeadlessDisplay::ShowWindow(native_window_id window) {
    std::lock_guard guard(lock);
    if (WindowState* state = Find(window))
        state->shown = true;
}

void HeadlessDisplay::HideWindow(native_window_id window) {
    std::lock_guard guard(lock);
    if (WindowState* state = Find(window))
        state->shown = false;
}

void HeadlessDisplay::RaiseWindow(native_window_id window) {
    std::lock_guard guard(lock);
    if (WindowState* state = Find(window))
        state->raised++;
}

void HeadlessDisplay::MoveWindow(native_window_id window, BPoint screen_left_top) {
    std::lock_guard guard(lock);
    if (WindowState* state = Find(window))
        state->frame.OffsetTo(screen_left_top);
}

void HeadlessDisplay::ResizeWindow(native_window_id window, int32 width, int32 height) {
    std::lock_guard guard(lock);
    if (WindowState* state = Find(window)) {
        // Edges are inclusive: left 100 and width 300 give right 399.
        state->frame.right = state->frame.left + float(width - 1);
        state->frame.bottom = state->frame.top + float(height - 1);
    }
}

void HeadlessDisplay::SetSizeLimits(native_window_id, int32, int32, int32, int32) {}

void HeadlessDisplay::SetTitle(native_window_id window, const char* title) {
    std::lock_guard guard(lock);
    if (WindowState* state = Find(window))
        state->title = title != nullptr ? title : "";
}

// The pixels are not read. Each call replaces the last region instead of adding to it, and counts
// even when the region is empty.
void HeadlessDisplay::Present(native_window_id window, const uint8*, int32, int32, int32,
                              const BRegion& changed) {
    std::lock_guard guard(lock);
    if (WindowState* state = Find(window)) {
        state->last_presented = changed;
        state->presents++;
    }
}

BRect HeadlessDisplay::ScreenFrame() {
    return BRect(0, 0, kScreenWidth - 1, kScreenHeight - 1);
}

void HeadlessDisplay::GetMouse(BPoint* screen_where, uint32* buttons) {
    std::lock_guard guard(lock);
    if (screen_where != nullptr)
        *screen_where = mouse_where;
    if (buttons != nullptr)
        *buttons = mouse_buttons;
}

uint32 HeadlessDisplay::Modifiers() {
    std::lock_guard guard(lock);
    return modifiers;
}

native_cursor_id HeadlessDisplay::CreateCursor(const uint8* data) {
    std::lock_guard guard(lock);
    // Null data uses up no id.
    return data != nullptr ? next_cursor++ : -1;
}

void HeadlessDisplay::DeleteCursor(native_cursor_id) {}

void HeadlessDisplay::SetCursor(native_window_id window, native_cursor_id cursor) {
    std::lock_guard guard(lock);
    if (WindowState* state = Find(window))
        state->cursor = cursor;
}

void HeadlessDisplay::SetClipboardText(const char* text) {
    std::lock_guard guard(lock);
    clipboard = text != nullptr ? text : "";
}

std::string HeadlessDisplay::ClipboardText() {
    std::lock_guard guard(lock);
    return clipboard;
}

void HeadlessDisplay::SetMouse(BPoint screen_where, uint32 buttons) {
    std::lock_guard guard(lock);
    mouse_where = screen_where;
    mouse_buttons = buttons;
}

void HeadlessDisplay::SetModifiers(uint32 new_modifiers) {
    std::lock_guard guard(lock);
    modifiers = new_modifiers;
}

// Hands out a copy, so later calls don't alter what the caller holds. On false, the caller's state
// is left untouched.
bool HeadlessDisplay::GetWindowState(native_window_id window, WindowState* state) {
    std::lock_guard guard(lock);
    WindowState* found = Find(window);
    if (found == nullptr || state == nullptr)
        return false;
    *state = *found;
    return true;
}
