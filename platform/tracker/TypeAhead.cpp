/*
 * Gathers typed bytes into one string, emptied first when more than a second separates two calls.
 */
#include <TypeAhead.h>

const std::string& TypeAhead::Add(const char* bytes, int32 count, bigtime_t when) {
    if (when - last_key > kPause)
        typed.clear();
    last_key = when;
    if (bytes != nullptr && count > 0)
        typed.append(bytes, size_t(count));
    return typed;
}
