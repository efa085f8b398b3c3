#pragma once

#include <RefFilter.h>

// Lets the open panel list folders and audio files only: files whose type says audio, or, when
// the type says something else, whose first bytes are those of an audio file.
class AudioRefFilter : public BRefFilter {
public:
    bool Filter(const entry_ref* ref, BNode* node, struct stat* info,
                const char* mime_type) override;

    static bool IsAudioType(const char* mime_type);
};
