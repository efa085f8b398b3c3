/*
 * Makes and deletes display cursors from cursor data, with -1 standing for the default arrow.
 */
#include <Cursor.h>

namespace {

const BCursor kSystemDefault(B_CURSOR_ID_SYSTEM_DEFAULT);

} // namespace

const BCursor* B_CURSOR_SYSTEM_DEFAULT = &kSystemDefault;

BCursor::BCursor(const void* cursor_data) {
    const auto* bytes = static_cast<const uint8*>(cursor_data);
    // Only the 16 × 16 one-bit form exists.
    if (bytes != nullptr && bytes[0] == 16 && bytes[1] == 1)
        native_cursor = DisplayServer::Get()->CreateCursor(bytes);
}

BCursor::BCursor(BCursorID) {}

BCursor::~BCursor() {
    // Handle 0 counts as a made cursor, so only negative handles are skipped.
    if (native_cursor >= 0)
        DisplayServer::Get()->DeleteCursor(native_cursor);
}
