#pragma once

#include <SupportDefs.h>

#include <string>
#include <vector>

// The words an alert uses for why an operation on a file or folder failed. Every failure the
// user can meet is named by its cause (the disk is full, permission was denied, the file is
// missing, damaged or not a sound file, a folder is unsafe) rather than by a guess at one.
class FailureText {
public:
    // The language key of the cause of a failure status; "CAUSE_OTHER" for one without its own.
    static const char* CauseKey(status_t status);
    // The text of `key` with its places ("%s") filled by the values in turn and then by the
    // cause of `status` in the chosen language. A status without a cause of its own is named by
    // the system's text for it.
    static std::string Of(const char* key, status_t status,
                          const std::vector<const char*>& values = {});
};
