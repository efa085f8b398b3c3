#pragma once

#include <cstdint>

// Status codes: B_OK (0) is success, every failure is negative. The values are this layer's own;
// nothing stored on disk depends on them.
enum : int32_t {
    B_GENERAL_ERROR_BASE = INT32_MIN,
    B_OS_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x1000,
    B_APP_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x2000,
    B_INTERFACE_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x3000,
    B_MEDIA_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x4000,
    B_TRANSLATION_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x4800,
    B_STORAGE_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x6000,
    B_POSIX_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x7000,
};

enum : int32_t {
    B_OK = 0,
    B_NO_ERROR = 0,
    B_ERROR = -1,

    B_NO_MEMORY = B_GENERAL_ERROR_BASE,
    B_IO_ERROR,
    B_PERMISSION_DENIED,
    B_BAD_INDEX,
    B_BAD_TYPE,
    B_BAD_VALUE,
    B_MISMATCHED_VALUES,
    B_NAME_NOT_FOUND,
    B_NAME_IN_USE,
    B_TIMED_OUT,
    B_INTERRUPTED,
    B_WOULD_BLOCK,
    B_CANCELED,
    B_NO_INIT,
    B_BUSY,
    B_NOT_ALLOWED,
    B_BAD_DATA,
    B_NOT_SUPPORTED,

    B_BAD_SEM_ID = B_OS_ERROR_BASE,
    B_NO_MORE_SEMS,
    B_BAD_THREAD_ID,
    B_NO_MORE_THREADS,
    B_BAD_THREAD_STATE,
    B_BAD_TEAM_ID,

    B_BAD_REPLY = B_APP_ERROR_BASE,
    B_DUPLICATE_REPLY,
    B_MESSAGE_TO_SELF,
    B_BAD_HANDLER,
    B_ALREADY_RUNNING,
    B_LAUNCH_FAILED,
    B_AMBIGUOUS_APP_LAUNCH,
    B_UNKNOWN_MIME_TYPE,
    B_BAD_SCRIPT_SYNTAX,

    // No decoder or encoder handles the data or the format asked for.
    B_MEDIA_BAD_FORMAT = B_MEDIA_ERROR_BASE,
    // The stream has no more frames.
    B_LAST_BUFFER_ERROR,

    B_FILE_ERROR = B_STORAGE_ERROR_BASE,
    B_FILE_EXISTS,
    B_ENTRY_NOT_FOUND,
    B_NAME_TOO_LONG,
    B_NOT_A_DIRECTORY,
    B_DIRECTORY_NOT_EMPTY,
    B_DEVICE_FULL,
    B_READ_ONLY_DEVICE,
    B_IS_A_DIRECTORY,
    B_NO_MORE_FDS,
    B_CROSS_DEVICE_LINK,
    B_LINK_LIMIT,
    B_BUSTED_PIPE,
    B_UNSUPPORTED,
};

// The POSIX error number (errno) translated to a status code, in one place for the whole layer.
int32_t status_from_errno(int error_number);

// The text for a status code or an errno value. glibc's strerror cannot be overloaded for
// status_t (both take an int), so this is the layer's strerror.
const char* status_text(int32_t status);
