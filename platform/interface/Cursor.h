#pragma once

#include <DisplayServer.h>

enum BCursorID {
    B_CURSOR_ID_SYSTEM_DEFAULT = 1,
};

// A mouse cursor, from the platform's 68-byte cursor data: size 16, one bit per pixel, the hot
// spot's row and column, 32 bytes of image and 32 of mask, most significant bit first.
class BCursor {
public:
    explicit BCursor(const void* cursor_data);
    explicit BCursor(BCursorID id);
    ~BCursor();
    BCursor(const BCursor&) = delete;
    BCursor& operator=(const BCursor&) = delete;

    // The display's cursor, or -1 for the default arrow (also where no cursor can be made).
    native_cursor_id NativeCursor() const { return native_cursor; }

private:
    native_cursor_id native_cursor = -1;
};

extern const BCursor* B_CURSOR_SYSTEM_DEFAULT;
