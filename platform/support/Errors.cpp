/*
 * Translates between errno values, the layer's status codes and readable text. status_from_errno
 * gives the listed errors a code of their own and packs the others as an offset from
 * B_POSIX_ERROR_BASE; status_text looks a code up in the table and undoes that offset. Both must
 * agree on the offset, and a new status code needs a row in the table to get its own text.
 */
#include <Errors.h>

#include <cerrno>
#include <cstring>

// Expects errno as it was right after the failing call, before another call can change it.
int32_t status_from_errno(int error_number) {
    switch (error_number) {
    case 0:
        return B_OK;
    case ENOMEM:
        return B_NO_MEMORY;
    case EIO:
        return B_IO_ERROR;
    // Several errno values can share one status, so the translation can't be reversed for the
    // listed cases.
    case EACCES:
    case EPERM:
        return B_PERMISSION_DENIED;
    case EINVAL:
        return B_BAD_VALUE;
    case ETIMEDOUT:
        return B_TIMED_OUT;
    case EINTR:
        return B_INTERRUPTED;
    // On Linux EWOULDBLOCK is the same number, so this case covers it and a second label would not
    // compile.
    case EAGAIN:
        return B_WOULD_BLOCK;
    case EBUSY:
        return B_BUSY;
    case EEXIST:
        return B_FILE_EXISTS;
    case ENOENT:
    case ENODATA: // a missing extended attribute
        return B_ENTRY_NOT_FOUND;
    case ENAMETOOLONG:
        return B_NAME_TOO_LONG;
    case ENOTDIR:
        return B_NOT_A_DIRECTORY;
    case ENOTEMPTY:
        return B_DIRECTORY_NOT_EMPTY;
    // A full disk and an exhausted quota look the same to callers.
    case ENOSPC:
    case EDQUOT:
        return B_DEVICE_FULL;
    case EROFS:
        return B_READ_ONLY_DEVICE;
    case EISDIR:
        return B_IS_A_DIRECTORY;
    case EMFILE:
    case ENFILE:
        return B_NO_MORE_FDS;
    case EXDEV:
        return B_CROSS_DEVICE_LINK;
    case ELOOP:
        return B_LINK_LIMIT;
    case EPIPE:
        return B_BUSTED_PIPE;
    // On Linux EOPNOTSUPP has the same number and lands here too. The result is B_UNSUPPORTED,
    // which is a different code from B_NOT_SUPPORTED.
    case ENOTSUP:
        return B_UNSUPPORTED;
    default:
        // The base lies so far below zero that the sum stays negative and still counts as a
        // failure. ECHILD, 10 on Linux, becomes B_POSIX_ERROR_BASE + 10, and status_text subtracts
        // the base to get 10 back.
        return B_POSIX_ERROR_BASE + error_number;
    }
}

namespace {

struct StatusName {
    int32_t status;
    const char* text;
};

// Searched from top to bottom, but the order doesn't matter because each code has one row.
// B_NO_ERROR needs none, as it equals B_OK.
constexpr StatusName kStatusNames[] = {
    {B_OK, "No error"},
    {B_ERROR, "General error"},
    {B_NO_MEMORY, "Out of memory"},
    {B_IO_ERROR, "Input/output error"},
    {B_PERMISSION_DENIED, "Permission denied"},
    {B_BAD_INDEX, "Index out of range"},
    {B_BAD_TYPE, "Bad type"},
    {B_BAD_VALUE, "Invalid argument"},
    {B_MISMATCHED_VALUES, "Mismatched values"},
    {B_NAME_NOT_FOUND, "Name not found"},
    {B_NAME_IN_USE, "Name in use"},
    {B_TIMED_OUT, "Operation timed out"},
    {B_INTERRUPTED, "Interrupted"},
    {B_WOULD_BLOCK, "Operation would block"},
    {B_CANCELED, "Operation canceled"},
    {B_NO_INIT, "Not initialised"},
    {B_BUSY, "Device or resource busy"},
    {B_NOT_ALLOWED, "Operation not allowed"},
    {B_BAD_DATA, "Bad data"},
    {B_NOT_SUPPORTED, "Not supported"},
    {B_BAD_SEM_ID, "Bad semaphore ID"},
    {B_NO_MORE_SEMS, "No more semaphores"},
    {B_BAD_THREAD_ID, "Bad thread ID"},
    {B_NO_MORE_THREADS, "No more threads"},
    {B_BAD_THREAD_STATE, "Thread is inappropriate state"},
    {B_BAD_TEAM_ID, "Bad team ID"},
    {B_BAD_REPLY, "Bad reply"},
    {B_DUPLICATE_REPLY, "Duplicate reply"},
    {B_MESSAGE_TO_SELF, "Can't send message to self"},
    {B_BAD_HANDLER, "Bad handler"},
    {B_ALREADY_RUNNING, "Already running"},
    {B_LAUNCH_FAILED, "Launch failed"},
    {B_AMBIGUOUS_APP_LAUNCH, "Ambiguous application launch"},
    {B_UNKNOWN_MIME_TYPE, "Unknown MIME type"},
    {B_BAD_SCRIPT_SYNTAX, "Bad script syntax"},
    {B_MEDIA_BAD_FORMAT, "Unsupported media format"},
    {B_LAST_BUFFER_ERROR, "End of stream"},
    {B_FILE_ERROR, "File error"},
    {B_FILE_EXISTS, "File exists"},
    {B_ENTRY_NOT_FOUND, "No such file or directory"},
    {B_NAME_TOO_LONG, "File name too long"},
    {B_NOT_A_DIRECTORY, "Not a directory"},
    {B_DIRECTORY_NOT_EMPTY, "Directory not empty"},
    {B_DEVICE_FULL, "No space left on device"},
    {B_READ_ONLY_DEVICE, "Read-only file system"},
    {B_IS_A_DIRECTORY, "Is a directory"},
    {B_NO_MORE_FDS, "Too many open files"},
    {B_CROSS_DEVICE_LINK, "Cross-device link"},
    {B_LINK_LIMIT, "Too many symbolic links"},
    {B_BUSTED_PIPE, "Broken pipe"},
    {B_UNSUPPORTED, "Operation not supported"},
};

} // namespace

// The caller must not free the result: it is a literal or strerror's own text, which a later
// strerror call may overwrite.
const char* status_text(int32_t status) {
    for (const StatusName& entry : kStatusNames) {
        if (entry.status == status)
            return entry.text;
    }
    // No status code of this layer is positive, so a positive number is taken as a plain errno
    // value.
    if (status > 0)
        return strerror(status);
    // Only offsets 1 to 0xFFF are read as packed errno values; other unlisted negative codes fall
    // through to the last line.
    if (status > B_POSIX_ERROR_BASE && status < B_POSIX_ERROR_BASE + 0x1000)
        return strerror(status - B_POSIX_ERROR_BASE);
    return "Unknown error";
}
